// The three freight settlement screens driven as the operator would: the
// list with its customer box and its two lists, the posting dialog, and the
// settlement view.
#include "freight/masterdata/Vipmng.h"
#include "freight/queries/Findtyd.h"
#include "freight/settlement/Viewvipjs.h"
#include "freight/settlement/Vipjs.h"
#include "freight/settlement/Vipjsover.h"
#include "freight/common/Globe.h"
#include "freight/common/Print.h"
#include "platform/report/Preview.h"
#include "platform/report/Report.h"
#include "platform/ui/MessageSink.h"
#include "tests/freight/masterdata/Drive.h"
#include "tests/freight/settlement/tst_vipjs_fixture.h"
#include "tests/freight/common/tst_print_fixture.h"
#include "tests/support/Events.h"
#include "tests/support/Fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace common;

using namespace settlement;

using fjs::Waybill;

namespace {

// Returns the waybill numbers of a list in display order, the form most checks compare.
QStringList tydhs(ui::ListGrid *g) { return drive::column(g, QStringLiteral("tydh")); }

// Members 101 张三 (id 5) and 102 李四 (id 6); their waybills A1 (张三, to 北京), A2 (李四,
// to 上海), A3 (张三, to 上海) in that order; loading lists to 北京 and 上海.
struct Seed {
    // Waybill ids as fjs::add returned them, for comparing with id lists such as RE_list and
    // ListBox1.
    qint64 a1, a2, a3;
};

// A1 carries freight 100 and fees 5, 3 and 0. A2 carries freight 40 and 10 on the credit payment
// for member 102. A3 carries freight 20 and a fee of 8 and is delivered. The list's amount column
// shows them as 105, 50 and 28.
Seed seed()
{
    fjs::exec(QStringLiteral("insert into t_vip(id,vipno,vipname,vipmobile) values(5,'101','张三','13800000001'),"
                             "(6,'102','李四','13800000002')"));
    // The destinations of these two loading lists become the entries of the destination box.
    fjs::exec(QStringLiteral("insert into t_zcd(zcdh,zcwd,dhwd) values('Z1','本地网点','北京'),('Z2','本地网点','上海')"));
    Seed s;
    s.a1 = fjs::add(Waybill().no(QStringLiteral("A1")).at(QStringLiteral("2024-03-01 09:00:00"))
                        .freight(QStringLiteral("100")).fees(QStringLiteral("5"), QStringLiteral("3"), QStringLiteral("0"))
                        .flags(0x10));
    s.a2 = fjs::add(Waybill().no(QStringLiteral("A2")).paid(QStringLiteral("挂账")).customer(QStringLiteral("102"), QStringLiteral("李四"))
                        .to(QStringLiteral("上海")).at(QStringLiteral("2024-03-01 10:00:00")).freight(QStringLiteral("40"), QStringLiteral("10")));
    s.a3 = fjs::add(Waybill().no(QStringLiteral("A3")).to(QStringLiteral("上海")).at(QStringLiteral("2024-03-01 11:00:00"))
                        .freight(QStringLiteral("20")).fees(QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("8"))
                        .flags(0x40).delivered());
    return s;
}

void pressEnter(QWidget *w) { QTest::keyClick(w, Qt::Key_Return); }

using fixture::OtherCopy;

// The candidate list shows A1 and A2; then the other copy loads A3, which
// makes it a candidate too.
void showTwoThenThirdBecomesCandidate(TFrm_vipjs &f, OtherCopy &other)
{
    // A3 first gets status 4, which keeps it off the candidate list as N1 shows in listOnShow.
    // After the form has listed A1 and A2, the other copy sets 36, so A3 is a candidate in the
    // database but not on screen.
    fjs::exec(QStringLiteral("update t_tyd set hwstatus=4 where tydh='A3'"));
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QCOMPARE(tydhs(f.DBGridEh1), (QStringList{"A1", "A2"}));
    other.exec(QStringLiteral("update t_tyd set hwstatus=36 where tydh='A3'"));
}

} // namespace

class TestVipjs : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // Each test gets a fresh database and operator 7, whose name the postings record.
        // Automatic slip printing stays off unless a test turns it on.
        m_db = std::make_unique<fixture::Database>();
        fixture::Database::login(7, QStringLiteral("赵六"));
        AutoPrintWaybillSettlement = false;
    }
    // Clearing the print-to-file target keeps a later test from printing into an earlier test's
    // folder.
    void cleanup() { m_db.reset(); report::setPrintToFile(QString()); }

    void listOnShow();
    void destinationFilters();
    void destinationChangeRefreshesOnce();
    void customerDropDown();
    void customerPicker();
    void waybillPicker();
    void waybillMenus();
    void choosingAndRemoving();
    void enterWithOneCandidate();
    void settleNeedsAChoice();
    void settleHandsOverAndEmptiesTheChoice();
    void settleHandsOverTheChoiceAsShown();
    void chooseAllTakesTheShownCandidates();
    void listPrintPrintsTheShownCandidates();
    void listPrintRefusesChangedCandidates_data();
    void listPrintRefusesChangedCandidates();
    void viewPrintRefusesChangedWaybills();
    void postingListAndRemoval();
    void postingWritesAndCloses();
    void postingAnsweredNo();
    void postingWithoutOperator();
    void postingRefusedOrFailed_data();
    void postingRefusedOrFailed();
    void autoPrintOnlyAfterCommit();
    void autoPrintFailsAfterCommit();
    void viewFreightSettlement();
    void viewVehicleSettlementAndOthers();

private:
    std::unique_ptr<fixture::Database> m_db;
};

