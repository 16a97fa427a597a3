/*
 * Builds the parameterised queries behind the vehicle settlement list and writes its selection
 * marks in t_zcd.ifsel. VehicleSettlementQuery puts the select, the filter condition and the
 * ordering into a ui::GridQuery whose parameters FilterCondition binds. ReadVehicleSettlementIds
 * reruns that same query for the ids alone, so the ids come out in the order the grid shows them.
 * The mark functions are single update statements, and IdleVehicleQuery feeds the vehicle
 * drop-down.
 */
#include "freight/settlement/CarjsOps.h"

#include "freight/common/Codes.h"
#include "freight/common/FeeRules.h"
#include "freight/common/Globe.h"
#include "platform/text/Gbk.h"

using namespace text;

using namespace common;

namespace settlement {

namespace {

// Every condition holds the three fixed terms, and destination and status add terms only when set;
// each term's value is bound into params under the name the term uses, so the text and the
// bindings match.
QString FilterCondition(const VehicleListFilter &f, ui::GridParams *params)
{
    QStringList terms = {QStringLiteral("ifjs=0"), QStringLiteral("clid=:clid"), QStringLiteral("zcwd=:localnet")};
    params->bind(QStringLiteral("clid"), f.vehicleId);
    params->bind(QStringLiteral("localnet"), LocalNetName);
    const QString destination = TrimBlank(f.destination);
    if (!destination.isEmpty()) {
        terms << QStringLiteral("dhwd=:dhwd");
        params->bind(QStringLiteral("dhwd"), destination);
    }
    QStringList statuses;
    const struct { bool on; LoadingListStatus s; } boxes[] = {
        {f.loaded, LoadingListStatus::Loaded},
        {f.signedFor, LoadingListStatus::SignedFor},
        {f.allSignedFor, LoadingListStatus::AllSignedFor},
    };
    for (const auto &b : boxes) {
        if (!b.on)
            continue;
        // Names follow the count of ticked boxes so far, not the box itself: ticking only 已签收 and
        // 全部签收 gives "status in (:st0,:st1)", with st0 bound to SignedFor and st1 to AllSignedFor.
        const QString name = QStringLiteral("st%1").arg(statuses.size());
        statuses << u':' + name;
        params->bind(name, int(b.s));
    }
    if (!statuses.isEmpty())
        terms << QStringLiteral("status in (") + statuses.join(u',') + u')';
    return terms.join(QStringLiteral(" and "));
}

// Runs a grid query and returns its key of every row in order.
QList<qint64> ReadIds(db::Connection &c, const ui::GridQuery &q)
{
    // The grid query is wrapped as a subquery so only its ids come back, and id is appended to the
    // ordering so rows with the same optime still come in a fixed order.
    QString sql = QStringLiteral("select id from (") + q.select + QStringLiteral(" where ") + q.where + u')';
    sql += QStringLiteral(" order by ") + q.orderBy + QStringLiteral(", id");
    db::Query d(c, sql);
    // Only the names FilterCondition can bind are tried; the found check skips any that a filter
    // left out, such as dhwd with no destination.
    for (const QString &name : {QStringLiteral("clid"), QStringLiteral("localnet"), QStringLiteral("dhwd"),
                                QStringLiteral("st0"), QStringLiteral("st1"), QStringLiteral("st2")}) {
        bool found = false;
        const QVariant v = q.params.value(name, &found);
        if (!found)
            continue;
        // String values bind as text; everything else, the vehicle id and the status numbers,
        // binds as a 64-bit integer.
        if (v.typeId() == QMetaType::QString)
            d.bind(name, v.toString());
        else
            d.bind(name, v.toLongLong());
    }
    d.open();
    QList<qint64> ids;
    for (d.first(); !d.eof(); d.next())
        ids << d.toInt64(QStringLiteral("id"));
    return ids;
}

} // namespace

ui::GridQuery VehicleSettlementQuery(const VehicleListFilter &f)
{
    ui::GridQuery q;
    // The amount payable to the vehicle (for a list loaded here, the loading
    // side's fee).
    q.select = QStringLiteral(
        "select id, zcdh, zcwd, dhwd, vin, siji, dhr, totelnum, totelhs, status, clid, ifjs, jsdate, operid, optime, "
        "opername, ifsel, zcfff, recff, case when ifsel='1' then 1 else 0 end as \"select\", ")
               + LoadingListPayableSql() + QStringLiteral(" as ysje from t_zcd");
    // The filter binds straight into q.params, so the returned query carries its own parameter
    // values.
    q.where = FilterCondition(f, &q.params);
    q.orderBy = QStringLiteral("optime");
    return q;
}

QList<qint64> ReadVehicleSettlementIds(db::Connection &c, const VehicleListFilter &f)
{
    // Without a vehicle no query runs at all.
    if (f.vehicleId <= 0)
        return {};
    return ReadIds(c, VehicleSettlementQuery(f));
}

QString LoadingListStatusText(int status)
{
    return LoadingListStatusName(status);
}

void ResetUnsettledLoadingListMarks(db::Connection &c)
{
    // Only the rows whose mark differs are written: the same marks as
    // writing every unsettled row, without rewriting rows that stay.
    db::Query q(c, QStringLiteral("update t_zcd set ifsel=:m where ifjs=0 and ifsel is not :m"));
    q.bind(QStringLiteral("m"), QStringLiteral("0"));
    q.exec();
}

void SetAllLoadingListMarks(db::Connection &c, bool marked)
{
    // Every row ends with the mark; only those that differ are written.
    db::Query q(c, QStringLiteral("update t_zcd set ifsel=:m where ifsel is not :m"));
    q.bind(QStringLiteral("m"), marked ? QStringLiteral("1") : QStringLiteral("0"));
    q.exec();
}

void ToggleLoadingListMark(db::Connection &c, qint64 zcdId)
{
    // A null ifsel makes ifsel=:on not true, so it also turns into "1".
    db::Query q(c, QStringLiteral("update t_zcd set ifsel=case when ifsel=:on then :off else :on end where id=:id"));
    q.bind(QStringLiteral("on"), QStringLiteral("1"))
        .bind(QStringLiteral("off"), QStringLiteral("0"))
        .bind(QStringLiteral("id"), zcdId);
    q.exec();
}

ui::GridQuery IdleVehicleQuery(const QString &text)
{
    ui::GridQuery q;
    q.select = QStringLiteral("select * from t_carinfo");
    q.where = QStringLiteral("status=:idle and (carno like :p or vin like :p)");
    q.params.bind(QStringLiteral("idle"), int(VehicleStatus::Idle));
    // The same :p pattern serves both columns, so a vehicle is offered when either carno or vin
    // contains the text; an empty text gives the pattern "%%".
    q.params.bind(QStringLiteral("p"), QStringLiteral("%") + TrimBlank(text) + QStringLiteral("%"));
    q.orderBy = QStringLiteral("id");
    return q;
}

} // namespace settlement
