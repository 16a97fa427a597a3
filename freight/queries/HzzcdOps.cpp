/*
 * Builds the one aggregate query of the loading-list summary, as a grid query for the screen and
 * as typed rows for callers. SelectList gives the columns and joins, Condition gives the WHERE
 * text together with its bindings, and kGroupBy gives the grouping per list. SelectList names :l
 * without binding it, so every use of it must go through Condition on the same binder.
 * ReadLoadingSummary reads the result by the aliases SelectList writes.
 */
#include "freight/queries/HzzcdOps.h"

#include "freight/common/Codes.h"
#include "freight/common/FeeRules.h"
#include "freight/common/Globe.h"
#include "platform/text/Dates.h"
#include "platform/text/Gbk.h"

using namespace text;

using namespace common;

namespace queries {

namespace {

// Trims the drop-down text and turns the all-branches entry into an empty string, which Condition
// reads as no branch term; any other name comes back trimmed.
QString BranchChoice(const QString &text)
{
    const QString t = TrimBlank(text);
    return t == AllBranchesText ? QString() : t;
}

// The select list. Counts are sums of 1/0 per waybill, amounts sums of the
// column or 0 per waybill; :l is the local branch. Later-paid are the
// methods that defer the freight, compared after trimming blanks.
QString SelectList()
{
    // A waybill on this branch's side is sent from :l, unsettled, and paid by one of the
    // deferred-freight methods. Each fee column below adds one flag term to this condition.
    const QString own = QStringLiteral("a.sendnet=:l and a.ifjs=0 and ")
                        + PaymentMethodInSql(QStringLiteral("a.fyffs"), PaymentMethod::FreightDeferredMethods());
    // Each joined row is one waybill of the list, so a list with three matching waybills shows 3.
    auto count = [](const QString &cond, const QString &name) {
        return QStringLiteral("sum(case when %1 then 1 else 0 end) as \"%2\"").arg(cond, name);
    };
    // coalesce turns a null sum, as when every matched amount is null, into 0.
    auto amount = [](const QString &cond, const QString &column, const QString &name) {
        return QStringLiteral("coalesce(sum(case when %1 then %2 else 0 end),0)").arg(cond, column)
               + QStringLiteral(" as \"") + name + u'"';
    };
    // The status thresholds are written into the SQL as integers from GoodsStatus rather than
    // bound.
    const QString below31 = QStringLiteral("a.hwstatus<%1").arg(int(GoodsStatus::CodRefunded));
    const QString below80 = QStringLiteral("a.hwstatus<%1").arg(int(GoodsStatus::Closed));
    // The quoted aliases are the names LoadingSummaryFields lists and ReadLoadingSummary reads, so
    // renaming one means changing all three; status and zcdid are read by their plain names. 我方托运费
    // adds two sums: sendyf of own-side waybills, and recyf of waybills received at :l whose
    // status is below the CodRefunded status.
    QStringList cols = {
        QStringLiteral("z.zcdh as \"装车单号\""),
        QStringLiteral("z.zcwd as \"装车网点\""),
        QStringLiteral("z.dhwd as \"到货网点\""),
        QStringLiteral("z.status as status"),
        QStringLiteral("z.totelhs as \"总票数\""),
        count(QStringLiteral("a.ifjs=0 or ") + below80, QStringLiteral("未结束票数")),
        count(QStringLiteral("a.sendnet=:l and a.ifjs=0"), QStringLiteral("我方票数")),
        QStringLiteral("0 as \"我方代收款\""),
        QStringLiteral("coalesce(sum(case when %1 then a.sendyf else 0 end),0)"
                       " + coalesce(sum(case when a.recnet=:l and %2 then a.recyf else 0 end),0) as \"我方托运费\"")
            .arg(own, below31),
        amount(own + QStringLiteral(" and ") + HalfCondition(QStringLiteral("a.hwclass"), WaybillFlags::ValuationFeeOnAccount, true),
               QStringLiteral("a.bzf"), QStringLiteral("我方保值费")),
        amount(own + QStringLiteral(" and ") + HalfCondition(QStringLiteral("a.hwclass"), WaybillFlags::TransferFeeOnAccount, true),
               QStringLiteral("a.zzfy"), QStringLiteral("我方中转费")),
        amount(own + QStringLiteral(" and ") + HalfCondition(QStringLiteral("a.hwclass"), WaybillFlags::DeliveryFeeOnAccount, true),
               QStringLiteral("a.sendfy"), QStringLiteral("我方送货费")),
        QStringLiteral("0 as \"我方等通知\""),
        count(QStringLiteral("a.sendnet=:l and ") + below80, QStringLiteral("对方票数")),
        amount(QStringLiteral("a.sendnet=:l and ") + below31, QStringLiteral("a.dshk"), QStringLiteral("对方代收款")),
        amount(QStringLiteral("a.sendnet=:l and ") + below31, QStringLiteral("a.recyf"), QStringLiteral("对方托运费")),
        QStringLiteral("0 as \"对方保值费\""),
        QStringLiteral("0 as \"对方中转费\""),
        QStringLiteral("0 as \"对方送货费\""),
        count(QStringLiteral("a.sendnet=:l and a.hwstatus=%1 and ").arg(int(GoodsStatus::Loaded))
                  + HalfCondition(QStringLiteral("a.hwclass"), WaybillFlags::WaitForNotice, true) + QStringLiteral(" and ")
                  + HalfCondition(QStringLiteral("a.hwclass"), WaybillFlags::NoticeReceived, false),
              QStringLiteral("对方等通知")),
        QStringLiteral("z.id as zcdid"),
    };
    // The loading lists of the date window first, then their lines and
    // waybills: the same inner joins, in the order that reads only the
    // window's lists (left to itself the planner walks every line). The
    // lists are read by their time index: the window's bounds are marked
    // unlikely (without that the planner walks a branch index to save the
    // grouping its sort) and the branch terms carry a unary + so that no
    // index serves them. The query names no index and so opens on a
    // database that lacks it.
    return QStringLiteral("select ") + cols.join(QStringLiteral(", "))
           + QStringLiteral(" from t_zcd z cross join t_zcdmx b on b.zcdid=z.id"
                            " cross join t_tyd a on a.id=b.tydid");
}

// Returns the WHERE text and binds every parameter it names, plus the :l of SelectList, into p. P
// only needs bind(name, value), so GridParams and db::Query both serve. The text depends on f
// alone.
template <class P>
QString Condition(const LoadingSummaryFilter &f, P &p)
{
    p.bind(QStringLiteral("l"), LocalNetName);
    QStringList terms = {QStringLiteral("a.ifdel=0")};
    const QString zcwd = BranchChoice(f.loadingBranch);
    if (!zcwd.isEmpty()) {
        terms << QStringLiteral("+z.zcwd=:zcwd");
        p.bind(QStringLiteral("zcwd"), zcwd);
    }
    const QString dhwd = BranchChoice(f.destination);
    if (!dhwd.isEmpty()) {
        terms << QStringLiteral("+z.dhwd=:dhwd");
        p.bind(QStringLiteral("dhwd"), dhwd);
    }
    // The window always applies; if `to` is before `from`, no list matches.
    terms << QStringLiteral("unlikely(z.optime>=:from) and unlikely(z.optime<=:to)");
    p.bind(QStringLiteral("from"), dates::dayStart(f.from));
    p.bind(QStringLiteral("to"), dates::dayEnd(f.to));
    // A typed number matches anywhere in zcdh: 0815 is bound as %0815%.
    const QString number = TrimBlank(f.number);
    if (!number.isEmpty()) {
        terms << QStringLiteral("z.zcdh like :no");
        p.bind(QStringLiteral("no"), QStringLiteral("%") + number + QStringLiteral("%"));
    }
    return terms.join(QStringLiteral(" and "));
}

// These are the non-aggregated z columns of the select list, so each loading list gives one row.
const QString kGroupBy = QStringLiteral("z.zcwd, z.dhwd, z.zcdh, z.totelhs, z.id, z.status");

} // namespace

QStringList LoadingSummaryFields()
{
    return {QStringLiteral("装车单号"), QStringLiteral("装车网点"), QStringLiteral("到货网点"), QStringLiteral("总票数"),
            QStringLiteral("未结束票数"), QStringLiteral("我方票数"), QStringLiteral("我方代收款"), QStringLiteral("我方托运费"),
            QStringLiteral("我方保值费"), QStringLiteral("我方中转费"), QStringLiteral("我方送货费"), QStringLiteral("我方等通知"),
            QStringLiteral("对方票数"), QStringLiteral("对方代收款"), QStringLiteral("对方托运费"), QStringLiteral("对方保值费"),
            QStringLiteral("对方中转费"), QStringLiteral("对方送货费"), QStringLiteral("对方等通知")};
}

// zcdid is the grid's row key, and the bindings made by Condition travel in q.params.
ui::GridQuery LoadingSummaryQuery(const LoadingSummaryFilter &f)
{
    ui::GridQuery q;
    q.select = SelectList();
    q.where = Condition(f, q.params);
    q.groupBy = kGroupBy;
    q.orderBy = QStringLiteral("\"到货网点\", \"装车单号\"");
    q.key = QStringLiteral("zcdid");
    return q;
}

// Condition runs twice: first into a throw-away binder, only to get the WHERE text the statement
// needs at construction, then on q to bind the values. zcdid ends the order, so rows with equal
// destination and number still come back in a fixed order.
std::vector<LoadingSummaryRow> ReadLoadingSummary(db::Connection &c, const LoadingSummaryFilter &f)
{
    ui::GridParams unused;
    const QString where = Condition(f, unused);
    db::Query q(c, SelectList() + QStringLiteral(" where ") + where + QStringLiteral(" group by ") + kGroupBy
                       + QStringLiteral(" order by \"到货网点\", \"装车单号\", zcdid"));
    Condition(f, q);
    q.open();
    std::vector<LoadingSummaryRow> rows;
    for (q.first(); !q.eof(); q.next()) {
        LoadingSummaryRow r;
        r.zcdid = q.toInt64(QStringLiteral("zcdid"));
        r.zcdh = q.str(QStringLiteral("装车单号"));
        r.zcwd = q.str(QStringLiteral("装车网点"));
        r.dhwd = q.str(QStringLiteral("到货网点"));
        r.status = q.toInt(QStringLiteral("status"));
        r.totelhs = q.toInt(QStringLiteral("总票数"));
        r.open = q.toInt(QStringLiteral("未结束票数"));
        r.ownCount = q.toInt(QStringLiteral("我方票数"));
        r.ownCod = q.money(QStringLiteral("我方代收款"));
        r.ownFreight = q.money(QStringLiteral("我方托运费"));
        r.ownValuation = q.money(QStringLiteral("我方保值费"));
        r.ownTransfer = q.money(QStringLiteral("我方中转费"));
        r.ownDelivery = q.money(QStringLiteral("我方送货费"));
        r.ownNotice = q.toInt(QStringLiteral("我方等通知"));
        r.otherCount = q.toInt(QStringLiteral("对方票数"));
        r.otherCod = q.money(QStringLiteral("对方代收款"));
        r.otherFreight = q.money(QStringLiteral("对方托运费"));
        r.otherValuation = q.money(QStringLiteral("对方保值费"));
        r.otherTransfer = q.money(QStringLiteral("对方中转费"));
        r.otherDelivery = q.money(QStringLiteral("对方送货费"));
        r.otherNotice = q.toInt(QStringLiteral("对方等通知"));
        rows.push_back(r);
    }
    return rows;
}

} // namespace queries
