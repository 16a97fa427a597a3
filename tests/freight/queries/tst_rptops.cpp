// The figures of the daily, monthly and yearly business reports over a small
// cash book: both directions, several items, days and months, correction
// rows, handed-in rows and rows just outside each window.
#include "freight/queries/RptdayOps.h"
#include "freight/queries/RptmonthOps.h"
#include "freight/common/Codes.h"
#include "freight/common/Dm.h"
#include "tests/support/Fixture.h"
#include "tests/support/Sql.h"

#include <QTest>

using namespace text;

using namespace common;

using namespace queries;

namespace {

using tsql::conn;

// One cash-book entry: outgoings 1 counts as income and -1 as an expense shown negative; in this
// data a non-zero paymentid is what the handed-in filter keeps, e.g. 100.5 with paymentid 3 on
// 2012-05-06 and not 20.25 with paymentid 0.
struct Row {
    const char *optime;
    const char *fyname;
    const char *payje;
    int outgoings;
    int paymentid;
};

// The cash book every test reads.
const Row CashBook[] = {
    // 2012-05-06, the day of the daily report
    {"2012-05-06 00:00:00", "收取货物", "100.5", 1, 3},
    {"2012-05-06 23:59:59", "收取货物", "20.25", 1, 0},
    {"2012-05-06 10:00:00", "收取货物", "-30", 1, 0},       // correction: never counts
    {"2012-05-06 11:00:00", "收取货物", "0", 1, 3},         // zero amount: never counts
    {"2012-05-06 09:00:00", "货物装车", "50", -1, 3},
    {"2012-05-06 09:30:00", "货物装车", "0.1", -1, 0},
    {"2012-05-06 12:00:00", "运费结算", "12.3456", 1, 0},
    {"2012-05-06 12:00:01", "运费结算", "0.0001", 1, 5},
    // just outside the day
    {"2012-05-05 23:59:59", "收取货物", "7", 1, 0},
    {"2012-05-07 00:00:00", "收取货物", "999", 1, 0},
    // other days of May
    {"2012-05-20 14:00:00", "装车单结算", "200", -1, 4},
    {"2012-05-20 15:00:00", "收取货物", "80", 1, 4},
    {"2012-05-31 23:59:59", "运费结算", "33.33", 1, 0},
    // just outside May
    {"2012-04-30 23:59:59", "收取货物", "55", 1, 0},
    {"2012-06-01 00:00:00", "收取货物", "44", 1, 0},
    // other months of 2012, February of a leap year
    {"2012-02-29 23:59:59", "送货上门", "5", 1, 0},
    {"2012-03-01 00:00:00", "送货上门", "6", 1, 0},
    {"2012-12-31 23:59:59", "转出单结算", "10", -1, 0},
    // just outside 2012
    {"2011-12-31 23:59:59", "收取货物", "1000", 1, 0},
    {"2013-01-01 00:00:00", "收取货物", "2000", 1, 0},
    // February of a common year
    {"2013-02-28 23:59:59", "确认返款", "3", 1, 0},
    {"2013-03-01 00:00:00", "确认返款", "4", 1, 0},
};

// One prepared insert, rebound and run once per row; the other columns are the same fixed values
// for every row.
void fillCashBook()
{
    db::Query q(conn(), QStringLiteral("insert into t_paymentdetail(paymentid,xgid,xgtype,outgoings,operid,optime,jkcontent,"
                                       "payje,fyname,opername) values(:p,1,'托运单',:o,1,:t,'',:j,:f,'岱禾公司')"));
    for (const Row &r : CashBook) {
        q.bind(QStringLiteral("p"), r.paymentid);
        q.bind(QStringLiteral("o"), r.outgoings);
        q.bind(QStringLiteral("t"), QString::fromUtf8(r.optime));
        // The amount is stored as a number, so the two freight settlements 12.3456 and 0.0001 add
        // up to 12.3457 in every report.
        q.bind(QStringLiteral("j"), QString::fromUtf8(r.payje).toDouble());
        q.bind(QStringLiteral("f"), QString::fromUtf8(r.fyname));
        q.exec();
    }
}

Currency money(const char *text) { return Currency::fromString(QString::fromUtf8(text)); }

// "收取货物=120.75;货物装车=-50.10" for comparing lists of totals.
QString describe(const std::vector<ItemTotal> &rows)
{
    // Totals appear in the order the report returns them, so the expected strings also pin that
    // order.
    QStringList out;
    for (const ItemTotal &r : rows)
        out << r.fyname + u'=' + r.total.toPlainString();
    return out.join(u';');
}

// "6:收取货物=120.75,货物装车=-50.1|20:..." over the non-zero columns.
QString describe(const std::vector<PeriodRow> &rows)
{
    // The column names, indexed like items in each PeriodRow.
    const QStringList items = CashBookItem::All();
    QStringList out;
    for (const PeriodRow &r : rows) {
        QStringList cells;
        for (int i = 0; i < ItemCount; ++i)
            if (!r.items[size_t(i)].isZero())
                cells << items.at(i) + u'=' + r.items[size_t(i)].toPlainString();
        // A period whose cells are all zero still appears, as its number followed by a colon.
        out << QString::number(r.period) + u':' + cells.join(u',');
    }
    return out.join(u'|');
}

// The report column of an item, or -1 if the item is not a report column.
int column(const QString &item) { return int(CashBookItem::All().indexOf(item)); }

} // namespace

