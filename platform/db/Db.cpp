/*
 * Wraps one named QtSql SQLite connection, with a query class on top of it. Query keeps the SQL
 * and a map of named parameters. run rewrites ":name" placeholders to positions with
 * positionalSql, binds each one from the map and executes; for a select it copies every row into
 * memory, so the cursor methods and typed reads work without the database. Connection tracks a
 * single open transaction in m_inTrans, which beginTrans, beginRead, commitTrans, rollbackTrans
 * and close keep in step. Every failure is raised as DbError, carrying SQLite's native code when
 * there is one.
 */
#include "platform/db/Db.h"

#include "platform/text/Dates.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>

using namespace text;

namespace db {

// The message is the driver's text, followed by the SQL in square brackets when given. A native
// code that is not a number reads as 0.
DbError::DbError(const QSqlError &err, const QString &sql)
    : std::runtime_error((sql.isEmpty() ? err.text() : err.text() + QStringLiteral(" [") + sql + u']').toStdString()),
      m_code(err.nativeErrorCode().toInt())
{
}

Connection::Connection(QString name) : m_name(std::move(name)) {}

// The connection is closed first, rolling back any open transaction, before its name is removed
// from QtSql's registry.
Connection::~Connection()
{
    close();
    if (QSqlDatabase::contains(m_name))
        QSqlDatabase::removeDatabase(m_name);
}

QSqlDatabase Connection::handle() const
{
    // Passing false looks the connection up without trying to open it.
    return QSqlDatabase::database(m_name, false);
}

void Connection::open(const QString &path)
{
    // Closing first means that reopening rolls back a pending transaction and releases the
    // previous file.
    close();
    QFileInfo fi(path);
    if (!fi.exists() || !fi.isFile())
        throw DbError(QStringLiteral("database file not found: ") + path);
    // A name registered by an earlier open is reused instead of being added a second time.
    QSqlDatabase d = QSqlDatabase::contains(m_name) ? QSqlDatabase::database(m_name, false)
                                                    : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    d.setDatabaseName(fi.absoluteFilePath());
    // Never create a file: the database must be there already.
    d.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READWRITE_NO_CREATE;QSQLITE_BUSY_TIMEOUT=5000"));
    if (!d.open())
        throw DbError(d.lastError());
    m_path = fi.absoluteFilePath();
    // A file that is not a database (or is damaged) opens fine in SQLite and
    // fails only at its first read: read the schema now.
    QSqlQuery q(d);
    // Another program holding the file past the busy timeout fails here too,
    // and keeps SQLite's code so that the caller can say so.
    if (!q.exec(QStringLiteral("select count(*) from sqlite_master")) || !q.next()) {
        const QSqlError err = q.lastError();
        // The query is released before the database is closed, so no statement is left on it.
        // m_path is cleared so the path of the file that failed is not kept.
        q = QSqlQuery();
        d.close();
        m_path.clear();
        // Empty error text gets its own message, so the raised error is never blank.
        if (err.text().trimmed().isEmpty())
            throw DbError(QStringLiteral("not a database"));
        throw DbError(err);
    }
    q.finish();
}

void Connection::close()
{
    if (!QSqlDatabase::contains(m_name))
        return;
    QSqlDatabase d = QSqlDatabase::database(m_name, false);
    if (d.isOpen()) {
        // A pending transaction is rolled back before the close. The flag is cleared even when the
        // database was not open.
        if (m_inTrans)
            d.rollback();
        d.close();
    }
    m_inTrans = false;
}

bool Connection::isOpen() const
{
    return QSqlDatabase::contains(m_name) && QSqlDatabase::database(m_name, false).isOpen();
}

void Connection::beginTrans()
{
    if (m_inTrans)
        throw DbError(QStringLiteral("transaction already open"));
    // Immediate: the write lock is taken at the start, so a second program
    // writing at the same time waits behind the busy timeout here instead of
    // failing in the middle of the operation when its read lock cannot be
    // upgraded.
    QSqlQuery q(handle());
    if (!q.exec(QStringLiteral("begin immediate")))
        throw DbError(q.lastError());
    m_inTrans = true;
}

void Connection::beginRead()
{
    if (m_inTrans)
        throw DbError(QStringLiteral("transaction already open"));
    QSqlQuery q(handle());
    // A plain begin is deferred: no lock is taken until the first read.
    if (!q.exec(QStringLiteral("begin")))
        throw DbError(q.lastError());
    m_inTrans = true;
}

void Connection::commitTrans()
{
    if (!m_inTrans)
        throw DbError(QStringLiteral("no transaction open"));
    QSqlDatabase d = handle();
    // On failure m_inTrans stays true, so the caller can still roll back.
    if (!d.commit())
        throw DbError(d.lastError());
    m_inTrans = false;
}

void Connection::rollbackTrans()
{
    if (!m_inTrans)
        return;
    // The flag is cleared before the rollback. Even a failing rollback then leaves no transaction
    // recorded, and a later begin is allowed.
    m_inTrans = false;
    QSqlDatabase d = handle();
    if (!d.rollback())
        throw DbError(d.lastError());
}

void Connection::execRaw(const QString &sql)
{
    QSqlQuery q(handle());
    if (!q.exec(sql))
        throw DbError(q.lastError(), sql);
}

// Copies the SQL one character at a time. Outside quotes, a colon followed by a letter or
// underscore starts a name that runs over letters, digits and underscores; the name becomes "?"
// and its lower-case form is appended to names. Example: "a=:Id and b=':x' and c=:id" gives "a=?
// and b=':x' and c=?" with names id, id. A colon followed by a digit stays as it is. names must
// not be null.
QString positionalSql(const QString &sql, QStringList *names)
{
    QString out;
    out.reserve(sql.size());
    QChar quote;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        QChar c = sql.at(i);
        if (!quote.isNull()) {
            out += c;
            if (c == quote)
                quote = QChar();
            continue;
        }
        // A '[' is closed by ']' and a quote by the same quote. A doubled quote inside a literal
        // closes and reopens it, and every character is still copied, so colons inside literals
        // are left alone.
        if (c == u'\'' || c == u'"' || c == u'[') {
            quote = (c == u'[') ? QChar(u']') : c;
            out += c;
            continue;
        }
        if (c == u':' && i + 1 < sql.size() && (sql.at(i + 1).isLetter() || sql.at(i + 1) == u'_')) {
            qsizetype j = i + 1;
            while (j < sql.size() && (sql.at(j).isLetterOrNumber() || sql.at(j) == u'_'))
                ++j;
            names->append(sql.mid(i + 1, j - i - 1).toLower());
            out += u'?';
            i = j - 1;
            continue;
        }
        out += c;
    }
    return out;
}

