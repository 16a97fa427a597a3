// The waybill search driven as the operator would: opening state, each kind
// of filter control, the extra panel, the keys, the customer box, the pick
// protocol, printing an empty list and opening a waybill's goods status.
#include "freight/queries/Findtyd.h"
#include "freight/queries/Hwstatus.h"
#include "freight/common/Dm.h"
#include "freight/common/Globe.h"
#include "platform/text/Dates.h"
#include "platform/ui/ListGrid.h"
#include "platform/ui/MessageSink.h"
#include "tests/freight/queries/tst_findtyd_fixture.h"
#include "tests/support/Fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace text;

using namespace common;

namespace {

// Joins the date as "yyyy-MM-dd", a space and the given time text, the form in which the fixture
// stores receiving times.
QString stamp(const QDate &d, const char *time)
{
    return d.toString(QStringLiteral("yyyy-MM-dd ")) + QString::fromLatin1(time);
}

// The database ids returned for the five waybills. popupMenus compares the id carried by a menu
// action against them.
struct Ids {
    qint64 today1 = 0, today2 = 0, first3 = 0, last4 = 0, del5 = 0;
};

// This month: TODAY1 (现付 to 北京, today noon), TODAY2 (提付 to 上海, today,
// closed, delivered), FIRST3 (回付 to 北京, the 1st at 00:00:00, member 101);
// LAST4 the last day of last month; DEL5 deleted today.
Ids addWaybills()
{
    // first is the 1st of the current month. LAST4 is received one second before that day begins,
    // so it falls just outside the opening window.
    const QDate today = QDate::currentDate();
    const QDate first(today.year(), today.month(), 1);
    Ids ids;
    using qfx::Waybill;
    ids.today1 = qfx::add(Waybill().no(QStringLiteral("TODAY1")).received(stamp(today, "12:00:00")));
    ids.today2 = qfx::add(Waybill().no(QStringLiteral("TODAY2")).to(QStringLiteral("上海")).paid(QStringLiteral("提付"))
                              .received(stamp(today, "12:30:00")).status(80).delivered());
    ids.first3 = qfx::add(Waybill().no(QStringLiteral("FIRST3")).paid(QStringLiteral("回付")).unsettled().status(36)
                              .received(stamp(first, "00:00:00")).customer(QStringLiteral("101"), QStringLiteral("张三"))
                              .transfer(QStringLiteral("天津"), Currency::fromYuan(5)));
    ids.last4 = qfx::add(Waybill().no(QStringLiteral("LAST4")).received(stamp(first.addDays(-1), "23:59:59")));
    // DEL5 is received today but marked deleted, so it never appears in any list below.
    ids.del5 = qfx::add(Waybill().no(QStringLiteral("DEL5")).received(stamp(today, "08:00:00")).deleted());
    return ids;
}

// Reads the tydh column in display order, so each comparison checks both filtering and sorting.
QStringList listed(TFrm_findtyd &f)
{
    QStringList out;
    for (const QVariant &v : f.DBGridEh1->shownValues(QStringLiteral("tydh")))
        out << v.toString();
    return out;
}

QStringList items(QComboBox *c)
{
    QStringList out;
    for (int i = 0; i < c->count(); ++i)
        out << c->itemText(i);
    return out;
}

// Separators become "-", so a menu's layout compares as one list.
QStringList actionTexts(QMenu *m)
{
    QStringList out;
    for (QAction *a : m->actions())
        out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

// Focusing first sends qfx::type's keys to e. Clearing first makes the text replace the old filter
// instead of extending it.
void retype(QLineEdit *e, const QString &text)
{
    e->setFocus();
    e->clear();
    qfx::type(e, text);
}

} // namespace

class TestFindtyd : public QObject {
    Q_OBJECT
private slots:
    // The waybills are added after login for every test, and their ids are kept in m_ids.
    void init()
    {
        m_db = std::make_unique<fixture::Database>();
        fixture::Database::login();
        m_ids = addWaybills();
    }
    void cleanup() { m_db.reset(); }