// Each test gets a fresh database filled with the whole cash book above.
class TestRptOps : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_db = std::make_unique<fixture::Database>();
        fillCashBook();
    }
    void cleanup() { m_db.reset(); }

    void dailyTotals_data();
    void dailyTotals();
    void dailyAbsoluteAndSum();
    void dailyEmptyDay();
    void monthlyRows_data();
    void monthlyRows();
    void monthlyColumnsAndTotals();
    void yearlyRows();
    void windows_data();
    void windows();
    void yearList();
    void periodTexts();
    void twoIntegerDigits_data();
    void twoIntegerDigits();
    void itemBoxes();

private:
    std::unique_ptr<fixture::Database> m_db;
};

// Each row gives a day, the handed-in filter, the item filter (empty means all items) and the
// expected totals.
void TestRptOps::dailyTotals_data()
{
    QTest::addColumn<QDate>("day");
    QTest::addColumn<bool>("handedIn");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("expected");

    const QDate d(2012, 5, 6);
    // Both ends of the day count, the neighbouring days and the correction rows do not;
    // rows in the order of the report columns.
    QTest::newRow("all") << d << false << QStringList()
                         << QStringLiteral("收取货物=120.75;货物装车=-50.1;运费结算=12.3457");
    QTest::newRow("handed in") << d << true << QStringList()
                               << QStringLiteral("收取货物=100.5;货物装车=-50;运费结算=0.0001");
    QTest::newRow("one item") << d << false << QStringList{QStringLiteral("运费结算")}
                              << QStringLiteral("运费结算=12.3457");
    QTest::newRow("two items") << d << false << QStringList{QStringLiteral("收取货物"), QStringLiteral("货物装车")}
                               << QStringLiteral("收取货物=120.75;货物装车=-50.1");
    QTest::newRow("handed in and collections") << d << true << QStringList{QStringLiteral("收取货物")}
                                               << QStringLiteral("收取货物=100.5");
    // No totals give an empty string.
    QTest::newRow("item without rows") << d << false << QStringList{QStringLiteral("到货签收")} << QString();
    // An item text is a bound value, never part of the SQL.
    QTest::newRow("quote in item") << d << false << QStringList{QStringLiteral("收取货物')or('1'='1")} << QString();
    QTest::newRow("day before") << QDate(2012, 5, 5) << false << QStringList() << QStringLiteral("收取货物=7");
    QTest::newRow("day after") << QDate(2012, 5, 7) << false << QStringList() << QStringLiteral("收取货物=999");
    // The income of 80 and the expense of 200 from 05-20, listed in column order: 收取货物 is column 0
    // and 装车单结算 column 13.
    QTest::newRow("expense day") << QDate(2012, 5, 20) << false << QStringList()
                                 << QStringLiteral("收取货物=80;装车单结算=-200");
}

void TestRptOps::dailyTotals()
{
    QFETCH(QDate, day);
    QFETCH(bool, handedIn);
    QFETCH(QStringList, items);
    QFETCH(QString, expected);
    ReportFilter f;
    f.handedInOnly = handedIn;
    f.items = items;
    QCOMPARE(describe(DailyTotals(conn(), day, f)), expected);
}

