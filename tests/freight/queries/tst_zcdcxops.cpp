// The two loading-list queries: the query's filters and date window, and the
// summary's counts and outstanding amounts per loading list.
#include "freight/queries/HzzcdOps.h"
#include "freight/queries/ZcdcxOps.h"
#include "freight/settlement/VipjsOps.h"
#include "tests/freight/queries/tst_zcdcx_fixture.h"
#include "tests/support/Fixture.h"

#include <QTest>

using namespace common;

using namespace queries;
using namespace settlement;

using cjs::List;

namespace {

// Looks up each id's zcdh one query at a time and appends the rows in the order of the ids given,
// so a comparison against the result checks the order the read returned as well as the membership.
QStringList numbersOf(const QList<qint64> &ids)
{
    QStringList out;
    for (qint64 id : ids)
        out << cjs::rows(QStringLiteral("select zcdh from t_zcd where id=%1").arg(id));
    return out;
}

// Flattens a row into one pipe-joined line with amounts at two decimals, in the column order of
// the header comment in summaryRows, so a whole row can be checked with a single string
// comparison.
QString summaryLine(const LoadingSummaryRow &r)
{
    return QStringList{r.zcdh, r.zcwd, r.dhwd, QString::number(r.totelhs), QString::number(r.open),
                       QString::number(r.ownCount), r.ownCod.toString(2), r.ownFreight.toString(2),
                       r.ownValuation.toString(2), r.ownTransfer.toString(2), r.ownDelivery.toString(2),
                       QString::number(r.ownNotice), QString::number(r.otherCount), r.otherCod.toString(2),
                       r.otherFreight.toString(2), r.otherValuation.toString(2), r.otherTransfer.toString(2),
                       r.otherDelivery.toString(2), QString::number(r.otherNotice)}
        .join(u'|');
}

// One summaryLine per row, in the order ReadLoadingSummary returns them.
QStringList summary(const LoadingSummaryFilter &f)
{
    QStringList out;
    for (const LoadingSummaryRow &r : ReadLoadingSummary(cjs::conn(), f))
        out << summaryLine(r);
    return out;
}

// The March 2024 window with both branch filters on AllBranchesText: of the seeded lists L1, L2,
// L3 and L5 fall inside, and L4 on 2024-02-28 falls outside.
LoadingSummaryFilter march()
{
    LoadingSummaryFilter f;
    f.loadingBranch = AllBranchesText;
    f.destination = AllBranchesText;
    f.from = QDate(2024, 3, 1);
    f.to = QDate(2024, 3, 31);
    return f;
}

} // namespace

class TestZcdcxOps : public QObject {
    Q_OBJECT
private slots:
    // QTest runs init before every test function and every data row, so each row starts on a fresh
    // database with operator 7 logged in.
    void init()
    {
        m_db = std::make_unique<fixture::Database>();
        fixture::Database::login(7, QStringLiteral("赵六"));
    }
    void cleanup() { m_db.reset(); }

    void queryFilters_data();
    void queryFilters();
    void queryDateWindow_data();
    void queryDateWindow();
    void branchLists();
    void summaryRows();
    void summaryFilters_data();
    void summaryFilters();
    void summaryLaterPaid_data();
    void summaryLaterPaid();

private:
    std::unique_ptr<fixture::Database> m_db;
};