    void opening();
    void fuzzyAndBranchFilters();
    void paymentMethodBoxes();
    void dateWindows();
    void extraPanelOnlyWhileShown();
    void enterOnLastMethod();
    void customerBox();
    void pickProtocol_data();
    void pickProtocol();
    void printingAnEmptyList();
    void confirmOpensGoodsStatus();
    void popupMenus();

private:
    std::unique_ptr<fixture::Database> m_db;
    Ids m_ids;
};

void TestFindtyd::opening()
{
    TFrm_findtyd f;
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    QCOMPARE(f.windowTitle(), QStringLiteral("查找托运单"));
    // This month's live waybills by sending branch, destination ("上海" before "北京") and time.
    QCOMPARE(listed(f), (QStringList{QStringLiteral("TODAY2"), QStringLiteral("FIRST3"), QStringLiteral("TODAY1")}));
    const QStringList branches{QStringLiteral("本地网点"), QStringLiteral("北京"), QStringLiteral("上海")};
    QCOMPARE(items(f.RzComboBox1), branches);
    QCOMPARE(items(f.RzComboBox2), branches);
    // The third box offers an empty item and 天津, the only transfer destination, which is FIRST3's.
    QCOMPARE(items(f.RzComboBox3), (QStringList{QString(), QStringLiteral("天津")}));
    for (QComboBox *c : {f.RzComboBox1, f.RzComboBox2, f.RzComboBox3})
        QCOMPARE(c->currentText(), QString());
    QCOMPARE(f.RzComboBox4->currentText(), QStringLiteral("收货日期"));
    QCOMPARE(f.RzComboBox5->currentText(), QStringLiteral("升序"));
    const QDate today = QDate::currentDate();
    // The default window runs from the 1st to today. FIRST3, received at 00:00:00 on the 1st, is
    // inside it.
    QCOMPARE(f.DateTimePicker1->date(), QDate(today.year(), today.month(), 1));
    QCOMPARE(f.DateTimePicker2->date(), today);
    QVERIFY(f.RzCheckBox24->isChecked());
    QVERIFY(f.DateTimePicker1->isEnabled() && f.DateTimePicker2->isEnabled());
    for (QDateEdit *d : {f.DateTimePicker3, f.DateTimePicker4, f.DateTimePicker5, f.DateTimePicker6,
                         f.DateTimePicker7, f.DateTimePicker8})
        QVERIFY(!d->isEnabled());
    QVERIFY(!f.RzCheckBox25->isEnabled() && !f.RzCheckBox27->isEnabled());
    QVERIFY(!f.RzCheckBox51->isEnabled() && !f.RzCheckBox55->isEnabled());
    QCOMPARE(f.disabledStatusBoxes.size(), 30);
    for (QCheckBox *b : f.disabledStatusBoxes)
        QVERIFY(!b->isEnabled());
    QCOMPARE(f.RzBitBtn3->text(), QStringLiteral("更多"));
    QVERIFY(!f.expanded());
    // 255 is the collapsed height; expanding raises it to 551.
    QCOMPARE(f.minimumHeight(), 255);
    QVERIFY(f.RzEdit1->hasFocus());
    // Footer: the count of the whole list.
    QCOMPARE(f.DBGridEh1->footerCellText(f.DBGridEh1->columnOf(QStringLiteral("huono"))), QStringLiteral("3"));
}

void TestFindtyd::fuzzyAndBranchFilters()
{
    TFrm_findtyd f;
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    f.RzEdit1->setFocus();
    // Every typed character filters.
    qfx::type(f.RzEdit1, QStringLiteral("today"));
    QCOMPARE(listed(f), (QStringList{QStringLiteral("TODAY2"), QStringLiteral("TODAY1")}));
    qfx::type(f.RzEdit1, QStringLiteral("1"));
    QCOMPARE(listed(f), QStringList{QStringLiteral("TODAY1")});
    retype(f.RzEdit1, QStringLiteral("纸箱"));   // the packing of every waybill
    QCOMPARE(listed(f).size(), 3);
    // Typed in full-width mode: the number and the phone as stored.
    f.RzEdit1->clear();
    // Full-width characters are converted as they are typed, so the text reads "today1" and
    // matches as typed in half width.
    qfx::type(f.RzEdit1, QStringLiteral("ｔｏｄａｙ１"));
    QCOMPARE(f.RzEdit1->text(), QStringLiteral("today1"));
    QCOMPARE(listed(f), QStringList{QStringLiteral("TODAY1")});
    f.RzEdit1->clear();
    // The full-width digits become the prefix of a phone number shared by all three waybills.
    qfx::type(f.RzEdit1, QStringLiteral("１３８００００００"));
    QCOMPARE(listed(f).size(), 3);
    f.RzEdit1->clear();

    // Branch boxes take any typed text; the trimmed text must equal the branch.
    f.RzComboBox2->setEditText(QStringLiteral("上海"));
    QCOMPARE(listed(f), QStringList{QStringLiteral("TODAY2")});
    f.RzComboBox2->setEditText(QStringLiteral("上"));
    QCOMPARE(listed(f), QStringList());
    f.RzComboBox2->setCurrentIndex(1);   // 北京
    QCOMPARE(listed(f), (QStringList{QStringLiteral("FIRST3"), QStringLiteral("TODAY1")}));
    f.RzComboBox2->setEditText(QString());
    // Every waybill is sent from the local branch, so 北京 as the sending branch lists none.
    f.RzComboBox1->setEditText(QStringLiteral("北京"));
    QCOMPARE(listed(f), QStringList());
    f.RzComboBox1->setEditText(QString());
    f.RzComboBox3->setCurrentIndex(1);   // 天津
    QCOMPARE(listed(f), QStringList{QStringLiteral("FIRST3")});
}

void TestFindtyd::paymentMethodBoxes()
{
    TFrm_findtyd f;
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    QCOMPARE(f.RzCheckBox1->text(), QStringLiteral("现付"));
    QCOMPARE(f.RzCheckBox6->text(), QStringLiteral("挂账"));
    // 现付 and 提付 join by OR. Unticking both lifts the condition, and 挂账 matches no waybill.
    f.RzCheckBox1->click();
    QCOMPARE(listed(f), QStringList{QStringLiteral("TODAY1")});
    f.RzCheckBox2->click();
    QCOMPARE(listed(f), (QStringList{QStringLiteral("TODAY2"), QStringLiteral("TODAY1")}));
    f.RzCheckBox1->click();
    f.RzCheckBox2->click();
    QCOMPARE(listed(f).size(), 3);
    f.RzCheckBox6->click();
    QCOMPARE(listed(f), QStringList());
}

void TestFindtyd::dateWindows()
{
    TFrm_findtyd f;
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    // Unticking the receiving window disables its pickers and lifts the condition.
    f.RzCheckBox24->click();
    QVERIFY(!f.DateTimePicker1->isEnabled() && !f.DateTimePicker2->isEnabled());
    // Without the receiving window, LAST4 joins for 4 rows; DEL5 stays out.
    QCOMPARE(listed(f).size(), 4);
    f.RzCheckBox24->click();
    QVERIFY(f.DateTimePicker1->isEnabled());
    QCOMPARE(listed(f).size(), 3);
    // Moving a picker narrows at once: today only.
    f.DateTimePicker1->setDate(QDate::currentDate());
    // On the 1st of a month, FIRST3 was received today at 00:00:00, so the today-only window keeps
    // it too.
    const QStringList expected = QDate::currentDate().day() == 1
        ? QStringList{QStringLiteral("TODAY2"), QStringLiteral("FIRST3"), QStringLiteral("TODAY1")}
        : QStringList{QStringLiteral("TODAY2"), QStringLiteral("TODAY1")};
    QCOMPARE(listed(f), expected);

    // The end window reads the closing text; only TODAY2 is closed.
    qfx::exec(QStringLiteral("update t_tyd set overtime='") + dates::toChinese(QDateTime::currentDateTime())
              + QStringLiteral("' where tydh='TODAY2'"));
    // The receiving window is switched off, so only the end window decides.
    f.RzCheckBox24->click();
    f.RzCheckBox26->click();
    QVERIFY(f.DateTimePicker5->isEnabled() && f.DateTimePicker6->isEnabled());
    QCOMPARE(listed(f), QStringList{QStringLiteral("TODAY2")});
    // The order: by end time (all empty here, so by entry), then by receiving time both ways.
    f.RzCheckBox26->click();
    // The receiving window stays off here, so LAST4 is among the 北京 waybills. With every end time
    // empty, the order falls back to insertion order: TODAY1, FIRST3, LAST4.
    f.RzComboBox2->setCurrentIndex(1);   // 北京: TODAY1, FIRST3, LAST4
    f.RzComboBox4->setCurrentIndex(1);   // 结束日期: all empty, so by id
    QCOMPARE(listed(f), (QStringList{QStringLiteral("TODAY1"), QStringLiteral("FIRST3"), QStringLiteral("LAST4")}));
    f.RzComboBox4->setCurrentIndex(0);
    // Descending by receiving time runs today noon, the 1st, then last month; ascending reverses
    // it. This holds on the 1st as well, because noon is later than 00:00:00.
    f.RzComboBox5->setCurrentIndex(1);   // 降序 by receiving time
    QCOMPARE(listed(f), (QStringList{QStringLiteral("TODAY1"), QStringLiteral("FIRST3"), QStringLiteral("LAST4")}));
    f.RzComboBox5->setCurrentIndex(0);
    QCOMPARE(listed(f), (QStringList{QStringLiteral("LAST4"), QStringLiteral("FIRST3"), QStringLiteral("TODAY1")}));
}

void TestFindtyd::extraPanelOnlyWhileShown()
{
    TFrm_findtyd f;
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    // Ticks in the hidden panel do nothing.
    f.RzCheckBox23->setChecked(true);   // 已结束
    QCOMPARE(listed(f).size(), 3);
    f.RzBitBtn3->click();
    QCOMPARE(f.RzBitBtn3->text(), QStringLiteral("更少"));
    QVERIFY(f.expanded());
    QVERIFY(f.RzCheckBox23->isVisible());
    // Tall enough for the three rows of 货物状态 and the four of 特殊状态.
    QCOMPARE(f.minimumHeight(), 551);
    QVERIFY(f.height() >= 551);
    // Switching changes only the layout; the next filter change applies the panel.
    QCOMPARE(listed(f).size(), 3);
    // This click applies the panel. 已结束 (TODAY2) and 待装车 (TODAY1) join by OR.
    f.RzCheckBox10->click();   // 待装车, joined with 已结束 by OR
    QCOMPARE(listed(f), (QStringList{QStringLiteral("TODAY2"), QStringLiteral("TODAY1")}));
    f.RzCheckBox10->click();
    f.RzCheckBox23->click();
    f.RzCheckBox11->click();   // 已装车: no waybill of this program has it
    QCOMPARE(listed(f), QStringList());
    f.RzCheckBox11->click();
    // FIRST3 is unsettled, so only the other two pass.
    f.RzCheckBox44->click();   // 发货方已结算
    QCOMPARE(listed(f), (QStringList{QStringLiteral("TODAY2"), QStringLiteral("TODAY1")}));
    f.RzCheckBox44->click();
    f.RzCheckBox50->click();   // 发货方指定送货
    QCOMPARE(listed(f), QStringList{QStringLiteral("TODAY2")});
    f.RzCheckBox52->click();   // with 客户自提: both kinds
    QCOMPARE(listed(f).size(), 3);
    f.RzCheckBox50->click();
    f.RzCheckBox52->click();
    f.RzCheckBox54->click();   // 转入: none
    QCOMPARE(listed(f), QStringList());
    f.RzCheckBox53->click();   // or 收取
    QCOMPARE(listed(f).size(), 3);
    f.RzCheckBox53->click();
    f.RzCheckBox54->click();

    // The amount ranges follow the typed values.
    qfx::exec(QStringLiteral("update t_tyd set dshk=80 where tydh='TODAY1'"));
    f.RzNumericEdit4->setFocus();
    qfx::type(f.RzNumericEdit4, QStringLiteral("100"));
    QCOMPARE(listed(f).size(), 3);   // 0 to 100, zero included
    f.RzNumericEdit1->setFocus();
    qfx::type(f.RzNumericEdit1, QStringLiteral("50"));
    QCOMPARE(listed(f), QStringList{QStringLiteral("TODAY1")});

    // Collapsed again: the next change lists as if the panel were empty.
    f.RzBitBtn3->click();
    QCOMPARE(f.RzBitBtn3->text(), QStringLiteral("更多"));
    QCOMPARE(f.minimumHeight(), 255);
    QCOMPARE(listed(f), QStringList{QStringLiteral("TODAY1")});
    f.RzEdit1->setText(QStringLiteral("纸箱"));
    QCOMPARE(listed(f).size(), 3);
}

void TestFindtyd::enterOnLastMethod()
{
    TFrm_findtyd f;
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    // Enter walks the filters like Tab ...
    f.RzEdit1->setFocus();
    QTest::keyClick(f.RzEdit1, Qt::Key_Return);
    QVERIFY(f.RzComboBox1->hasFocus());
    // ... and ends on 挂账: back to the text with several waybills listed,
    f.RzCheckBox6->setFocus();
    QTest::keyClick(f.RzCheckBox6, Qt::Key_Return);
    QVERIFY(f.RzEdit1->hasFocus());
    QVERIFY(!f.RzCheckBox6->isChecked());
    // to 确认 with exactly one.
    f.RzEdit1->setText(QStringLiteral("TODAY1"));
    f.RzCheckBox6->setFocus();
    QTest::keyClick(f.RzCheckBox6, Qt::Key_Return);
    QVERIFY(f.RzBitBtn2->hasFocus());
}

void TestFindtyd::customerBox()
{
    ui::MessageRecorder rec;
    qfx::exec(QStringLiteral("insert into t_vip(vipno,vipname,vipmobile,vippra) values('101','张三','13800000001',0)"));
    TFrm_findtyd f;
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    f.RzBitBtn3->click();

    f.RzButtonEdit1->setFocus();
    // '|' and '^' are dropped as they are typed, leaving "999".
    qfx::type(f.RzButtonEdit1, QStringLiteral("9|9^9"));
    QCOMPARE(f.RzButtonEdit1->text(), QStringLiteral("999"));
    // An unknown number raises one message, empties the box, leaves customerTag at 0 and moves
    // focus on to RzNumericEdit1, without changing the list.
    QTest::keyClick(f.RzButtonEdit1, Qt::Key_Return);
    QCOMPARE(rec.texts(), QStringList{QStringLiteral("未发现此客户！")});
    QCOMPARE(f.RzButtonEdit1->text(), QString());
    QCOMPARE(f.customerTag, 0);
    QVERIFY(f.RzNumericEdit1->hasFocus());
    QCOMPARE(listed(f).size(), 3);

    f.RzButtonEdit1->setFocus();
    // The leading space is trimmed. The customer 101 is found, its name shows in RzLabel17, and
    // only FIRST3, booked by that member, stays listed.
    qfx::type(f.RzButtonEdit1, QStringLiteral(" 101"));
    QTest::keyClick(f.RzButtonEdit1, Qt::Key_Return);
    QCOMPARE(rec.boxes.size(), size_t(1));
    QCOMPARE(f.RzButtonEdit1->text(), QStringLiteral("101"));
    QCOMPARE(f.RzLabel17->text(), QStringLiteral("张三"));
    QVERIFY(f.customerTag > 0);
    QVERIFY(f.RzNumericEdit1->hasFocus());
    QCOMPARE(listed(f), QStringList{QStringLiteral("FIRST3")});

    // Leaving the box emptied drops the customer.
    f.RzButtonEdit1->setFocus();
    f.RzButtonEdit1->clear();
    f.RzNumericEdit1->setFocus(Qt::TabFocusReason);
    QCOMPARE(f.customerTag, 0);
    QCOMPARE(f.RzLabel17->text(), QString());
    f.RzEdit1->setText(QStringLiteral("纸箱"));
    QCOMPARE(listed(f).size(), 3);
}

void TestFindtyd::pickProtocol_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<bool>("picked");
    QTest::addColumn<QString>("tydh");
    QTest::newRow("确认") << "confirm" << "TODAY1" << true << "TODAY1";
    QTest::newRow("double-click") << "double" << "FIRST3" << true << "FIRST3";
    QTest::newRow("Enter on 确认") << "enter" << "TODAY2" << true << "TODAY2";
    QTest::newRow("关闭") << "close" << "TODAY1" << false << "";
    QTest::newRow("Esc") << "esc" << "TODAY1" << false << "";
    // 确认 on an empty list still returns a pick, with an empty tydh and id 0.
    QTest::newRow("确认 on an empty list: nobody") << "confirm" << "nothing" << true << "";
}