void TestRptOps::dailyAbsoluteAndSum()
{
    // An empty filter selects every item and does not require handed-in rows.
    const auto rows = DailyTotals(conn(), QDate(2012, 5, 6), {});
    QCOMPARE(rows.size(), size_t(3));
    // An expense shows signed in the grid and as its size in the pie.
    QCOMPARE(rows[1].fyname, QStringLiteral("货物装车"));
    QCOMPARE(rows[1].total, money("-50.1"));
    QCOMPARE(rows[1].absTotal(), money("50.1"));
    QCOMPARE(rows[0].absTotal(), money("120.75"));
    // The footer sums the signed totals, exactly.
    QCOMPARE(SumOfTotals(rows).toString(4), QStringLiteral("82.9957"));
}

void TestRptOps::dailyEmptyDay()
{
    const auto rows = DailyTotals(conn(), QDate(2012, 5, 8), {});
    QVERIFY(rows.empty());
    // With no rows, the footer is the zero Currency.
    QCOMPARE(SumOfTotals(rows), Currency());
}

void TestRptOps::monthlyRows_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<bool>("handedIn");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("expected");

    // Days without selected rows are missing; the first and the last second of
    // the month count, the neighbouring months' do not.
    QTest::newRow("May") << 2012 << 5 << false << QStringList()
                         << QStringLiteral("5:收取货物=7|6:收取货物=120.75,货物装车=-50.1,运费结算=12.3457|"
                                           "7:收取货物=999|20:收取货物=80,装车单结算=-200|31:运费结算=33.33");
    QTest::newRow("May handed in, collections") << 2012 << 5 << true << QStringList{QStringLiteral("收取货物")}
                                                << QStringLiteral("6:收取货物=100.5|20:收取货物=80");
    QTest::newRow("May, loading items") << 2012 << 5 << false
                                        << QStringList{QStringLiteral("货物装车"), QStringLiteral("装车单结算")}
                                        << QStringLiteral("6:货物装车=-50.1|20:装车单结算=-200");
    QTest::newRow("April") << 2012 << 4 << false << QStringList() << QStringLiteral("30:收取货物=55");
    QTest::newRow("June") << 2012 << 6 << false << QStringList() << QStringLiteral("1:收取货物=44");
    QTest::newRow("leap February") << 2012 << 2 << false << QStringList() << QStringLiteral("29:送货上门=5");
    // 2013-02-28 23:59:59 is the month's last second; 03-01 belongs to March.
    QTest::newRow("common February") << 2013 << 2 << false << QStringList() << QStringLiteral("28:确认返款=3");
    // 转出单结算 is an expense, so 10 shows as -10.
    QTest::newRow("December") << 2012 << 12 << false << QStringList() << QStringLiteral("31:转出单结算=-10");
    QTest::newRow("empty month") << 2012 << 7 << false << QStringList() << QString();
}

void TestRptOps::monthlyRows()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(bool, handedIn);
    QFETCH(QStringList, items);
    QFETCH(QString, expected);
    ReportFilter f;
    f.handedInOnly = handedIn;
    f.items = items;
    QCOMPARE(describe(MonthlyRows(conn(), year, month, f)), expected);
}

void TestRptOps::monthlyColumnsAndTotals()
{
    const auto rows = MonthlyRows(conn(), 2012, 5, {});
    // Days 5, 6, 7, 20 and 31, so rows[1] is day 6, rows[3] day 20 and rows[4] day 31.
    QCOMPARE(rows.size(), size_t(5));
    // The columns stand in the order of the report columns.
    QCOMPARE(column(QStringLiteral("收取货物")), 0);
    QCOMPARE(column(QStringLiteral("货物装车")), 1);
    QCOMPARE(column(QStringLiteral("运费结算")), 12);
    QCOMPARE(column(QStringLiteral("装车单结算")), 13);
    QCOMPARE(column(QStringLiteral("转出单结算")), 15);
    QCOMPARE(rows[1].period, 6);
    QCOMPARE(rows[1].items[0], money("120.75"));
    QCOMPARE(rows[1].items[1], money("-50.1"));
    QCOMPARE(rows[1].items[12], money("12.3457"));
    QCOMPARE(rows[3].items[13], money("-200"));
    // 金额合计 per row, signs kept; a day of mostly expenses is negative.
    QCOMPARE(rows[1].total(), money("82.9957"));
    // Day 20: 80 income - 200 expense = -120.
    QCOMPARE(rows[3].total(), money("-120"));
    QCOMPARE(rows[4].total(), money("33.33"));
    // The footer: each column and the sum column summed over the rows.
    const PeriodTotals t = SumOfRows(rows);
    // 收取货物 over May: 7 + 120.75 + 999 + 80 = 1206.75.
    QCOMPARE(t.items[0], money("1206.75"));
    QCOMPARE(t.items[1], money("-50.1"));
    // 12.3457 on day 6 plus 33.33 on day 31.
    QCOMPARE(t.items[12], money("45.6757"));
    QCOMPARE(t.items[13], money("-200"));
    // 转出单结算 only occurs in December, so its May column sums to zero.
    QCOMPARE(t.items[15], Currency());
    // 1206.75 - 50.1 + 45.6757 - 200 = 1002.3257.
    QCOMPARE(t.total, money("1002.3257"));
}

