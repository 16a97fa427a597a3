// Loading lists: the loading-list query and the vehicle trip statistics.
#include "bench/million/Bench.h"

#include "freight/queries/HzcctjOps.h"
#include "freight/queries/ZcdcxOps.h"
#include "freight/settlement/VipjsOps.h"
#include "freight/common/Globe.h"

#include <QDate>

using namespace common;

using namespace settlement;

using namespace queries;

namespace {

using P = std::vector<std::pair<QString, QVariant>>;

// The loading-list columns. The first column has a text footer, zcwd counts rows, the piece and
// ticket columns are summed, and the two freight columns are formatted as money and summed in the
// footer.
std::vector<ui::GridColumn> listColumns()
{
    const QString money = QStringLiteral("0.00");
    return {
        ui::GridColumn(QStringLiteral("zcdh"), QStringLiteral("装车单号"), 120).textFooter(QStringLiteral("合计")),
        ui::GridColumn(QStringLiteral("zcwd"), QStringLiteral("装车网点"), 80).countFooter(),
        ui::GridColumn(QStringLiteral("dhwd"), QStringLiteral("到货网点"), 80),
        ui::GridColumn(QStringLiteral("vin"), QStringLiteral("车牌号"), 80),
        ui::GridColumn(QStringLiteral("totelnum"), QStringLiteral("货物件数"), 64).sumFooter(),
        ui::GridColumn(QStringLiteral("totelhs"), QStringLiteral("总票数"), 56).sumFooter(),
        ui::GridColumn(QStringLiteral("zcfff"), QStringLiteral("装车方付运费"), 90).withFormat(money).sumFooter(money),
        ui::GridColumn(QStringLiteral("recff"), QStringLiteral("卸车方付运费"), 90).withFormat(money).sumFooter(money),
        ui::GridColumn(QStringLiteral("optime"), QStringLiteral("装车时间"), 110).withFormat(QStringLiteral("yyyy年mm月dd日")),
    };
}

} // namespace

// Registered at static initialisation, like the other actions files.
BENCH_ACTIONS(loadingListActions)
{
    // 装车单查询 opens: both branch lists, this month's loading lists.
    bench::add({QStringLiteral("装车单查询 opens"), bench::Bound::Fast, {},
                [](bench::Context &c) {
                    // Both branch lists are loaded inside the timed program run. The best run
                    // matches them with the two t_netinfo reads below.
                    LoadingDestinations(c.conn);
                    LoadingBranches(c.conn);
                    LoadingQueryFilter f;
                    // The window runs from the first day of the machine's current month to today.
                    // The rows counted therefore depend on the day the benchmark runs, not on the
                    // newest data. On the 15th, for example, the window covers the 1st to the
                    // 15th.
                    const QDate today = QDate::currentDate();
                    f.from = QDate(today.year(), today.month(), 1);
                    f.to = today;
                    bench::openGrid(c.conn, listColumns(), LoadingQuery(f));
                },
                [](bench::Context &c) {
                    bench::rawRows(c.conn, QStringLiteral("select netname from t_netinfo"));
                    bench::rawRows(c.conn, QStringLiteral("select netname from t_netinfo"));
                    const QDate today = QDate::currentDate();
                    // The same window as text, so it can be compared with optime: the month's
                    // first day at 00:00:00 through today at 23:59:59. The end time keeps all of
                    // today's lists inside the window.
                    const P p{{QStringLiteral("f"), QDate(today.year(), today.month(), 1).toString(Qt::ISODate)
                                                        + QStringLiteral(" 00:00:00")},
                              {QStringLiteral("t"), today.toString(Qt::ISODate) + QStringLiteral(" 23:59:59")}};
                    // The count and the footer sums over the whole window come first, then the
                    // first 30 rows.
                    bench::rawRows(c.conn, QStringLiteral("select count(*), total(totelnum), total(zcfff) from t_zcd "
                                                          "where optime>=:f and optime<=:t"), p);
                    // The sort ends with id so that ties between equal branches and times still
                    // give a fixed screen of 30 rows.
                    bench::rawRows(c.conn, QStringLiteral("select * from t_zcd where optime>=:f and optime<=:t "
                                                          "order by zcwd, dhwd, optime, id limit 30"), p);
                }});

    // 出车统计 汇总: the table rebuilt for this year, every other branch.
    bench::add({QStringLiteral("出车统计 汇总"), bench::Bound::Rebuild, {},
                [](bench::Context &c) {
                    // Only branches with localnet=0 are passed, in id order. This action uses 3
                    // timed runs instead of the default 5, and it has no after step.
                    QStringList branches;
                    db::Query q(c.conn, QStringLiteral("select netname from t_netinfo where localnet=0 order by id"));
                    q.open();
                    for (q.first(); !q.eof(); q.next())
                        branches << q.str(QStringLiteral("netname"));
                    // The rebuild runs for the machine's current year with the collected branches
                    // and the local branch name.
                    RebuildTripStatistics(c.conn, QDate::currentDate().year(), branches, LocalNetName);
                },
                [](bench::Context &c) {
                    // The year's loading lists of this branch summed per
                    // vehicle, branch and month in one pass.
                    const int y = QDate::currentDate().year();
                    // substr(optime,6,2) takes characters 6 and 7 of a "yyyy-MM-dd ..." text,
                    // which is the month; "yyyy-07-15 08:00:00" gives "07". Grouping by columns 1
                    // to 4 gives one row per vehicle, destination, loading branch and month. :l
                    // appears twice, so lists loaded at the local branch or arriving there are
                    // both counted.
                    bench::rawRows(c.conn, QStringLiteral(
                        "select clid, dhwd, zcwd, substr(optime,6,2), sum(zcfff), count(*), sum(recff) from t_zcd "
                        "where optime>=:f and optime<=:t and (zcwd=:l or dhwd=:l) group by 1,2,3,4"),
                        P{{QStringLiteral("f"), QStringLiteral("%1-01-01 00:00:00").arg(y)},
                          {QStringLiteral("t"), QStringLiteral("%1-12-31 23:59:59").arg(y)},
                          {QStringLiteral("l"), LocalNetName}});
                },
                {}, 3});
}