void TestFindtyd::pickProtocol()
{
    QFETCH(QString, how);
    QFETCH(QString, filter);
    QFETCH(bool, picked);
    QFETCH(QString, tydh);
    auto watch = qfx::whenModal<TFrm_findtyd>([&](TFrm_findtyd *f) {
        QCOMPARE(f->pickTag, 2);
        // The filter is applied before the action, so the wanted waybill is row 0 for the confirm
        // or the double-click.
        f->RzEdit1->setText(filter);
        if (how == QLatin1String("confirm")) {
            f->RzBitBtn2->click();
        } else if (how == QLatin1String("enter")) {
            f->RzBitBtn2->setFocus();
            QTest::keyClick(f->RzBitBtn2, Qt::Key_Return);
            // Waits until the list has closed after Return before the callback returns.
            QTRY_VERIFY(!f->isVisible());
        } else if (how == QLatin1String("double")) {
            QTableView *v = f->DBGridEh1->view();
            const QPoint pos = v->visualRect(v->model()->index(0, 0)).center();
            // The single click selects row 0 before the double-click.
            QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, pos);
            QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, pos);
        } else if (how == QLatin1String("close")) {
            f->RzBitBtn1->click();
        } else {
            QTest::keyClick(f->RzEdit1, Qt::Key_Escape);
        }
    });
    // PickWaybill returns a value after 确认, Enter or a double-click, and none after 关闭 or Esc.
    const std::optional<WaybillPick> p = PickWaybill(nullptr);
    QVERIFY(watch->ran);
    QCOMPARE(p.has_value(), picked);
    if (p) {
        QCOMPARE(p->tydh, tydh);
        db::Query q(qfx::conn(), QStringLiteral("select id from t_tyd where tydh=:t"));
        q.bind(QStringLiteral("t"), tydh);
        q.open();
        // The pick's id must match the stored id of that tydh, or be 0 when nothing was listed.
        QCOMPARE(p->id, tydh.isEmpty() ? qint64(0) : q.toInt64(QStringLiteral("id")));
    }
}