Query::Query(Connection &c, const QString &sql) : m_conn(c), m_sql(sql) {}

void Query::setSql(const QString &sql)
{
    m_sql = sql;
    m_params.clear();
}

// Strips one leading colon and lower-cases the rest, matching the lower-cased names from
// positionalSql, so ":Yffs" and "yffs" are the same parameter.
static QString paramKey(const QString &name)
{
    return (name.startsWith(u':') ? name.mid(1) : name).toLower();
}

Query &Query::bind(const QString &name, int v) { m_params.insert(paramKey(name), QVariant(qlonglong(v))); return *this; }
Query &Query::bind(const QString &name, qint64 v) { m_params.insert(paramKey(name), QVariant(qlonglong(v))); return *this; }
// Booleans are stored as 1 and 0.
Query &Query::bind(const QString &name, bool v) { m_params.insert(paramKey(name), QVariant(qlonglong(v ? 1 : 0))); return *this; }
Query &Query::bind(const QString &name, double v) { m_params.insert(paramKey(name), QVariant(v)); return *this; }
// A null string is bound as an empty string, not NULL; bindNull is the way to store NULL.
Query &Query::bind(const QString &name, const QString &v) { m_params.insert(paramKey(name), QVariant(v.isNull() ? QString(QLatin1String("")) : v)); return *this; }
Query &Query::bind(const QString &name, Currency v)
{
    // Stored as REAL at four decimals; whole amounts go in as integers.
    if (v.raw() % Currency::Scale == 0)
        m_params.insert(paramKey(name), QVariant(qlonglong(v.truncYuan())));
    else
        m_params.insert(paramKey(name), QVariant(v.toDouble()));
    return *this;
}
Query &Query::bind(const QString &name, const QDateTime &v) { m_params.insert(paramKey(name), QVariant(dates::toDb(v))); return *this; }
Query &Query::bindNull(const QString &name) { m_params.insert(paramKey(name), QVariant()); return *this; }

