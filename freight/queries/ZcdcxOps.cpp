/*
 * Builds the loading-list condition once, as a template over anything with bind(name, value). The
 * same condition serves both the grid's query and the direct read of the matching ids.
 */
#include "freight/queries/ZcdcxOps.h"

#include "freight/common/Lookups.h"
#include "platform/text/Dates.h"
#include "platform/text/Gbk.h"

using namespace text;

using namespace common;

namespace queries {

namespace {

// The condition and its parameters, written once for both kinds of query.
template <class P>
QString Condition(const LoadingQueryFilter &f, P &p)
{
    // The date term is always appended, so the joined condition is never empty. Callers can
    // therefore prefix it with "where" unconditionally.
    QStringList terms;
    const QString number = TrimBlank(f.number);
    if (!number.isEmpty()) {
        terms << QStringLiteral("zcdh like :zcdh");
        // The number is matched as a substring: 0512 matches any zcdh that contains 0512 anywhere.
        p.bind(QStringLiteral("zcdh"), QStringLiteral("%") + number + QStringLiteral("%"));
    }
    const QString vin = TrimBlank(f.vin);
    if (!vin.isEmpty()) {
        terms << QStringLiteral("vin=:vin");
        p.bind(QStringLiteral("vin"), vin);
    }
    const QString zcwd = TrimBlank(f.loadingBranch);
    if (!zcwd.isEmpty()) {
        terms << QStringLiteral("zcwd=:zcwd");
        p.bind(QStringLiteral("zcwd"), zcwd);
    }
    const QString dhwd = TrimBlank(f.destination);
    if (!dhwd.isEmpty()) {
        terms << QStringLiteral("dhwd=:dhwd");
        p.bind(QStringLiteral("dhwd"), dhwd);
    }
    terms << QStringLiteral("optime>=:from and optime<=:to");
    p.bind(QStringLiteral("from"), dates::dayStart(f.from));
    // Up to and including midnight at the end of the second day.
    p.bind(QStringLiteral("to"), dates::nextDayStart(f.to));
    return terms.join(QStringLiteral(" and "));
}

} // namespace

ui::GridQuery LoadingQuery(const LoadingQueryFilter &f)
{
    ui::GridQuery q;
    q.select = QStringLiteral("select * from t_zcd");
    q.where = Condition(f, q.params);
    q.orderBy = QStringLiteral("zcwd, dhwd, optime");
    return q;
}

QList<qint64> ReadLoadingQueryIds(db::Connection &c, const LoadingQueryFilter &f)
{
    ui::GridParams p;
    // Condition runs twice. The first call, into throwaway params, yields only the text for the
    // statement; the second binds the same values into q itself.
    const QString where = Condition(f, p);
    // id is the last sort key, so lists with equal zcwd, dhwd and optime come back in a fixed
    // order.
    db::Query q(c, QStringLiteral("select id from t_zcd where ") + where + QStringLiteral(" order by zcwd, dhwd, optime, id"));
    Condition(f, q);
    q.open();
    QList<qint64> ids;
    for (q.first(); !q.eof(); q.next())
        ids << q.toInt64(QStringLiteral("id"));
    return ids;
}

QStringList LoadingBranches(db::Connection &c)
{
    return DistinctColumnValues(c, QStringLiteral("t_zcd"), QStringLiteral("zcwd"));
}

QString LoadingListSettledText(bool ifjs)
{
    return ifjs ? QStringLiteral("已结算") : QStringLiteral("未结算");
}

} // namespace queries
