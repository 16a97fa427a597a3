// The goods-status form driven as the operator would: opening for a
// waybill or empty, the search as typed, the details of a clicked row, the
// history and cash-book rows opening their documents, the export name, the
// hidden lower grids and the waybill search as a picker.
#include "freight/queries/Findtyd.h"
#include "freight/queries/Hwstatus.h"
#include "freight/common/Dm.h"
#include "freight/common/Globe.h"
#include "freight/common/RelatedDocuments.h"
#include "platform/text/Dates.h"
#include "platform/ui/ListGrid.h"
#include "platform/ui/MessageSink.h"
#include "tests/freight/queries/tst_findtyd_fixture.h"
#include "tests/support/Fixture.h"

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace text;

using namespace common;

namespace {

// Eighteen characters, two more than the default number, so it is shown in full both in the search
// box and in the details.
const QString LongNo = QStringLiteral("000101240305000123");   // 18 characters

// Reads the upper waybill list, DBGrid1.
QStringList listed(TFrm_hwstatus &f)
{
    QStringList out;
    for (const QVariant &v : f.DBGrid1->shownValues(QStringLiteral("tydh")))
        out << v.toString();
    return out;
}

QString boxText(TFrm_hwstatus &f, const char *box)
{
    return f.box(QString::fromLatin1(box))->text();
}

// Every detail box holds its reset text.
void expectCleared(TFrm_hwstatus &f)
{
    // ClearedDetails maps each box name to its reset text, so every box is checked without listing
    // them here.
    const queries::StatusDetails d = queries::ClearedDetails();
    for (auto it = d.text.constBegin(); it != d.text.constEnd(); ++it)
        QCOMPARE(f.box(it.key())->text(), it.value());
}

// The single click first makes the row current, then the double click on the centre of its first
// cell opens it.
void doubleClickRow(ui::ListGrid *g, int row)
{
    QTableView *v = g->view();
    const QPoint pos = v->visualRect(v->model()->index(row, 0)).center();
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, pos);
    QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, pos);
}

} // namespace

class TestHwstatus : public QObject {
    Q_OBJECT
private slots:
    // Each case gets a fresh database and adds only the rows it needs.
    void init()
    {
        m_db = std::make_unique<fixture::Database>();
        fixture::Database::login();
    }
    void cleanup() { m_db.reset(); }

    void openForAWaybill();
    void openShowsTheWaybillAskedFor();
    void openForShortNumberOrMissingId();
    void searchAsTyped();
    void clickedRowShown();
    void rowsOpenTheirDocuments();
    void historyExportName();
    void hideAndShowLowerGrids();
    void findButtonPicksANumber();
    void openers();

private:
    std::unique_ptr<fixture::Database> m_db;
};

