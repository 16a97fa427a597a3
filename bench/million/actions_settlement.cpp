// Settlement: the freight settlement list and the vehicle settlement list.
#include "bench/million/Bench.h"

#include "freight/settlement/CarjsOps.h"
#include "freight/settlement/VipjsOps.h"
#include "freight/shell/Globe.h"

namespace {

using P = std::vector<std::pair<QString, QVariant>>;

// The footers the freight settlement grids show: count, pieces and money sums.
std::vector<ui::GridColumn> freightColumns()
{
    const QString money = QStringLiteral("0.00");
    return {
        ui::GridColumn(QStringLiteral("tydh"), QStringLiteral("托运单号"), 120).textFooter(QStringLiteral("合计")),
        ui::GridColumn(QStringLiteral("huono"), QStringLiteral("货号"), 80).countFooter(),
        ui::GridColumn(QStringLiteral("ysje"), QStringLiteral("应收金额"), 80)
            .withFormat(money)
            .computed([](const ui::GridRow &r) -> QVariant { return QVariant::fromValue(WaybillSettlementAmount(r)); })
            .sumFooter(money),
        ui::GridColumn(QStringLiteral("dshk"), QStringLiteral("代收货款"), 70).withFormat(money).sumFooter(money),
        ui::GridColumn(QStringLiteral("sendyf"), QStringLiteral("现付运费"), 70).withFormat(money).sumFooter(money),
        ui::GridColumn(QStringLiteral("recyf"), QStringLiteral("提付运费"), 70).withFormat(money).sumFooter(money),
        ui::GridColumn(QStringLiteral("recnet"), QStringLiteral("到货网点"), 70),
        ui::GridColumn(QStringLiteral("vipname"), QStringLiteral("发货人"), 70),
        ui::GridColumn(QStringLiteral("fyffs"), QStringLiteral("付运费方式"), 70),
        ui::GridColumn(QStringLiteral("hwnum"), QStringLiteral("件数"), 40).sumFooter(),
        ui::GridColumn(QStringLiteral("getdatetime"), QStringLiteral("收货时间"), 110).withFormat(QStringLiteral("yyyy年mm月dd日")),
    };
}

std::vector<ui::GridColumn> vehicleColumns()
{
    const QString money = QStringLiteral("0.00");
    return {
        ui::GridColumn(QStringLiteral("select"), QStringLiteral("选择"), 40).withFormat(QStringLiteral("check")).textFooter(QStringLiteral("合计")),
        ui::GridColumn(QStringLiteral("zcdh"), QStringLiteral("装车单号"), 120).countFooter(),
        ui::GridColumn(QStringLiteral("ysje"), QStringLiteral("应付金额"), 80).withFormat(money).sumFooter(money),
        ui::GridColumn(QStringLiteral("dhwd"), QStringLiteral("到货网点"), 80),
        ui::GridColumn(QStringLiteral("totelnum"), QStringLiteral("货物件数"), 64).sumFooter(),
        ui::GridColumn(QStringLiteral("totelhs"), QStringLiteral("总票数"), 56).sumFooter(),
        ui::GridColumn(QStringLiteral("recff"), QStringLiteral("卸车方付运费"), 90).withFormat(money).sumFooter(money),
        ui::GridColumn(QStringLiteral("optime"), QStringLiteral("装车时间"), 110).withFormat(QStringLiteral("yyyy年mm月dd日")),
    };
}

// The vehicle with the most unsettled lists loaded here.
qint64 busyVehicle(db::Connection &c)
{
    return bench::rawValue(c, QStringLiteral("select clid from t_zcd where ifjs=0 and zcwd=:l group by clid "
                                             "order by count(*) desc limit 1"),
                           P{{QStringLiteral("l"), LocalNetName}})
        .toLongLong();
}

const QString freightWhere = QStringLiteral(
    "ifdel=0 and ifjs=0 and sendnet=:l and hwstatus>=6");

} // namespace

