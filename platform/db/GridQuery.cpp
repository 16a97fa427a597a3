/*
 * Stores a list query's bound values under normalized names and builds the SQL pieces of its
 * query. Each bind converts the value, files it under the name paramKey gives, and replaces any
 * earlier value of that name. value() looks names up the same way, so ':Id' and 'id' are one
 * parameter.
 */
#include "platform/db/GridQuery.h"

#include "platform/text/Dates.h"
#include "platform/text/Gbk.h"

#include <QStringList>

using namespace text;

namespace db {

namespace {
QString paramKey(const QString &name)
{
    // Strips one leading ':' and lower-cases, so ':UserId' and 'userid' both give the key
    // 'userid'.
    return (name.startsWith(u':') ? name.mid(1) : name).toLower();
}
} // namespace

GridParams &GridParams::bind(const QString &name, int v) { m_values.insert(paramKey(name), QVariant(qlonglong(v))); return *this; }
GridParams &GridParams::bind(const QString &name, qint64 v) { m_values.insert(paramKey(name), QVariant(qlonglong(v))); return *this; }
GridParams &GridParams::bind(const QString &name, bool v) { m_values.insert(paramKey(name), QVariant(qlonglong(v ? 1 : 0))); return *this; }
GridParams &GridParams::bind(const QString &name, double v) { m_values.insert(paramKey(name), QVariant(v)); return *this; }
GridParams &GridParams::bind(const QString &name, const QString &v)
{
    // A null string is stored as an empty string, so only bindNull stores a null value.
    m_values.insert(paramKey(name), QVariant(v.isNull() ? QString(QLatin1String("")) : v));
    return *this;
}
GridParams &GridParams::bind(const QString &name, Currency v)
{
    // As the database layer stores money: whole amounts as integers, others at four decimals.
    if (v.raw() % Currency::Scale == 0)
        m_values.insert(paramKey(name), QVariant(qlonglong(v.truncYuan())));
    else
        m_values.insert(paramKey(name), QVariant(v.toDouble()));
    return *this;
}
GridParams &GridParams::bind(const QString &name, const QDateTime &v) { m_values.insert(paramKey(name), QVariant(dates::toDb(v))); return *this; }
GridParams &GridParams::bindNull(const QString &name) { m_values.insert(paramKey(name), QVariant()); return *this; }

QVariant GridParams::value(const QString &name, bool *found) const
{
    auto it = m_values.constFind(paramKey(name));
    if (found)
        *found = it != m_values.constEnd();
    // An unknown name gives an invalid QVariant, the same as a value bound by bindNull; pass found
    // to tell them apart.
    return it == m_values.constEnd() ? QVariant() : *it;
}

QString GridQuery::inner() const
{
    QString s = select;
    if (!TrimBlank(where).isEmpty())
        s += QStringLiteral(" where ") + where;
    if (!TrimBlank(groupBy).isEmpty())
        s += QStringLiteral(" group by ") + groupBy;
    return s;
}

QString GridQuery::order() const
{
    QStringList keys;
    if (!TrimBlank(orderBy).isEmpty())
        keys << orderBy;
    // The key comes last, quoted, and breaks ties: orderBy 'recnet' with key 'id' gives ' order by
    // recnet, "id"'.
    if (!key.isEmpty())
        keys << QuoteIdent(key);
    return keys.isEmpty() ? QString() : QStringLiteral(" order by ") + keys.join(QStringLiteral(", "));
}

QString QuoteIdent(const QString &name)
{
    QString n = name;
    // Doubles embedded quotes, so a"b becomes "a""b".
    n.replace(u'"', QStringLiteral("\"\""));
    return u'"' + n + u'"';
}

} // namespace db