void TestFindtyd::printingAnEmptyList()
{
    ui::MessageRecorder rec;
    TFrm_findtyd f;
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    f.RzEdit1->setText(QStringLiteral("nothing"));
    // Both print actions refuse an empty list with the same message. N4, the export, raises
    // nothing, so the count stays at 2.
    f.N6->trigger();
    f.N7->trigger();
    QCOMPARE(rec.texts(), (QStringList{QStringLiteral("没有选择托运单！"), QStringLiteral("没有选择托运单！")}));
    // Exporting an empty list does nothing at all.
    f.N4->trigger();
    QCOMPARE(rec.boxes.size(), size_t(2));
}

void TestFindtyd::confirmOpensGoodsStatus()
{
    // Outside pick mode pickTag stays 0. 确认 opens the goods status of the current row as a modal
    // child of f, and the list stays open afterwards.
    TFrm_findtyd f;
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    // Row 1 is FIRST3 in the default order: TODAY2, FIRST3, TODAY1.
    f.DBGridEh1->setCurrentRow(1);   // FIRST3
    QString shown;
    auto watch = qfx::whenModal<TFrm_hwstatus>([&](TFrm_hwstatus *h) {
        shown = h->box(QStringLiteral("RzEdit2"))->text();
        QCOMPARE(h->RzEdit1->text(), QStringLiteral("FIRST3"));
    }, &f);
    f.RzBitBtn2->click();
    QVERIFY(watch->ran);
    QCOMPARE(shown, QStringLiteral("FIRST3"));
    QVERIFY(f.isVisible());
    QCOMPARE(f.pickTag, 0);

    // A double-click does the same.
    shown.clear();
    // A double-click on row 0 opens TODAY2 the same way.
    auto again = qfx::whenModal<TFrm_hwstatus>([&](TFrm_hwstatus *h) { shown = h->box(QStringLiteral("RzEdit2"))->text(); }, &f);
    QTableView *v = f.DBGridEh1->view();
    const QPoint pos = v->visualRect(v->model()->index(0, 0)).center();
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, pos);
    QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, pos);
    QVERIFY(again->ran);
    QCOMPARE(shown, QStringLiteral("TODAY2"));
}