void TestVipjs::listOnShow()
{
    seed();
    // N1 has status 4 and must not be listed.
    fjs::add(Waybill().no(QStringLiteral("N1")).status(4));
    TFrm_vipjs f;
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QCOMPARE(f.windowTitle(), QStringLiteral("运费结算(托运单结算)"));
    QStringList destinations;
    for (int i = 0; i < f.RzComboBox2->count(); ++i)
        destinations << f.RzComboBox2->itemText(i);
    // Only which destinations the box holds is checked, not their order.
    destinations.sort();
    QCOMPARE(destinations, (QStringList{"上海", "北京"}));
    // With no destination chosen there is no destination condition, so all three waybills are
    // candidates.
    QCOMPARE(f.RzComboBox2->currentText(), QString());
    QCOMPARE(tydhs(f.DBGridEh1), (QStringList{"A1", "A2", "A3"}));
    // The chosen list is open with no rows, not closed.
    QVERIFY(f.DBGridEh3->isOpen());
    QVERIFY(f.DBGridEh3->isEmpty());
    // Footers: count, the sender's debt and the delivery fee as the lists show them.
    const int ysje = f.DBGridEh1->columnOf(QStringLiteral("ysje"));
    QCOMPARE(f.DBGridEh1->footerCellText(0), QStringLiteral("合计"));
    QCOMPARE(f.DBGridEh1->footerCellText(1), QStringLiteral("3"));
    // 183.00 is 105 + 50 + 28, the amounts of A1, A2 and A3.
    QCOMPARE(f.DBGridEh1->footerCellText(ysje), QStringLiteral("183.00"));
    // A1's 105 is its freight 100 plus the fee of 5.
    QCOMPARE(f.DBGridEh1->cellText(0, ysje), QStringLiteral("105.00"));
    QCOMPARE(f.DBGridEh1->cellText(0, f.DBGridEh1->columnOf(QStringLiteral("stsstr"))), QStringLiteral("待结束，保值费挂账"));
    QCOMPARE(f.DBGridEh1->cellText(0, f.DBGridEh1->columnOf(QStringLiteral("getdatetime"))), QStringLiteral("2024年03月01日"));
    // The customer box takes the focus once the form is shown; QTRY waits for it.
    QTRY_VERIFY(f.RzButtonEdit1->hasFocus());
}

void TestVipjs::destinationFilters()
{
    seed();
    TFrm_vipjs f;
    f.show();
    // Setting the destination text refreshes the candidate list at once.
    f.RzComboBox2->setCurrentText(QStringLiteral("上海"));
    QCOMPARE(tydhs(f.DBGridEh1), (QStringList{"A2", "A3"}));
    // The search text has no change handler: it takes effect at the next refresh.
    drive::type(f.RzEdit1, QStringLiteral("A3"));
    QCOMPARE(tydhs(f.DBGridEh1), (QStringList{"A2", "A3"}));
    f.RzComboBox2->setCurrentText(QStringLiteral("北京"));
    // A3 goes to 上海, so under 北京 with A3 as the search nothing is left.
    QVERIFY(f.DBGridEh1->isEmpty());
    f.RzComboBox2->setCurrentText(QStringLiteral("上海"));
    // Back under 上海, the search text now applies as well.
    QCOMPARE(tydhs(f.DBGridEh1), QStringList{"A3"});
}

// From the customer box to the destination box and a destination chosen:
// one refresh, with the new destination (leaving the box with an unchanged
// condition refreshes nothing).
void TestVipjs::destinationChangeRefreshesOnce()
{
    seed();
    TFrm_vipjs f;
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    QTRY_VERIFY(f.RzButtonEdit1->hasFocus());
    QSignalSpy candidates(f.DBGridEh1, &ui::ListGrid::reloaded);
    QSignalSpy chosen(f.DBGridEh3, &ui::ListGrid::reloaded);
    // The focus leaves the unchanged customer box, so no refresh happens yet.
    f.RzComboBox2->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(f.RzComboBox2->hasFocus());
    QCOMPARE(candidates.count(), 0);
    f.RzComboBox2->setCurrentIndex(f.RzComboBox2->findText(QStringLiteral("上海")));
    QCOMPARE(tydhs(f.DBGridEh1), (QStringList{"A2", "A3"}));
    // close() and open(): one refresh of each list.
    QCOMPARE(candidates.count(), 2);
    QCOMPARE(chosen.count(), 2);

    // A changed customer still takes effect when the box is left.
    f.RzButtonEdit1->setFocus();
    QTRY_VERIFY(f.RzButtonEdit1->hasFocus());
    drive::type(f.RzButtonEdit1, QStringLiteral("李"));
    pressEnter(f.RzButtonEdit1);
    QCOMPARE(tydhs(f.DBGridEh1), QStringList{"A2"});
    f.RzButtonEdit1->setFocus();
    drive::type(f.RzButtonEdit1, QStringLiteral("x"));   // the customer is dropped
    candidates.clear();
    // Leaving the box with the customer dropped refreshes under 上海 without a customer condition.
    f.RzComboBox2->setFocus(Qt::MouseFocusReason);
    QTRY_COMPARE(tydhs(f.DBGridEh1), (QStringList{"A2", "A3"}));
    QCOMPARE(candidates.count(), 2);
}

void TestVipjs::customerDropDown()
{
    seed();
    TFrm_vipjs f;
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    f.RzButtonEdit1->setFocus();
    drive::type(f.RzButtonEdit1, QStringLiteral("李"));
    // Typing opens the member drop-down, filtered by the text.
    QVERIFY(f.DBGridEh2->isVisible());
    QCOMPARE(drive::column(f.DBGridEh2, QStringLiteral("vipname")), QStringList{"李四"});
    pressEnter(f.RzButtonEdit1);
    // Enter with a single match takes that member: the name goes into the box, the member number
    // 102 into the label and the id 6 into customerTag. The drop-down then closes and the focus
    // moves on to the waybill search.
    QCOMPARE(f.RzButtonEdit1->text(), QStringLiteral("李四"));
    QCOMPARE(f.RzLabel4->text(), QStringLiteral("102"));
    QCOMPARE(f.customerTag, qint64(6));
    QVERIFY(!f.DBGridEh2->isVisible());
    QTRY_VERIFY(f.RzEdit1->hasFocus());
    QCOMPARE(tydhs(f.DBGridEh1), QStringList{"A2"});

    // Typing again drops the customer until one is chosen again.
    f.RzButtonEdit1->setFocus();
    drive::type(f.RzButtonEdit1, QStringLiteral("x"));
    // customerTag falls to 0 as soon as the text changes, before any refresh.
    QCOMPARE(f.customerTag, qint64(0));
    f.RzEdit1->setFocus();   // leaving the box refreshes
    QTRY_VERIFY(!f.DBGridEh2->isVisible());
    QCOMPARE(tydhs(f.DBGridEh1), (QStringList{"A1", "A2", "A3"}));

    // Arrow down walks into the drop-down; Enter there chooses its current row.
    f.RzButtonEdit1->setFocus();
    f.RzButtonEdit1->clear();
    // Down on an empty box opens the drop-down with every member, two here, and moves the focus
    // into it.
    QTest::keyClick(f.RzButtonEdit1, Qt::Key_Down);
    QVERIFY(f.DBGridEh2->isVisible());
    QTRY_VERIFY(f.DBGridEh2->view()->hasFocus());
    QCOMPARE(f.DBGridEh2->rowCount(), 2);
    f.DBGridEh2->setCurrentRow(0);
    pressEnter(f.DBGridEh2->view());
    QCOMPARE(f.RzButtonEdit1->text(), QStringLiteral("张三"));
    QCOMPARE(f.customerTag, qint64(5));
    // Member 101, id 5, owns A1 and A3.
    QCOMPARE(tydhs(f.DBGridEh1), (QStringList{"A1", "A3"}));

    // No member matches: the box is emptied and the focus stays.
    f.RzButtonEdit1->setFocus();
    drive::type(f.RzButtonEdit1, QStringLiteral("无此人"));
    QVERIFY(f.DBGridEh2->isEmpty());
    // Enter with no match empties the box, leaves no customer and keeps the focus. The list shows
    // every waybill again.
    pressEnter(f.RzButtonEdit1);
    QCOMPARE(f.RzButtonEdit1->text(), QString());
    QCOMPARE(f.customerTag, qint64(0));
    QVERIFY(f.RzButtonEdit1->hasFocus());
    QCOMPARE(tydhs(f.DBGridEh1), (QStringList{"A1", "A2", "A3"}));
}

