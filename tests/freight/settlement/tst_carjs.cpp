// The vehicle settlement screens driven as the operator would: the list
// with its vehicle box, filters and marks, and the posting dialog with its
// totals, posting, refusals and the vehicle settlement slip.
#include "freight/masterdata/Clmng.h"
#include "freight/settlement/Carjs.h"
#include "freight/settlement/Carjsover.h"
#include "freight/common/Globe.h"
#include "freight/common/Print.h"
#include "platform/report/Preview.h"
#include "platform/report/Report.h"
#include "platform/text/Dates.h"
#include "platform/ui/MessageSink.h"
#include "tests/freight/masterdata/Drive.h"
#include "tests/freight/settlement/tst_carjs_fixture.h"
#include "tests/freight/common/tst_print_fixture.h"
#include "tests/support/Fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace text;

using namespace common;

using cjs::List;

namespace {

// The 装车单号 column of a grid as its shown rows, top to bottom.
QStringList numbers(ui::ListGrid *g) { return drive::column(g, QStringLiteral("zcdh")); }
// The 选择 column as shown, "1" for a marked list and "0" for an unmarked one.
QStringList marks(ui::ListGrid *g) { return drive::column(g, QStringLiteral("select")); }

// Vehicles 1 京A11111 and 2 京B22222 (idle), 3 沪C33333 (in use). Vehicle 1:
// Z1 (to 北京, 300), Z2 (to 上海, signed for, 150.5), Z3 (to 北京, all signed
// for, 0); settled S1; O1 loaded at 北京; vehicle 2: V1; vehicle 3: W1.
struct Seed {
    // Ids of the lists the tests refer to again; O1 and W1 are only looked up by number.
    qint64 z1, z2, z3, s1, v1;
};

Seed seed()
{
    cjs::addVehicles();
    Seed s;
    // Z1 starts marked; opening the list form unmarks it again, which listOnShow checks.
    s.z1 = cjs::add(List().no(QStringLiteral("Z1")).at(QStringLiteral("2024-03-01 08:00:00")).marked());
    s.z2 = cjs::add(List().no(QStringLiteral("Z2")).at(QStringLiteral("2024-03-02 08:00:00")).to(QStringLiteral("上海"))
                        .withStatus(1).fees(QStringLiteral("150.5"), QStringLiteral("10")));
    s.z3 = cjs::add(List().no(QStringLiteral("Z3")).at(QStringLiteral("2024-03-03 08:00:00")).withStatus(2)
                        .fees(QStringLiteral("0"), QStringLiteral("20")));
    // Settled and marked: the only list whose mark survives opening the form.
    s.s1 = cjs::add(List().no(QStringLiteral("S1")).at(QStringLiteral("2024-03-01 09:00:00")).settled().marked());
    // Loaded at 北京 towards 本地网点, which puts 本地网点 into the destination box.
    cjs::add(List().no(QStringLiteral("O1")).from(QStringLiteral("北京")).to(QStringLiteral("本地网点")));
    // On vehicle 2 and bound for 广州, the only list with that destination.
    s.v1 = cjs::add(List().no(QStringLiteral("V1")).vehicle(2, QStringLiteral("京B22222")).to(QStringLiteral("广州")));
    // On vehicle 3, which is in use: reachable only through the picker, not the typed drop-down.
    cjs::add(List().no(QStringLiteral("W1")).vehicle(3, QStringLiteral("沪C33333")));
    return s;
}

void pressEnter(QWidget *w) { QTest::keyClick(w, Qt::Key_Return); }

// Chooses a vehicle by typing in the box and pressing Enter.
void chooseVehicle(TFrm_carjs &f, const QString &text)
{
    // Clearing first drops any vehicle chosen before, since typing in the box unsets the chosen
    // vehicle; Enter then takes the single match, or empties the box when nothing matches.
    f.RzButtonEdit1->setFocus();
    f.RzButtonEdit1->clear();
    drive::type(f.RzButtonEdit1, text);
    pressEnter(f.RzButtonEdit1);
}

} // namespace

class TestCarjs : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_db = std::make_unique<fixture::Database>();
        fixture::Database::login(7, QStringLiteral("赵六"));
        // Posting prints nothing by itself unless a test turns this on.
        AutoPrintLoadingListSettlement = false;
    }
    // Undoes any print-to-file target a test set, so the next test does not write to a removed
    // temporary directory.
    void cleanup() { m_db.reset(); report::setPrintToFile(QString()); }

    void listOnShow();
    void vehicleDropDown();
    void vehiclePicker();
    void filters();
    void marking();
    void markAllReachesOtherVehicles();
    void settleRefusals();
    void settleHandsOverAndKeepsMarks();
    void settleHandsOverTheMarksAsShown();
    void settleRemovesSettledLists();
    void postingListAndTotals();
    void postingWritesAndCloses();
    void postingAnsweredNoOrWithoutOperator();
    void postingRefusedOrFailed_data();
    void postingRefusedOrFailed();
    void autoPrintOnlyAfterCommit();
    void slipShowsTheListsAfterSettling();
    void slipShowsTheListedLists();