void TestZcdcxOps::queryFilters_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("vin");
    QTest::addColumn<QString>("zcwd");
    QTest::addColumn<QString>("dhwd");
    QTest::addColumn<QStringList>("expected");
    // Ordered by loading branch, destination, time: 北京 before 本地网点, 上海 before 北京.
    QTest::newRow("only the window") << "" << "" << "" << ""
                                     << QStringList{"JZ0303-1", "ZC0302-1", "ZC0301-1", "ZC0301-2"};
    // The blanks around " 0301 " are dropped and the rest matches anywhere in the number, so both
    // ZC0301 lists come back.
    QTest::newRow("number contains") << " 0301 " << "" << "" << "" << QStringList{"ZC0301-1", "ZC0301-2"};
    QTest::newRow("plate exact") << "" << "京B22222" << "" << "" << QStringList{"JZ0303-1"};
    // The plate must match whole; the prefix 京B finds not even JZ0303-1.
    QTest::newRow("plate part") << "" << "京B" << "" << "" << QStringList{};
    // JZ0303-1 is loaded at 北京, so only the three lists loaded at 本地网点 stay.
    QTest::newRow("loading branch") << "" << "" << "本地网点" << "" << QStringList{"ZC0302-1", "ZC0301-1", "ZC0301-2"};
    QTest::newRow("destination") << "" << "" << "" << "北京" << QStringList{"ZC0301-1", "ZC0301-2"};
    // Every filter applies at once: of the lists matching the other three, only ZC0301-2 contains
    // "-2".
    QTest::newRow("all together") << "-2" << "京A11111" << "本地网点" << "北京" << QStringList{"ZC0301-2"};
    // The quote is matched as plain text in the number, so the row expects no list rather than all
    // of them.
    QTest::newRow("typed quote") << "' or '1'='1" << "" << "" << "" << QStringList{};
    // A typed % gives the same four lists as an empty number.
    QTest::newRow("typed percent") << "%" << "" << "" << "" << QStringList{"JZ0303-1", "ZC0302-1", "ZC0301-1", "ZC0301-2"};
}

// Each row seeds the fixture and always searches March 2024, so only the row's four text filters
// vary between rows.
void TestZcdcxOps::queryFilters()
{
    QFETCH(QString, number);
    QFETCH(QString, vin);
    QFETCH(QString, zcwd);
    QFETCH(QString, dhwd);
    QFETCH(QStringList, expected);
    zcx::seed();
    LoadingQueryFilter f;
    f.number = number;
    f.vin = vin;
    f.loadingBranch = zcwd;
    f.destination = dhwd;
    f.from = QDate(2024, 3, 1);
    f.to = QDate(2024, 3, 31);
    QCOMPARE(numbersOf(ReadLoadingQueryIds(cjs::conn(), f)), expected);
}

void TestZcdcxOps::queryDateWindow_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QStringList>("expected");   // the query: to midnight after the second day, inclusive
    QTest::addColumn<QStringList>("summary");    // the summary: to 23:59:59 of the second day
    // A list loaded at the midnight closing the second day is in the query
    // of both days; the summary keeps it to its own day.
    QTest::newRow("first day") << QDate(2024, 3, 1) << QDate(2024, 3, 1) << QStringList{"M0", "M1", "M2"}
                               << QStringList{"M0", "M1"};
    QTest::newRow("next day") << QDate(2024, 3, 2) << QDate(2024, 3, 2) << QStringList{"M2", "M3"} << QStringList{"M2"};
    QTest::newRow("both days") << QDate(2024, 3, 1) << QDate(2024, 3, 2) << QStringList{"M0", "M1", "M2", "M3"}
                               << QStringList{"M0", "M1", "M2"};
    // 2024 is a leap year: the query's window for February 29 reaches the following midnight and
    // so takes in M0, while the summary's stops at 23:59:59 and takes nothing.
    QTest::newRow("the day before") << QDate(2024, 2, 29) << QDate(2024, 2, 29) << QStringList{"M0"} << QStringList{};
    // A window ending February 28 reaches at most midnight on February 29, before every M list.
    QTest::newRow("before") << QDate(2024, 2, 1) << QDate(2024, 2, 28) << QStringList{} << QStringList{};
}

void TestZcdcxOps::queryDateWindow()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, summary);
    cjs::add(List().no(QStringLiteral("M0")).at(QStringLiteral("2024-03-01 00:00:00")));
    cjs::add(List().no(QStringLiteral("M1")).at(QStringLiteral("2024-03-01 23:59:59")));
    cjs::add(List().no(QStringLiteral("M2")).at(QStringLiteral("2024-03-02 00:00:00")));
    cjs::add(List().no(QStringLiteral("M3")).at(QStringLiteral("2024-03-03 00:00:00")));
    // M4 lies one second past the midnight that closes March 2, so no row in the data table ever
    // lists it.
    cjs::add(List().no(QStringLiteral("M4")).at(QStringLiteral("2024-03-03 00:00:01")));
    LoadingQueryFilter f;
    f.from = from;
    f.to = to;
    // The query is checked while the lists still have no waybills, so it returns lists that have
    // none.
    QCOMPARE(numbersOf(ReadLoadingQueryIds(cjs::conn(), f)), expected);
    LoadingSummaryFilter s;
    s.from = from;
    s.to = to;
    // Gives every list one waybill before the summary is read, so the summary rows depend only on
    // the date window; the fixture's list holding only a deleted waybill does not appear in the
    // summary.
    for (const QString &zcdh : QStringList{"M0", "M1", "M2", "M3", "M4"})
        zcx::waybillOn(cjs::rows(QStringLiteral("select id from t_zcd where zcdh='%1'").arg(zcdh)).value(0).toLongLong(),
                       fjs::Waybill().no(zcdh + QStringLiteral("-w")));
    QStringList listed;
    for (const LoadingSummaryRow &r : ReadLoadingSummary(cjs::conn(), s))
        listed << r.zcdh;
    QCOMPARE(listed, summary);
}

