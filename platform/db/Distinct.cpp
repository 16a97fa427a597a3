/*
 * Lists a column's distinct values by walking from each value to the next greater one, optionally
 * limited to values held by rows matching a condition. A NULL in the column becomes a leading
 * empty item.
 */
#include "platform/db/Distinct.h"

#include "platform/db/Db.h"

namespace db {

QStringList DistinctValues(Connection &c, const QString &table, const QString &column, const DistinctOptions &opt)
{
    const QString cond = opt.condition.trimmed();
    // The leading " and (" lets the same text extend both the exists check and the NULL probe.
    const QString andCond = cond.isEmpty() ? QString() : QStringLiteral(" and (") + cond + u')';
    // The values in index order: the least, then each time the least greater one.
    QString sql = QStringLiteral("with recursive d(v) as (select min(%2) from %1 union all "
                                 "select (select min(%2) from %1 where %2 > d.v) from d where d.v is not null) "
                                 "select v from d where v is not null")
                      .arg(table, column);
    // The walk still visits every value; this keeps only those some matching row holds.
    if (!cond.isEmpty())
        sql += QStringLiteral(" and exists(select 1 from %1 where %2 = d.v%3)").arg(table, column, andCond);
    Query values(c, sql);
    values.open();
    // min() skips NULL, so the walk never yields it; this probe decides the leading empty item.
    Query nulls(c, QStringLiteral("select exists(select 1 from %1 where %2 is null%3) as a").arg(table, column, andCond));
    nulls.open();
    QStringList out;
    if (nulls.toBool(QStringLiteral("a")))
        out << QString();
    for (values.first(); !values.eof(); values.next()) {
        const QString v = values.str(QStringLiteral("v"));
        // With nullAsEmpty, a column holding both NULL and '' gives one empty item, not two.
        if (opt.nullAsEmpty && v.isEmpty() && !out.isEmpty() && out.first().isEmpty())
            continue;
        out << v;
    }
    return out;
}

} // namespace db