private:
    std::unique_ptr<fixture::Database> m_db;
};

void TestCarjs::listOnShow()
{
    seed();
    TFrm_carjs f;
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QCOMPARE(f.windowTitle(), QStringLiteral("装车单结算"));
    // Opening unmarks the unsettled lists; a settled list keeps its mark.
    QCOMPARE(cjs::rows(QStringLiteral("select zcdh, ifsel from t_zcd where ifsel='1'")), QStringList{"S1|1"});
    QStringList destinations;
    for (int i = 0; i < f.RzComboBox2->count(); ++i)
        destinations << f.RzComboBox2->itemText(i);
    destinations.sort();
    // The destination box offers the destinations of all lists, whatever their vehicle: 广州 from V1
    // and 本地网点 from O1.
    QCOMPARE(destinations, (QStringList{"上海", "北京", "广州", "本地网点"}));
    QCOMPARE(f.RzComboBox2->currentText(), QString());
    // Without a vehicle there is no list, whatever the filters say.
    QVERIFY(!f.DBGridEh1->isOpen());
    f.RzCheckBox1->setChecked(true);
    f.RzComboBox2->setCurrentText(QStringLiteral("北京"));
    QVERIFY(!f.DBGridEh1->isOpen());
    // The focus is checked with QTRY because it lands in the vehicle box only after the form has
    // processed its events.
    QTRY_VERIFY(f.RzButtonEdit1->hasFocus());
    QVERIFY(!f.DBGridEh2->isVisible());
}

void TestCarjs::vehicleDropDown()
{
    seed();
    TFrm_carjs f;
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    f.RzButtonEdit1->setFocus();
    drive::type(f.RzButtonEdit1, QStringLiteral("京"));
    // Typing alone opens the drop-down, filtered by what has been typed; 沪C33333 is missing
    // because its vehicle is in use.
    QVERIFY(f.DBGridEh2->isVisible());
    QCOMPARE(drive::column(f.DBGridEh2, QStringLiteral("vin")), (QStringList{"京A11111", "京B22222"}));
    drive::type(f.RzButtonEdit1, QStringLiteral("B"));
    QCOMPARE(drive::column(f.DBGridEh2, QStringLiteral("vin")), QStringList{"京B22222"});
    // Enter with one match left takes it: text, tag 2, hidden drop-down, focus on the destination
    // box and V1 listed.
    pressEnter(f.RzButtonEdit1);
    QCOMPARE(f.RzButtonEdit1->text(), QStringLiteral("京B22222"));
    QCOMPARE(f.RzButtonEdit1Tag, qint64(2));
    QVERIFY(!f.DBGridEh2->isVisible());
    QTRY_VERIFY(f.RzComboBox2->hasFocus());
    QCOMPARE(numbers(f.DBGridEh1), QStringList{"V1"});

    // The vehicle in use is not offered: no match empties the box.
    chooseVehicle(f, QStringLiteral("沪C"));
    QCOMPARE(f.RzButtonEdit1->text(), QString());
    QCOMPARE(f.RzButtonEdit1Tag, qint64(0));
    QVERIFY(f.RzButtonEdit1->hasFocus());
    QVERIFY(!f.DBGridEh1->isOpen());

    // Arrow down walks into the drop-down; Enter there takes its current row.
    f.RzButtonEdit1->setFocus();
    // With the box focused, arrow down opens the drop-down and moves the focus into it.
    QTest::keyClick(f.RzButtonEdit1, Qt::Key_Down);
    QVERIFY(f.DBGridEh2->isVisible());
    QTRY_VERIFY(f.DBGridEh2->view()->hasFocus());
    QCOMPARE(f.DBGridEh2->rowCount(), 2);
    f.DBGridEh2->setCurrentRow(0);
    pressEnter(f.DBGridEh2->view());
    QCOMPARE(f.RzButtonEdit1->text(), QStringLiteral("京A11111"));
    QCOMPARE(f.RzButtonEdit1Tag, qint64(1));
    QCOMPARE(numbers(f.DBGridEh1), (QStringList{"Z1", "Z2", "Z3"}));

    // Typing again drops the chosen vehicle and its lists.
    f.RzButtonEdit1->setFocus();
    // Any typing after a choice resets the tag to 0 and closes the list grid, before Enter is
    // pressed.
    drive::type(f.RzButtonEdit1, QStringLiteral("x"));
    QCOMPARE(f.RzButtonEdit1Tag, qint64(0));
    QVERIFY(!f.DBGridEh1->isOpen());
    f.RzComboBox2->setFocus();   // leaving the box hides the drop-down
    QTRY_VERIFY(!f.DBGridEh2->isVisible());
}

