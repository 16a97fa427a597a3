// The unfinished-waybill list and the goods-in-stock list: which waybills
// each lists, the date window, the filters joined to the list's own
// condition, the branch names offered and the amount still to settle.
#include "freight/queries/NoovertydOps.h"
#include "tests/freight/settlement/tst_vipjs_fixture.h"
#include "tests/support/Fixture.h"

#include <QTest>

using namespace common;

using fjs::Waybill;
using queries::WaybillQueryFilter;

namespace {

// A March 2024 window whose ends both count, as dateWindowBothLists shows: 2024-03-31 23:59:59 is
// inside and 2024-04-01 00:00:00 is outside.
WaybillQueryFilter march()
{
    WaybillQueryFilter f;
    f.from = QDate(2024, 3, 1);
    f.to = QDate(2024, 3, 31);
    return f;
}

// Opens a grid with the chosen list's columns over the query and returns the waybill numbers in
// the order the grid shows them, so every comparison that uses it checks the order as well as the
// set; the stock flag only picks the column set.
QStringList listed(const ui::GridQuery &q, bool stock)
{
    ui::ListGrid g;
    g.setColumns(stock ? queries::StockWaybillColumns() : queries::UnfinishedWaybillColumns());
    g.open(fjs::conn(), q);
    QStringList out;
    for (const QVariant &v : g.shownValues(QStringLiteral("tydh")))
        out << v.toString();
    return out;
}

QStringList unfinished(const WaybillQueryFilter &f) { return listed(queries::UnfinishedWaybillQuery(f), false); }
// The stock list is asked for with 本地网点 as its own branch, the same name stockRows treats as
// "here".
QStringList stock(const WaybillQueryFilter &f) { return listed(queries::StockWaybillQuery(f, QStringLiteral("本地网点")), true); }

} // namespace

// Each test starts from a fresh database built by init and dropped by cleanup, so waybills added
// in one test never reach another.
class TestNoovertydOps : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_db = std::make_unique<fixture::Database>();
        // Every test runs logged in as the same operator.
        fixture::Database::login(7, QStringLiteral("赵六"));
    }
    void cleanup() { m_db.reset(); }

    void unfinishedRows();
    void dateWindowBothLists();
    void filters_data();
    void filters();
    void stockRows_data();
    void stockRows();
    void stockFilterNarrows();
    void branchNames();
    void amountColumnAndFooter();

private:
    // Owned here and reset in cleanup, which ends the database of the test that just ran.
    std::unique_ptr<fixture::Database> m_db;
};

// A plain waybill (A) is listed; a cash-paid settled one (B) and deleted ones (C, and D even with
// status 4) are left out.
void TestNoovertydOps::unfinishedRows()
{
    fjs::add(Waybill().no(QStringLiteral("A")).at(QStringLiteral("2024-03-05 10:00:00")));
    fjs::add(Waybill().no(QStringLiteral("B")).paid(QStringLiteral("现付")).settled().at(QStringLiteral("2024-03-05 10:00:00")));
    fjs::add(Waybill().no(QStringLiteral("C")).deleted().at(QStringLiteral("2024-03-05 10:00:00")));
    fjs::add(Waybill().no(QStringLiteral("D")).deleted().status(4).at(QStringLiteral("2024-03-05 10:00:00")));
    // Ordered by sending branch, then destination, then receiving time
    // (names in their text order: 北京 before 本地网点, 上海 before 北京).
    fjs::add(Waybill().no(QStringLiteral("E")).from(QStringLiteral("北京")).to(QStringLiteral("本地网点"))
                 .at(QStringLiteral("2024-03-02 10:00:00")));
    fjs::add(Waybill().no(QStringLiteral("F")).at(QStringLiteral("2024-03-01 10:00:00")));
    fjs::add(Waybill().no(QStringLiteral("G")).to(QStringLiteral("上海")).at(QStringLiteral("2024-03-01 08:00:00")));
    // E comes first by its sending branch 北京; G's destination 上海 puts it before F and A; F (03-01)
    // precedes A (03-05) by time.
    QCOMPARE(unfinished(march()), (QStringList{"E", "G", "F", "A"}));
}

void TestNoovertydOps::dateWindowBothLists()
{
    // Status 4 keeps these rows in the stock list too, so one set of rows checks the window of
    // both lists; 2024-02-29 exists because 2024 is a leap year.
    fjs::add(Waybill().no(QStringLiteral("first")).status(4).at(QStringLiteral("2024-03-01 00:00:00")));
    fjs::add(Waybill().no(QStringLiteral("last")).status(4).at(QStringLiteral("2024-03-31 23:59:59")));
    fjs::add(Waybill().no(QStringLiteral("after")).status(4).at(QStringLiteral("2024-04-01 00:00:00")));
    fjs::add(Waybill().no(QStringLiteral("before")).status(4).at(QStringLiteral("2024-02-29 23:59:59")));
    QCOMPARE(unfinished(march()), (QStringList{"first", "last"}));
    QCOMPARE(stock(march()), (QStringList{"first", "last"}));
}

