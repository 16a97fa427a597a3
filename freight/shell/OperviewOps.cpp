/*
 * Runs the read-only queries behind the related-document openers and the waybill popup menus, each
 * with the waybill id bound as :id. Results come back as plain values with found flags, so callers
 * test found before using the rest.
 */
#include "freight/shell/OperviewOps.h"

#include "platform/db/Db.h"


namespace {

// True when the query, with :id bound to the waybill, yields a row.
bool hasRows(db::Connection &c, const QString &sql, qint64 id)
{
    db::Query q(c, sql);
    q.bind(QStringLiteral("id"), id);
    q.open();
    return !q.isEmpty();
}

} // namespace

std::optional<qint64> FreightSettlementOfWaybill(db::Connection &c, qint64 tydid)
{
    db::Query q(c, QStringLiteral("select a.id as jsdid from t_calculate a, t_calculatemx b "
                                  "where a.id=b.jsdid and a.jsdtype=1 and b.jscusid=:id"));
    q.bind(QStringLiteral("id"), tydid);
    q.open();
    // Zero lines, or two or more, give none rather than picking one.
    if (q.recordCount() != 1)
        return std::nullopt;
    return q.toInt64(QStringLiteral("jsdid"));
}

WaybillMenuRow ReadWaybillMenuRow(db::Connection &c, qint64 tydid)
{
    WaybillMenuRow r;
    db::Query q(c, QStringLiteral("select hwstatus, hwclass, sendnet from t_tyd where id=:id order by id limit 1"));
    q.bind(QStringLiteral("id"), tydid);
    q.open();
    // With no row, found stays false and the other fields keep their defaults.
    if (q.eof())
        return r;
    r.found = true;
    r.hwstatus = q.toInt(QStringLiteral("hwstatus"));
    r.hwclass = q.toInt(QStringLiteral("hwclass"));
    r.sendnet = q.str(QStringLiteral("sendnet"));
    return r;
}

WaybillRelations ReadWaybillRelations(db::Connection &c, qint64 tydid)
{
    WaybillRelations r;
    // A missing waybill returns at once with every flag false and loadingListId 0.
    r.found = hasRows(c, QStringLiteral("select id from t_tyd where id=:id"), tydid);
    if (!r.found)
        return r;
    {
        db::Query q(c, QStringLiteral("select zcdid from t_zcdmx where tydid=:id order by id limit 1"));
        q.bind(QStringLiteral("id"), tydid);
        q.open();
        // Lines are ordered by line id, so the loading list of the first line is taken.
        r.onLoadingList = !q.eof();
        if (r.onLoadingList)
            r.loadingListId = q.toInt64(QStringLiteral("zcdid"));
    }
    r.trackingRows = hasRows(c, QStringLiteral("select id from t_tydcllog where tydid=:id limit 1"), tydid);
    // Same join as FreightSettlementOfWaybill, but any number of lines sets this flag while that
    // function needs exactly one; with two lines the menu item shows and opening it reports that
    // no document was found.
    r.freightSettlement = hasRows(c, QStringLiteral("select b.id from t_calculate a, t_calculatemx b "
                                                    "where a.id=b.jsdid and a.jsdtype=1 and b.jscusid=:id limit 1"),
                                  tydid);
    r.refundRows = hasRows(c, QStringLiteral("select tydid from t_fdshmx where tydid=:id limit 1"), tydid);
    r.withdrawalRows = hasRows(c, QStringLiteral("select tydid from t_tdskmx where tydid=:id limit 1"), tydid);
    return r;
}