void TestCarjs::vehiclePicker()
{
    seed();
    TFrm_carjs f;
    f.show();
    // The picker offers every vehicle, the one in use too.
    int offered = 0;
    // onModal hooks the next TFrm_clmng that opens modally and runs the lambda while it is up;
    // QTRY waits until its grid has been filled with the three vehicles.
    auto ran = drive::onModal<TFrm_clmng>([&](TFrm_clmng *m) {
        QTRY_COMPARE(m->DBGridEh1->rowCount(), 3);
        offered = m->DBGridEh1->rowCount();
        const int row = drive::column(m->DBGridEh1, QStringLiteral("vin")).indexOf(QStringLiteral("沪C33333"));
        drive::doubleClickRow(m->DBGridEh1, row);
    });
    // The button beside the vehicle box opens the picker; a double click there takes the in-use
    // vehicle 3 and lists W1.
    QTest::mouseClick(f.RzButtonEdit1Btn, Qt::LeftButton);
    QVERIFY(ran->ran);
    QCOMPARE(offered, 3);
    QCOMPARE(f.RzButtonEdit1->text(), QStringLiteral("沪C33333"));
    QCOMPARE(f.RzButtonEdit1Tag, qint64(3));
    QCOMPARE(numbers(f.DBGridEh1), QStringList{"W1"});
    // The focus goes to the destination list (the window is active again once the picker is gone).
    QCOMPARE(f.focusWidget(), f.RzComboBox2);

    // Closed without a pick: the vehicle stays.
    auto closed = drive::onModal<TFrm_clmng>([](TFrm_clmng *m) { QTest::keyClick(m, Qt::Key_Escape); });
    QTest::mouseClick(f.RzButtonEdit1Btn, Qt::LeftButton);
    QVERIFY(closed->ran);
    QCOMPARE(f.RzButtonEdit1Tag, qint64(3));
    QCOMPARE(numbers(f.DBGridEh1), QStringList{"W1"});
}

void TestCarjs::filters()
{
    seed();
    TFrm_carjs f;
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    chooseVehicle(f, QStringLiteral("京A"));
    QCOMPARE(numbers(f.DBGridEh1), (QStringList{"Z1", "Z2", "Z3"}));
    // Columns as shown: amount payable, status text, footers.
    ui::ListGrid *g = f.DBGridEh1;
    // Row 1 is Z2, whose amount 150.5 shows as 150.50.
    QCOMPARE(g->cellText(1, g->columnOf(QStringLiteral("ysje"))), QStringLiteral("150.50"));
    QCOMPARE(g->cellText(1, g->columnOf(QStringLiteral("zcdsts"))), QStringLiteral("已签收"));
    QCOMPARE(g->cellText(2, g->columnOf(QStringLiteral("zcdsts"))), QStringLiteral("全部签收"));
    QCOMPARE(g->cellText(0, g->columnOf(QStringLiteral("optime"))), QStringLiteral("2024年03月01日"));
    QCOMPARE(g->footerCellText(0), QStringLiteral("合计"));
    // The number column's footer counts the lists; the amount footers sum them, e.g. 450.50 = 300
    // + 150.5 + 0.
    QCOMPARE(g->footerCellText(g->columnOf(QStringLiteral("zcdh"))), QStringLiteral("3"));
    QCOMPARE(g->footerCellText(g->columnOf(QStringLiteral("ysje"))), QStringLiteral("450.50"));
    QCOMPARE(g->footerCellText(g->columnOf(QStringLiteral("recff"))), QStringLiteral("230.00"));
    QCOMPARE(g->footerCellText(g->columnOf(QStringLiteral("zcfff"))), QString());
    QCOMPARE(g->footerCellText(g->columnOf(QStringLiteral("totelnum"))), QStringLiteral("24"));

    f.RzComboBox2->setCurrentText(QStringLiteral("北京"));
    QCOMPARE(numbers(g), (QStringList{"Z1", "Z3"}));
    // Ticking a status box takes effect at the next rebuild.
    f.RzCheckBox3->setChecked(true);
    QCOMPARE(numbers(g), (QStringList{"Z1", "Z3"}));
    f.RzComboBox2->setCurrentText(QStringLiteral("上海"));
    QCOMPARE(numbers(g), QStringList{});
    f.RzCheckBox2->setChecked(true);
    // Switching to 北京 and back to 上海 changes the destination twice, forcing the rebuild that
    // applies the box ticked just before.
    f.RzComboBox2->setCurrentText(QStringLiteral("北京"));
    f.RzComboBox2->setCurrentText(QStringLiteral("上海"));
    QCOMPARE(numbers(g), QStringList{"Z2"});

    // Enter moves on through the destination and the status boxes to "结算".
    f.RzComboBox2->setFocus();
    pressEnter(f.RzComboBox2);
    QTRY_VERIFY(f.RzCheckBox1->hasFocus());
    pressEnter(f.RzCheckBox1);
    QTRY_VERIFY(f.RzCheckBox2->hasFocus());
    pressEnter(f.RzCheckBox2);
    QTRY_VERIFY(f.RzCheckBox3->hasFocus());
    pressEnter(f.RzCheckBox3);
    // From the last status box, Enter goes straight to "结算" (RzBitBtn2).
    QTRY_VERIFY(f.RzBitBtn2->hasFocus());
}