void TestHwstatus::openForAWaybill()
{
    // Status 36 with two flag bits and member 101, unsettled and paid 回付.
    qfx::Waybill w = qfx::Waybill().no(LongNo).paid(QStringLiteral("回付")).unsettled().status(36)
                         .flags(0x10 | 0x40).customer(QStringLiteral("101"), QStringLiteral("张三"));
    w.sendyf = Currency::fromYuan(30);
    w.bzf = Currency::fromYuan(2);
    w.zzfy = Currency::fromYuan(5);
    w.sendfy = Currency::fromYuan(10);
    // The waybill gets two history rows and two cash rows, but only the 托运单 cash row is expected
    // in its cash book.
    const qint64 id = qfx::add(w);
    qfx::addHistory(id, QStringLiteral("2024-03-05 10:00:00"), QStringLiteral("录入托运单"), QStringLiteral("托运单"), id);
    qfx::addHistory(id, QStringLiteral("2024-03-06 08:00:00"), QStringLiteral("已装车"), QStringLiteral("装车单"), 3);
    qfx::addCash(id, QStringLiteral("托运单"), QStringLiteral("2024-03-05 10:00:00"), QStringLiteral("收取货物"), 1,
                 Currency::fromYuan(30));
    qfx::addCash(id, QStringLiteral("装车单"), QStringLiteral("2024-03-06 08:00:00"), QStringLiteral("货物装车"), -1,
                 Currency::fromYuan(12));

    TFrm_hwstatus f;
    // The id is set before show(); the form reads it when shown and then sets it back to 0.
    f.waybillTag = id;
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    QCOMPARE(f.windowTitle(), QStringLiteral("货物状态查询"));
    QCOMPARE(f.width(), 737);
    QCOMPARE(f.RzEdit1->text(), LongNo);
    QCOMPARE(listed(f), QStringList{LongNo});
    QCOMPARE(f.waybillTag, 0);
    QCOMPARE(f.RzLabel20->text(), QString());
    QVERIFY(f.RzEdit1->hasFocus());
    // When opened by id through show(), the 处理 button stays hidden.
    QVERIFY(!f.RzBitBtn2->isVisible());

    QCOMPARE(boxText(f, "RzEdit2"), LongNo);
    QCOMPARE(boxText(f, "RzEdit9"), QStringLiteral("101"));
    QCOMPARE(boxText(f, "RzEdit29"), QStringLiteral("待结束，保值费挂账，送货费挂账"));
    // 42.00 is sendyf 30 + bzf 2 + sendfy 10, the three fees listed in RzEdit16; zzfy 5 is not
    // among them.
    QCOMPARE(boxText(f, "RzEdit26"), QStringLiteral("42.00"));
    QCOMPARE(boxText(f, "RzEdit16"), QStringLiteral("保值费;托运费;送货费;"));
    QCOMPARE(boxText(f, "RzEdit31"), QStringLiteral("运费挂账;保值费挂账;中转费不挂账;送货费挂账;"));
    QCOMPARE(f.boxColor(QStringLiteral("RzEdit14")), QColor(255, 0, 0));
    QCOMPARE(f.boxColor(QStringLiteral("RzEdit21")), QColor(255, 0, 0));
    QCOMPARE(f.boxColor(QStringLiteral("RzEdit35")), QColor(255, 0, 0));
    QCOMPARE(f.boxColor(QStringLiteral("RzEdit20")), QColor(0, 0, 0));
    QCOMPARE(f.boxColor(QStringLiteral("RzEdit29")), QColor(0, 0, 255));
    // RzEdit32 is hidden even with a waybill shown.
    QVERIFY(!f.box(QStringLiteral("RzEdit32"))->isVisible());

    // History newest first; the cash book holds the waybill's own rows only.
    QCOMPARE(f.DBGridEh1->shownValues(QStringLiteral("status")),
             (QVariantList{QStringLiteral("已装车"), QStringLiteral("录入托运单")}));
    QCOMPARE(f.DBGridEh2->rowCount(), 1);
    // The footer sums only the shown row: 30.00 in.
    QCOMPARE(f.DBGridEh2->footerCellText(f.DBGridEh2->columnOf(QStringLiteral("实际收支"))), QStringLiteral("30.00"));

    // Enter with one waybill listed presses "处理" only when it shows: it does not.
    QTest::keyClick(f.RzEdit1, Qt::Key_Return);
    // With 处理 hidden, Enter leaves the form open.
    QVERIFY(f.isVisible());
}

void TestHwstatus::openShowsTheWaybillAskedFor()
{
    // An earlier waybill whose number contains the number asked for comes first in the search.
    qfx::add(qfx::Waybill().no(QStringLiteral("012345")).goodsNo(QStringLiteral("京A")));
    const qint64 id = qfx::add(qfx::Waybill().no(QStringLiteral("12345")).goodsNo(QStringLiteral("京B")));
    TFrm_hwstatus f;
    f.waybillTag = id;
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    // Both numbers contain 12345, and 012345 comes first in the search.
    QCOMPARE(listed(f), (QStringList{QStringLiteral("012345"), QStringLiteral("12345")}));
    // The asked-for id becomes the current row even though it is not the first row.
    QCOMPARE(f.DBGrid1->currentId(), id);
    QCOMPARE(boxText(f, "RzEdit2"), QStringLiteral("12345"));
    QCOMPARE(boxText(f, "RzEdit3"), QStringLiteral("京B"));
    // Opening by id shows no count or hint.
    QCOMPARE(f.RzLabel20->text(), QString());
}

