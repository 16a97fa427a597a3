// The query screens: 综合查询, 货物状态查询, 未结束托运单, 货物库存,
// 装车单汇总 and the daily, monthly and yearly reports. "This month" and
// "today" are those of the data: the month of the newest waybill.
#include "bench/million/Bench.h"

#include "freight/queries/FindtydOps.h"
#include "freight/queries/HwstatusOps.h"
#include "freight/queries/HzzcdOps.h"
#include "freight/queries/NoovertydOps.h"
#include "freight/queries/RptdayOps.h"
#include "freight/queries/RptmonthOps.h"
#include "freight/common/Globe.h"

#include <QDate>
#include <cstdio>

using namespace common;

using namespace queries;

namespace {

using P = std::vector<std::pair<QString, QVariant>>;

// Text timestamps in the form the waybill and payment tables compare against. monthStart writes a
// literal 01 as the day, so any date in a month gives that month's first day at midnight.
QString monthStart(const QDate &d) { return d.toString(QStringLiteral("yyyy-MM-01 00:00:00")); }
// The end of day d as text. Comparing with <= against it keeps every time on d inside a window.
QString dayEnd(const QDate &d) { return d.toString(QStringLiteral("yyyy-MM-dd 23:59:59")); }
QString dayStart(const QDate &d) { return d.toString(QStringLiteral("yyyy-MM-dd 00:00:00")); }

// The dates, sample texts and filters every query action uses, read once
// from the database.
struct Sample {
    // The date of the newest getdatetime in the data, not the machine's date.
    QDate today;
    // tydh and phone come from one row of the data. fuzzy is the first four characters of that
    // phone, standing for a text the operator is still typing.
    QString tydh, phone, fuzzy;
    queries::WaybillSearchFilter search;
    queries::WaybillQueryFilter open;
    LoadingSummaryFilter summary;
    P window;   // :a .. :b, this month
};

// Reads the database on the first call only, whichever action makes it, and uses that call's
// connection. Every later call returns the cached sample unchanged, so all actions see the same
// dates and texts across all of their runs.
const Sample &sample(db::Connection &c)
{
    static Sample s;
    static bool loaded = false;
    if (loaded)
        return s;
    // left(10) keeps the "yyyy-MM-dd" part of the newest timestamp before it is parsed as a date.
    s.today = QDate::fromString(
        bench::rawValue(c, QStringLiteral("select max(getdatetime) from t_tyd")).toString().left(10), QStringLiteral("yyyy-MM-dd"));
    // The first day of the data's month. It is the lower end of all three filters below.
    const QDate first(s.today.year(), s.today.month(), 1);
    // A phone and a waybill number of the data.
    db::Query q(c, QStringLiteral("select tydh, vipmobile from t_tyd where id=(select max(id)/2 from t_tyd)"));
    q.open();
    s.tydh = q.str(QStringLiteral("tydh"));
    s.phone = q.str(QStringLiteral("vipmobile"));
    // A phone of eleven digits gives a four-digit fuzzy text.
    s.fuzzy = s.phone.left(4);
    // Only the search filter has a tick for its date window. It is set here so that the default
    // search covers this month.
    s.search.receivedWindow = true;
    s.search.receivedFrom = first;
    s.search.receivedTo = s.today;
    s.open.from = first;
    s.open.to = s.today;
    s.summary.from = first;
    s.summary.to = s.today;
    // Binds :a and :b for the month condition that the best runs use. It covers the same days as
    // the three filters.
    s.window = {{QStringLiteral("a"), monthStart(s.today)}, {QStringLiteral("b"), dayEnd(s.today)}};
    // Printed once, so each run shows the day and the texts it measured with.
    std::printf("queries: today = %s, waybill %s, phone %s\n", qPrintable(s.today.toString(Qt::ISODate)), qPrintable(s.tydh),
                qPrintable(s.phone));
    loaded = true;
    return s;
}

// The count and the footer sums that the waybill screens' best runs select, before their from
// clause.
const QString all = QStringLiteral("count(*), sum(dshk), sum(sxf), sum(sendyf), sum(recyf), sum(smbz), sum(bzf), sum(zzfy), sum(hwnum)");
// Uses :a and :b. The one-year action binds a whole year to them, so this condition is not limited
// to a month.
const QString month = QStringLiteral("getdatetime>=:a and getdatetime<=:b");
// The first screen in the best runs: 30 rows in sending branch, receiving branch and time order.
const QString firstScreen = QStringLiteral(" order by sendnet, recnet, getdatetime limit 30");
// Starts with " from", so a select list can be placed in front of it. It adds ifjs=0 to the
// undeleted, in-window waybills.
const QString unfinished = QStringLiteral(" from t_tyd where ifdel=0 and ifjs=0 and ") + month;

// Follows what the status screen does: the matches are opened, the first row is taken, and its
// history and cash book are shown.
void goodsStatus(db::Connection &c, const QString &text)
{
    ui::ListGrid g;
    g.setColumns(queries::StatusWaybillColumns());
    g.open(c, queries::GoodsStatusSearchQuery(text));
    // When nothing matches, id 0 is used and both lists are still opened, so the timed work stays
    // the same shape.
    const qint64 id = g.rowCount() > 0 ? g.value(0, QStringLiteral("id")).toLongLong() : 0;
    bench::openGrid(c, queries::HistoryColumns(), queries::HistoryQuery(id));
    bench::openGrid(c, queries::CashBookColumns(), queries::CashBookQuery(id));
}

// The full-text table narrows the candidates with the whole text as a quoted phrase. The like
// tests then keep rows where the text is a substring of one of the four columns.
void goodsStatusBest(db::Connection &c, const QString &text)
{
    bench::rawRows(c, QStringLiteral("select * from t_tyd where id in (select rowid from t_tyd_find where t_tyd_find match :m) and "
                                     "(tydh like :p or huono like :p or vipmobile like :p or recmobile like :p)"),
                   P{{QStringLiteral("m"), QString(u'"' + text + u'"')}, {QStringLiteral("p"), QString(u'%' + text + u'%')}});
}

// One column per LoadingSummaryFields entry. Each field name serves as both the column and its
// caption, and each column's footer is a sum.
std::vector<ui::GridColumn> summaryColumns()
{
    std::vector<ui::GridColumn> cols;
    for (const QString &f : LoadingSummaryFields())
        cols.push_back(ui::GridColumn(f, f).sumFooter());
    return cols;
}

// indexed by makes SQLite use ix_zcd_optime for the date range. The cross joins fix the join order
// so that loading lists lead, then their detail rows, then the waybills. An empty number gives the
// pattern %%, which matches every zcdh that is not NULL.
void summaryBest(db::Connection &c, const QString &number)
{
    const Sample &s = sample(c);
    bench::rawRows(c, QStringLiteral("select z.id, count(*), sum(a.sendyf), sum(a.recyf), sum(a.dshk), sum(a.bzf), sum(a.zzfy), sum(a.sendfy) "
                                     "from t_zcd z indexed by ix_zcd_optime cross join t_zcdmx m on m.zcdid=z.id cross join t_tyd a on a.id=m.tydid "
                                     "where a.ifdel=0 and z.optime>=:a and z.optime<=:b and z.zcdh like :n group by z.id"),
                   P{{QStringLiteral("a"), monthStart(s.today)}, {QStringLiteral("b"), dayEnd(s.today)},
                     {QStringLiteral("n"), QString(u'%' + number + u'%')}});
}

// The report's columns: one sum per cash-book item.
QString itemSums()
{
    // One conditional sum per CashBookItem::All entry, with the item's text placed inside the SQL
    // literal. Three items, for example, add three columns after the grouping column.
    QString s;
    for (const QString &item : CashBookItem::All())
        s += QStringLiteral(", sum(iif(fyname='%1',payje*outgoings,0))").arg(item);
    return s;
}

} // namespace