void TestRptOps::yearlyRows()
{
    const auto rows = YearlyRows(conn(), 2012, {});
    // One row per month with rows, by month; 2011 and 2013 stay out.
    QCOMPARE(describe(rows), QStringLiteral("2:送货上门=5|3:送货上门=6|4:收取货物=55|"
                                            "5:收取货物=1206.75,货物装车=-50.1,运费结算=45.6757,装车单结算=-200|"
                                            "6:收取货物=44|12:转出单结算=-10"));
    // 5 + 6 + 55 + 1002.3257 + 44 - 10 = 1102.3257.
    QCOMPARE(SumOfRows(rows).total, money("1102.3257"));
    ReportFilter f;
    f.handedInOnly = true;
    QCOMPARE(describe(YearlyRows(conn(), 2012, f)),
             QStringLiteral("5:收取货物=180.5,货物装车=-50,运费结算=0.0001,装车单结算=-200"));
    // January holds the 2013-01-01 00:00:00 row that stays out of 2012.
    QCOMPARE(describe(YearlyRows(conn(), 2013, {})), QStringLiteral("1:收取货物=2000|2:确认返款=3|3:确认返款=4"));
}

// Month encodes the window: positive for a month, 0 for the whole year, and negative for a day of
// May, its size being the day; both ends are inclusive to the second.
void TestRptOps::windows_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::newRow("January") << 2012 << 1 << "2012-01-01 00:00:00" << "2012-01-31 23:59:59";
    QTest::newRow("leap February") << 2012 << 2 << "2012-02-01 00:00:00" << "2012-02-29 23:59:59";
    QTest::newRow("February") << 2013 << 2 << "2013-02-01 00:00:00" << "2013-02-28 23:59:59";
    // 2100 is divisible by 100 but not by 400, so its February has 28 days.
    QTest::newRow("century February") << 2100 << 2 << "2100-02-01 00:00:00" << "2100-02-28 23:59:59";
    QTest::newRow("April") << 2012 << 4 << "2012-04-01 00:00:00" << "2012-04-30 23:59:59";
    QTest::newRow("December") << 2012 << 12 << "2012-12-01 00:00:00" << "2012-12-31 23:59:59";
    QTest::newRow("year") << 2012 << 0 << "2012-01-01 00:00:00" << "2012-12-31 23:59:59";
    QTest::newRow("day") << 2012 << -6 << "2012-05-06 00:00:00" << "2012-05-06 23:59:59";
}

void TestRptOps::windows()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(QString, from);
    QFETCH(QString, to);
    // Month -6 becomes DayWindow(2012-05-06).
    const Window w = month > 0 ? MonthWindow(year, month)
                     : month == 0 ? YearWindow(year)
                                  : DayWindow(QDate(year, 5, -month));
    QCOMPARE(w.from, from);
    QCOMPARE(w.to, to);
}

void TestRptOps::yearList()
{
    // The distinct years of the cash book, in ascending order.
    QCOMPARE(ReportYears(conn()), (QStringList{"2011", "2012", "2013"}));
    const QStringList years{"2011", "2012", "2013"};
    QCOMPARE(CurrentYearIndex(years, QDate(2012, 7, 1)), 1);
    // Without a row of the current year, the first year is selected.
    QCOMPARE(CurrentYearIndex(years, QDate(2020, 7, 1)), 0);
    // An empty year list has no index, so the result is -1.
    QCOMPARE(CurrentYearIndex({}, QDate(2020, 7, 1)), -1);
    // An empty cash book has no year.
    db::Query(conn(), QStringLiteral("delete from t_paymentdetail")).exec();
    QVERIFY(ReportYears(conn()).isEmpty());
}