void TestZcdcxOps::branchLists()
{
    zcx::seed();
    // Sorted before comparing because the order of either list is not checked; 北京 comes from
    // JZ0303-1 as a loading branch, and 上海 and 本地网点 come from ZC0302-1 and JZ0303-1 as
    // destinations.
    QStringList zcwd = LoadingBranches(cjs::conn());
    zcwd.sort();
    QCOMPARE(zcwd, (QStringList{"北京", "本地网点"}));
    QStringList dhwd = LoadingDestinations(cjs::conn());
    dhwd.sort();
    QCOMPARE(dhwd, (QStringList{"上海", "北京", "本地网点"}));
    QCOMPARE(LoadingListSettledText(true), QStringLiteral("已结算"));
    QCOMPARE(LoadingListSettledText(false), QStringLiteral("未结算"));
}

void TestZcdcxOps::summaryRows()
{
    const zcx::Seed s = zcx::seed();
    const auto rows = ReadLoadingSummary(cjs::conn(), march());
    // 上海 before 北京 before 本地网点; the list of deleted waybills only and
    // the February list are not there.
    QCOMPARE(summary(march()), (QStringList{
        // zcdh zcwd dhwd 总票数 未结束 | 我方: 票数 代收 托运 保值 中转 送货 等通知 | 对方: 票数 代收 托运 保值 中转 送货 等通知
        "ZC0302-1|本地网点|上海|1|1|1|0.00|20.00|0.00|0.00|0.00|0|1|0.00|0.00|0.00|0.00|0.00|0",
        "ZC0301-1|本地网点|北京|7|5|2|0.00|165.00|5.00|6.00|8.00|0|4|500.00|30.00|0.00|0.00|0.00|1",
        "JZ0303-1|北京|本地网点|1|1|0|0.00|15.00|0.00|0.00|0.00|0|0|0.00|0.00|0.00|0.00|0.00|0",
    }));
    QCOMPARE(rows.at(1).zcdid, s.l1);
    QCOMPARE(rows.at(0).status, 0);
    // The arrival part of 我方托运费 counts only below "已返款" (31).
    cjs::exec(QStringLiteral("update t_tyd set hwstatus=31 where tydh='G'"));
    // G's 25 leaves the own freight: 165 − 25 = 140.
    QCOMPARE(ReadLoadingSummary(cjs::conn(), march()).at(1).ownFreight.toString(2), QStringLiteral("140.00"));
    // Settled at loading, the later-paid ones count in no open column.
    cjs::exec(QStringLiteral("update t_tyd set hwstatus=80, ifjs=1 where tydh in ('B','C')"));
    const LoadingSummaryRow r = ReadLoadingSummary(cjs::conn(), march()).at(1);
    // Open falls from 5 to 3 and the own columns go to zero, the other count falls from 4 to 2,
    // and E's 500, 30 and notice stay unchanged.
    QCOMPARE(summaryLine(r), QStringLiteral("ZC0301-1|本地网点|北京|7|3|0|0.00|0.00|0.00|0.00|0.00|0|2|500.00|30.00|0.00|0.00|0.00|1"));
    Q_UNUSED(s);
}

