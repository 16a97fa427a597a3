#pragma once
// The data a template reads: report datasets with a user name and field
// aliases, over queries that carry calculated fields.
#include "platform/db/Db.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace report {

enum class FieldType { Text, Integer, Money, Float, Bool, DateTime };

// The rows a template prints. Values are QVariant: QString, int/qint64,
// Currency, double, bool, QDateTime, or null for an empty value.
class DataSet {
public:
    virtual ~DataSet() = default;
    virtual QString userName() const = 0;
    // The aliases a template may use, in field order (hidden fields left out).
    virtual QStringList fieldAliases() const = 0;
    virtual bool hasAlias(const QString &alias) const;
    virtual int rowCount() const = 0;
    // The value of an alias on a row; an invalid QVariant for an unknown alias.
    virtual QVariant value(int row, const QString &alias) const = 0;
};

// The values of one row's calculated fields, set by the row handler. A text
// longer than its field is cut to the field's width in GBK bytes.
class CalcRow {
public:
    void set(const QString &field, const QVariant &value);
    QVariant get(const QString &field) const { return m_values.value(field.toLower()); }
private:
    friend class CalcQuery;
    struct Def { FieldType type; int size; };
    const QHash<QString, Def> *m_defs = nullptr;
    QHash<QString, QVariant> m_values;   // lower-case field name
};

// A query on the connection with declared fields and calculated fields,
// like a dataset with persistent fields and an OnCalcFields handler: every
// declared field must be in the result; the handler runs for every row.
class CalcQuery {
public:
    using Handler = std::function<void(const db::Query &row, CalcRow &calc)>;

    explicit CalcQuery(db::Connection *c = nullptr);
    void setConnection(db::Connection *c) { m_conn = c; }

    // Declared data fields and their types (read from the result by name).
    void addField(const QString &name, FieldType type);
    // Calculated fields; size is the width in GBK bytes of a text field.
    void addCalcField(const QString &name, FieldType type, int size = 0);
    void setHandler(Handler h) { m_handler = std::move(h); }

    void close();
    bool isOpen() const { return m_open; }
    void setSql(const QString &sql);
    const QString &sql() const { return m_sql; }
    // Parameters for the next open (cleared by setSql).
    CalcQuery &bind(const QString &name, const QVariant &v);
    // Runs the query, fetches every row and works out the calculated fields.
    // A declared field missing from the result raises db::DbError.
    void open();

    int recordCount() const { return m_open && m_query ? m_query->recordCount() : 0; }
    bool hasField(const QString &name) const;
    FieldType fieldType(const QString &name) const;
    QStringList fieldNames() const { return m_order; }   // declared, then calculated
    // A field's value on a row, typed by its declaration; null for NULL.
    QVariant value(int row, const QString &name) const;
    const db::Query *query() const { return m_query.get(); }

private:
    db::Connection *m_conn = nullptr;
    QString m_sql;
    std::vector<std::pair<QString, QVariant>> m_params;
    std::unique_ptr<db::Query> m_query;
    bool m_open = false;
    QHash<QString, FieldType> m_types;            // lower-case, declared data fields
    QHash<QString, CalcRow::Def> m_calcDefs;      // lower-case
    QStringList m_order;
    Handler m_handler;
    std::vector<QHash<QString, QVariant>> m_calc; // per row
};

// A report dataset over a CalcQuery: a user name and aliases "field=alias";
// an alias beginning with "-" hides the field from templates. A field
// without an entry is known under its own name.
class DBDataset : public DataSet {
public:
    DBDataset(CalcQuery *query, QString userName, const QStringList &aliases);
    QString userName() const override { return m_userName; }
    QStringList fieldAliases() const override { return m_visible; }
    int rowCount() const override { return m_query->recordCount(); }
    QVariant value(int row, const QString &alias) const override;
    QString fieldOf(const QString &alias) const;     // empty when unknown or hidden
    CalcQuery *query() const { return m_query; }

private:
    CalcQuery *m_query;
    QString m_userName;
    QStringList m_visible;
    QHash<QString, QString> m_aliasToField;   // lower-case alias
};

// Rows held in memory, for tests and for simple lists.
class TableDataSet : public DataSet {
public:
    TableDataSet(QString userName, QStringList aliases) : m_userName(std::move(userName)), m_aliases(std::move(aliases)) {}
    void addRow(const QVariantList &values) { m_rows.push_back(values); }
    void clear() { m_rows.clear(); }
    QString userName() const override { return m_userName; }
    QStringList fieldAliases() const override { return m_aliases; }
    int rowCount() const override { return int(m_rows.size()); }
    QVariant value(int row, const QString &alias) const override;
private:
    QString m_userName;
    QStringList m_aliases;
    std::vector<QVariantList> m_rows;
};

// The report's list of datasets.
class DataSetList {
public:
    void Clear() { m_items.clear(); }
    void Add(DataSet *ds) { if (ds) m_items.push_back(ds); }
    int count() const { return int(m_items.size()); }
    DataSet *at(int i) const { return m_items.at(size_t(i)); }
    DataSet *find(const QString &userName) const;
    const std::vector<DataSet *> &items() const { return m_items; }
private:
    std::vector<DataSet *> m_items;
};

} // namespace report