void TestCarjs::marking()
{
    const Seed s = seed();
    TFrm_carjs f;
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    chooseVehicle(f, QStringLiteral("京A"));
    ui::ListGrid *g = f.DBGridEh1;
    QCOMPARE(marks(g), (QStringList{"0", "0", "0"}));
    // A click in the column 选择 toggles that list and keeps the row.
    QTableView *v = g->view();
    const int col = g->columnOf(QStringLiteral("select"));
    auto clickMark = [&](int row) {
        // Clicks the centre of the 选择 cell of the given row.
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(v->model()->index(row, col)).center());
    };
    clickMark(1);
    QCOMPARE(marks(g), (QStringList{"0", "1", "0"}));
    QCOMPARE(g->currentRow(), 1);
    // The toggle is written to the database at once, not only to the grid.
    QCOMPARE(cjs::rows(QStringLiteral("select ifsel from t_zcd where id=%1").arg(s.z2)), QStringList{"1"});
    // A click elsewhere in the row does not toggle.
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {},
                      v->visualRect(v->model()->index(2, g->columnOf(QStringLiteral("zcdh")))).center());
    QCOMPARE(marks(g), (QStringList{"0", "1", "0"}));
    clickMark(1);
    QCOMPARE(marks(g), (QStringList{"0", "0", "0"}));

    // The menu's caption follows the current list's mark; its toggle
    // reopens the list at the first row.
    g->setCurrentRow(2);
    emit f.PopupMenu1->aboutToShow();
    QCOMPARE(f.N2->text(), QStringLiteral("选择"));
    // The menu's toggle acts on row 2 (Z3), then leaves the first row current.
    f.N2->trigger();
    QCOMPARE(marks(g), (QStringList{"0", "0", "1"}));
    QCOMPARE(g->currentRow(), 0);
    g->setCurrentRow(2);
    emit f.PopupMenu1->aboutToShow();
    QCOMPARE(f.N2->text(), QStringLiteral("不选择"));

    // "全选" / "全不选" keep the row.
    g->setCurrentRow(1);
    // RzBitBtn4 and N4 mark all lists, RzBitBtn3 and N5 unmark all; none of them moves the current
    // row.
    QTest::mouseClick(f.RzBitBtn4, Qt::LeftButton);
    QCOMPARE(marks(g), (QStringList{"1", "1", "1"}));
    QCOMPARE(g->currentRow(), 1);
    f.N5->trigger();
    QCOMPARE(marks(g), (QStringList{"0", "0", "0"}));
    f.N4->trigger();
    QCOMPARE(marks(g), (QStringList{"1", "1", "1"}));
    QTest::mouseClick(f.RzBitBtn3, Qt::LeftButton);
    QCOMPARE(marks(g), (QStringList{"0", "0", "0"}));
}

void TestCarjs::markAllReachesOtherVehicles()
{
    seed();
    TFrm_carjs f;
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    chooseVehicle(f, QStringLiteral("京A"));
    // 全选 marks every row of t_zcd, not only those of the chosen vehicle.
    QTest::mouseClick(f.RzBitBtn4, Qt::LeftButton);
    // Another vehicle's lists come up marked, settled ones are marked too.
    chooseVehicle(f, QStringLiteral("京B"));
    QCOMPARE(numbers(f.DBGridEh1), QStringList{"V1"});
    QCOMPARE(marks(f.DBGridEh1), QStringList{"1"});
    // No list is left unmarked, V1, W1, O1 and the settled S1 included.
    QCOMPARE(cjs::rows(QStringLiteral("select count(*) from t_zcd where ifsel<>'1'")), QStringList{"0"});
    // The next opening unmarks the unsettled lists again.
    TFrm_carjs again;
    again.show();
    QCOMPARE(cjs::rows(QStringLiteral("select zcdh from t_zcd where ifsel='1' order by id")), QStringList{"S1"});
}

void TestCarjs::settleRefusals()
{
    seed();
    ui::MessageRecorder rec;
    TFrm_carjs f;
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    // Without a vehicle, "结算" is refused before the marks are looked at.
    QTest::mouseClick(f.RzBitBtn2, Qt::LeftButton);
    QCOMPARE(rec.texts(), QStringList{"请选择车辆。"});
    chooseVehicle(f, QStringLiteral("京A"));
    rec.clear();
    QTest::mouseClick(f.RzBitBtn2, Qt::LeftButton);
    QCOMPARE(rec.texts(), QStringList{"请选择要结算的单据。"});
    QCOMPARE(numbers(f.DBGridEh1), (QStringList{"Z1", "Z2", "Z3"}));
    // No table is written on either refusal, and the grid keeps all three lists.
    QCOMPARE(cjs::writtenCounts(), QStringLiteral("0 0 0 0 0"));
}