void TestVipjs::customerPicker()
{
    seed();
    TFrm_vipjs f;
    f.show();
    // onModal runs the function when a TFrm_vipmng opens modally and records that it ran. QTRY
    // waits until the dialog has loaded both members.
    auto ran = drive::onModal<TFrm_vipmng>([](TFrm_vipmng *m) {
        QTRY_COMPARE(m->DBGridEh1->rowCount(), 2);
        const int row = drive::column(m->DBGridEh1, QStringLiteral("vipname")).indexOf(QStringLiteral("李四"));
        drive::doubleClickRow(m->DBGridEh1, row);
    });
    QTest::mouseClick(f.RzButtonEdit1Btn, Qt::LeftButton);
    QVERIFY(ran->ran);
    QCOMPARE(f.RzButtonEdit1->text(), QStringLiteral("李四"));
    QCOMPARE(f.RzLabel4->text(), QStringLiteral("102"));
    QCOMPARE(f.customerTag, qint64(6));
    // A member picked in the dialog is set as if chosen in the box, and the list refreshes at
    // once.
    QCOMPARE(tydhs(f.DBGridEh1), QStringList{"A2"});

    // Closed without a pick: no customer.
    auto closed = drive::onModal<TFrm_vipmng>([](TFrm_vipmng *m) { QTest::keyClick(m, Qt::Key_Escape); });
    QTest::mouseClick(f.RzButtonEdit1Btn, Qt::LeftButton);
    QVERIFY(closed->ran);
    // Escaping the dialog clears the customer and refreshes to every waybill.
    QCOMPARE(f.RzButtonEdit1->text(), QString());
    QCOMPARE(f.customerTag, qint64(0));
    QCOMPARE(tydhs(f.DBGridEh1), (QStringList{"A1", "A2", "A3"}));
}

void TestVipjs::waybillPicker()
{
    seed();
    TFrm_vipjs f;
    f.show();
    auto ran = drive::onModal<TFrm_findtyd>([](TFrm_findtyd *d) {
        d->RzCheckBox24->setChecked(false);   // every date
        // RzEdit1Change is called so that the dialog's list reflects the unticked date box before
        // A3 is looked for.
        d->RzEdit1Change();
        const int row = drive::column(d->DBGridEh1, QStringLiteral("tydh")).indexOf(QStringLiteral("A3"));
        QVERIFY(row >= 0);
        d->DBGridEh1->setCurrentRow(row);
        QTest::mouseClick(d->RzBitBtn2, Qt::LeftButton);   // 确认
    });
    QTest::mouseClick(f.RzEdit1Btn, Qt::LeftButton);
    QVERIFY(ran->ran);
    // A picked number is written to the search box and applied at once, unlike typed text.
    QCOMPARE(f.RzEdit1->text(), QStringLiteral("A3"));
    QCOMPARE(tydhs(f.DBGridEh1), QStringList{"A3"});
    // Closed without a pick: the text stays, and a typed text takes effect.
    f.RzEdit1->setText(QStringLiteral("A2"));
    // RzBitBtn1 closes the dialog without a pick.
    auto closed = drive::onModal<TFrm_findtyd>([](TFrm_findtyd *d) { QTest::mouseClick(d->RzBitBtn1, Qt::LeftButton); });
    QTest::mouseClick(f.RzEdit1Btn, Qt::LeftButton);
    QVERIFY(closed->ran);
    // The typed A2 is applied once the dialog closes without a pick.
    QCOMPARE(tydhs(f.DBGridEh1), QStringList{"A2"});
}

void TestVipjs::waybillMenus()
{
    const Seed s = seed();
    auto texts = [](QMenu *m) {
        QStringList t;
        for (QAction *a : m->actions())
            t << a->text();
        return t;
    };
    TFrm_vipjs f;
    f.show();
    // An empty chosen list leaves its submenus as they are.
    emit f.PopupMenu2->aboutToShow();
    QVERIFY(f.N14->actions().isEmpty());
    f.DBGridEh1->setCurrentRow(0);
    // Opening the candidate menu fills its submenus for the current waybill.
    emit f.PopupMenu1->aboutToShow();
    QCOMPARE(texts(f.N3).value(0), QStringLiteral("打印托运单"));
    QVERIFY(texts(f.N4).contains(QStringLiteral("托运单状态")));
    f.AddAll();
    f.DBGridEh3->setCurrentRow(0);
    emit f.PopupMenu2->aboutToShow();
    QVERIFY(texts(f.N14).contains(QStringLiteral("托运单状态")));

    // The posting dialog's menu offers the waybill status but no settlement query, since A1 is not
    // settled yet.
    TFrm_vipjsover d;
    d.RE_list = {s.a1};
    d.show();
    emit d.PopupMenu1->aboutToShow();
    QVERIFY(texts(d.N4).contains(QStringLiteral("托运单状态")));
    QVERIFY(!texts(d.N4).contains(QStringLiteral("结算查询")));

    // Once settled, the waybill's queries offer its settlement.
    FreightSettlementInput in;
    in.chosen = {s.a1};
    in.lines = ReadFreightLines(fjs::conn(), {s.a1});
    in.time = QDateTime::currentDateTime();
    // PostFreightSettlement is called directly, which settles A1 without going through the
    // dialogs.
    const qint64 id = PostFreightSettlement(fjs::conn(), in);
    TFrm_viewvipjs v;
    v.settlementId = id;
    v.show();
    emit v.PopupMenu1->aboutToShow();
    QVERIFY(texts(v.N2).contains(QStringLiteral("结算查询")));
    QCOMPARE(texts(v.N1), QStringList{"打印托运单"});   // a closed waybill: nothing more
}