void TestRptOps::periodTexts()
{
    QCOMPARE(MonthItems().size(), 12);
    QCOMPARE(MonthItems().first(), QStringLiteral("1月"));
    QCOMPARE(MonthItems().last(), QStringLiteral("12月"));
    QCOMPARE(ParseMonth(QStringLiteral("5月")), std::optional<int>(5));
    QCOMPARE(ParseMonth(QStringLiteral("12月")), std::optional<int>(12));
    // Months outside 1 to 12, a number without 月 and an empty text are rejected.
    QVERIFY(!ParseMonth(QStringLiteral("13月")));
    QVERIFY(!ParseMonth(QStringLiteral("5")));
    QVERIFY(!ParseMonth(QString()));
    QCOMPARE(ParseYear(QStringLiteral("2012")), std::optional<int>(2012));
    // A year followed by a stray quote is not a year.
    QVERIFY(!ParseYear(QStringLiteral("2012'")));
    QVERIFY(!ParseYear(QString()));

    // The daily title pads month and day to two digits; the monthly and yearly ones join the texts
    // as given.
    QCOMPARE(DailyTitle(QDate(2012, 5, 6), QStringLiteral("饼状图")), QStringLiteral("2012年05月06日饼状图"));
    QCOMPARE(DailyExportName(QDate(2012, 5, 6)), QStringLiteral("2012年05月06日营业日报"));
    QCOMPARE(MonthlyTitle(QStringLiteral("2012"), QStringLiteral("5月"), QStringLiteral("饼状图")),
             QStringLiteral("2012年5月营业月报饼状图"));
    QCOMPARE(MonthlyExportName(QStringLiteral("2012"), QStringLiteral("5月")), QStringLiteral("2012年5月营业月报"));
    QCOMPARE(YearlyTitle(QStringLiteral("2012"), QStringLiteral("曲线图")), QStringLiteral("2012年营业年报曲线图"));
    QCOMPARE(YearlyExportName(QStringLiteral("2012")), QStringLiteral("2012年营业年报"));
    QCOMPARE(DailyStyles(), (QStringList{"饼状图", "竖向柱状图", "横向柱状图"}));
    QCOMPARE(PeriodStyles(), (QStringList{"饼状图", "柱状图", "曲线图"}));
}

void TestRptOps::twoIntegerDigits_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << "0" << "00.00";
    QTest::newRow("small") << "5.5" << "05.50";
    QTest::newRow("two digits") << "12.345" << "12.35";
    QTest::newRow("large") << "12345.6" << "12345.60";
    QTest::newRow("negative") << "-3.6743" << "-03.67";
    QTest::newRow("negative large") << "-120" << "-120.00";
    QTest::newRow("rounds to zero") << "-0.001" << "00.00";
}

void TestRptOps::twoIntegerDigits()
{
    QFETCH(QString, value);
    QFETCH(QString, text);
    QCOMPARE(FormatTwoIntegerDigits(Currency::fromString(value)), text);
}

void TestRptOps::itemBoxes()
{
    // The sixteen boxes: the same items as the report columns, laid out in two rows.
    const QStringList boxes = ItemBoxCaptions();
    QCOMPARE(boxes.size(), 16);
    // Sorted copies of both lists compare equal only if the boxes hold exactly the report's item
    // names, however laid out.
    QStringList sortedBoxes = boxes, sortedItems = CashBookItem::All();
    sortedBoxes.sort();
    sortedItems.sort();
    QCOMPARE(sortedBoxes, sortedItems);
    // Box order differs from column order: 运费结算 is the seventh box but column 12.
    QCOMPARE(boxes.mid(0, 8), (QStringList{"收取货物", "货物装车", "确认返款", "发代收款", "提代收款", "托运单修改", "运费结算", "代收款结算"}));
    QCOMPARE(boxes.mid(8), (QStringList{"到货签收", "客户提货", "送货上门", "货物转出", "返代收款", "送货单结算", "装车单结算", "转出单结算"}));
}

QTEST_MAIN(TestRptOps)
#include "tst_rptops.moc"