BENCH_ACTIONS(settlementActions)
{
    // 运费结算 opens: the destinations of the loading lists, the candidates
    // with their footer, the empty chosen list.
    bench::add({QStringLiteral("运费结算 list opens"), bench::Bound::Fast, {},
                [](bench::Context &c) {
                    LoadingDestinations(c.conn);
                    bench::openGrid(c.conn, freightColumns(), FreightCandidateQuery({}));
                    bench::openGrid(c.conn, freightColumns(), FreightChosenQuery({}));
                },
                [](bench::Context &c) {
                    bench::rawRows(c.conn, QStringLiteral("select netname from t_netinfo"));
                    bench::rawRows(c.conn, QStringLiteral("select count(*), total(hwnum), total(dshk) from t_tyd where ")
                                               + freightWhere, P{{QStringLiteral("l"), LocalNetName}});
                    bench::rawRows(c.conn, QStringLiteral("select * from t_tyd where ") + freightWhere
                                               + QStringLiteral(" order by optime limit 30"),
                                   P{{QStringLiteral("l"), LocalNetName}});
                }});
    bench::add({QStringLiteral("运费结算 a destination chosen"), bench::Bound::Fast, {},
                [](bench::Context &c) {
                    FreightCandidateFilter f;
                    f.destination = QStringLiteral("北京");
                    bench::openGrid(c.conn, freightColumns(), FreightCandidateQuery(f));
                    bench::openGrid(c.conn, freightColumns(), FreightChosenQuery({}));
                },
                [](bench::Context &c) {
                    const P p{{QStringLiteral("l"), LocalNetName}, {QStringLiteral("r"), QStringLiteral("北京")}};
                    bench::rawRows(c.conn, QStringLiteral("select count(*), total(hwnum), total(dshk) from t_tyd where ")
                                               + freightWhere + QStringLiteral(" and recnet=:r"), p);
                    bench::rawRows(c.conn, QStringLiteral("select * from t_tyd where ") + freightWhere
                                               + QStringLiteral(" and recnet=:r order by optime limit 30"), p);
                }});

    // 装车单结算 opens: the marks of the unsettled lists reset, the
    // destinations; then the busiest vehicle chosen.
    bench::add({QStringLiteral("装车单结算 opens and a vehicle chosen"), bench::Bound::Fast, {},
                [](bench::Context &c) {
                    ResetUnsettledLoadingListMarks(c.conn);
                    LoadingDestinations(c.conn);
                    VehicleListFilter f;
                    f.vehicleId = busyVehicle(c.conn);
                    bench::openGrid(c.conn, vehicleColumns(), VehicleSettlementQuery(f));
                },
                [](bench::Context &c) {
                    bench::rawRows(c.conn, QStringLiteral("update t_zcd set ifsel='0' where ifjs=0 and ifsel<>'0'"));
                    bench::rawRows(c.conn, QStringLiteral("select netname from t_netinfo"));
                    const P p{{QStringLiteral("l"), LocalNetName}, {QStringLiteral("v"), busyVehicle(c.conn)}};
                    bench::rawRows(c.conn, QStringLiteral("select count(*), total(zcfff) from t_zcd where ifjs=0 and clid=:v "
                                                          "and zcwd=:l"), p);
                    bench::rawRows(c.conn, QStringLiteral("select * from t_zcd where ifjs=0 and clid=:v and zcwd=:l "
                                                          "order by optime limit 30"), p);
                }});
    // 全选, then the list again.
    bench::add({QStringLiteral("装车单结算 全选"), bench::Bound::Fast,
                [](bench::Context &c) { SetAllLoadingListMarks(c.conn, false); },
                [](bench::Context &c) {
                    SetAllLoadingListMarks(c.conn, true);
                    VehicleListFilter f;
                    f.vehicleId = busyVehicle(c.conn);
                    bench::openGrid(c.conn, vehicleColumns(), VehicleSettlementQuery(f));
                },
                [](bench::Context &c) {
                    const P p{{QStringLiteral("l"), LocalNetName}, {QStringLiteral("v"), busyVehicle(c.conn)}};
                    bench::rawRows(c.conn, QStringLiteral("update t_zcd set ifsel='1' where ifjs=0 and clid=:v"),
                                   P{{QStringLiteral("v"), busyVehicle(c.conn)}});
                    bench::rawRows(c.conn, QStringLiteral("select * from t_zcd where ifjs=0 and clid=:v and zcwd=:l "
                                                          "order by optime limit 30"), p);
                },
                // Each run starts from the marks an opening leaves.
                [](bench::Context &c) { ResetUnsettledLoadingListMarks(c.conn); }});
}