// Every query action calls sample() first, so the first timed run also pays for loading it.
BENCH_ACTIONS(queryActions)
{
    bench::add({QStringLiteral("综合查询 opens (this month)"), bench::Bound::Fast, {},
                [](bench::Context &c) {
                    queries::TransferDestinations(c.conn);
                    bench::openGrid(c.conn, queries::WaybillSearchColumns(), queries::WaybillSearchQuery(sample(c.conn).search));
                },
                [](bench::Context &c) {
                    const P &w = sample(c.conn).window;
                    bench::rawRows(c.conn, QStringLiteral("select ") + all + QStringLiteral(" from t_tyd where ifdel=0 and ") + month, w);
                    bench::rawRows(c.conn, QStringLiteral("select * from t_tyd where ifdel=0 and ") + month + firstScreen, w);
                }});
    // The longest lists of the screen: a whole year, and every waybill (the
    // date window unticked). The best is what the operator sees: the count
    // and the footer sums, and the first screen.
    for (const bool wholeYear : {true, false}) {
        // Copies the sample search each time it is called. In the every-waybill case the tick is
        // cleared, so the start date it sets is not used as a window.
        auto filter = [wholeYear](db::Connection &c) {
            queries::WaybillSearchFilter f = sample(c).search;
            f.receivedWindow = wholeYear;
            // One year back plus a day. A today on the 10th gives the 11th of the same month in
            // the previous year, so the window holds exactly a year of days.
            f.receivedFrom = sample(c).today.addYears(-1).addDays(1);
            return f;
        };
        // No parameters in the every-waybill case. This matches cond, which then has no :a or :b
        // to bind.
        auto window = [wholeYear](db::Connection &c) {
            return wholeYear ? P{{QStringLiteral("a"), dayStart(sample(c).today.addYears(-1).addDays(1))},
                                 {QStringLiteral("b"), dayEnd(sample(c).today)}}
                             : P{};
        };
        // In the year case the month condition is reused with the year window bound to :a and :b.
        const QString cond = wholeYear ? QStringLiteral(" from t_tyd where ifdel=0 and ") + month
                                       : QStringLiteral(" from t_tyd where ifdel=0");
        // Bound::PassOver, because the count and the footer sums need a pass over most rows of a
        // year or of the whole table.
        bench::add({wholeYear ? QStringLiteral("综合查询 opens (a year)") : QStringLiteral("综合查询 opens (every waybill)"),
                    bench::Bound::PassOver, {},
                    [filter](bench::Context &c) {
                        queries::TransferDestinations(c.conn);
                        bench::openGrid(c.conn, queries::WaybillSearchColumns(), queries::WaybillSearchQuery(filter(c.conn)));
                    },
                    [window, cond](bench::Context &c) {
                        const P w = window(c.conn);
                        bench::rawRows(c.conn, QStringLiteral("select ") + all + cond, w);
                        bench::rawRows(c.conn, QStringLiteral("select *") + cond + firstScreen, w);
                    }});
    }
    // One keystroke of the fuzzy text inside the sample's month window.
    bench::add({QStringLiteral("综合查询 one keystroke of a fuzzy text"), bench::Bound::Fast, {},
                [](bench::Context &c) {
                    queries::WaybillSearchFilter f = sample(c.conn).search;
                    f.fuzzy = sample(c.conn).fuzzy;
                    bench::openGrid(c.conn, queries::WaybillSearchColumns(), queries::WaybillSearchQuery(f));
                },
                [](bench::Context &c) {
                    P b = sample(c.conn).window;
                    b.push_back({QStringLiteral("p"), QString(u'%' + sample(c.conn).fuzzy + u'%')});
                    // The best run tests the fuzzy text against nine columns with one :p, each
                    // column as a substring.
                    const QString cond = QStringLiteral(" from t_tyd where ifdel=0 and ") + month
                                         + QStringLiteral(" and (tydh like :p or huono like :p or vipmobile like :p or vipname like :p"
                                                          " or recname like :p or recmobile like :p or hwname like :p or hwbz like :p"
                                                          " or hwcontent like :p)");
                    bench::rawRows(c.conn, QStringLiteral("select ") + all + cond, b);
                    bench::rawRows(c.conn, QStringLiteral("select *") + cond + firstScreen, b);
                }});
    // The waybill number and the phone below go through the same pair of functions, so only the
    // typed text differs between the two actions.
    bench::add({QStringLiteral("货物状态查询 a waybill number typed"), bench::Bound::Fast, {},
                [](bench::Context &c) { goodsStatus(c.conn, sample(c.conn).tydh); },
                [](bench::Context &c) { goodsStatusBest(c.conn, sample(c.conn).tydh); }});
    bench::add({QStringLiteral("货物状态查询 a phone number typed"), bench::Bound::Fast, {},
                [](bench::Context &c) { goodsStatus(c.conn, sample(c.conn).phone); },
                [](bench::Context &c) { goodsStatusBest(c.conn, sample(c.conn).phone); }});
    // Both branch lists are loaded in the timed run. The best run has no counterpart for them.
    bench::add({QStringLiteral("未结束托运单 opens"), bench::Bound::Fast, {},
                [](bench::Context &c) {
                    queries::WaybillSendBranches(c.conn);
                    queries::WaybillReceiveBranches(c.conn);
                    bench::openGrid(c.conn, queries::UnfinishedWaybillColumns(), queries::UnfinishedWaybillQuery(sample(c.conn).open));
                },
                [](bench::Context &c) {
                    const P &w = sample(c.conn).window;
                    bench::rawRows(c.conn, QStringLiteral("select ") + all + unfinished, w);
                    bench::rawRows(c.conn, QStringLiteral("select *") + unfinished + firstScreen, w);
                }});
    bench::add({QStringLiteral("未结束托运单 one keystroke"), bench::Bound::Fast, {},
                [](bench::Context &c) {
                    queries::WaybillQueryFilter f = sample(c.conn).open;
                    // The filter's text is set to the four-character fuzzy text.
                    f.text = sample(c.conn).fuzzy;
                    bench::openGrid(c.conn, queries::UnfinishedWaybillColumns(), queries::UnfinishedWaybillQuery(f));
                },
                [](bench::Context &c) {
                    P b = sample(c.conn).window;
                    b.push_back({QStringLiteral("p"), QString(u'%' + sample(c.conn).fuzzy + u'%')});
                    // The same unfinished condition as when the screen opens, with six of the
                    // columns tested for the substring.
                    const QString cond = unfinished + QStringLiteral(" and (tydh like :p or huono like :p or vipname like :p or recname like :p"
                                                                     " or vipmobile like :p or recmobile like :p)");
                    bench::rawRows(c.conn, QStringLiteral("select ") + all + cond, b);
                    bench::rawRows(c.conn, QStringLiteral("select *") + cond + firstScreen, b);
                }});
    bench::add({QStringLiteral("货物库存 opens"), bench::Bound::Fast, {},
                [](bench::Context &c) {
                    queries::WaybillSendBranches(c.conn);
                    queries::WaybillReceiveBranches(c.conn);
                    // The program is passed the local branch name. The best run binds the same
                    // name as :l, so both sides decide local and other-branch stock the same way.
                    bench::openGrid(c.conn, queries::StockWaybillColumns(), queries::StockWaybillQuery(sample(c.conn).open, LocalNetName));
                },
                [](bench::Context &c) {
                    P b = sample(c.conn).window;
                    b.push_back({QStringLiteral("l"), LocalNetName});
                    const QString cond = QStringLiteral(" from t_tyd where ifdel=0 and ") + month
                                         + QStringLiteral(" and ((sendnet=:l and (hwstatus<6 or (hwclass&4 and hwstatus<80)))"
                                                          " or (sendnet<>:l and hwstatus=6))");
                    bench::rawRows(c.conn, QStringLiteral("select ") + all + cond, b);
                    bench::rawRows(c.conn, QStringLiteral("select *") + cond + firstScreen, b);
                }});
    // An empty number, so the best run's pattern is %% and covers every loading list of the month.
    bench::add({QStringLiteral("装车单汇总 opens"), bench::Bound::Fast, {},
                [](bench::Context &c) { bench::openGrid(c.conn, summaryColumns(), LoadingSummaryQuery(sample(c.conn).summary)); },
                [](bench::Context &c) { summaryBest(c.conn, QString()); }});
    bench::add({QStringLiteral("装车单汇总 a number typed"), bench::Bound::Fast, {},
                [](bench::Context &c) {
                    LoadingSummaryFilter f = sample(c.conn).summary;
                    // A short number that many loading-list numbers contain, so the typed-number
                    // case still returns many rows.
                    f.number = QStringLiteral("00");
                    bench::openGrid(c.conn, summaryColumns(), LoadingSummaryQuery(f));
                },
                [](bench::Context &c) { summaryBest(c.conn, QStringLiteral("00")); }});
    bench::add({QStringLiteral("营业日报 opens (today)"), bench::Bound::Fast, {},
                [](bench::Context &c) { queries::DailyTotals(c.conn, sample(c.conn).today, {}); },
                [](bench::Context &c) {
                    const QDate today = sample(c.conn).today;
                    // The start string is built inline but has the same form as dayStart. Only
                    // payments with payje>0 from the data's today are grouped per item.
                    bench::rawRows(c.conn, QStringLiteral("select fyname, sum(payje*outgoings) from t_paymentdetail where payje>0 and "
                                                          "optime>=:a and optime<=:b group by fyname"),
                                   P{{QStringLiteral("a"), today.toString(QStringLiteral("yyyy-MM-dd 00:00:00"))},
                                     {QStringLiteral("b"), dayEnd(today)}});
                }});
    bench::add({QStringLiteral("营业月报 opens (this month)"), bench::Bound::Fast, {},
                [](bench::Context &c) {
                    const QDate today = sample(c.conn).today;
                    queries::ReportYears(c.conn);
                    queries::MonthlyRows(c.conn, today.year(), today.month(), {});
                },
                [](bench::Context &c) {
                    // substr(optime,9,2) is the day of the month, which gives one row per day.
                    // Each row holds a sum for each cash-book item over the sample's month window.
                    bench::rawRows(c.conn, QStringLiteral("select substr(optime,9,2)") + itemSums()
                                               + QStringLiteral(" from t_paymentdetail where payje>0 and optime>=:a and optime<=:b group by 1"),
                                   sample(c.conn).window);
                }});
    bench::add({QStringLiteral("营业年报 opens (this year)"), bench::Bound::Fast, {},
                [](bench::Context &c) {
                    const QDate today = sample(c.conn).today;
                    queries::ReportYears(c.conn);
                    queries::YearlyRows(c.conn, today.year(), {});
                },
                [](bench::Context &c) {
                    const int y = sample(c.conn).today.year();
                    // substr(optime,6,2) is the month, which gives one row per month of the data's
                    // year, from its first day at 00:00:00 to its last at 23:59:59.
                    bench::rawRows(c.conn, QStringLiteral("select substr(optime,6,2)") + itemSums()
                                               + QStringLiteral(" from t_paymentdetail where payje>0 and optime>=:a and optime<=:b group by 1"),
                                   P{{QStringLiteral("a"), QStringLiteral("%1-01-01 00:00:00").arg(y)},
                                     {QStringLiteral("b"), QStringLiteral("%1-12-31 23:59:59").arg(y)}});
                }});
}
