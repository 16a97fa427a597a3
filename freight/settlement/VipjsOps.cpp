/*
 * Builds the SQL behind the freight settlement lists: FreightCandidateQuery narrows this branch's
 * unsettled waybills by the filter, FreightChosenQuery lists the chosen ids, and
 * MemberDropDownQuery feeds the customer drop-down. Both waybill queries share
 * FreightWaybillSelect, whose ysje and shfy columns come from SQL fragment builders that the
 * settlement view also uses. ReadIds runs any of these queries outside a grid and returns the key
 * column in the same order, binding only the parameters named in kTextParams.
 */
#include "freight/settlement/VipjsOps.h"

#include "freight/common/Codes.h"
#include "freight/common/Globe.h"
#include "freight/common/Lookups.h"
#include "platform/text/Gbk.h"

using namespace text;

using namespace common;

namespace settlement {

namespace {

// The parameters the settlement queries may use, all texts (the chosen ids
// as one JSON array, db::IdArray).
const QStringList kTextParams = {QStringLiteral("localnet"), QStringLiteral("vipno"), QStringLiteral("recnet"),
                                 QStringLiteral("p"), QStringLiteral("chosen")};

// Runs a grid query on a dataset and returns the key of every row in order.
QList<qint64> ReadIds(db::Connection &c, const ui::GridQuery &q)
{
    // The query is wrapped as a subselect so that where and order by can use the computed columns
    // too; e.g. key id and orderBy optime give "select id from (select ... where ...) order by
    // optime, id".
    QString sql = QStringLiteral("select ") + q.key + QStringLiteral(" from (") + q.select;
    if (!q.where.isEmpty())
        sql += QStringLiteral(" where ") + q.where;
    sql += QStringLiteral(")");
    // The key is appended as a tie-breaker, so rows with equal optime always come back in the same
    // order.
    sql += QStringLiteral(" order by ") + (q.orderBy.isEmpty() ? q.key : q.orderBy + QStringLiteral(", ") + q.key);
    db::Query d(c, sql);
    // Only the names in kTextParams are bound, each as text; a parameter bound under any other
    // name is not passed on.
    for (const QString &name : kTextParams) {
        bool found = false;
        const QVariant v = q.params.value(name, &found);
        if (found)
            d.bind(name, v.toString());
    }
    d.open();
    QList<qint64> ids;
    for (d.first(); !d.eof(); d.next())
        ids << d.toInt64(q.key);
    return ids;
}

// The waybill rows of both lists: every t_tyd column, what the sender still
// owes (ysje) and the delivery fee of delivered goods (shfy), worked out in
// SQL so that the footers sum them there.
QString FreightWaybillSelect()
{
    return QStringLiteral("select *, ") + SenderSettlementAmountSql() + QStringLiteral(" as ysje, ")
           + DeliveryFeeShownSql() + QStringLiteral(" as shfy from t_tyd");
}

} // namespace

QString DeliveryFeeShownSql(const QString &alias)
{
    // An empty alias gives bare column names; alias t gives t.ifsend and t.sendfy.
    const QString p = alias.isEmpty() ? QString() : alias + u'.';
    // A null ifsend or sendfy counts as 0, so the fee is sendfy only when ifsend is non-zero; e.g.
    // ifsend 1 with sendfy 15 gives 15, while a null ifsend gives 0.
    return QStringLiteral("(case when coalesce(") + p + QStringLiteral("ifsend, 0) <> 0 then coalesce(") + p
           + QStringLiteral("sendfy, 0) else 0 end)");
}

QString DeliveryFeeOfBranchSql(const QString &alias)
{
    const QString p = alias.isEmpty() ? QString() : alias + u'.';
    // Compared with collate binary, so the branch name must match exactly; a waybill sent from
    // this branch shows the delivered fee, one received here shows send2, and any other gives 0.
    return QStringLiteral("(case when ") + p + QStringLiteral("sendnet = :localnet collate binary then ")
           + DeliveryFeeShownSql(alias) + QStringLiteral(" when ") + p
           + QStringLiteral("recnet = :localnet collate binary then coalesce(") + p
           + QStringLiteral("send2, 0) else 0 end)");
}

QString FreightCandidateCondition()
{
    // Undeleted, unsettled waybills sent from this branch whose goods status is at least Loaded.
    return QStringLiteral("ifdel=0 and ifjs=0 and sendnet=:localnet and hwstatus>=%1").arg(int(GoodsStatus::Loaded));
}

ui::GridQuery FreightCandidateQuery(const FreightCandidateFilter &f)
{
    ui::GridQuery q;
    q.select = FreightWaybillSelect();
    QStringList terms = {FreightCandidateCondition()};
    q.params.bind(QStringLiteral("localnet"), LocalNetName);
    // The vipno term is added only with a picked member; typed text without a pick does not narrow
    // the list.
    if (f.customerId > 0) {
        terms << QStringLiteral("vipno=:vipno");
        q.params.bind(QStringLiteral("vipno"), TrimBlank(f.customerNo));
    }
    const QString destination = TrimBlank(f.destination);
    if (!destination.isEmpty()) {
        terms << QStringLiteral("recnet=:recnet");
        q.params.bind(QStringLiteral("recnet"), destination);
    }
    const QString search = TrimBlank(f.search);
    if (!search.isEmpty()) {
        // One pattern serves all four columns; e.g. search 123 becomes %123% and matches it
        // anywhere in any of them.
        terms << QStringLiteral("(tydh like :p or huono like :p or recname like :p or recmobile like :p)");
        q.params.bind(QStringLiteral("p"), QStringLiteral("%") + search + QStringLiteral("%"));
    }
    if (!f.chosen.isEmpty()) {
        // The chosen ids go in as one JSON array, so the SQL text stays the same whatever their
        // number.
        terms << QStringLiteral("not ") + db::IdInCondition(QStringLiteral("id"), QStringLiteral("chosen"));
        q.params.bind(QStringLiteral("chosen"), db::IdArray(f.chosen));
    }
    q.where = terms.join(QStringLiteral(" and "));
    q.orderBy = QStringLiteral("optime");
    return q;
}

ui::GridQuery FreightChosenQuery(const QList<qint64> &chosen)
{
    ui::GridQuery q;
    q.select = FreightWaybillSelect();
    q.params.bind(QStringLiteral("localnet"), LocalNetName);
    // An empty choice gives a condition that matches nothing, so the grid still opens with its
    // columns but no rows.
    if (chosen.isEmpty())
        q.where = QStringLiteral("1=2");
    else {
        // "+sendnet" keeps the planner on the chosen ids: through the
        // branch's index it would walk every waybill of the branch.
        q.where = db::IdInCondition(QStringLiteral("id"), QStringLiteral("chosen")) + QStringLiteral(" and +sendnet=:localnet");
        q.params.bind(QStringLiteral("chosen"), db::IdArray(chosen));
    }
    q.orderBy = QStringLiteral("optime");
    return q;
}

ui::GridQuery MemberDropDownQuery(const QString &text)
{
    ui::GridQuery q;
    q.select = QStringLiteral("select * from t_vip");
    const QString t = TrimBlank(text);
    // An empty or blank text adds no condition, so the drop-down lists every member.
    if (!t.isEmpty()) {
        q.where = QStringLiteral("(vipname like :p or vipno like :p or vipmobile like :p)");
        q.params.bind(QStringLiteral("p"), QStringLiteral("%") + t + QStringLiteral("%"));
    }
    return q;
}

QList<qint64> ReadFreightCandidates(db::Connection &c, const FreightCandidateFilter &f)
{
    return ReadIds(c, FreightCandidateQuery(f));
}

QList<qint64> ReadFreightChosen(db::Connection &c, const QList<qint64> &chosen)
{
    return ReadIds(c, FreightChosenQuery(chosen));
}

} // namespace settlement
