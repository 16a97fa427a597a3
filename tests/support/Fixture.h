#pragma once
// Test fixtures: a temporary program directory with a fresh copy of the
// delivered database, and helpers to fill it.
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

#include "freight/common/Dm.h"
#include "platform/db/Db.h"

namespace fixture {

// A fresh program directory: dhdb.dat copied from the delivered database.
class ProgramDir {
public:
    ProgramDir();
    const QString &dir() const { return m_dir; }     // ends with "/"
    QString file(const QString &name) const { return m_dir + name; }
    QString dbPath() const { return file(QStringLiteral("dhdb.dat")); }
    void writeFile(const QString &name, const QByteArray &bytes) const;
    // "rarezi.ini" with [database] databasetype=<type> (and optional extra lines).
    void writeRarezi(int databasetype, const QString &extra = {}) const;
private:
    QTemporaryDir m_tmp;
    QString m_dir;
};

// Runs SQL on a database file directly (outside the program's connection).
void execSql(const QString &dbPath, const QString &sql);

// Today's lines of the error log of the program directory AppDir, each
// "hh:mm:ss<TAB>operator<TAB>text"; none when there is no file.
QStringList errorLogLines();

// A program directory with an open data module set as frm_dm, the local branch
// "本地网点" (0001, "本"), remote branches "北京" (0002, "京") and "上海" (0003,
// "沪") and a default settings row (setup defaults, all payment methods).
// The globals are loaded as at a successful start.
class Database {
public:
    explicit Database(bool withRows = true);
    ~Database();
    ProgramDir dir;
    std::unique_ptr<Tfrm_dm> dm;
    // Logs an operator in (OperatorId etc.).
    static void login(int id = 1, const QString &name = QStringLiteral("岱禾公司"), const QString &no = QStringLiteral("01"));
};

// A second copy of the program on the same database file: its own
// connection, writing while the copy under test has its lists open.
struct OtherCopy {
    explicit OtherCopy(const QString &path) : c(QStringLiteral("other_copy")) { c.open(path); }
    void exec(const QString &sql)
    {
        db::Query q(c, sql);
        q.exec();
    }
    db::Connection c;
};

} // namespace fixture