void TestVipjs::choosingAndRemoving()
{
    seed();
    TFrm_vipjs f;
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    // Double-clicking row 1, which is A2, moves it from the candidates to the chosen list.
    drive::doubleClickRow(f.DBGridEh1, 1);
    QCOMPARE(tydhs(f.DBGridEh1), (QStringList{"A1", "A3"}));
    QCOMPARE(tydhs(f.DBGridEh3), QStringList{"A2"});
    // The chosen list shows the delivery fee only for delivered goods.
    f.AddAll();
    QVERIFY(f.DBGridEh1->isEmpty());
    QCOMPARE(tydhs(f.DBGridEh3), (QStringList{"A1", "A2", "A3"}));
    QCOMPARE(f.DBGridEh3->footerCellText(f.DBGridEh3->columnOf(QStringLiteral("shfy"))), QStringLiteral("8.00"));
    // ListBox1 holds the ids of the chosen waybills.
    QCOMPARE(f.ListBox1.size(), 3);
    // A double-click on an empty candidate list chooses nothing.
    drive::doubleClickRow(f.DBGridEh1, -1);
    QCOMPARE(f.ListBox1.size(), 3);
    // Double-clicking a chosen row gives it back to the candidates.
    drive::doubleClickRow(f.DBGridEh3, 0);
    QCOMPARE(tydhs(f.DBGridEh1), QStringList{"A1"});
    QCOMPARE(tydhs(f.DBGridEh3), (QStringList{"A2", "A3"}));
    QTest::mouseClick(f.RzBitBtn3, Qt::LeftButton);   // 全删
    QVERIFY(f.DBGridEh3->isEmpty());
    QCOMPARE(tydhs(f.DBGridEh1), (QStringList{"A1", "A2", "A3"}));
    QTest::mouseClick(f.RzBitBtn4, Qt::LeftButton);   // 全选
    QCOMPARE(tydhs(f.DBGridEh3), (QStringList{"A1", "A2", "A3"}));
}

void TestVipjs::enterWithOneCandidate()
{
    seed();
    TFrm_vipjs f;
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    f.RzEdit1->setFocus();
    // Several candidates: Enter only moves on to "结算".
    drive::type(f.RzEdit1, QStringLiteral("A"));
    // With several candidates, Enter chooses nothing and moves the focus to the settle button.
    pressEnter(f.RzEdit1);
    QTRY_VERIFY(f.RzBitBtn2->hasFocus());
    QVERIFY(f.ListBox1.isEmpty());
    // The typed text took effect at the refresh of the destination box; one
    // candidate left: Enter chooses it.
    f.RzEdit1->setFocus();
    f.RzEdit1->clear();
    drive::type(f.RzEdit1, QStringLiteral("A2"));
    // Choosing 上海 refreshes the list, and the typed A2 takes effect with that refresh.
    f.RzComboBox2->setCurrentText(QStringLiteral("上海"));
    QCOMPARE(tydhs(f.DBGridEh1), QStringList{"A2"});
    f.RzEdit1->setFocus();
    pressEnter(f.RzEdit1);
    QCOMPARE(tydhs(f.DBGridEh3), QStringList{"A2"});
    QVERIFY(f.DBGridEh1->isEmpty());
    QTRY_VERIFY(f.RzBitBtn2->hasFocus());
}

void TestVipjs::settleNeedsAChoice()
{
    seed();
    ui::MessageRecorder rec;
    TFrm_vipjs f;
    f.show();
    // Settling with nothing chosen shows only the message; no posting dialog opens.
    QTest::mouseClick(f.RzBitBtn2, Qt::LeftButton);
    QCOMPARE(rec.texts(), QStringList{"请选择要结算的单据。"});
}

void TestVipjs::settleHandsOverAndEmptiesTheChoice()
{
    const Seed s = seed();
    TFrm_vipjs f;
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    f.RzButtonEdit1->setFocus();
    drive::type(f.RzButtonEdit1, QStringLiteral("张"));
    pressEnter(f.RzButtonEdit1);
    // Member 101 is chosen, so the candidates are A1 and A3, and AddAll takes both.
    QCOMPARE(f.customerTag, qint64(5));
    f.AddAll();
    QList<qint64> list;
    qint64 kind = -1, id = -1;
    // The posting dialog receives the chosen ids in RE_list, the customer kind in RzNumericEdit3
    // (1 for a member) and the member id in RzNumericEdit4.
    auto ran = drive::onModal<TFrm_vipjsover>([&](TFrm_vipjsover *d) {
        list = d->RE_list;
        kind = d->RzNumericEdit3->intValue();
        id = d->RzNumericEdit4->intValue();
        QTest::keyClick(d, Qt::Key_Escape);   // closed without posting
    });
    QTest::mouseClick(f.RzBitBtn2, Qt::LeftButton);
    QVERIFY(ran->ran);
    QCOMPARE(list, (QList<qint64>{s.a1, s.a3}));
    QCOMPARE(kind, qint64(1));
    QCOMPARE(id, qint64(5));
    // Posted or not, the choice is emptied.
    QVERIFY(f.ListBox1.isEmpty());
    QVERIFY(f.DBGridEh3->isEmpty());
    // The chosen waybills return to the candidates under the same member condition.
    QCOMPARE(tydhs(f.DBGridEh1), (QStringList{"A1", "A3"}));

    // Without a customer both hidden inputs are 0.
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    f.RzButtonEdit1->setFocus();
    f.RzButtonEdit1->clear();
    f.RzEdit1->setFocus();   // leaving the box refreshes
    // QTRY waits for the refresh that leaving the box starts.
    QTRY_COMPARE(tydhs(f.DBGridEh1), (QStringList{"A1", "A2", "A3"}));
    f.AddAll();
    auto again = drive::onModal<TFrm_vipjsover>([&](TFrm_vipjsover *d) {
        list = d->RE_list;
        kind = d->RzNumericEdit3->intValue();
        id = d->RzNumericEdit4->intValue();
        // RzBitBtn1 is the dialog's other way out, closing without a posting.
        QTest::mouseClick(d->RzBitBtn1, Qt::LeftButton);
    });
    QTest::mouseClick(f.RzBitBtn2, Qt::LeftButton);
    QVERIFY(again->ran);
    QCOMPARE(list, (QList<qint64>{s.a1, s.a2, s.a3}));
    QCOMPARE(kind, qint64(0));
    QCOMPARE(id, qint64(0));
}