void TestZcdcxOps::summaryFilters_data()
{
    QTest::addColumn<QString>("zcwd");
    QTest::addColumn<QString>("dhwd");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("all branches") << "所有网点" << "所有网点" << "" << QStringList{"ZC0302-1", "ZC0301-1", "JZ0303-1"};
    // Empty branch filters act like 所有网点.
    QTest::newRow("empty is all") << "" << "" << "" << QStringList{"ZC0302-1", "ZC0301-1", "JZ0303-1"};
    // The blanks around 北京 are dropped before matching, leaving only JZ0303-1.
    QTest::newRow("loading branch") << " 北京 " << "所有网点" << "" << QStringList{"JZ0303-1"};
    QTest::newRow("destination") << "所有网点" << "上海" << "" << QStringList{"ZC0302-1"};
    QTest::newRow("number") << "所有网点" << "所有网点" << "0301" << QStringList{"ZC0301-1"};
    // No seeded list goes from 本地网点 to 本地网点.
    QTest::newRow("no match") << "本地网点" << "本地网点" << "" << QStringList{};
    // The quote is taken as part of a number to match, so nothing is found.
    QTest::newRow("typed quote") << "所有网点" << "所有网点" << "' or 1=1 --" << QStringList{};
}

void TestZcdcxOps::summaryFilters()
{
    QFETCH(QString, zcwd);
    QFETCH(QString, dhwd);
    QFETCH(QString, number);
    QFETCH(QStringList, expected);
    zcx::seed();
    LoadingSummaryFilter f = march();
    f.loadingBranch = zcwd;
    f.destination = dhwd;
    f.number = number;
    QStringList listed;
    for (const LoadingSummaryRow &r : ReadLoadingSummary(cjs::conn(), f))
        listed << r.zcdh;
    QCOMPARE(listed, expected);
}

void TestZcdcxOps::summaryLaterPaid_data()
{
    QTest::addColumn<QString>("fyffs");
    QTest::addColumn<bool>("laterPaid");
    QTest::newRow("回付") << "回付" << true;
    QTest::newRow("扣付") << "扣付" << true;
    QTest::newRow("挂账") << "挂账" << true;
    QTest::newRow("blanks around") << " 回付 " << true;
    QTest::newRow("tab after") << "扣付\t" << true;
    QTest::newRow("blank before") << " 挂账" << true;
    // The trimming that admits the space and tab rows above does not remove U+3000, so this method
    // matches none of the later-paid ones.
    QTest::newRow("full-width space is no blank") << QStringLiteral("挂账\u3000") << false;
    QTest::newRow("现付") << "现付" << false;
    QTest::newRow("提付") << "提付" << false;
    // Trimmed or not, 双方付 is not a later-paid method.
    QTest::newRow("双方付") << " 双方付 " << false;
}

// 我方托运费 and the deferred fees count the later-paid waybills by the
// payment method compared after trimming blanks, as every other rule does.
void TestZcdcxOps::summaryLaterPaid()
{
    QFETCH(QString, fyffs);
    QFETCH(bool, laterPaid);
    // A single list in March so the summary has exactly one row; counts(1, 1) makes its total 1.
    const qint64 list = cjs::add(List().no(QStringLiteral("ZC0310-1")).at(QStringLiteral("2024-03-10 08:00:00")).counts(1, 1));
    // Waybill M carries all three fee flags, so when its method counts as later-paid the own
    // columns get the whole 100, 5, 3 and 8.
    zcx::waybillOn(list, zcx::Waybill().no(QStringLiteral("M")).paid(fyffs).freight(QStringLiteral("100"))
                             .fees(QStringLiteral("5"), QStringLiteral("3"), QStringLiteral("8")).flags(0x10 | 0x20 | 0x40));
    const std::vector<LoadingSummaryRow> rows = ReadLoadingSummary(cjs::conn(), march());
    QCOMPARE(rows.size(), size_t(1));
    // The own ticket count is 1 in both cases; only the own amounts switch between M's values and
    // zeros.
    QCOMPARE(summaryLine(rows.at(0)), QStringLiteral("ZC0310-1|本地网点|北京|1|1|1|0.00|%1|0|1|0.00|0.00|0.00|0.00|0.00|0")
                                          .arg(laterPaid ? QStringLiteral("100.00|5.00|3.00|8.00") : QStringLiteral("0.00|0.00|0.00|0.00")));
}

QTEST_MAIN(TestZcdcxOps)
#include "tst_zcdcxops.moc"