void Query::run(bool select)
{
    if (!m_conn.isOpen())
        throw DbError(QStringLiteral("connection is not open"));
    QStringList names;
    const QString sql = positionalSql(m_sql, &names);
    QSqlQuery q(m_conn.handle());
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw DbError(q.lastError(), m_sql);
    // Each position is bound from the map by its name, so a name used twice gets the same value
    // twice. A name with no bound value raises an error naming it.
    for (int i = 0; i < names.size(); ++i) {
        auto it = m_params.constFind(names[i]);
        if (it == m_params.constEnd())
            throw DbError(QStringLiteral("parameter not set: ") + names[i]);
        q.bindValue(i, *it);
    }
    if (!q.exec())
        throw DbError(q.lastError(), m_sql);
    // The dataset is cleared only after exec succeeds, so a failing statement leaves the previous
    // rows and cursor in place.
    m_rows.clear();
    m_fields.clear();
    m_fieldIndex.clear();
    m_pos = 0;
    if (select) {
        const QSqlRecord rec = q.record();
        for (int i = 0; i < rec.count(); ++i) {
            m_fields << rec.fieldName(i);
            const QString key = rec.fieldName(i).toLower();
            // When column names repeat, e.g. from a join, a lookup by name finds the first of
            // them.
            if (!m_fieldIndex.contains(key))
                m_fieldIndex.insert(key, i);
        }
        const int n = rec.count();
        while (q.next()) {
            std::vector<QVariant> row(static_cast<size_t>(n));
            for (int i = 0; i < n; ++i)
                row[size_t(i)] = q.value(i);
            m_rows.push_back(std::move(row));
        }
        // An error met while stepping through the rows is raised instead of returning a short
        // dataset.
        if (q.lastError().isValid())
            throw DbError(q.lastError());
    } else {
        // Only statements without a result update the changed-row count and the last id; open
        // leaves them as the previous run set them.
        m_affected = q.numRowsAffected();
        m_lastId = q.lastInsertId().toLongLong();
    }
}

void Query::open() { run(true); }

int Query::exec()
{
    run(false);
    return m_affected;
}

qint64 Query::insert()
{
    run(false);
    return m_lastId;
}

bool Query::hasField(const QString &name) const
{
    return m_fieldIndex.contains(name.toLower());
}

int Query::fieldIndex(const QString &name) const
{
    auto it = m_fieldIndex.constFind(name.toLower());
    if (it == m_fieldIndex.constEnd())
        throw DbError(QStringLiteral("no such field: ") + name);
    return *it;
}

QVariant Query::value(int column) const
{
    // After the last row, or on an empty dataset, reading raises an error instead of returning a
    // value.
    if (eof())
        throw DbError(QStringLiteral("no current row"));
    const auto &row = m_rows[m_pos];
    if (column < 0 || size_t(column) >= row.size())
        throw DbError(QStringLiteral("no such column"));
    return row[size_t(column)];
}

QVariant Query::value(const QString &field) const
{
    return value(fieldIndex(field));
}

bool Query::isNull(const QString &field) const
{
    return value(field).isNull();
}

QString Query::str(const QString &field) const
{
    const QVariant v = value(field);
    if (v.isNull())
        return QString(QLatin1String(""));
    if (v.typeId() == QMetaType::Double) {
        // Money and floating columns as text: shortest form.
        return Currency::fromDouble(v.toDouble()).toPlainString();
    }
    return v.toString();
}

qint64 Query::toInt64(const QString &field) const
{
    const QVariant v = value(field);
    if (v.isNull())
        return 0;
    // Doubles are truncated toward zero: -2.7 gives -2.
    if (v.typeId() == QMetaType::Double)
        return qint64(std::trunc(v.toDouble()));
    // Text is tried as an integer, then as a truncated number: " 12.9 " gives 12, and text that is
    // neither gives 0.
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        qint64 r = v.toString().trimmed().toLongLong(&ok);
        if (ok)
            return r;
        return qint64(std::trunc(v.toString().trimmed().toDouble()));
    }
    return v.toLongLong();
}

int Query::toInt(const QString &field) const
{
    return int(toInt64(field));
}

double Query::toDouble(const QString &field) const
{
    const QVariant v = value(field);
    return v.isNull() ? 0.0 : v.toDouble();
}

bool Query::toBool(const QString &field) const
{
    const QVariant v = value(field);
    if (v.isNull())
        return false;
    // Text is trimmed and compared case-blind: "", "0" and "FALSE" read false, and any other text,
    // such as "no", reads true.
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed().toLower();
        return !(s.isEmpty() || s == u"0" || s == u"false");
    }
    return v.toLongLong() != 0;
}

Currency Query::money(const QString &field) const
{
    return Currency::fromVariant(value(field));
}

QDateTime Query::dateTime(const QString &field) const
{
    const QVariant v = value(field);
    if (v.isNull())
        return {};
    // Non-null values are read as text and parsed by dates::fromDb.
    return dates::fromDb(v.toString());
}

// Example: {7, 9} gives "[7,9]" and an empty list gives "[]". The reserve is only an estimate of
// eight characters per id.
QString IdArray(const QList<qint64> &ids)
{
    QString out;
    out.reserve(ids.size() * 8 + 2);
    out += u'[';
    for (qsizetype i = 0; i < ids.size(); ++i) {
        if (i)
            out += u',';
        out += QString::number(ids[i]);
    }
    out += u']';
    return out;
}

QString IdInCondition(const QString &column, const QString &param)
{
    // param is given without its colon: IdInCondition("id", "ids") reads the list bound under
    // "ids".
    return column + QStringLiteral(" in (select value from json_each(:") + param + QStringLiteral("))");
}

} // namespace db