// A waybill of the chosen list vanishes after the list was refreshed (another
// SQLite client removed its row): "结算" hands on the waybills the operator
// saw, so the posting dialog can tell that one of them is gone.
void TestVipjs::settleHandsOverTheChoiceAsShown()
{
    const Seed s = seed();
    TFrm_vipjs f;
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    f.AddAll();
    QCOMPARE(tydhs(f.DBGridEh3), (QStringList{"A1", "A2", "A3"}));
    // The row is deleted through a separate connection to the database file, not through the
    // form's own.
    fixture::execSql(m_db->dir.dbPath(), QStringLiteral("delete from t_tyd where tydh='A2'"));
    QList<qint64> list;
    QStringList listed;
    auto ran = drive::onModal<TFrm_vipjsover>([&](TFrm_vipjsover *d) {
        list = d->RE_list;
        listed = tydhs(d->DBGridEh1);
        QTest::keyClick(d, Qt::Key_Escape);
    });
    QTest::mouseClick(f.RzBitBtn2, Qt::LeftButton);
    QVERIFY(ran->ran);
    // RE_list still carries A2's id as the operator saw it. The dialog itself lists only the
    // waybills that still exist.
    QCOMPARE(list, (QList<qint64>{s.a1, s.a2, s.a3}));
    QCOMPARE(listed, (QStringList{"A1", "A3"}));
}

void TestVipjs::chooseAllTakesTheShownCandidates()
{
    const Seed s = seed();
    OtherCopy other(m_db->dir.dbPath());
    TFrm_vipjs f;
    showTwoThenThirdBecomesCandidate(f, other);
    // 全选 takes the ids shown, A1 and A2. A3 is a candidate only in the database, so it is not
    // chosen.
    QTest::mouseClick(f.RzBitBtn4, Qt::LeftButton);   // 全选
    QCOMPARE(f.ListBox1, (QList<qint64>{s.a1, s.a2}));
    QCOMPARE(tydhs(f.DBGridEh3), (QStringList{"A1", "A2"}));
    // The refreshed candidate list now shows the newcomer, not chosen.
    QCOMPARE(tydhs(f.DBGridEh1), QStringList{"A3"});
    QList<qint64> list;
    auto ran = drive::onModal<TFrm_vipjsover>([&](TFrm_vipjsover *d) {
        list = d->RE_list;
        QTest::keyClick(d, Qt::Key_Escape);
    });
    QTest::mouseClick(f.RzBitBtn2, Qt::LeftButton);   // 结算
    QVERIFY(ran->ran);
    // Settling hands on exactly what was chosen.
    QCOMPARE(list, (QList<qint64>{s.a1, s.a2}));
}

void TestVipjs::listPrintPrintsTheShownCandidates()
{
    seed();
    printfixture::installTemplates();
    OtherCopy other(m_db->dir.dbPath());
    TFrm_vipjs f;
    showTwoThenThirdBecomesCandidate(f, other);
    QStringList printed;
    auto w = drive::onModal<report::PreviewWindow>([&](report::PreviewWindow *p) {
        // AQ_tyd is the print data behind the preview, so reading it while the preview is open
        // shows what gets printed.
        const report::CalcQuery &q = PrintHost().AQ_tyd;
        for (int i = 0; i < q.recordCount(); ++i)
            printed << q.value(i, QStringLiteral("tydh")).toString();
        p->close();
    });
    QAction *print = f.findChild<QAction *>(QStringLiteral("N6"));
    QVERIFY(print);
    QCOMPARE(print->text(), QStringLiteral("打印列表"));
    print->trigger();
    QVERIFY(w->ran);
    // Only the two shown waybills are printed, not the newly eligible A3.
    QCOMPARE(printed, (QStringList{"A1", "A2"}));
}

void TestVipjs::listPrintRefusesChangedCandidates_data()
{
    QTest::addColumn<QString>("change");
    // The empty change is the control row: the list prints as shown.
    QTest::newRow("nothing") << QString();
    // A raised amount, a settlement or a deletion by another copy each counts as a changed list.
    QTest::newRow("freight raised by 7.00") << "update t_tyd set sendyf=sendyf+7 where tydh='A1'";
    QTest::newRow("settled meanwhile") << "update t_tyd set ifjs=1 where tydh='A2'";
    QTest::newRow("deleted meanwhile") << "update t_tyd set ifdel=1 where tydh='A2'";
}

// The candidate list as shown prints, with the footer's totals; after
// another copy changed or settled a shown waybill, 打印列表 is refused and
// nothing is printed.
void TestVipjs::listPrintRefusesChangedCandidates()
{
    QFETCH(QString, change);
    seed();
    printfixture::installTemplates();
    ui::MessageRecorder rec;
    OtherCopy other(m_db->dir.dbPath());
    // A3 is kept off the list so the list shows only A1 and A2.
    fjs::exec(QStringLiteral("update t_tyd set hwstatus=4 where tydh='A3'"));
    TFrm_vipjs f;
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    ui::ListGrid *g = f.DBGridEh1;
    QCOMPARE(tydhs(g), (QStringList{"A1", "A2"}));
    // The footer total is read before any change, so the PDF can be checked for the total the
    // operator saw.
    const QString sendyf = g->footerCellText(g->columnOf(QStringLiteral("sendyf")));
    if (!change.isEmpty())
        other.exec(change);
    const QString pdf = m_db->dir.file(QStringLiteral("list.pdf"));
    // If the preview opens it exports itself to the PDF, so an existing file proves that something
    // was printed.
    auto w = drive::onModal<report::PreviewWindow>([&](report::PreviewWindow *p) { QVERIFY(p->exportPdfTo(pdf)); });
    QAction *print = f.findChild<QAction *>(QStringLiteral("N6"));
    QVERIFY(print);
    print->trigger();
    if (change.isEmpty()) {
        QVERIFY(w->ran);
        QVERIFY(rec.boxes.empty());
        printfixture::keep(pdf, QStringLiteral("candidate-list.pdf"));
        const QString text = printfixture::pdfText(pdf);
        QVERIFY2(text.contains(QStringLiteral("A1")) && text.contains(QStringLiteral("A2")), qPrintable(text));
        QVERIFY2(text.contains(sendyf), qPrintable(sendyf + u' ' + text));
        return;
    }
    // A refusal shows one message and opens no preview.
    QCOMPARE(rec.boxes.size(), size_t(1));
    QCOMPARE(rec.boxes[0].text, QStringLiteral("列表已被修改，请刷新后再打印！"));
    QVERIFY(!w->ran);
    QVERIFY(!QFile::exists(pdf));
}

