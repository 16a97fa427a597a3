// The query screens on the million-waybill database: for each action the
// work the program does (its own query functions with their bound values,
// the list's count and footer, the first screen of rows) beside the best
// plain query for the same visible result, measured in the same run.
//
//   bench_queries [database=/work/benchdb/dhdb.dat] [name filter]
//
// The database is copied into a temporary folder first and gains there the
// upgrade steps it lacks (the substring index, the daily cash-book summary),
// as the first start of the program does.
#include "freight/queries/FindtydOps.h"
#include "freight/queries/HwstatusOps.h"
#include "freight/queries/HzzcdOps.h"
#include "freight/queries/NoovertydOps.h"
#include "freight/queries/RptdayOps.h"
#include "freight/queries/RptmonthOps.h"
#include "freight/shell/Globe.h"
#include "freight/shell/SchemaUpgrade.h"
#include "platform/db/Db.h"
#include "platform/ui/ListGrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Nanoseconds divided by 1e6 give milliseconds with a fraction.
double ms(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

// A list as a screen shows it: opened (count and footer), the first screen
// of cells read.
int openGrid(db::Connection &c, std::vector<ui::GridColumn> cols, const ui::GridQuery &q, int screen = 30)
{
    // A fresh grid each call, so every measured open starts with no rows loaded.
    ui::ListGrid g;
    g.setColumns(std::move(cols));
    g.open(c, q);
    // Reading the cell and footer texts makes the grid format the first screen and the footer.
    // min() limits the loop when the query returns fewer rows than a screen.
    int n = 0;
    for (int r = 0; r < std::min(screen, g.rowCount()); ++r)
        for (int col = 0; col < g.columnCount(); ++col)
            n += g.cellText(r, col).size();
    for (int col = 0; col < g.columnCount(); ++col)
        n += g.footerCellText(col).size();
    // Returns the row count plus the characters read. Callers ignore it; it only makes the reads
    // produce a value.
    return g.rowCount() + n;
}

// Reads every row of a plain query.
int raw(db::Connection &c, const QString &sql, const std::vector<std::pair<QString, QString>> &binds = {})
{
    // Every value is bound as a string. recordCount makes the query read all its rows, so the time
    // covers the whole result.
    db::Query q(c, sql);
    for (const auto &b : binds)
        q.bind(b.first, b.second);
    q.open();
    return q.recordCount();
}

// One measured screen action: program runs the program's own query functions and grid, and best
// runs plain SQL for the same visible result.
struct Action {
    QString name;
    bool passOver;   // the result needs a pass over most rows: 1.2x of the best counts
    std::function<void()> program, best;
};

// Takes its argument by value, so sorting leaves the caller's samples in run order. With five
// samples it returns index 2; it needs at least one sample.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// For a date on the 17th, monthStart gives the 1st of the same month at 00:00:00 and dayEnd the
// 17th at 23:59:59, the bounds bound as :a and :b.
QString monthStart(const QDate &d) { return d.toString(QStringLiteral("yyyy-MM-01 00:00:00")); }
QString dayEnd(const QDate &d) { return d.toString(QStringLiteral("yyyy-MM-dd 23:59:59")); }

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString source = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/work/benchdb/dhdb.dat");
    // When given, only actions whose name contains this text are run.
    const QString filter = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    if (!QFile::exists(source)) {
        std::fprintf(stderr, "no database %s\n", qPrintable(source));
        return 1;
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("dhdb.dat"));
    QElapsedTimer t;
    t.start();
    // QFile::copy carries the source permissions over, so owner write is set before opening the
    // copy.
    QFile::copy(source, path);
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    db::Connection c;
    c.open(path);
    // The steps this copy lacks, as the program's first start runs them.
    const int ran = schema::RunUpgrade(c, schema::UpgradeSteps());
    if (ran > 0)
        std::printf("upgraded the copy by %d steps: %.1f s\n", ran, ms(t) / 1000);
    {
        // The local branch name is read from the only localnet=1 row; the stock list and its plain
        // query both bind it.
        db::Query q(c, QStringLiteral("select netname from t_netinfo where localnet=1"));
        q.open();
        LocalNetName = q.str(QStringLiteral("netname"));
    }
    // One statement reads both row counts and the newest receive time.
    db::Query cnt(c, QStringLiteral("select (select count(*) from t_tyd) as w, (select count(*) from t_paymentdetail) as p, "
                                    "(select max(getdatetime) from t_tyd) as last"));
    cnt.open();
    // "This month" and "today" of the data: the month of the newest waybill.
    const QDate today = QDate::fromString(cnt.str(QStringLiteral("last")).left(10), QStringLiteral("yyyy-MM-dd"));
    const QDate first(today.year(), today.month(), 1);
    std::printf("database: %s waybills, %s cash-book rows, today = %s\n", qPrintable(cnt.str(QStringLiteral("w"))),
                qPrintable(cnt.str(QStringLiteral("p"))), qPrintable(today.toString(Qt::ISODate)));

    // A phone and a waybill number of the data.
    db::Query sample(c, QStringLiteral("select tydh, vipmobile from t_tyd where id=(select max(id)/2 from t_tyd)"));
    sample.open();
    const QString tydh = sample.str(QStringLiteral("tydh"));
    const QString phone = sample.str(QStringLiteral("vipmobile"));
    // Only the first four characters of the phone are used, so the fuzzy text matches many rows.
    const QString fuzzy = phone.left(4);

    // The three filters share one window, from the 1st of the data's month to its newest day.
    queries::WaybillSearchFilter search;
    search.receivedWindow = true;
    search.receivedFrom = first;
    search.receivedTo = today;
    queries::WaybillQueryFilter open;
    open.from = first;
    open.to = today;
    LoadingSummaryFilter summary;
    summary.from = first;
    summary.to = today;

    // These aggregates stand in for the list's count and footer in the plain queries.
    const QString all = QStringLiteral("count(*), sum(dshk), sum(sxf), sum(sendyf), sum(recyf), sum(smbz), sum(bzf), sum(zzfy), sum(hwnum)");
    const QString month = QStringLiteral("getdatetime>=:a and getdatetime<=:b");
    const std::vector<std::pair<QString, QString>> window{{QStringLiteral("a"), monthStart(today)}, {QStringLiteral("b"), dayEnd(today)}};

    std::vector<Action> actions;
    // The lambdas capture locals by reference; those locals outlive the measuring loop at the end
    // of main.
    actions.push_back({QStringLiteral("综合查询 opens (this month)"), false,
                       [&] {
                           queries::TransferDestinations(c);
                           openGrid(c, queries::WaybillSearchColumns(), queries::WaybillSearchQuery(search));
                       },
                       [&] {
                           // Plain counterpart: one aggregate pass for count and footer, then the
                           // first 30 rows in list order.
                           raw(c, QStringLiteral("select ") + all + QStringLiteral(" from t_tyd where ifdel=0 and ") + month, window);
                           raw(c, QStringLiteral("select * from t_tyd where ifdel=0 and ") + month
                                      + QStringLiteral(" order by sendnet, recnet, getdatetime limit 30"), window);
                       }});
    actions.push_back({QStringLiteral("综合查询 one keystroke of a fuzzy text"), false,
                       [&] {
                           queries::WaybillSearchFilter f = search;
                           f.fuzzy = fuzzy;
                           openGrid(c, queries::WaybillSearchColumns(), queries::WaybillSearchQuery(f));
                       },
                       [&] {
                           auto b = window;
                           // :p wraps the fuzzy text in % on both sides, so it matches the text
                           // anywhere in each column.
                           b.push_back({QStringLiteral("p"), QStringLiteral("%") + fuzzy + QStringLiteral("%")});
                           const QString cond = QStringLiteral(" from t_tyd where ifdel=0 and ") + month
                                                + QStringLiteral(" and (tydh like :p or huono like :p or vipmobile like :p or vipname like :p"
                                                                 " or recname like :p or recmobile like :p or hwname like :p or hwbz like :p"
                                                                 " or hwcontent like :p)");
                           raw(c, QStringLiteral("select ") + all + cond, b);
                           raw(c, QStringLiteral("select *") + cond + QStringLiteral(" order by sendnet, recnet, getdatetime limit 30"), b);
                       }});
    // Opens the status search, takes the id of its first row (0 when it finds nothing), then opens
    // the history and cash-book lists for that id.
    auto goodsStatus = [&](const QString &text) {
        ui::ListGrid g;
        g.setColumns(queries::StatusWaybillColumns());
        g.open(c, queries::GoodsStatusSearchQuery(text));
        const qint64 id = g.rowCount() > 0 ? g.value(0, QStringLiteral("id")).toLongLong() : 0;
        openGrid(c, queries::HistoryColumns(), queries::HistoryQuery(id));
        openGrid(c, queries::CashBookColumns(), queries::CashBookQuery(id));
    };
    // The full-text MATCH on the quoted text narrows the rows by rowid, and the LIKE tests keep
    // only rows whose four columns contain the text as a substring.
    auto goodsStatusBest = [&](const QString &text) {
        raw(c, QStringLiteral("select * from t_tyd where id in (select rowid from t_tyd_find where t_tyd_find match :m) and "
                              "(tydh like :p or huono like :p or vipmobile like :p or recmobile like :p)"),
            {{QStringLiteral("m"), u'"' + text + u'"'}, {QStringLiteral("p"), QStringLiteral("%") + text + QStringLiteral("%")}});
    };
    actions.push_back({QStringLiteral("货物状态查询 a waybill number typed"), false, [&] { goodsStatus(tydh); },
                       [&] { goodsStatusBest(tydh); }});
    actions.push_back({QStringLiteral("货物状态查询 a phone number typed"), false, [&] { goodsStatus(phone); },
                       [&] { goodsStatusBest(phone); }});
    // Same window as the month search, restricted to ifjs=0 rows.
    const QString unfinished = QStringLiteral(" from t_tyd where ifdel=0 and ifjs=0 and ") + month;
    actions.push_back({QStringLiteral("未结束托运单 opens"), false,
                       [&] {
                           queries::WaybillSendBranches(c);
                           queries::WaybillReceiveBranches(c);
                           openGrid(c, queries::UnfinishedWaybillColumns(), queries::UnfinishedWaybillQuery(open));
                       },
                       [&] {
                           raw(c, QStringLiteral("select ") + all + unfinished, window);
                           raw(c, QStringLiteral("select *") + unfinished + QStringLiteral(" order by sendnet, recnet, getdatetime limit 30"), window);
                       }});
    actions.push_back({QStringLiteral("未结束托运单 one keystroke"), false,
                       [&] {
                           queries::WaybillQueryFilter f = open;
                           f.text = fuzzy;
                           openGrid(c, queries::UnfinishedWaybillColumns(), queries::UnfinishedWaybillQuery(f));
                       },
                       [&] {
                           auto b = window;
                           b.push_back({QStringLiteral("p"), QStringLiteral("%") + fuzzy + QStringLiteral("%")});
                           const QString cond = unfinished + QStringLiteral(" and (tydh like :p or huono like :p or vipname like :p or recname like :p"
                                                                            " or vipmobile like :p or recmobile like :p)");
                           raw(c, QStringLiteral("select ") + all + cond, b);
                           raw(c, QStringLiteral("select *") + cond + QStringLiteral(" order by sendnet, recnet, getdatetime limit 30"), b);
                       }});
    actions.push_back({QStringLiteral("货物库存 opens"), false,
                       [&] {
                           queries::WaybillSendBranches(c);
                           queries::WaybillReceiveBranches(c);
                           openGrid(c, queries::StockWaybillColumns(), queries::StockWaybillQuery(open, LocalNetName));
                       },
                       [&] {
                           auto b = window;
                           b.push_back({QStringLiteral("l"), LocalNetName});
                           // Rows of the local branch count while hwstatus is below 6, or below 80
                           // when bit 4 of hwclass is set; rows from other branches count only at
                           // hwstatus 6.
                           const QString cond = QStringLiteral(" from t_tyd where ifdel=0 and ") + month
                                                + QStringLiteral(" and ((sendnet=:l and (hwstatus<6 or (hwclass&4 and hwstatus<80)))"
                                                                 " or (sendnet<>:l and hwstatus=6))");
                           raw(c, QStringLiteral("select ") + all + cond, b);
                           raw(c, QStringLiteral("select *") + cond + QStringLiteral(" order by sendnet, recnet, getdatetime limit 30"), b);
                       }});
    // One column per summary field, headed by the field name, each with a sum footer.
    std::vector<ui::GridColumn> summaryCols;
    for (const QString &f : LoadingSummaryFields())
        summaryCols.push_back(ui::GridColumn(f, f).sumFooter());
    // The indexed by clause forces the optime index on t_zcd, and SQLite keeps cross join tables
    // in the written order. An empty number makes :n equal to %%, which matches any number that is
    // not null.
    auto summaryBest = [&](const QString &number) {
        std::vector<std::pair<QString, QString>> b{{QStringLiteral("a"), monthStart(today)}, {QStringLiteral("b"), dayEnd(today)},
                                                   {QStringLiteral("n"), QStringLiteral("%") + number + QStringLiteral("%")}};
        raw(c, QStringLiteral("select z.id, count(*), sum(a.sendyf), sum(a.recyf), sum(a.dshk), sum(a.bzf), sum(a.zzfy), sum(a.sendfy) "
                              "from t_zcd z indexed by ix_zcd_optime cross join t_zcdmx m on m.zcdid=z.id cross join t_tyd a on a.id=m.tydid "
                              "where a.ifdel=0 and z.optime>=:a and z.optime<=:b and z.zcdh like :n group by z.id"),
            b);
    };
    actions.push_back({QStringLiteral("装车单汇总 opens"), false,
                       [&] { openGrid(c, summaryCols, LoadingSummaryQuery(summary)); }, [&] { summaryBest(QString()); }});
    actions.push_back({QStringLiteral("装车单汇总 a number typed"), false,
                       [&] {
                           LoadingSummaryFilter f = summary;
                           f.number = QStringLiteral("00");
                           openGrid(c, summaryCols, LoadingSummaryQuery(f));
                       },
                       [&] { summaryBest(QStringLiteral("00")); }});
    // The plain query groups today's cash-book rows with a positive payje by fyname and sums payje
    // times outgoings.
    actions.push_back({QStringLiteral("营业日报 opens (today)"), false,
                       [&] { reports::DailyTotals(c, today, {}); },
                       [&] {
                           raw(c, QStringLiteral("select fyname, sum(payje*outgoings) from t_paymentdetail where payje>0 and optime>=:a and "
                                                 "optime<=:b group by fyname"),
                               {{QStringLiteral("a"), today.toString(QStringLiteral("yyyy-MM-dd 00:00:00"))}, {QStringLiteral("b"), dayEnd(today)}});
                       }});
    // Adds one conditional sum per cash-book item, so a single pass gives one column for each
    // item. Item names are placed in the SQL text, not bound.
    const QString sums = [] {
        QString s;
        for (const QString &item : CashBookItem::All())
            s += QStringLiteral(", sum(iif(fyname='%1',payje*outgoings,0))").arg(item);
        return s;
    }();
    actions.push_back({QStringLiteral("营业月报 opens (this month)"), false,
                       [&] {
                           reports::ReportYears(c);
                           reports::MonthlyRows(c, today.year(), today.month(), {});
                       },
                       [&] {
                           // In yyyy-MM-dd text, characters 9 and 10 are the day, so each day of
                           // the month forms one group; the yearly query takes characters 6 and 7,
                           // the month.
                           raw(c, QStringLiteral("select substr(optime,9,2)") + sums
                                      + QStringLiteral(" from t_paymentdetail where payje>0 and optime>=:a and optime<=:b group by 1"),
                               window);
                       }});
    actions.push_back({QStringLiteral("营业年报 opens (this year)"), false,
                       [&] {
                           reports::ReportYears(c);
                           reports::YearlyRows(c, today.year(), {});
                       },
                       [&] {
                           raw(c, QStringLiteral("select substr(optime,6,2)") + sums
                                      + QStringLiteral(" from t_paymentdetail where payje>0 and optime>=:a and optime<=:b group by 1"),
                               {{QStringLiteral("a"), QStringLiteral("%1-01-01 00:00:00").arg(today.year())},
                                {QStringLiteral("b"), QStringLiteral("%1-12-31 23:59:59").arg(today.year())}});
                       }});

    // The columns are the program's median, the plain query's median, their ratio and the verdict.
    std::printf("\n%-40s %12s %12s %8s  %s\n", "action", "program ms", "best ms", "ratio", "bound");
    bool allOk = true;
    for (const Action &a : actions) {
        if (!filter.isEmpty() && !a.name.contains(filter))
            continue;
        a.program();   // warm the cache as an operator's second look would
        // The plain query is warmed too, so both sides are measured with the cache already filled.
        a.best();
        std::vector<double> p, b;
        // Five rounds alternate program and best, so any drift in cache or disk affects both sides
        // alike.
        for (int i = 0; i < 5; ++i) {
            QElapsedTimer x;
            x.start();
            a.program();
            p.push_back(ms(x));
            x.restart();
            a.best();
            b.push_back(ms(x));
        }
        const double pm = median(p), bm = median(b);
        // An action passes when the program's median is under 100 ms, or else within 1.2 times the
        // best median. For example, 150 ms against a best of 130 ms passes (limit 156), while 150
        // ms against 120 ms is over (limit 144).
        const bool ok = pm < 100.0 || pm <= 1.2 * bm;
        allOk = allOk && ok;
        // A best median of 0 prints ratio 0 instead of dividing by zero.
        std::printf("%-40s %12.1f %12.1f %8.2f  %s\n", qPrintable(a.name), pm, bm, bm > 0 ? pm / bm : 0.0, ok ? "ok" : "OVER");
    }
    // Exit code 2 means at least one action ran over; 1 is used only for a missing database.
    return allOk ? 0 : 2;
}