void TestCarjs::settleHandsOverAndKeepsMarks()
{
    const Seed s = seed();
    TFrm_carjs f;
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    chooseVehicle(f, QStringLiteral("京A"));
    f.DBGridEh1->setCurrentRow(2);
    // N2Click toggles the current row, here marking Z3 first and Z1 second.
    f.N2Click();
    f.DBGridEh1->setCurrentRow(0);
    f.N2Click();
    QList<qint64> list;
    QString plate;
    qint64 kind = -1, id = -1, plateTag = -1;
    int closeTag = -1;
    auto ran = drive::onModal<TFrm_carjsover>([&](TFrm_carjsover *d) {
        // The dialog's fields are copied out while it is open, since it is closed right after.
        list = d->RE_list;
        kind = d->RzNumericEdit3->intValue();
        id = d->RzNumericEdit4->intValue();
        plate = d->RzEdit1->text();
        plateTag = d->RzEdit1Tag;
        closeTag = d->RzBitBtn1Tag;
        QTest::mouseClick(d->RzBitBtn1, Qt::LeftButton);   // closed without settling
    });
    QTest::mouseClick(f.RzBitBtn2, Qt::LeftButton);
    QVERIFY(ran->ran);
    // The ids arrive in the grid's order, Z1 before Z3, not in the order they were marked; the
    // dialog also gets kind 2, vehicle id 1 and its plate.
    QCOMPARE(list, (QList<qint64>{s.z1, s.z3}));
    QCOMPARE(kind, qint64(2));
    QCOMPARE(id, qint64(1));
    QCOMPARE(plate, QStringLiteral("京A11111"));
    QCOMPARE(plateTag, qint64(1));
    QCOMPARE(closeTag, 0);
    // The lists stay, marked as they were.
    QCOMPARE(numbers(f.DBGridEh1), (QStringList{"Z1", "Z2", "Z3"}));
    QCOMPARE(marks(f.DBGridEh1), (QStringList{"1", "0", "1"}));
    QCOMPARE(cjs::writtenCounts(), QStringLiteral("0 0 0 0 0"));
}

// Another copy of the program marks or unmarks lists after this list was
// refreshed: "结算" hands on the marks the operator saw, not those the
// database holds at the moment of the press.
void TestCarjs::settleHandsOverTheMarksAsShown()
{
    const Seed s = seed();
    ui::MessageRecorder rec;
    TFrm_carjs f;
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    chooseVehicle(f, QStringLiteral("京A"));
    f.DBGridEh1->setCurrentRow(0);
    f.N2Click();
    QCOMPARE(marks(f.DBGridEh1), (QStringList{"1", "0", "0"}));
    // The other copy: "全选" there, and Z1 unmarked again.
    fixture::execSql(m_db->dir.dbPath(), QStringLiteral("update t_zcd set ifsel='1'; "
                                                        "update t_zcd set ifsel='0' where zcdh='Z1'"));
    QList<qint64> list;
    auto ran = drive::onModal<TFrm_carjsover>([&](TFrm_carjsover *d) {
        list = d->RE_list;
        QTest::mouseClick(d->RzBitBtn1, Qt::LeftButton);
    });
    QTest::mouseClick(f.RzBitBtn2, Qt::LeftButton);
    QVERIFY(ran->ran);
    // Only Z1, the list marked on screen, goes to the dialog, although the database now has Z1
    // unmarked and Z2 and Z3 marked.
    QCOMPARE(list, QList<qint64>{s.z1});
    QVERIFY(rec.texts().isEmpty());
    // Reopened afterwards, the list shows what the database now holds.
    QCOMPARE(marks(f.DBGridEh1), (QStringList{"0", "1", "1"}));

    // Nothing marked as shown: refused, though the other copy marked lists since.
    f.MarkAll(false);
    fixture::execSql(m_db->dir.dbPath(), QStringLiteral("update t_zcd set ifsel='1'"));
    QTest::mouseClick(f.RzBitBtn2, Qt::LeftButton);
    QCOMPARE(rec.lastText(), QStringLiteral("请选择要结算的单据。"));
}

void TestCarjs::settleRemovesSettledLists()
{
    seed();
    ui::MessageRecorder rec;
    TFrm_carjs f;
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    chooseVehicle(f, QStringLiteral("京A"));
    f.DBGridEh1->setCurrentRow(1);
    f.N2Click();
    auto ran = drive::onModal<TFrm_carjsover>([](TFrm_carjsover *d) {
        // The dialog lists just the marked Z2, and RzBitBtn2 posts it.
        QCOMPARE(numbers(d->DBGridEh1), QStringList{"Z2"});
        QTest::mouseClick(d->RzBitBtn2, Qt::LeftButton);
    });
    QTest::mouseClick(f.RzBitBtn2, Qt::LeftButton);
    QVERIFY(ran->ran);
    QCOMPARE(rec.texts(), (QStringList{"确认要结算吗？", "结算完毕！"}));
    // The settled Z2 leaves the form's list; S1 was settled before and stays settled.
    QCOMPARE(numbers(f.DBGridEh1), (QStringList{"Z1", "Z3"}));
    QCOMPARE(cjs::rows(QStringLiteral("select zcdh, ifjs from t_zcd where ifjs=1 order by id")),
             (QStringList{"Z2|1", "S1|1"}));
    // One settlement header for vehicle 1: one list, 150.5 in amount.
    QCOMPARE(cjs::rows(QStringLiteral("select custype, cusid, jsdnum, jsje, jsdtype from t_calculate")),
             QStringList{"2|1|1|150.5|2"});
}