void TestVipjs::postingListAndRemoval()
{
    const Seed s = seed();
    // D1 exists but is deleted, so the posting dialog must drop it from its list.
    const qint64 gone = fjs::add(Waybill().no(QStringLiteral("D1")).deleted());
    ui::MessageRecorder rec;
    TFrm_vipjsover d;
    // RE_list is out of order and holds the deleted D1. The dialog still lists A1, A2 and A3 in
    // waybill order, counts 3 and totals 183.00.
    d.RE_list = {s.a3, gone, s.a1, s.a2};
    d.show();
    QCOMPARE(tydhs(d.DBGridEh1), (QStringList{"A1", "A2", "A3"}));
    QCOMPARE(d.RzNumericEdit1->intValue(), qint64(3));
    QCOMPARE(d.RzNumericEdit2->value().toString(2), QStringLiteral("183.00"));
    QCOMPARE(d.RzNumericEdit2->text(), QStringLiteral("183.00"));
    QVERIFY(d.RzBitBtn2->isEnabled());

    // "删除" asks, and No keeps the waybill.
    d.DBGridEh1->setCurrentRow(1);
    // The recorder's queued answers are used in order, so this first question gets No.
    rec.answers = {ui::IdNo};
    d.RemoveCurrent();
    QCOMPARE(rec.lastText(), QStringLiteral("托运单号为A2的托运单确认暂不结算吗？"));
    QCOMPARE(d.DBGridEh1->rowCount(), 3);
    d.RemoveCurrent();   // Yes
    // Removing A2 drops its id from RE_list and leaves the others in their order, D1 included.
    QCOMPARE(d.RE_list, (QList<qint64>{s.a3, gone, s.a1}));
    QCOMPARE(tydhs(d.DBGridEh1), (QStringList{"A1", "A3"}));
    // 183 - 50 = 133, the amount of A2 taken out.
    QCOMPARE(d.RzNumericEdit2->value().toString(2), QStringLiteral("133.00"));
    for (int i = 0; i < 2; ++i) {
        d.DBGridEh1->setCurrentRow(0);
        d.RemoveCurrent();
    }
    // Only D1's id is left, and with no listed waybill the post button is disabled.
    QCOMPARE(d.RE_list, (QList<qint64>{gone}));
    QVERIFY(d.DBGridEh1->isEmpty());
    QVERIFY(!d.RzBitBtn2->isEnabled());
    // Nothing to post, nothing asked.
    rec.clear();
    // Calling the handler directly bypasses the disabled button; it still asks nothing and writes
    // nothing.
    d.RzBitBtn2Click();
    QVERIFY(rec.boxes.empty());
    QCOMPARE(fjs::writtenCounts(), QStringLiteral("0 0 0 0 0"));
}

void TestVipjs::postingWritesAndCloses()
{
    const Seed s = seed();
    ui::MessageRecorder rec;
    TFrm_vipjsover d;
    // Customer kind 1 and id 5 are set as the list form would hand them over.
    d.RzNumericEdit3->setIntValue(1);
    d.RzNumericEdit4->setIntValue(5);
    d.RE_list = {s.a1, s.a3};
    d.show();
    QTest::mouseClick(d.RzBitBtn2, Qt::LeftButton);
    QCOMPARE(rec.texts(), (QStringList{"确认要结算吗？", "操作成功！"}));
    QVERIFY(!d.isVisible());
    QCOMPARE(d.result(), int(QDialog::Accepted));
    // The header records 2 waybills, kind 1, customer 5, total 133 = 105 + 28, type 1 and the
    // operator's name.
    QCOMPARE(fjs::rows(QStringLiteral("select jsdnum, custype, cusid, jsje, jsdtype, opername from t_calculate")),
             QStringList{"2|1|5|133|1|赵六"});
    // One detail row per waybill, in RE_list order.
    QCOMPARE(fjs::rows(QStringLiteral("select jscusid from t_calculatemx order by id")),
             (QStringList{QString::number(s.a1), QString::number(s.a3)}));
    // Each waybill becomes a cash-book row carrying its amount and the charges that make it up.
    QCOMPARE(fjs::rows(QStringLiteral("select payje, jkcontent from t_paymentdetail order by id")),
             (QStringList{"105|托运费100.00+保值费5.00", "28|托运费20.00+送货费8.00"}));
    // A1 and A3 are marked settled at status 80, and A2, which was not posted, keeps its state.
    QCOMPARE(fjs::rows(QStringLiteral("select tydh, ifjs, hwstatus from t_tyd order by id")),
             (QStringList{"A1|1|80", "A2|0|36", "A3|1|80"}));
    QCOMPARE(fjs::rows(QStringLiteral("select logcontent from t_log")), QStringList{"运费结算"});
}

void TestVipjs::postingAnsweredNo()
{
    const Seed s = seed();
    ui::MessageRecorder rec;
    rec.answers = {ui::IdNo};
    TFrm_vipjsover d;
    d.RE_list = {s.a1};
    d.show();
    QTest::mouseClick(d.RzBitBtn2, Qt::LeftButton);
    // Answering No stops before anything is written, and the dialog stays usable.
    QCOMPARE(rec.texts(), QStringList{"确认要结算吗？"});
    QVERIFY(d.isVisible());
    QVERIFY(d.RzBitBtn2->isEnabled());
    QCOMPARE(fjs::writtenCounts(), QStringLiteral("0 0 0 0 0"));
}

void TestVipjs::postingWithoutOperator()
{
    const Seed s = seed();
    ui::MessageRecorder rec;
    TFrm_vipjsover d;
    d.RE_list = {s.a1};
    d.show();
    // The operator is cleared after the dialog has opened. Posting is then refused with the
    // permission message, and A1 stays unsettled.
    OperatorId = 0;
    QTest::mouseClick(d.RzBitBtn2, Qt::LeftButton);
    QCOMPARE(rec.texts(), QStringList{"您没有操作权限！"});
    QVERIFY(d.isVisible());
    QCOMPARE(fjs::writtenCounts(), QStringLiteral("0 0 0 0 0"));
    QCOMPARE(fjs::rows(QStringLiteral("select ifjs from t_tyd where tydh='A1'")), QStringList{"0"});
}

void TestVipjs::postingRefusedOrFailed_data()
{
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<QString>("message");
    // Each row changes the waybills after the dialog listed them: A3 settled elsewhere, A1's
    // amount changed, or every log insert failing.
    QTest::newRow("settled from another copy") << "update t_tyd set ifjs=1 where tydh='A3'"
                                               << "托运单号为A3的托运单已经结算、删除或修改，不能结算，请重新选择！";
    QTest::newRow("amount changed") << "update t_tyd set recyf=5 where tydh='A1'"
                                    << "托运单号为A1的托运单已经结算、删除或修改，不能结算，请重新选择！";
    // The failing log insert makes the database itself fail, which gives the general failure
    // message instead of the changed-waybill one.
    QTest::newRow("database failure") << "create trigger fail_log before insert on t_log begin select raise(abort,'io'); end"
                                      << "操作失败！";
}

