/*
 * Reads one saved loading list and prepares the data its view shows. ReadLoadingList copies a
 * t_zcd row into a LoadingListHeader, and two helpers turn the status number and the settlement
 * flag into the texts shown. LoadingListWaybillsQuery and LoadingListColumns describe the waybill
 * grid: the query joins waybills to this list's t_zcdmx rows, and the columns add footer totals
 * and work out each row's goods status. None of the functions keeps state between calls; each
 * takes the connection or id it needs.
 */
#include "freight/intake/ZcdinfoOps.h"

#include "freight/common/Codes.h"
#include "freight/common/FeeRules.h"
#include "freight/common/Globe.h"
#include "platform/text/Dates.h"

using namespace text;

using namespace common;

namespace intake {

bool ReadLoadingList(db::Connection &c, qint64 id, LoadingListHeader *out)
{
    // Every field below is read by its column name, so the t_zcd row must keep providing id, zcdh,
    // vin, clid and the other columns used here.
    db::Query q(c, QStringLiteral("select * from t_zcd where id=:id"));
    q.bind(QStringLiteral("id"), id);
    q.open();
    // With no row for the id the function returns false at once and leaves *out exactly as the
    // caller passed it.
    if (q.isEmpty())
        return false;
    LoadingListHeader &h = *out;
    h.id = q.toInt64(QStringLiteral("id"));
    h.zcdh = q.str(QStringLiteral("zcdh"));
    h.vin = q.str(QStringLiteral("vin"));
    h.clid = q.toInt64(QStringLiteral("clid"));
    h.zcwd = q.str(QStringLiteral("zcwd"));
    h.dhwd = q.str(QStringLiteral("dhwd"));
    h.siji = q.str(QStringLiteral("siji"));
    h.dhr = q.str(QStringLiteral("dhr"));
    h.zcfff = q.money(QStringLiteral("zcfff"));
    h.recff = q.money(QStringLiteral("recff"));
    h.status = q.toInt(QStringLiteral("status"));
    h.ifjs = q.toBool(QStringLiteral("ifjs"));
    h.optime = dates::fromDb(q.str(QStringLiteral("optime")));
    h.ncontent = q.str(QStringLiteral("ncontent"));
    h.totelnum = q.toInt64(QStringLiteral("totelnum"));
    h.totelhs = q.toInt64(QStringLiteral("totelhs"));
    return true;
}

QString LoadingListStateText(int status)
{
    // Any number other than the three LoadingListStatus values gives an empty 状态 text rather than
    // an error.
    switch (status) {
    case int(LoadingListStatus::Loaded): return QStringLiteral("已装车");
    case int(LoadingListStatus::SignedFor): return QStringLiteral("已签收");
    case int(LoadingListStatus::AllSignedFor): return QStringLiteral("已全部签收");
    default: return {};
    }
}

QString LoadingListSettledText(bool ifjs)
{
    return ifjs ? QStringLiteral("现结") : QStringLiteral("挂账");
}

ui::GridQuery LoadingListWaybillsQuery(qint64 zcdid)
{
    ui::GridQuery q;
    // yse: what the sender still owes for each waybill.
    q.select = QStringLiteral("select a.*, b.id as zcdmxid, b.zcdid, ") + SenderSettlementAmountSql(QStringLiteral("a"))
               + QStringLiteral(" as yse from t_tyd a join t_zcdmx b on a.id=b.tydid");
    // The join keeps only waybills that have a t_zcdmx row on this list, and ifdel=0 then drops
    // waybills deleted since they were loaded.
    q.where = QStringLiteral("b.zcdid=:zcdid and a.ifdel=0");
    q.params.bind(QStringLiteral("zcdid"), zcdid);
    // The SQL written in this function uses only :zcdid, so check the text returned by
    // SenderSettlementAmountSql before removing the :localnet binding.
    q.params.bind(QStringLiteral("localnet"), LocalNetName);
    // A waybill could stand on the list twice; its t_zcdmx row is unique.
    q.key = QStringLiteral("zcdmxid");
    return q;
}

std::vector<ui::GridColumn> LoadingListColumns()
{
    // One display format is shared by all the money columns below, so they show the same number of
    // decimals.
    const QString money = QStringLiteral("0.00");
    // The footer row reads 合计 under the waybill number, counts the rows under 货号 and sums the
    // amount and piece columns.
    return {
        ui::GridColumn(QStringLiteral("tydh"), QStringLiteral("托运单号"), 135).textFooter(QStringLiteral("合计")),
        ui::GridColumn(QStringLiteral("huono"), QStringLiteral("货号"), 80).countFooter(),
        ui::GridColumn(QStringLiteral("tydsts"), QStringLiteral("状态"), 110).computed([](const ui::GridRow &r) -> QVariant {
            // The query has already removed every row with ifdel set, so the flag passed here is
            // false for each row, and the text depends on hwstatus and hwclass.
            return GoodsStatusText(r.toBool(QStringLiteral("ifdel")), int(r.toInt(QStringLiteral("hwstatus"))),
                                   int(r.toInt(QStringLiteral("hwclass"))));
        }),
        ui::GridColumn(QStringLiteral("yse"), QStringLiteral("应结算金额"), 80)
            .withFormat(money).colored(Qt::red, true).sumFooter(),
        ui::GridColumn(QStringLiteral("sendnet"), QStringLiteral("发货网点"), 60),
        ui::GridColumn(QStringLiteral("recnet"), QStringLiteral("到货网点"), 60),
        ui::GridColumn(QStringLiteral("vipname"), QStringLiteral("发货人"), 60),
        ui::GridColumn(QStringLiteral("vipmobile"), QStringLiteral("发货电话"), 100),
        ui::GridColumn(QStringLiteral("recname"), QStringLiteral("收货人"), 60),
        ui::GridColumn(QStringLiteral("recmobile"), QStringLiteral("收货电话"), 100),
        ui::GridColumn(QStringLiteral("fyffs"), QStringLiteral("付运费方式"), 70),
        ui::GridColumn(QStringLiteral("sendyf"), QStringLiteral("发方付运费"), 70)
            .withFormat(money).colored(Qt::red, true).sumFooter(),
        ui::GridColumn(QStringLiteral("recyf"), QStringLiteral("收方付运费"), 70).withFormat(money).sumFooter(),
        ui::GridColumn(QStringLiteral("dshk"), QStringLiteral("代收货款"), 70).withFormat(money).sumFooter(),
        ui::GridColumn(QStringLiteral("sendfytotel"), QStringLiteral("发货方支付"), 70).withFormat(money).sumFooter(),
        ui::GridColumn(QStringLiteral("hwname"), QStringLiteral("货物名称"), 70),
        ui::GridColumn(QStringLiteral("hwbz"), QStringLiteral("包装方式"), 60),
        ui::GridColumn(QStringLiteral("hwnum"), QStringLiteral("货物件数"), 60).colored(Qt::red).sumFooter(),
        ui::GridColumn(QStringLiteral("getdatetime"), QStringLiteral("收货日期"), 150)
            .withFormat(QStringLiteral("yyyy年mm月dd日hh时nn分ss秒")),
        ui::GridColumn(QStringLiteral("zzwd"), QStringLiteral("转货地"), 60),
    };
}

} // namespace intake
