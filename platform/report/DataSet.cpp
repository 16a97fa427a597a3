/*
 * Runs report queries and exposes their rows to templates. CalcQuery runs its SQL on a
 * db::Connection with the stored parameters and checks that every declared field is in the result.
 * It then calls the row handler once per fetched row and keeps each row's calculated values by row
 * index. value() reads either those kept values or the query's row, converted by the declared
 * type. DBDataset maps template aliases onto a CalcQuery's fields, TableDataSet holds rows in
 * memory, and DataSetList finds a dataset by user name. Call order is setSql, then bind, then
 * open, because setSql clears the parameters.
 */
#include "platform/report/DataSet.h"

#include "platform/text/Currency.h"
#include "platform/text/Dates.h"
#include "platform/text/Gbk.h"
#include "platform/ui/BusyWork.h"

using namespace text;

namespace report {

bool DataSet::hasAlias(const QString &alias) const
{
    // A case-insensitive linear scan of whatever fieldAliases() returns, so a subclass's list (for
    // DBDataset, hidden fields left out) decides the answer.
    for (const QString &a : fieldAliases())
        if (a.compare(alias, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void CalcRow::set(const QString &field, const QVariant &value)
{
    // Keys are lower-cased, so "Total" and "TOTAL" name one value.
    const QString key = field.toLower();
    // m_defs is null for a CalcRow not made by open(); such a row accepts any name and never cuts
    // text.
    if (m_defs) {
        const auto it = m_defs->constFind(key);
        if (it == m_defs->constEnd())
            throw db::DbError(QStringLiteral("计算字段 %1 不存在").arg(field));
        // Only non-null text with a positive size is cut, to that many GBK bytes; size 0 leaves
        // text whole, and other types are stored as given.
        if (it->type == FieldType::Text && it->size > 0 && !value.isNull()) {
            m_values.insert(key, gbk::left(value.toString(), it->size));
            return;
        }
    }
    m_values.insert(key, value);
}

CalcQuery::CalcQuery(db::Connection *c) : m_conn(c) {}

void CalcQuery::addField(const QString &name, FieldType type)
{
    // Both field kinds append the name in its original case to m_order, which is the order
    // fieldNames() reports.
    m_types.insert(name.toLower(), type);
    m_order << name;
}

void CalcQuery::addCalcField(const QString &name, FieldType type, int size)
{
    m_calcDefs.insert(name.toLower(), CalcRow::Def{type, size});
    m_order << name;
}

void CalcQuery::close()
{
    // Both open() and setSql() start here, so a stale query or stale calculated rows never outlive
    // a new run.
    m_open = false;
    m_query.reset();
    m_calc.clear();
}

void CalcQuery::setSql(const QString &sql)
{
    close();
    m_sql = sql;
    // Bindings belong to the old SQL and are dropped; bind() must follow setSql().
    m_params.clear();
}

CalcQuery &CalcQuery::bind(const QString &name, const QVariant &v)
{
    m_params.emplace_back(name, v);
    return *this;
}

void CalcQuery::open()
{
    // Closing first means an open that throws leaves m_open false and no query stored.
    close();
    if (!m_conn)
        throw db::DbError(QStringLiteral("查询没有数据库连接"));
    auto q = std::make_unique<db::Query>(*m_conn, m_sql);
    // Currency is tested before the typeId switch because it is not one of the built-in types
    // listed; any unlisted type, such as QDate or QString, is bound as its string form.
    for (const auto &[name, v] : m_params) {
        if (v.isNull()) {
            q->bindNull(name);
        } else if (v.metaType() == QMetaType::fromType<Currency>()) {
            q->bind(name, v.value<Currency>());
        } else {
            switch (v.typeId()) {
            case QMetaType::Int: q->bind(name, v.toInt()); break;
            case QMetaType::LongLong: q->bind(name, qint64(v.toLongLong())); break;
            case QMetaType::Bool: q->bind(name, v.toBool()); break;
            case QMetaType::Double: q->bind(name, v.toDouble()); break;
            case QMetaType::QDateTime: q->bind(name, v.toDateTime()); break;
            default: q->bind(name, v.toString()); break;
            }
        }
    }
    q->open();
    // A long list keeps the window of the print run painted while its rows'
    // fields are worked out (取消 takes effect when the pages are laid out).
    ui::BusyWork *busy = ui::BusyWork::active();
    // The check runs after the query opens, so a missing declared field throws before m_query is
    // replaced and the query stays closed.
    for (auto it = m_types.constBegin(); it != m_types.constEnd(); ++it)
        if (!q->hasField(it.key()))
            throw db::DbError(QStringLiteral("查询结果中没有字段 %1").arg(it.key()));
    // One empty hash per row, so value() can index any row even when there is no handler.
    m_calc.assign(size_t(q->recordCount()), {});
    if (m_handler) {
        for (int i = 0; i < q->recordCount(); ++i) {
            // The handler reads the row the query is positioned on, so each row is sought before
            // the call; its CalcRow validates names and widths against m_calcDefs.
            q->seek(i);
            CalcRow row;
            row.m_defs = &m_calcDefs;
            m_handler(*q, row);
            m_calc[size_t(i)] = std::move(row.m_values);
            if (busy)
                busy->tick();
        }
    }
    // Callers find the query on its first row after open, whatever row the handler loop ended on.
    q->first();
    m_query = std::move(q);
    m_open = true;
}

bool CalcQuery::hasField(const QString &name) const
{
    const QString key = name.toLower();
    // True for undeclared result columns too, while fieldType() reports those as Text.
    return m_types.contains(key) || m_calcDefs.contains(key) || (m_query && m_query->hasField(key));
}

FieldType CalcQuery::fieldType(const QString &name) const
{
    const QString key = name.toLower();
    if (const auto it = m_types.constFind(key); it != m_types.constEnd())
        return *it;
    if (const auto it = m_calcDefs.constFind(key); it != m_calcDefs.constEnd())
        return it->type;
    return FieldType::Text;
}

QVariant CalcQuery::value(int row, const QString &name) const
{
    // A closed query or out-of-range row gives an invalid QVariant, which DBDataset turns into a
    // null string.
    if (!m_open || row < 0 || row >= m_query->recordCount())
        return {};
    const QString key = name.toLower();
    // A calculated field the handler never set on this row gives an invalid QVariant.
    if (m_calcDefs.contains(key))
        return m_calc[size_t(row)].value(key);
    if (!m_query->hasField(key))
        return {};
    // The dataset is fetched; reading a row does not move what callers see.
    auto *q = const_cast<db::Query *>(m_query.get());
    // Saving and restoring the position makes this read invisible to callers walking the query.
    const int keep = q->pos();
    q->seek(row);
    QVariant v;
    if (!q->isNull(key)) {
        switch (fieldType(key)) {
        case FieldType::Text: v = q->str(key); break;
        case FieldType::Integer: v = q->toInt64(key); break;
        case FieldType::Money: v = QVariant::fromValue(q->money(key)); break;
        case FieldType::Float: v = q->toDouble(key); break;
        case FieldType::Bool: v = q->toBool(key); break;
        case FieldType::DateTime: {
            const QString t = q->str(key);
            // A date text that dates::fromDb cannot parse is returned as the raw text instead of
            // an invalid QDateTime.
            const QDateTime dt = dates::fromDb(t);
            v = dt.isValid() ? QVariant(dt) : QVariant(t);
            break;
        }
        }
    }
    q->seek(keep);
    return v;
}

DBDataset::DBDataset(CalcQuery *query, QString userName, const QStringList &aliases)
    : m_query(query), m_userName(std::move(userName))
{
    for (const QString &entry : aliases) {
        // The entry is split at its first '=': "code=编号" gives field code and alias 编号; "code"
        // alone gives both as code.
        const int eq = entry.indexOf(u'=');
        const QString field = eq < 0 ? entry : entry.left(eq);
        const QString alias = eq < 0 ? entry : entry.mid(eq + 1);
        // A leading '-' on either side drops the entry from both the visible list and the map, so
        // fieldOf() returns empty and value() an invalid QVariant.
        if (alias.startsWith(u'-') || field.startsWith(u'-'))
            continue;   // hidden from templates
        m_visible << alias;
        // A repeated alias overwrites the earlier mapping, though it is listed twice in m_visible.
        m_aliasToField.insert(alias.toLower(), field);
    }
}

QString DBDataset::fieldOf(const QString &alias) const
{
    return m_aliasToField.value(alias.toLower());
}

QVariant DBDataset::value(int row, const QString &alias) const
{
    const QString field = fieldOf(alias);
    if (field.isEmpty())
        return {};
    QVariant v = m_query->value(row, field);
    // Valid but null: the field is known and empty.
    return v.isValid() ? v : QVariant(QMetaType::fromType<QString>());
}

QVariant TableDataSet::value(int row, const QString &alias) const
{
    if (row < 0 || row >= rowCount())
        return {};
    // The first alias matching case-insensitively wins; a row with fewer values than aliases gives
    // an invalid QVariant for the missing ones.
    for (int i = 0; i < m_aliases.size(); ++i)
        if (m_aliases[i].compare(alias, Qt::CaseInsensitive) == 0)
            return i < m_rows[size_t(row)].size() ? m_rows[size_t(row)][i] : QVariant();
    return {};
}

DataSet *DataSetList::find(const QString &userName) const
{
    // The first dataset whose name matches case-insensitively; nullptr when none does.
    for (DataSet *d : m_items)
        if (d->userName().compare(userName, Qt::CaseInsensitive) == 0)
            return d;
    return nullptr;
}

} // namespace report