void TestFindtyd::popupMenus()
{
    TFrm_findtyd f;
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    QCOMPARE(actionTexts(f.PopupMenu1), (QStringList{QStringLiteral("托运单操作"), QStringLiteral("查询相关单据"), QStringLiteral("-"),
                                                     QStringLiteral("导出..."), QStringLiteral("-"), QStringLiteral("打印列表"),
                                                     QStringLiteral("设计列表")}));
    // Row 2 is TODAY1. aboutToShow rebuilds the submenus N1 and N2 from the current row, and N2's
    // action carries that waybill's id.
    f.DBGridEh1->setCurrentRow(2);   // TODAY1, waiting to be loaded
    emit f.PopupMenu1->aboutToShow();
    QCOMPARE(actionTexts(f.N1), (QStringList{QStringLiteral("打印托运单"), QStringLiteral("-")}));
    QCOMPARE(actionTexts(f.N2), QStringList{QStringLiteral("托运单状态")});
    QCOMPARE(f.N2->actions().first()->data().toLongLong(), m_ids.today1);
    // An empty list leaves no items of a waybill it no longer shows.
    f.RzEdit1->setText(QStringLiteral("nothing"));
    emit f.PopupMenu1->aboutToShow();
    QVERIFY(f.N1->actions().isEmpty() && f.N2->actions().isEmpty());
}

QTEST_MAIN(TestFindtyd)
#include "tst_findtyd.moc"