// One set of rows and one expected list serve both the unfinished and the stock list; the order
// R1, S2, S1 follows the list order: R1 by its sending branch 北京, S2 by its destination 上海.
void TestNoovertydOps::filters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("sendnet");
    QTest::addColumn<QString>("recnet");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("nothing") << "" << "" << "" << QStringList{"R1", "S2", "S1"};
    // Text and branch filters made only of blanks act as no filter.
    QTest::newRow("blanks only") << "  " << " " << "" << QStringList{"R1", "S2", "S1"};
    QTest::newRow("number") << "S2" << "" << "" << QStringList{"S2"};
    QTest::newRow("goods number") << "沪-7" << "" << "" << QStringList{"S2"};
    QTest::newRow("sender") << "王" << "" << "" << QStringList{"R1"};
    // A part of the receiver's phone 13900000009 is enough to match.
    QTest::newRow("receiver phone") << "0009" << "" << "" << QStringList{"S1"};
    QTest::newRow("sending branch") << "" << "北京" << "" << QStringList{"R1"};
    // The branch name is trimmed before it is compared.
    QTest::newRow("receiving branch") << "" << "" << " 上海 " << QStringList{"S2"};
    // S matches S1 and S2 by number, the sending branch drops R1, and the receiving branch 北京
    // drops S2, whose destination is 上海.
    QTest::newRow("both joined by and") << "S" << "本地网点" << "北京" << QStringList{"S1"};
    // The whole text is searched for as it is, so nothing matches instead of every row.
    QTest::newRow("quote is a text") << "S1' or '1'='1" << "" << "" << QStringList{};
    // All three rows match.
    QTest::newRow("a typed percent sign matches as in LIKE") << "%" << "" << "" << QStringList{"R1", "S2", "S1"};
}

// R1 at status 6 from 北京 to 本地网点 is in stock as arrived; S1 and S2 at status 4 wait here, so all
// three appear in both lists.
void TestNoovertydOps::filters()
{
    QFETCH(QString, text);
    QFETCH(QString, sendnet);
    QFETCH(QString, recnet);
    QFETCH(QStringList, expected);
    fjs::add(Waybill().no(QStringLiteral("S1")).status(4).receiver(QStringLiteral("李四"), QStringLiteral("13900000009"))
                 .at(QStringLiteral("2024-03-02 10:00:00")));
    fjs::add(Waybill().no(QStringLiteral("S2")).status(4).to(QStringLiteral("上海")).goodsNo(QStringLiteral("沪-7"))
                 .at(QStringLiteral("2024-03-01 10:00:00")));
    fjs::add(Waybill().no(QStringLiteral("R1")).status(6).from(QStringLiteral("北京")).to(QStringLiteral("本地网点"))
                 .customer(QStringLiteral("9"), QStringLiteral("王五")).at(QStringLiteral("2024-03-03 10:00:00")));
    WaybillQueryFilter f = march();
    f.text = text;
    f.sendnet = sendnet;
    f.recnet = recnet;
    QCOMPARE(unfinished(f), expected);
    QCOMPARE(stock(f), expected);
}

// Each row describes one waybill and whether the stock list must show it; the flag column is OR-ed
// bits, and only rows that include 0x4 are named return to origin.
void TestNoovertydOps::stockRows_data()
{
    QTest::addColumn<QString>("sendnet");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("flags");
    QTest::addColumn<bool>("deleted");
    QTest::addColumn<bool>("settled");
    QTest::addColumn<bool>("inStock");
    const QString here = QStringLiteral("本地网点"), other = QStringLiteral("北京");
    QTest::newRow("here, waiting for loading") << here << 4 << 0 << false << false << true;
    QTest::newRow("here, settled at intake") << here << 4 << 0 << false << true << true;
    QTest::newRow("here, loaded") << here << 6 << 0 << false << false << false;
    QTest::newRow("here, waiting to close") << here << 36 << 0 << false << false << false;
    QTest::newRow("here, closed") << here << 80 << 0 << false << false << false;
    QTest::newRow("here, deleted") << here << 4 << 0 << true << false << false;
    QTest::newRow("return to origin, loaded") << here << 6 << 0x4 << false << false << true;
    QTest::newRow("return to origin, waiting to close") << here << 36 << 0x4 << false << false << true;
    QTest::newRow("return to origin, closed") << here << 80 << 0x4 << false << false << false;
    QTest::newRow("return flag among others") << here << 36 << (0x4 | 0x10 | 0x100) << false << false << true;
    QTest::newRow("other flags only") << here << 36 << (0x10 | 0x100) << false << false << false;
    QTest::newRow("other branch, arrived") << other << 6 << 0 << false << false << true;
    QTest::newRow("other branch, arrived and settled") << other << 6 << 0 << false << true << true;
    QTest::newRow("other branch, waiting for loading") << other << 4 << 0 << false << false << false;
    QTest::newRow("other branch, return flag") << other << 36 << 0x4 << false << false << false;
    QTest::newRow("other branch, arrived, deleted") << other << 6 << 0 << true << false << false;
}

