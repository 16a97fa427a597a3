// Settlement: the freight settlement list and the vehicle settlement list.
#include "bench/million/Bench.h"

#include "freight/settlement/CarjsOps.h"
#include "freight/settlement/Vipjs.h"
#include "freight/common/Dm.h"
#include "freight/common/Globe.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <memory>

using namespace common;

using namespace settlement;

namespace {

using P = std::vector<std::pair<QString, QVariant>>;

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

// The rows a screen of each list shows and the footers, read as they paint.
void paintLists(TFrm_vipjs &f)
{
    QString sink;
    for (ui::ListGrid *g : {f.DBGridEh1, f.DBGridEh3}) {
        const int n = std::min(30, g->rowCount());
        for (int r = 0; r < n; ++r)
            for (int col = 0; col < g->columnCount(); ++col)
                sink += g->cellText(r, col);
        for (int col = 0; col < g->columnCount(); ++col)
            sink += g->footerCellText(col);
    }
}

// The destination of the loading lists that most candidates go to.
QString busyDestination()
{
    static QString name;
    if (name.isEmpty())
        name = bench::rawValue(frm_dm->ADOC, QStringLiteral("select recnet from t_tyd where ") + freightWhere
                                                 + QStringLiteral(" and recnet in (select dhwd from t_zcd) "
                                                                  "group by recnet order by count(*) desc limit 1"),
                               P{{QStringLiteral("l"), LocalNetName}})
                   .toString();
    return name;
}

std::unique_ptr<TFrm_vipjs> openForm;

} // namespace

BENCH_ACTIONS(settlementActions)
{
    // 运费结算 as the operator meets it: the real form opens (the destinations
    // of the loading lists, the candidates with their footer, the empty
    // chosen list) and its first screen of rows is read as it paints.
    bench::add({QStringLiteral("运费结算 list opens"), bench::Bound::Fast, {},
                [](bench::Context &) {
                    TFrm_vipjs f;
                    f.show();
                    paintLists(f);
                },
                [](bench::Context &c) {
                    // The destinations by a skip scan of the dhwd index.
                    bench::rawRows(c.conn, QStringLiteral(
                        "with recursive v(x) as (select min(dhwd) from t_zcd union all select (select min(dhwd) "
                        "from t_zcd where dhwd > v.x) from v where v.x is not null) select x from v where x is not null"));
                    bench::rawRows(c.conn, QStringLiteral("select count(*), total(hwnum), total(dshk) from t_tyd where ")
                                               + freightWhere, P{{QStringLiteral("l"), LocalNetName}});
                    bench::rawRows(c.conn, QStringLiteral("select * from t_tyd where ") + freightWhere
                                               + QStringLiteral(" order by optime limit 30"),
                                   P{{QStringLiteral("l"), LocalNetName}});
                }});
    // The operator moves from the customer box to the destination box and
    // chooses a destination: what the form runs then (the customer box's exit
    // and the destination's change), and the first screen of rows.
    bench::add({QStringLiteral("运费结算 a destination chosen"), bench::Bound::Fast,
                [](bench::Context &) {
                    if (!openForm)
                        qAddPostRoutine([] { openForm.reset(); });
                    openForm = std::make_unique<TFrm_vipjs>();
                    openForm->show();
                    openForm->activateWindow();
                    QCoreApplication::processEvents();
                },
                [](bench::Context &) {
                    TFrm_vipjs &f = *openForm;
                    f.RzComboBox2->setFocus(Qt::MouseFocusReason);
                    f.RzComboBox2->setCurrentIndex(f.RzComboBox2->findText(busyDestination()));
                    paintLists(f);
                },
                [](bench::Context &c) {
                    const P p{{QStringLiteral("l"), LocalNetName}, {QStringLiteral("r"), busyDestination()}};
                    bench::rawRows(c.conn, QStringLiteral("select count(*), total(hwnum), total(dshk) from t_tyd where ")
                                               + freightWhere + QStringLiteral(" and recnet=:r"), p);
                    bench::rawRows(c.conn, QStringLiteral("select * from t_tyd where ") + freightWhere
                                               + QStringLiteral(" and recnet=:r order by optime limit 30"), p);
                },
                // Back in the customer box with no destination, untimed, so
                // that every run changes the destination again.
                [](bench::Context &) {
                    TFrm_vipjs &f = *openForm;
                    {
                        const QSignalBlocker block(f.RzComboBox2);
                        f.RzComboBox2->setCurrentIndex(-1);
                    }
                    f.RzComboBox2Change();
                    f.RzButtonEdit1->setFocus(Qt::MouseFocusReason);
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