void TestVipjs::postingRefusedOrFailed()
{
    QFETCH(QString, meanwhile);
    QFETCH(QString, message);
    const Seed s = seed();
    ui::MessageRecorder rec;
    // Auto printing and a print file are set, so any print would leave slip.pdf behind.
    AutoPrintWaybillSettlement = true;
    QTemporaryDir out;
    report::setPrintToFile(out.filePath(QStringLiteral("slip.pdf")));
    printfixture::installTemplates();
    TFrm_vipjsover d;
    d.RE_list = {s.a1, s.a3};
    d.show();
    // The change lands after the dialog has read its waybills.
    fjs::exec(meanwhile);
    // The snapshot includes the change, so the later comparison checks only the posting.
    const QStringList before = fjs::waybillStates();
    QTest::mouseClick(d.RzBitBtn2, Qt::LeftButton);
    QCOMPARE(rec.texts(), (QStringList{"确认要结算吗？", message}));
    // The dialog closes after an attempt; nothing of it is stored or printed.
    QVERIFY(!d.isVisible());
    QCOMPARE(fjs::writtenCounts(), QStringLiteral("0 0 0 0 0"));
    QCOMPARE(fjs::waybillStates(), before);
    QVERIFY(!QFile::exists(out.filePath(QStringLiteral("slip.pdf"))));
}

void TestVipjs::autoPrintOnlyAfterCommit()
{
    const Seed s = seed();
    ui::MessageRecorder rec;
    printfixture::installTemplates();
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("slip.pdf"));
    report::setPrintToFile(pdf);
    AutoPrintWaybillSettlement = true;
    // The slip is printed once the settlement is stored: at that moment the
    // header and the settled waybills are there.
    QString stateAtPrint;
    // onShow runs as each message box appears. At the success box it records the written counts
    // and whether the PDF exists yet.
    rec.onShow = [&](const ui::MessageRecorder::Box &b) {
        if (b.text == QStringLiteral("操作成功！"))
            stateAtPrint = fjs::writtenCounts() + u' ' + QString::number(QFile::exists(pdf));
    };
    TFrm_vipjsover d;
    d.RE_list = {s.a1, s.a3};
    d.show();
    QTest::mouseClick(d.RzBitBtn2, Qt::LeftButton);
    QCOMPARE(rec.texts(), (QStringList{"确认要结算吗？", "操作成功！"}));
    // All five writes are already there and the PDF is not, so printing follows the success
    // message.
    QCOMPARE(stateAtPrint, QStringLiteral("1 2 2 2 1 0"));
    QVERIFY(QFile::exists(pdf));
    const QString text = printfixture::pdfText(pdf);
    QVERIFY2(text.contains(QStringLiteral("客户结算单")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("A1")) && text.contains(QStringLiteral("A3")), qPrintable(text));
    // The slip total is 105 + 28.
    QVERIFY2(text.contains(QStringLiteral("应收金额：133.00")), qPrintable(text));
    // The rows show what they were settled for, although they are settled now.
    QVERIFY2(text.contains(QStringLiteral("100.005.000.000.00105.00")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("20.000.000.008.0028.00")), qPrintable(text));
    printfixture::keep(pdf, QStringLiteral("freight-settlement-slip.pdf"));
}

void TestVipjs::autoPrintFailsAfterCommit()
{
    const Seed s = seed();
    ui::MessageRecorder rec;
    printfixture::installTemplates();
    QTemporaryDir out;
    // The printer cannot be written to.
    report::setPrintToFile(out.filePath(QStringLiteral("no-such-folder/slip.pdf")));
    AutoPrintWaybillSettlement = true;
    TFrm_vipjsover d;
    d.RE_list = {s.a1, s.a3};
    d.show();
    QTest::mouseClick(d.RzBitBtn2, Qt::LeftButton);
    const QStringList shown = rec.texts();
    // Four messages appear: the question, the success, the print error and the note that the
    // settlement was kept.
    QCOMPARE(shown.size(), 4);
    QCOMPARE(shown.value(1), QStringLiteral("操作成功！"));
    QVERIFY2(shown.value(2).startsWith(QStringLiteral("打印失败")), qPrintable(shown.join(u'/')));
    QCOMPARE(shown.value(3), QStringLiteral("结算已保存，结算单打印失败！"));
    // The settlement stays.
    QCOMPARE(fjs::writtenCounts(), QStringLiteral("1 2 2 2 1"));
    QVERIFY(!d.isVisible());
}

void TestVipjs::viewFreightSettlement()
{
    const Seed s = seed();
    ui::MessageRecorder rec;
    FreightSettlementInput in;
    in.custype = 1;
    in.cusid = 5;
    in.chosen = {s.a1, s.a3};
    in.lines = ReadFreightLines(fjs::conn(), {s.a1, s.a3});
    in.time = QDateTime(QDate(2024, 3, 5), QTime(14, 30, 15));
    // Posting directly with a fixed time makes the view's date known.
    const qint64 id = PostFreightSettlement(fjs::conn(), in);

    TFrm_viewvipjs v;
    v.settlementId = id;
    v.show();
    QCOMPARE(v.windowTitle(), QStringLiteral("结算单查看"));
    QCOMPARE(v.RzEdit1->text(), QStringLiteral("托运单结算"));
    // The customer text is built from kind 1 and the member's name and number.
    QCOMPARE(v.RzEdit2->text(), QStringLiteral("客户，客户姓名：张三(101)"));
    QCOMPARE(v.RzEdit3->text(), QStringLiteral("2"));
    QCOMPARE(v.RzEdit4->text(), QStringLiteral("133.00"));
    QCOMPARE(v.RzEdit5->text(), QStringLiteral("2024年03月05日"));
    QCOMPARE(v.RzEdit6->text(), QStringLiteral("赵六"));
    QCOMPARE(v.kindTag, 1);
    QVERIFY(v.DBGridEh1->isVisible());
    // For a freight settlement only the waybill list is shown.
    QVERIFY(!v.DBGridEh2->isVisible());
    QVERIFY(!v.DBGridEh3->isVisible());
    QCOMPARE(tydhs(v.DBGridEh1), (QStringList{"A1", "A3"}));
    // A1 now shows as ended, because the posting settled it.
    QCOMPARE(v.DBGridEh1->cellText(0, v.DBGridEh1->columnOf(QStringLiteral("stsstr"))), QStringLiteral("已结束，保值费挂账"));
    QCOMPARE(v.DBGridEh1->footerCellText(v.DBGridEh1->columnOf(QStringLiteral("shfy"))), QStringLiteral("8.00"));
    // Each waybill shows what it was settled for; together the header's amount.
    const int ysje = v.DBGridEh1->columnOf(QStringLiteral("ysje"));
    QCOMPARE(v.DBGridEh1->cellText(0, ysje), QStringLiteral("105.00"));
    // The waybill amounts, 105 + 28, add up to the header's 133.00.
    QCOMPARE(v.DBGridEh1->footerCellText(ysje), QStringLiteral("133.00"));
    QVERIFY(v.isVisible());
    QVERIFY(rec.boxes.empty());
    // A picture of the view for a look when FREIGHTJS_SHOTS names a folder.
    if (const QString dir = qEnvironmentVariable("FREIGHTJS_SHOTS"); !dir.isEmpty()) {
        QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 9));
        // The view is resized and pending events processed so that the grab shows it fully laid
        // out.
        v.resize(1000, 420);
        tevents::settle();
        v.grab().save(dir + QStringLiteral("/freight-settlement-view.png"));
    }
}