// Builds a single waybill W from the row and compares the stock list with either W alone or
// nothing.
void TestNoovertydOps::stockRows()
{
    QFETCH(QString, sendnet);
    QFETCH(int, status);
    QFETCH(int, flags);
    QFETCH(bool, deleted);
    QFETCH(bool, settled);
    QFETCH(bool, inStock);
    Waybill w = Waybill().no(QStringLiteral("W")).from(sendnet).status(status).flags(flags)
                    .at(QStringLiteral("2024-03-10 10:00:00"));
    // A waybill from another branch is sent to 本地网点 so that it can arrive here.
    if (sendnet != QStringLiteral("本地网点"))
        w.to(QStringLiteral("本地网点"));
    if (deleted)
        w.deleted();
    if (settled)
        w.settled();
    fjs::add(w);
    QCOMPARE(stock(march()), inStock ? QStringList{"W"} : QStringList{});
}

void TestNoovertydOps::stockFilterNarrows()
{
    // The search text is joined to the stock condition by AND: a closed
    // waybill that matches the text stays out.
    fjs::add(Waybill().no(QStringLiteral("K1")).status(4).at(QStringLiteral("2024-03-10 10:00:00")));
    fjs::add(Waybill().no(QStringLiteral("K2")).status(80).at(QStringLiteral("2024-03-10 10:00:00")));
    fjs::add(Waybill().no(QStringLiteral("K3")).status(6).from(QStringLiteral("上海")).to(QStringLiteral("本地网点"))
                 .at(QStringLiteral("2024-03-10 10:00:00")));
    WaybillQueryFilter f = march();
    f.text = QStringLiteral("K");
    // K3 comes before K1 because its sending branch 上海 sorts before 本地网点.
    QCOMPARE(stock(f), (QStringList{"K3", "K1"}));
    f.text = QStringLiteral("K2");
    QCOMPARE(stock(f), QStringList{});
}

// Before any waybill exists, both name lists are empty.
void TestNoovertydOps::branchNames()
{
    QCOMPARE(queries::WaybillSendBranches(fjs::conn()), QStringList{});
    fjs::add(Waybill().no(QStringLiteral("1")));
    fjs::add(Waybill().no(QStringLiteral("2")).to(QStringLiteral("上海")));
    fjs::add(Waybill().no(QStringLiteral("3")).from(QStringLiteral("北京")).to(QStringLiteral("本地网点")).deleted());
    fjs::add(Waybill().no(QStringLiteral("4")));
    // Only names that occur in the waybills, each once (deleted ones count).
    QCOMPARE(queries::WaybillSendBranches(fjs::conn()), (QStringList{"北京", "本地网点"}));
    // Each name appears once, in text order; the deleted waybill 3 adds 北京 to the sending list and
    // 本地网点 to the receiving list.
    QCOMPARE(queries::WaybillReceiveBranches(fjs::conn()), (QStringList{"上海", "北京", "本地网点"}));
}

// A's 113.00 is its freight of 100 plus the fees 5 and 8, not 3; B, on account, owes 40 + 10 =
// 50.00; the footer shows 113 + 50 = 163.00.
void TestNoovertydOps::amountColumnAndFooter()
{
    // A later-paid waybill owes its freight and the fees put on account; the
    // footer sums what the rows show.
    fjs::add(Waybill().no(QStringLiteral("A")).freight(QStringLiteral("100")).fees(QStringLiteral("5"), QStringLiteral("3"), QStringLiteral("8"))
                 .flags(0x10 | 0x40).at(QStringLiteral("2024-03-05 10:00:00")));
    fjs::add(Waybill().no(QStringLiteral("B")).paid(QStringLiteral("挂账")).freight(QStringLiteral("40"), QStringLiteral("10"))
                 .at(QStringLiteral("2024-03-06 10:00:00")));
    ui::ListGrid g;
    g.setColumns(queries::UnfinishedWaybillColumns());
    g.open(fjs::conn(), queries::UnfinishedWaybillQuery(march()));
    QCOMPARE(g.rowCount(), 2);
    // Checking the field at index 3 first makes a reordered column list fail here rather than
    // compare the wrong cells.
    const int ysje = 3;
    QCOMPARE(queries::UnfinishedWaybillColumns().at(ysje).field, QStringLiteral("ysje"));
    QStringList shown;
    for (int r = 0; r < g.rowCount(); ++r)
        shown << g.cellText(r, ysje);
    QCOMPARE(shown, (QStringList{"113.00", "50.00"}));
    QCOMPARE(g.footerCellText(ysje), QStringLiteral("163.00"));
    // Column 0 of the footer holds the label and column 1 the row count.
    QCOMPARE(g.footerCellText(0), QStringLiteral("合计"));
    QCOMPARE(g.footerCellText(1), QStringLiteral("2"));
}

QTEST_MAIN(TestNoovertydOps)
#include "tst_noovertydops.moc"