void TestCarjs::postingListAndTotals()
{
    const Seed s = seed();
    ui::MessageRecorder rec;
    TFrm_carjsover d;
    // The ids are out of order and include the settled S1; the dialog still lists Z1, Z2 and Z3 in
    // that order.
    d.RE_list = {s.z3, s.s1, s.z1, s.z2};
    d.RzEdit1->setText(QStringLiteral("京A11111"));
    d.show();
    QCOMPARE(d.windowTitle(), QStringLiteral("装车单结算"));
    // Settled lists are left out; a last id without a comma counts.
    QCOMPARE(numbers(d.DBGridEh1), (QStringList{"Z1", "Z2", "Z3"}));
    QCOMPARE(d.RzNumericEdit1->intValue(), qint64(3));
    QCOMPARE(d.RzNumericEdit2->value().toString(2), QStringLiteral("450.50"));
    QCOMPARE(d.RzNumericEdit2->text(), QStringLiteral("450.50"));
    QCOMPARE(d.RzEdit2->text(), dates::toChineseDate(QDate::currentDate()));
    QVERIFY(d.RzBitBtn2->isEnabled());
    ui::ListGrid *g = d.DBGridEh1;
    QCOMPARE(g->footerCellText(0), QStringLiteral("合计"));
    QCOMPARE(g->footerCellText(1), QStringLiteral("3"));
    QCOMPARE(g->footerCellText(g->columnOf(QStringLiteral("ysje"))), QStringLiteral("450.50"));
    QCOMPARE(g->footerCellText(g->columnOf(QStringLiteral("recff"))), QStringLiteral("230.00"));
    QCOMPARE(g->cellText(1, 1), QStringLiteral("已签收"));

    // "删除" leaves a list out of this settlement.
    g->setCurrentRow(1);
    // The first RemoveCurrent is answered No and keeps Z2.
    rec.answers = {ui::IdNo};
    d.RemoveCurrent();
    QCOMPARE(rec.lastText(), QStringLiteral("装车单号为Z2的装车单暂不结算吗？"));
    QCOMPARE(g->rowCount(), 3);
    // With no queued answer left, the second call removes Z2; the total drops to 300.00 and
    // RE_list loses only Z2's id, keeping S1 and the given order.
    d.RemoveCurrent();
    QCOMPARE(numbers(g), (QStringList{"Z1", "Z3"}));
    QCOMPARE(d.RzNumericEdit2->value().toString(2), QStringLiteral("300.00"));
    QCOMPARE(d.RE_list, (QList<qint64>{s.z3, s.s1, s.z1}));

    // An empty list: "结算" off, nothing asked, nothing printed.
    TFrm_carjsover empty;
    empty.show();
    QVERIFY(!empty.DBGridEh1->isOpen());
    QVERIFY(!empty.RzBitBtn2->isEnabled());
    QCOMPARE(empty.RzEdit2->text(), QString());
    rec.clear();
    // The click handler and the print call are invoked directly, since the disabled button cannot
    // be clicked; neither shows a box.
    empty.RzBitBtn2Click();
    empty.PrintVehicleSettlementSlip(ReportAction::Print);
    QVERIFY(rec.boxes.empty());
}

void TestCarjs::postingWritesAndCloses()
{
    const Seed s = seed();
    ui::MessageRecorder rec;
    TFrm_carjsover d;
    // Field 3 is the customer kind and field 4 the vehicle id, written to t_calculate as custype 2
    // and cusid 1.
    d.RzNumericEdit3->setIntValue(2);
    d.RzNumericEdit4->setIntValue(1);
    d.RE_list = {s.z1, s.z2, s.z3};
    d.show();
    // One second of slack either side, since the stored time is read back with its own precision.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    QTest::mouseClick(d.RzBitBtn2, Qt::LeftButton);
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);
    QCOMPARE(rec.texts(), (QStringList{"确认要结算吗？", "结算完毕！"}));
    QVERIFY(!d.isVisible());
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QCOMPARE(cjs::rows(QStringLiteral("select jsdnum, custype, cusid, jsje, jsdtype, jsoutgo, opername from t_calculate")),
             QStringList{"3|2|1|450.5|2|1|赵六"});
    // One detail row per list, in the order of RE_list.
    QCOMPARE(cjs::rows(QStringLiteral("select jscusid from t_calculatemx order by id")),
             (QStringList{QString::number(s.z1), QString::number(s.z2), QString::number(s.z3)}));
    // Z3's amount is 0, so it gets no cash-book row; the two rows carry outgoings −1.
    QCOMPARE(cjs::rows(QStringLiteral("select xgid, payje, outgoings, jkcontent from t_paymentdetail order by id")),
             (QStringList{QStringLiteral("%1|300|-1|运输费300").arg(s.z1), QStringLiteral("%1|150.5|-1|运输费150").arg(s.z2)}));
    QCOMPARE(cjs::rows(QStringLiteral("select logcontent from t_log")), QStringList{"装车单结算"});
    // Every list's settlement time is the header's.
    const QString optime = cjs::rows(QStringLiteral("select optime from t_calculate")).value(0);
    const QDateTime at = dates::fromDb(optime);
    QVERIFY2(at >= before && at <= after, qPrintable(optime));
    QCOMPARE(cjs::rows(QStringLiteral("select distinct jsdate from t_zcd where ifjs=1 and zcdh<>'S1'")),
             QStringList{dates::toChinese(at)});
}

