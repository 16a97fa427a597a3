/*
 * Builds what the settlement-slip view shows for one t_calculate row and the lists of documents it
 * settled. ReadSettlementView reads the header row and turns its codes into texts, using
 * CounterpartDetails to look up the counterpart's own row for a name and number. The two grid
 * query builders both go through SettledQuery, which picks the t_tyd or t_zcd rows named by the
 * settlement's t_calculatemx detail lines. SettledQuery binds :jsdid and :localnet and appends the
 * per-row amounts as extra SQL columns, so the grids receive computed amounts instead of working
 * them out per row.
 */
#include "freight/settlement/ViewvipjsOps.h"

#include "freight/settlement/VipjsOps.h"
#include "freight/common/Codes.h"
#include "freight/common/FeeRules.h"
#include "freight/common/Globe.h"
#include "platform/text/Dates.h"

using namespace text;

using namespace common;

using namespace settlement;

namespace settlement {

namespace {

// The counterpart's details after its kind text; empty when its row is gone
// or the kind is unknown.
QString CounterpartDetails(db::Connection &c, int kind, qint64 id)
{
    // Stays null for an unknown kind, but the default branch returns before any query is made, so
    // the caller keeps only the kind text.
    const char *sql = nullptr;
    switch (CounterpartKind(kind)) {
    case CounterpartKind::Waybill: sql = "select tydh from t_tyd where id=:id"; break;
    case CounterpartKind::Customer: sql = "select vipname, vipno from t_vip where id=:id"; break;
    case CounterpartKind::Vehicle: sql = "select vin, carno from t_carinfo where id=:id"; break;
    case CounterpartKind::LogisticsCompany:
        sql = "select companyname, companyno from t_transitcompany where id=:id";
        break;
    default: return {};
    }
    db::Query q(c, QString::fromLatin1(sql));
    q.bind(QStringLiteral("id"), id);
    q.open();
    // A counterpart whose row is gone gives an empty suffix rather than a partial text.
    if (q.isEmpty())
        return {};
    // This switch must match the first one: each branch reads only the columns its own select
    // named.
    switch (CounterpartKind(kind)) {
    case CounterpartKind::Waybill:
        return QStringLiteral("，托运单号：") + q.str(QStringLiteral("tydh"));
    case CounterpartKind::Customer:
        return QStringLiteral("，客户姓名：") + q.str(QStringLiteral("vipname")) + u'(' + q.str(QStringLiteral("vipno")) + u')';
    case CounterpartKind::Vehicle:
        return QStringLiteral("，车牌照：") + q.str(QStringLiteral("vin")) + u'(' + q.str(QStringLiteral("carno")) + u')';
    // Only LogisticsCompany can reach here, because the first switch already returned for every
    // other kind.
    default:
        return QStringLiteral("，公司名称：") + q.str(QStringLiteral("companyname")) + u'('
               + q.str(QStringLiteral("companyno")) + u')';
    }
}

// The rows of a table that the settlement's detail lines name, with the
// amounts the view works out in SQL after the table's columns.
ui::GridQuery SettledQuery(const QString &table, const QString &amounts, qint64 id)
{
    ui::GridQuery q;
    // The amounts expression follows the star, so each row carries all of its table's columns and
    // then the named amounts; e.g. amounts "X as ysfy" with table t_zcd gives "select *, X as ysfy
    // from t_zcd".
    q.select = QStringLiteral("select *, ") + amounts + QStringLiteral(" from ") + table;
    q.where = QStringLiteral("id in (select jscusid from t_calculatemx where jsdid=:jsdid)");
    q.params.bind(QStringLiteral("jsdid"), id);
    // Bound for every caller because the waybill fee SQL from DeliveryFeeOfBranchSql compares
    // sendnet and recnet with :localnet.
    q.params.bind(QStringLiteral("localnet"), LocalNetName);
    q.orderBy = QStringLiteral("optime");
    return q;
}

} // namespace

SettlementView ReadSettlementView(db::Connection &c, qint64 id)
{
    SettlementView v;
    db::Query q(c, QStringLiteral("select * from t_calculate where id=:id"));
    q.bind(QStringLiteral("id"), id);
    q.open();
    if (q.isEmpty())
        return v;
    // found is set only once the row exists; for a missing id every text stays empty, as the
    // header type promises.
    v.found = true;
    v.kind = q.toInt(QStringLiteral("jsdtype"));
    v.kindText = SettlementKindName(v.kind);
    const int custype = q.toInt(QStringLiteral("custype"));
    // The kind text always comes first; CounterpartDetails adds its comma-led suffix only when the
    // counterpart row is found.
    v.counterpart = CounterpartKindName(custype) + CounterpartDetails(c, custype, q.toInt64(QStringLiteral("cusid")));
    v.count = q.str(QStringLiteral("jsdnum"));
    // jsje is multiplied by jsoutgo and printed with two decimals; e.g. jsje 120.5 with jsoutgo 1
    // gives "120.50", with jsoutgo -1 gives "-120.50".
    v.amount = (q.money(QStringLiteral("jsje")) * q.toInt64(QStringLiteral("jsoutgo"))).toString(2);
    const QDateTime t = dates::fromDb(q.str(QStringLiteral("optime")));
    // An optime that does not parse leaves the time text empty instead of showing an invalid date.
    v.time = t.isValid() ? dates::toChineseDate(t.date()) : QString();
    v.operatorName = q.str(QStringLiteral("opername"));
    return v;
}

ui::GridQuery SettledWaybillsQuery(qint64 id)
{
    // Every waybill listed here is settled: what the sender owed is read as
    // it was when the waybill was settled.
    return SettledQuery(QStringLiteral("t_tyd"),
                        SenderSettlementAmountSql({}, SettledFlag::ReadAsOpen) + QStringLiteral(" as ysje, ")
                            + DeliveryFeeOfBranchSql() + QStringLiteral(" as shfy"),
                        id);
}

ui::GridQuery SettledLoadingListsQuery(qint64 id)
{
    // Loading lists carry a single computed column, ysfy, which LoadingListPayableSql works out
    // per row.
    return SettledQuery(QStringLiteral("t_zcd"), LoadingListPayableSql() + QStringLiteral(" as ysfy"), id);
}

} // namespace settlement
