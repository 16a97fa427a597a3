#pragma once
// Database access on one SQLite connection: named ":name" parameters with
// typed values, datasets that fetch every row at once (exact row count,
// first/next/eof), NULL read as empty text, 0 or false, statements without
// result, append-and-read-the-new-id and one-level transactions.
#include "platform/text/Currency.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <stdexcept>
#include <vector>

namespace db {

// A provider error: raised by every failing operation.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString &msg, int code = 0) : std::runtime_error(msg.toStdString()), m_code(code) {}
    // Raised from a failed statement: its text (with the SQL, for the error
    // log) and SQLite's error code.
    explicit DbError(const QSqlError &err, const QString &sql = {});
    // SQLite's (extended) error code; 0 when the error did not come from SQLite.
    int code() const { return m_code; }
    // True when another program holds the database (SQLITE_BUSY or
    // SQLITE_LOCKED, also in their extended forms) past the busy timeout.
    bool isBusy() const { return (m_code & 0xFF) == 5 || (m_code & 0xFF) == 6; }
private:
    int m_code = 0;
};

// What the operator is told when another program holds the database: the
// one text for every screen (the SQL behind it goes to the error log only).
inline const QString BusyText = QStringLiteral("数据库正被另一个程序使用，请稍后再试！");

class Connection {
public:
    explicit Connection(QString name = QStringLiteral("ADOC"));
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Opens an existing database file. A missing file, a file that is not a
    // database or a damaged one raises DbError (SQLite itself would create
    // an empty file for a missing one).
    void open(const QString &path);
    void close();
    bool isOpen() const;
    const QString &path() const { return m_path; }
    QSqlDatabase handle() const;

    // One level: begin while a transaction is open raises DbError.
    void beginTrans();
    // A read transaction (deferred: no write lock is taken): every read until
    // it ends sees one state of the database, whatever another program
    // writes meanwhile. It ends with commitTrans or rollbackTrans.
    void beginRead();
    void commitTrans();
    void rollbackTrans();
    bool inTransaction() const { return m_inTrans; }

    // Runs a statement without parameters (DDL, VACUUM, ...).
    void execRaw(const QString &sql);

private:
    QString m_name;
    QString m_path;
    bool m_inTrans = false;
};

// Rolls back on scope exit unless committed.
class Transaction {
public:
    explicit Transaction(Connection &c) : m_c(c) { m_c.beginTrans(); }
    ~Transaction() { if (!m_done) { try { m_c.rollbackTrans(); } catch (...) {} } }
    void commit() { m_c.commitTrans(); m_done = true; }
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
private:
    Connection &m_c;
    bool m_done = false;
};

// A read transaction for the scope, or none when the connection is already
// in a transaction (whose reads then agree anyway). end() finishes it early,
// e.g. before a modal window opens, so another program is not kept waiting.
class ReadTransaction {
public:
    explicit ReadTransaction(Connection &c) : m_c(c), m_own(!c.inTransaction()) { if (m_own) m_c.beginRead(); }
    ~ReadTransaction() { end(); }
    void end() { if (m_own) { m_own = false; try { m_c.rollbackTrans(); } catch (...) {} } }
    ReadTransaction(const ReadTransaction &) = delete;
    ReadTransaction &operator=(const ReadTransaction &) = delete;
private:
    Connection &m_c;
    bool m_own;
};

// A date-time parameter: bound as the text "yyyy-MM-dd HH:mm:ss".
struct DateTimeParam { QDateTime value; };

class Query {
public:
    Query(Connection &c, const QString &sql = {});

    void setSql(const QString &sql);
    const QString &sql() const { return m_sql; }

    // Typed parameters by name (without or with the leading ':').
    Query &bind(const QString &name, int v);
    Query &bind(const QString &name, qint64 v);
    Query &bind(const QString &name, bool v);
    Query &bind(const QString &name, double v);
    Query &bind(const QString &name, const QString &v);
    Query &bind(const QString &name, const char *v) { return bind(name, QString::fromUtf8(v)); }
    Query &bind(const QString &name, text::Currency v);
    Query &bind(const QString &name, const QDateTime &v);   // as "yyyy-MM-dd HH:mm:ss"
    Query &bindNull(const QString &name);
    void clearBindings() { m_params.clear(); }

    // Runs a SELECT and fetches all rows; the cursor is on the first row.
    void open();
    // Runs INSERT/UPDATE/DELETE; returns the number of rows changed.
    int exec();
    // Runs an INSERT and returns the new row's counter value.
    qint64 insert();

    // The dataset.
    int recordCount() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.empty(); }
    void first() { m_pos = 0; }
    void next() { if (m_pos < m_rows.size()) ++m_pos; }
    bool eof() const { return m_pos >= m_rows.size(); }
    int pos() const { return int(m_pos); }
    void seek(int row) { m_pos = size_t(row); }
    const QStringList &fieldNames() const { return m_fields; }
    bool hasField(const QString &name) const;

    // Field reads on the current row; NULL reads as empty text, 0 or false.
    QVariant value(const QString &field) const;
    QVariant value(int column) const;
    bool isNull(const QString &field) const;
    QString str(const QString &field) const;
    int toInt(const QString &field) const;
    qint64 toInt64(const QString &field) const;
    double toDouble(const QString &field) const;
    bool toBool(const QString &field) const;
    text::Currency money(const QString &field) const;   // rounded to four decimals
    QDateTime dateTime(const QString &field) const;

private:
    int fieldIndex(const QString &name) const;
    void run(bool select);

    Connection &m_conn;
    QString m_sql;
    QHash<QString, QVariant> m_params;   // lower-case name without ':'
    QStringList m_fields;
    QHash<QString, int> m_fieldIndex;    // lower-case
    std::vector<std::vector<QVariant>> m_rows;
    size_t m_pos = 0;
    qint64 m_lastId = 0;
    int m_affected = 0;
};

// Rewrites ":name" placeholders (outside quotes) to "?" and returns the
// names in order, so that a name may stand more than once.
QString positionalSql(const QString &sql, QStringList *names);

// An id list as one bound parameter: IdArray gives the JSON array text
// ("[7,9]") to bind, IdInCondition the condition over it
// ("id in (select value from json_each(:ids))"). However long the list, the
// SQL text stays the same and no id becomes SQL text.
QString IdArray(const QList<qint64> &ids);
QString IdInCondition(const QString &column, const QString &param);

} // namespace db