void TestHwstatus::openForShortNumberOrMissingId()
{
    const qint64 id = qfx::add(qfx::Waybill().no(QStringLiteral("123")));
    // A three-character number and an id with no waybill both open the form empty; each pass
    // builds a new form.
    for (qint64 ask : {id, qint64(999)}) {
        TFrm_hwstatus f;
        f.waybillTag = ask;
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QCOMPARE(listed(f), QStringList());
        expectCleared(f);
        QCOMPARE(f.RzLabel20->text(), QString());
        QCOMPARE(f.DBGridEh1->rowCount(), 0);
        QCOMPARE(f.DBGridEh2->rowCount(), 0);
    }
}

void TestHwstatus::searchAsTyped()
{
    const qint64 id = qfx::add(qfx::Waybill().no(QStringLiteral("0001012403050001")));
    qfx::add(qfx::Waybill().no(QStringLiteral("0001012403050002")).deleted());
    qfx::addCash(id, QStringLiteral("托运单"), QStringLiteral("2024-03-05 10:00:00"), QStringLiteral("收取货物"), 1,
                 Currency::fromYuan(30));
    TFrm_hwstatus f;
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    QCOMPARE(listed(f), QStringList());
    expectCleared(f);

    // Three characters are below the four the search needs, so only the hint shows.
    qfx::type(f.RzEdit1, QStringLiteral("240"));
    QCOMPARE(f.RzLabel20->text(), QStringLiteral("请输入4个以上字符开始查找"));
    QCOMPARE(listed(f), QStringList());
    // The fourth character starts the search.
    qfx::type(f.RzEdit1, QStringLiteral("3"));
    // Deleted waybills are found too.
    QCOMPARE(f.RzLabel20->text(), QStringLiteral("共找到2个托运单"));
    // The deleted waybill is listed second with the 已删除 status; the details and cash book follow
    // the first row.
    QCOMPARE(f.DBGrid1->cellText(1, f.DBGrid1->columnOf(QStringLiteral("sts"))), QStringLiteral("已删除"));
    QCOMPARE(boxText(f, "RzEdit2"), QStringLiteral("0001012403050001"));
    QCOMPARE(f.DBGridEh2->rowCount(), 1);
    // The phone numbers are searched as well.
    f.RzEdit1->setText(QStringLiteral("3900000"));
    QCOMPARE(f.RzLabel20->text(), QStringLiteral("共找到2个托运单"));
    // A phone typed in full-width mode is searched as the phone stored.
    f.RzEdit1->clear();
    // Full-width digits are turned into ASCII in the box before the search runs.
    qfx::type(f.RzEdit1, QStringLiteral("１３９０００００００１"));
    QCOMPARE(f.RzEdit1->text(), QStringLiteral("13900000001"));
    QCOMPARE(f.RzLabel20->text(), QStringLiteral("共找到2个托运单"));

    // No match: every box back to its reset value and the lower grids empty.
    f.RzEdit1->setText(QStringLiteral("9999x"));
    QCOMPARE(f.RzLabel20->text(), QStringLiteral("共找到0个托运单"));
    expectCleared(f);
    QCOMPARE(f.DBGridEh2->rowCount(), 0);
    // RzEdit26 stays red even when cleared.
    QCOMPARE(f.boxColor(QStringLiteral("RzEdit26")), QColor(255, 0, 0));
    // Back under four characters: the hint again.
    f.RzEdit1->setText(QStringLiteral("0001012403050001"));
    QCOMPARE(boxText(f, "RzEdit2"), QStringLiteral("0001012403050001"));
    // Going back under four characters brings back the hint and clears the details and the cash
    // book.
    f.RzEdit1->setText(QStringLiteral("000"));
    QCOMPARE(f.RzLabel20->text(), QStringLiteral("请输入4个以上字符开始查找"));
    expectCleared(f);
    QCOMPARE(f.DBGridEh2->rowCount(), 0);
}

void TestHwstatus::clickedRowShown()
{
    qfx::add(qfx::Waybill().no(QStringLiteral("AB0001")).goodsNo(QStringLiteral("京1")));
    qfx::add(qfx::Waybill().no(QStringLiteral("AB0002")).goodsNo(QStringLiteral("京2")));
    TFrm_hwstatus f;
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    // Both numbers match, and the details show the first row.
    f.RzEdit1->setText(QStringLiteral("AB00"));
    QCOMPARE(boxText(f, "RzEdit3"), QStringLiteral("京1"));
    QTableView *v = f.DBGrid1->view();
    // A click on the second row shows its details.
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(v->model()->index(1, 1)).center());
    QCOMPARE(boxText(f, "RzEdit3"), QStringLiteral("京2"));
    // Moving with the keyboard leaves the details as they are.
    v->setFocus();
    // Up moves the current row to 0, but only a click updates the details.
    QTest::keyClick(v, Qt::Key_Up);
    QCOMPARE(f.DBGrid1->currentRow(), 0);
    QCOMPARE(boxText(f, "RzEdit3"), QStringLiteral("京2"));
}