void TestCarjs::postingAnsweredNoOrWithoutOperator()
{
    const Seed s = seed();
    ui::MessageRecorder rec;
    rec.answers = {ui::IdNo};
    TFrm_carjsover d;
    d.RE_list = {s.z1};
    d.show();
    QTest::mouseClick(d.RzBitBtn2, Qt::LeftButton);
    QCOMPARE(rec.texts(), QStringList{"确认要结算吗？"});
    QVERIFY(d.isVisible());
    QVERIFY(d.RzBitBtn2->isEnabled());
    rec.clear();
    // With operator 0 the click is refused before the confirmation is asked.
    OperatorId = 0;
    QTest::mouseClick(d.RzBitBtn2, Qt::LeftButton);
    QCOMPARE(rec.texts(), QStringList{"您没有操作权限！"});
    QVERIFY(d.isVisible());
    // Neither the No answer nor the refusal writes anything, and Z1 stays unsettled.
    QCOMPARE(cjs::writtenCounts(), QStringLiteral("0 0 0 0 0"));
    QCOMPARE(cjs::rows(QStringLiteral("select ifjs from t_zcd where zcdh='Z1'")), QStringList{"0"});
}

void TestCarjs::postingRefusedOrFailed_data()
{
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<QString>("message");
    QTest::newRow("settled from another copy") << "update t_zcd set ifjs=1 where zcdh='Z3'"
                                               << "装车单号为Z3的装车单已经结算，不能重复结算！";
    // The triggers make the log or cash-book insert abort in the middle of posting, after the
    // header and details have been started.
    QTest::newRow("database failure") << "create trigger fail_log before insert on t_log begin select raise(abort,'io'); end"
                                      << "操作失败！";
    QTest::newRow("cash book failure")
        << "create trigger fail_pay before insert on t_paymentdetail begin select raise(abort,'io'); end" << "操作失败！";
}

void TestCarjs::postingRefusedOrFailed()
{
    QFETCH(QString, meanwhile);
    QFETCH(QString, message);
    const Seed s = seed();
    ui::MessageRecorder rec;
    // Auto-print is on with a file target so the test can also check that a failed posting prints
    // nothing.
    AutoPrintLoadingListSettlement = true;
    QTemporaryDir out;
    report::setPrintToFile(out.filePath(QStringLiteral("slip.pdf")));
    printfixture::installTemplates();
    TFrm_carjsover d;
    d.RzNumericEdit4->setIntValue(1);
    d.RE_list = {s.z1, s.z2, s.z3};
    d.show();
    // The statement runs after the dialog has loaded its lists and before "结算" is pressed.
    cjs::exec(meanwhile);
    const QStringList before = cjs::listStates();
    QTest::mouseClick(d.RzBitBtn2, Qt::LeftButton);
    QCOMPARE(rec.texts(), (QStringList{"确认要结算吗？", message}));
    // The dialog closes after an attempt; nothing of it is stored or printed.
    QVERIFY(!d.isVisible());
    QCOMPARE(cjs::writtenCounts(), QStringLiteral("0 0 0 0 0"));
    // The list states match those before the click, so the attempt left no settled flag or date
    // behind.
    QCOMPARE(cjs::listStates(), before);
    QVERIFY(!QFile::exists(out.filePath(QStringLiteral("slip.pdf"))));
    // The failed posting leaves no transaction open on the shared connection.
    QVERIFY(!cjs::conn().inTransaction());
}

