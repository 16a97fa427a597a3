// Intake and loading: the picking list for loading.
#include "bench/million/Bench.h"

#include "freight/intake/HwzcOps.h"
#include "freight/intake/TydinputOps.h"
#include "freight/common/Globe.h"

using namespace common;

namespace {
using P = std::vector<std::pair<QString, QVariant>>;

// The stock list's columns as the entry form shows them. The first column's footer is a fixed
// caption, huono's footer counts rows, the two money columns share one format for cells and footer
// sums, and hwnum gets a plain sum. openGrid formats every column of the first screen, so each
// extra column adds work to the timed run.
std::vector<ui::GridColumn> entryStockColumns()
{
    const QString money = QStringLiteral("0.00");
    return {
        ui::GridColumn(QStringLiteral("tydh"), QStringLiteral("托运单号"), 120).textFooter(QStringLiteral("合计")),
        ui::GridColumn(QStringLiteral("huono"), QStringLiteral("货号"), 80).countFooter(),
        ui::GridColumn(QStringLiteral("recnet"), QStringLiteral("到货网点"), 70),
        ui::GridColumn(QStringLiteral("sendyf"), QStringLiteral("现付运费"), 70).withFormat(money).sumFooter(money),
        ui::GridColumn(QStringLiteral("dshk"), QStringLiteral("代收货款"), 70).withFormat(money).sumFooter(money),
        ui::GridColumn(QStringLiteral("hwnum"), QStringLiteral("件数"), 40).sumFooter(),
        ui::GridColumn(QStringLiteral("optime"), QStringLiteral("收货时间"), 110).withFormat(QStringLiteral("yyyy年mm月dd日")),
    };
}

// The raw stock query the two 网点收货 best runs share. Each run appends its own filter, order and
// limit, or wraps it as a subquery for the footer totals. Because it joins t_netinfo on recnet =
// netname, a waybill whose recnet matches no branch row is left out.
const QString stockBest = QStringLiteral(
    "select a.*, b.netname, b.Mnemoniccode from t_tyd a join t_netinfo b on a.recnet=b.netname "
    "where a.hwstatus=4 and a.ifdel=0");
} // namespace

// Runs during static initialisation through the Registrar that BENCH_ACTIONS declares, so these
// actions are in the registry before the driver reads it.
BENCH_ACTIONS(intakeActions)
{
    // The picking dialog opens: both choice lists, the stock list with its
    // footer, the empty chosen list.
    bench::add({QStringLiteral("装车 pick list opens"), bench::Bound::Fast, {},
                [](bench::Context &c) {
                    // Both choice lists are part of the timed program work. The best run stands
                    // for them with a single branch-name query.
                    intake::DestinationChoices(c.conn);
                    intake::SenderChoices(c.conn);
                    bench::openGrid(c.conn, intake::PickColumns(), intake::StockQuery({}, {}));
                    bench::openGrid(c.conn, intake::PickColumns(), intake::ChosenQuery({}));
                },
                [](bench::Context &c) {
                    // The local branch is bound as :l and excluded, so the list holds every other
                    // branch.
                    bench::rawRows(c.conn, QStringLiteral("select netname from t_netinfo where netname<>:l"),
                                   P{{QStringLiteral("l"), LocalNetName}});
                    // The count and the piece sum are what the footer needs. The next query
                    // fetches the first 30 rows in id order as the first screen.
                    bench::rawRows(c.conn, QStringLiteral("select count(*), sum(hwnum) from t_tyd where hwstatus=4 "
                                                          "and sendnet=:l and ifdel=0"),
                                   P{{QStringLiteral("l"), LocalNetName}});
                    bench::rawRows(c.conn, QStringLiteral("select * from t_tyd where hwstatus=4 and sendnet=:l "
                                                          "and ifdel=0 order by id limit 30"),
                                   P{{QStringLiteral("l"), LocalNetName}});
                }});

    // 网点收货: the stock list of the entry form opens; a number typed.
    bench::add({QStringLiteral("网点收货 stock list opens"), bench::Bound::Fast, {},
                [](bench::Context &c) { bench::openGrid(c.conn, entryStockColumns(), intake::StockListQuery({})); },
                [](bench::Context &c) {
                    // total() returns 0.0 rather than NULL when no row matches, so the footer sums
                    // always come back as numbers.
                    bench::rawRows(c.conn, QStringLiteral("select count(*), total(a.hwnum), total(a.sendyf), total(a.dshk) "
                                                          "from (") + stockBest + QStringLiteral(") a"));
                    // Ordering by recnet, optime and then id makes the 30 rows a fixed first
                    // screen, because id breaks ties.
                    bench::rawRows(c.conn, stockBest + QStringLiteral(" order by a.recnet, a.optime, a.id limit 30"));
                }});
    bench::add({QStringLiteral("网点收货 a number typed"), bench::Bound::Fast, {},
                [](bench::Context &c) {
                    // The first filter text is the typed number and the second is left empty. The
                    // best run matches the same digits with %2612% against either tydh or huono.
                    bench::openGrid(c.conn, entryStockColumns(), intake::StockListQuery({QStringLiteral("2612"), QString()}));
                },
                [](bench::Context &c) {
                    // One named parameter :p is bound once and used in both likes of both queries.
                    const P p{{QStringLiteral("p"), QStringLiteral("%2612%")}};
                    bench::rawRows(c.conn, QStringLiteral("select count(*), total(hwnum) from (") + stockBest
                                               + QStringLiteral(" and (a.tydh like :p or a.huono like :p))"), p);
                    bench::rawRows(c.conn, stockBest + QStringLiteral(" and (a.tydh like :p or a.huono like :p) "
                                                                      "order by a.recnet, a.optime, a.id limit 30"), p);
                }});
}