// The view lists the settled waybills; another copy changes one of them:
// 打印计算单 is refused and prints nothing.
void TestVipjs::viewPrintRefusesChangedWaybills()
{
    const Seed s = seed();
    printfixture::installTemplates();
    ui::MessageRecorder rec;
    FreightSettlementInput in;
    in.custype = 1;
    in.cusid = 5;
    in.chosen = {s.a1, s.a3};
    in.lines = ReadFreightLines(fjs::conn(), {s.a1, s.a3});
    in.time = QDateTime(QDate(2024, 3, 5), QTime(14, 30, 15));
    const qint64 id = PostFreightSettlement(fjs::conn(), in);
    OtherCopy other(m_db->dir.dbPath());
    TFrm_viewvipjs v;
    v.settlementId = id;
    v.show();
    QCOMPARE(tydhs(v.DBGridEh1), (QStringList{"A1", "A3"}));
    // N5 is the view's print action.
    QAction *print = v.findChild<QAction *>(QStringLiteral("N5"));
    QVERIFY(print);
    {
        // As shown: it prints.
        auto w = drive::onModal<report::PreviewWindow>([](report::PreviewWindow *) {});
        print->trigger();
        // Only whether the preview opened matters here; its callback does nothing.
        QVERIFY(w->ran);
        QVERIFY(rec.boxes.empty());
    }
    // Changing A3's quantity from the other copy makes the shown list stale.
    other.exec(QStringLiteral("update t_tyd set hwnum=hwnum+2 where tydh='A3'"));
    auto w = drive::onModal<report::PreviewWindow>([](report::PreviewWindow *) {});
    print->trigger();
    QVERIFY(!w->ran);
    QCOMPARE(rec.boxes.size(), size_t(1));
    QCOMPARE(rec.boxes[0].text, QStringLiteral("结算单的托运单已被修改，请重新打开结算单后再打印！"));
}

void TestVipjs::viewVehicleSettlementAndOthers()
{
    fjs::exec(QStringLiteral("insert into t_carinfo(id,carno,vin) values(3,'7','京A12345')"));
    // Three loading lists: ZC1 leaves the local site, ZC2 arrives there, and ZC3 does neither.
    fjs::exec(QStringLiteral("insert into t_zcd(id,zcdh,zcwd,dhwd,zcfff,recff,optime) values"
                             "(1,'ZC1','本地网点','北京',300,200,'2024-03-01 18:00:00'),"
                             "(2,'ZC2','北京','本地网点',150,60,'2024-03-02 18:00:00'),"
                             "(3,'ZC3','北京','上海',150,70,'2024-03-03 18:00:00')"));
    // Settlement 1 has custype 2 and cusid 3, the vehicle above, and covers the three lists for
    // 360. Settlement 2 has jsdtype 3 and no detail rows.
    fjs::exec(QStringLiteral("insert into t_calculate(id,opername,optime,jsdnum,custype,cusid,jsje,jsdtype,jsoutgo) values"
                             "(1,'赵六','2024-03-06 08:00:00',3,2,3,360,2,1),"
                             "(2,'赵六','2024-03-06 08:00:00',1,0,0,25,3,1)"));
    fjs::exec(QStringLiteral("insert into t_calculatemx(jsdid,jscusid) values(1,1),(1,2),(1,3)"));
    {
        TFrm_viewvipjs v;
        v.settlementId = 1;
        v.show();
        QCOMPARE(v.RzEdit1->text(), QStringLiteral("装车单结算"));
        QCOMPARE(v.RzEdit2->text(), QStringLiteral("车辆，车牌照：京A12345(7)"));
        QVERIFY(v.DBGridEh2->isVisible());
        QVERIFY(!v.DBGridEh1->isVisible());
        const int ysfy = v.DBGridEh2->columnOf(QStringLiteral("ysfy"));
        // Each list shows the local side's fee: zcfff 300 for ZC1 leaving, recff 60 for ZC2
        // arriving, and 0 for ZC3. 300 + 60 = 360 matches the header amount.
        QCOMPARE(v.DBGridEh2->cellText(0, ysfy), QStringLiteral("300.00"));
        QCOMPARE(v.DBGridEh2->cellText(1, ysfy), QStringLiteral("60.00"));
        QCOMPARE(v.DBGridEh2->cellText(2, ysfy), QStringLiteral("0.00"));
        QCOMPARE(v.DBGridEh2->footerCellText(ysfy), QStringLiteral("360.00"));
        // List times show month, day, hour and minute only.
        QCOMPARE(v.DBGridEh2->cellText(0, v.DBGridEh2->columnOf(QStringLiteral("optime"))), QStringLiteral("03月01日18时00分"));
    }
    {
        // Another kind: header texts, no list.
        TFrm_viewvipjs v;
        v.settlementId = 2;
        v.show();
        QCOMPARE(v.RzEdit1->text(), QStringLiteral("送货单结算"));
        QCOMPARE(v.RzEdit2->text(), QStringLiteral("托运单"));
        // A settlement of this type shows header texts and hides every list.
        QVERIFY(!v.DBGridEh1->isVisible() && !v.DBGridEh2->isVisible() && !v.DBGridEh3->isVisible());
    }
    {
        // No id: the view closes at once.
        TFrm_viewvipjs v;
        v.settlementId = 0;
        v.show();
        // An id of 0 closes the view as soon as it is shown, and its fields stay unset.
        QTRY_VERIFY(!v.isVisible());
        QCOMPARE(v.RzEdit1->text(), QString());
    }
    {
        // ShowCustomerSettlement opens the view modally for an id.
        QString seen;
        auto ran = drive::onModal<TFrm_viewvipjs>([&](TFrm_viewvipjs *v) {
            seen = v->RzEdit1->text() + u'|' + v->RzEdit4->text();
            QTest::keyClick(v, Qt::Key_Escape);
        });
        // A null parent is accepted. The view runs modally, and the callback reads it before
        // Escape closes it.
        ShowCustomerSettlement(nullptr, 1);
        QVERIFY(ran->ran);
        QCOMPARE(seen, QStringLiteral("装车单结算|360.00"));
    }
}

QTEST_MAIN(TestVipjs)
#include "tst_vipjs.moc"