void TestCarjs::autoPrintOnlyAfterCommit()
{
    const Seed s = seed();
    ui::MessageRecorder rec;
    printfixture::installTemplates();
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("slip.pdf"));
    report::setPrintToFile(pdf);
    AutoPrintLoadingListSettlement = true;
    // The message comes once the settlement is stored, before the slip.
    QString stateAtMessage;
    // Runs when each box is shown, capturing what is written and whether the PDF exists at the
    // moment of the completion message.
    rec.onShow = [&](const ui::MessageRecorder::Box &b) {
        if (b.text == QStringLiteral("结算完毕！"))
            stateAtMessage = cjs::writtenCounts() + u' ' + QString::number(QFile::exists(pdf));
    };
    TFrm_carjsover d;
    d.RzNumericEdit4->setIntValue(1);
    d.RzNumericEdit3->setIntValue(2);
    d.RzEdit1->setText(QStringLiteral(" 京A11111 "));
    d.RE_list = {s.z1, s.z2};
    d.show();
    QTest::mouseClick(d.RzBitBtn2, Qt::LeftButton);
    QCOMPARE(rec.texts(), (QStringList{"确认要结算吗？", "结算完毕！"}));
    // Five written counts and then 0: the PDF did not exist yet when the message showed.
    QCOMPARE(stateAtMessage, QStringLiteral("1 2 2 1 0 0"));
    QVERIFY(QFile::exists(pdf));
    const QString text = printfixture::pdfText(pdf);
    QVERIFY2(text.contains(QStringLiteral("车辆结算单")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Z1")) && text.contains(QStringLiteral("Z2")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("京A11111")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("450.50")), qPrintable(text));
    // Z3 is not in RE_list, so it is not on the slip.
    QVERIFY2(!text.contains(QStringLiteral("Z3")), qPrintable(text));
    printfixture::keep(pdf, QStringLiteral("vehicle-settlement-slip.pdf"));
}

void TestCarjs::slipShowsTheListsAfterSettling()
{
    const Seed s = seed();
    ui::MessageRecorder rec;
    printfixture::installTemplates();
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("slip.pdf"));
    report::setPrintToFile(pdf);
    TFrm_carjsover d;
    d.RE_list = {s.z1, s.z3};
    d.RzEdit1->setText(QStringLiteral("京A11111"));
    d.show();
    // The lists are settled meanwhile: the slip still shows them.
    cjs::exec(QStringLiteral("update t_zcd set ifjs=1 where id in (%1,%2)").arg(s.z1).arg(s.z3));
    d.PrintVehicleSettlementSlip(ReportAction::Print);
    QVERIFY(QFile::exists(pdf));
    const QString text = printfixture::pdfText(pdf);
    QVERIFY2(text.contains(QStringLiteral("Z1")) && text.contains(QStringLiteral("Z3")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("已结算")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("300.00")), qPrintable(text));
    // Each list with the amount it is settled for, not the nothing a settled
    // list has left to settle.
    const report::DBDataset &lists = PrintHost().frx_zcd;
    // Z1's settled amount is its 300, and Z3's is its own 0.
    QCOMPARE(lists.value(0, QStringLiteral("结算运费")).toLongLong(), 300);
    QCOMPARE(lists.value(1, QStringLiteral("结算运费")).toLongLong(), 0);
    QCOMPARE(lists.value(0, QStringLiteral("结算状态")).toString(), QStringLiteral("已结算"));
    QVERIFY(rec.boxes.empty());
}

// Z1 is settled by another copy before the dialog opens, so the dialog lists
// Z2 alone: the slip's preview shows Z2 under the dialog's 150.50.
void TestCarjs::slipShowsTheListedLists()
{
    const Seed s = seed();
    ui::MessageRecorder rec;
    printfixture::installTemplates();
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("slip.pdf"));
    // A second connection on the same file plays the other copy; its query is scoped so it is done
    // before the dialog opens.
    db::Connection other(QStringLiteral("other_copy"));
    other.open(m_db->dir.dbPath());
    {
        db::Query q(other, QStringLiteral("update t_zcd set ifjs=1 where id=:id"));
        q.bind(QStringLiteral("id"), s.z1);
        q.exec();
    }
    TFrm_carjsover d;
    d.RzNumericEdit4->setIntValue(1);
    d.RzNumericEdit3->setIntValue(2);
    d.RzEdit1->setText(QStringLiteral("京A11111"));
    d.RE_list = {s.z1, s.z2};
    d.show();
    // Z1 was settled before the dialog loaded, so only Z2 and its 150.50 are shown.
    QCOMPARE(numbers(d.DBGridEh1), QStringList{"Z2"});
    QCOMPARE(d.RzNumericEdit2->value().toString(2), QStringLiteral("150.50"));
    QStringList printed;
    auto w = drive::onModal<report::PreviewWindow>([&](report::PreviewWindow *p) {
        // The print host's list query is read while the preview is open, showing what the slip was
        // built from.
        const report::CalcQuery &lists = PrintHost().AQ_zcd;
        for (int i = 0; i < lists.recordCount(); ++i)
            printed << lists.value(i, QStringLiteral("zcdh")).toString();
        QVERIFY(p->exportPdfTo(pdf));
    });
    // RzBitBtn3 opens the slip in a modal preview, which the hook exports to PDF.
    QTest::mouseClick(d.RzBitBtn3, Qt::LeftButton);
    QVERIFY(w->ran);
    QCOMPARE(printed, QStringList{"Z2"});
    const QString text = printfixture::pdfText(pdf);
    QVERIFY2(text.contains(QStringLiteral("Z2")) && text.contains(QStringLiteral("150.50")), qPrintable(text));
    // Neither Z1 nor the 450.50 that the two listed ids would total appears on the slip.
    QVERIFY2(!text.contains(QStringLiteral("Z1")) && !text.contains(QStringLiteral("450.50")), qPrintable(text));
    printfixture::keep(pdf, QStringLiteral("vehicle-slip-listed.pdf"));
    QVERIFY(rec.boxes.empty());
}

QTEST_MAIN(TestCarjs)
#include "tst_carjs.moc"