void TestHwstatus::rowsOpenTheirDocuments()
{
    const qint64 id = qfx::add(qfx::Waybill().no(QStringLiteral("0001012403050001")));
    const qint64 other = qfx::add(qfx::Waybill().no(QStringLiteral("0001012403050009")));
    // A history row pointing at another waybill ("信息追加") and a cash-book row of this one.
    qfx::addHistory(id, QStringLiteral("2024-03-05 10:00:00"), QStringLiteral("信息追加"), QStringLiteral("信息追加"), other);
    qfx::addCash(id, QStringLiteral("托运单"), QStringLiteral("2024-03-05 10:00:00"), QStringLiteral("收取货物"), 1,
                 Currency::fromYuan(30));
    TFrm_hwstatus f;
    f.waybillTag = id;
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));

    QString shown;
    // The form under test is itself modal, so it is passed as besides; the modal form opened from
    // the history row shows the other waybill.
    auto history = qfx::whenModal<TFrm_hwstatus>([&](TFrm_hwstatus *h) { shown = h->box(QStringLiteral("RzEdit2"))->text(); }, &f);
    doubleClickRow(f.DBGridEh1, 0);
    QVERIFY(history->ran);
    QCOMPARE(shown, QStringLiteral("0001012403050009"));

    shown.clear();
    auto menu = qfx::whenModal<TFrm_hwstatus>([&](TFrm_hwstatus *h) { shown = h->box(QStringLiteral("RzEdit2"))->text(); }, &f);
    // The N1 menu action opens the same document as the double click.
    f.N1->trigger();
    QVERIFY(menu->ran);
    QCOMPARE(shown, QStringLiteral("0001012403050009"));

    shown.clear();
    auto cash = qfx::whenModal<TFrm_hwstatus>([&](TFrm_hwstatus *h) { shown = h->box(QStringLiteral("RzEdit2"))->text(); }, &f);
    // The cash-book row points at this waybill, so the form it opens shows its own number.
    doubleClickRow(f.DBGridEh2, 0);
    QVERIFY(cash->ran);
    QCOMPARE(shown, QStringLiteral("0001012403050001"));

    // The waybill popup offers the two submenus of the current waybill.
    emit f.PopupMenu1->aboutToShow();
    QVERIFY(!f.N3->actions().isEmpty());
    QCOMPARE(f.N5->actions().first()->text(), QStringLiteral("托运单状态"));
    QCOMPARE(f.N5->actions().first()->data().toLongLong(), id);
}

void TestHwstatus::historyExportName()
{
    // The recorder keeps messages as texts instead of showing message boxes.
    ui::MessageRecorder rec;
    const qint64 id = qfx::add(qfx::Waybill().no(QStringLiteral("0001012403050001")));
    TFrm_hwstatus f;
    f.waybillTag = id;
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    // No history yet: the export refuses.
    f.N9->trigger();
    QCOMPARE(rec.texts(), QStringList{QStringLiteral("当前数据表中没有记录，导出错误！")});

    qfx::addHistory(id, QStringLiteral("2024-03-05 10:00:00"), QStringLiteral("录入托运单"), QStringLiteral("托运单"), id);
    // The trailing blank is trimmed, and the search reloads the history that now exists.
    f.RzEdit1->setText(QStringLiteral("0001012403050001 "));
    QCOMPARE(f.DBGridEh1->rowCount(), 1);
    QString proposed;
    // whenModal rejects the dialog after reading the proposed name, so nothing is written.
    auto watch = qfx::whenModal<QFileDialog>([&](QFileDialog *d) { proposed = QFileInfo(d->selectedFiles().value(0)).fileName(); }, &f);
    f.N9->trigger();
    QVERIFY(watch->ran);
    // The proposed name is the waybill number followed by 货物状态.
    QCOMPARE(proposed, QStringLiteral("0001012403050001货物状态"));
}

void TestHwstatus::hideAndShowLowerGrids()
{
    TFrm_hwstatus f;
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    QCOMPARE(f.RzBitBtn3->text(), QStringLiteral("隐藏货物状态"));
    QVERIFY(f.DBGridEh1->isVisible() && f.DBGridEh2->isVisible());
    // The list height is recorded to check that the list takes the freed space.
    const int listHeight = f.DBGrid1->height();
    f.RzBitBtn3->click();
    QCOMPARE(f.RzBitBtn3->text(), QStringLiteral("显示货物状态"));
    QVERIFY(!f.DBGridEh1->isVisible() && !f.DBGridEh2->isVisible());
    // The layout settles after the click, so QTRY waits for the new height.
    QTRY_VERIFY(f.DBGrid1->height() > listHeight);
    QVERIFY(f.box(QStringLiteral("RzEdit2"))->isVisible());
    f.RzBitBtn3->click();
    QCOMPARE(f.RzBitBtn3->text(), QStringLiteral("隐藏货物状态"));
    QVERIFY(f.DBGridEh1->isVisible() && f.DBGridEh2->isVisible());
}

void TestHwstatus::findButtonPicksANumber()
{
    // Received now, so both fall inside the picker's opening window, which covers the current
    // month.
    const QString now = dates::toDb(QDateTime::currentDateTime());
    qfx::add(qfx::Waybill().no(QStringLiteral("0001019999990001")).received(now));
    qfx::add(qfx::Waybill().no(QStringLiteral("0001019999990002")).received(now));
    TFrm_hwstatus f;
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    auto pick = qfx::whenModal<TFrm_findtyd>([](TFrm_findtyd *s) {
        QCOMPARE(s->pickTag, 2);
        // 0002 narrows the picker's list to one waybill.
        s->RzEdit1->setText(QStringLiteral("0002"));
        QCOMPARE(s->DBGridEh1->rowCount(), 1);
        // RzBitBtn2 confirms the pick; the number is written into RzEdit1 and the search runs
        // again.
        s->RzBitBtn2->click();
    }, &f);
    f.RzEdit1Btn->click();
    QVERIFY(pick->ran);
    QCOMPARE(f.RzEdit1->text(), QStringLiteral("0001019999990002"));
    QCOMPARE(listed(f), QStringList{QStringLiteral("0001019999990002")});

    // Cancelled: nothing changes.
    auto cancel = qfx::whenModal<TFrm_findtyd>([](TFrm_findtyd *s) { s->RzBitBtn1->click(); }, &f);
    f.RzEdit1Btn->click();
    QVERIFY(cancel->ran);
    QCOMPARE(f.RzEdit1->text(), QStringLiteral("0001019999990002"));
}

void TestHwstatus::openers()
{
    const qint64 id = qfx::add(qfx::Waybill().no(QStringLiteral("0001012403050001")));
    // The related-documents layer opens this form for "托运单" and "信息追加".
    for (const QString &type : {QStringLiteral("托运单"), QStringLiteral("信息追加")}) {
        QString shown;
        bool processHidden = false;
        // No besides: no form under test is open, so the first modal goods-status form is the one
        // opened.
        auto watch = qfx::whenModal<TFrm_hwstatus>([&](TFrm_hwstatus *h) {
            shown = h->box(QStringLiteral("RzEdit2"))->text();
            processHidden = !h->RzBitBtn2->isVisible();
        });
        OpenDocument(type, id);
        QVERIFY(watch->ran);
        QCOMPARE(shown, QStringLiteral("0001012403050001"));
        QVERIFY(processHidden);
    }
    // The navigation entry opens it empty.
    QString search = QStringLiteral("<not shown>");
    auto empty = qfx::whenModal<TFrm_hwstatus>([&](TFrm_hwstatus *h) { search = h->RzEdit1->text(); });
    // Opened with no waybill, the search box stays empty.
    OpenGoodsStatus(nullptr);
    QVERIFY(empty->ran);
    QCOMPARE(search, QString());
}

// Provides main, creating the QApplication the forms need.
QTEST_MAIN(TestHwstatus)
#include "tst_hwstatus.moc"
