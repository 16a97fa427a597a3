#pragma once
// Brings an existing office's database up to the schema of this program.
//
// The tail of db/schema.sql is an ordered list of steps (each starts with a
// line "-- step: <what it does>"); a fresh database runs them as part of the
// schema, and PRAGMA user_version holds how many of them a database has.
// At start the program runs the steps a database lacks, each in its own
// transaction together with the new version number, so an interrupted
// upgrade goes on from the step it had reached. Every step is written so that
// running it again does no harm.
#include "platform/db/Db.h"

#include <QString>
#include <functional>
#include <vector>

namespace common {

struct UpgradeStep {
    QString title;   // the text after "-- step:"
    QString sql;     // one or more statements
    // The statements after a line "-- rebuild:": they build a derived table
    // (the search index, the cash-book summary) anew from its base table. A
    // step leaves out each of them that a later step holds too, so an
    // upgrade over several steps builds each table once, in the last step
    // that builds it.
    QString rebuild;
};

// The steps, in order, parsed from a schema text (the schema this program
// was built with when none is given).
std::vector<UpgradeStep> UpgradeSteps();
std::vector<UpgradeStep> ParseUpgradeSteps(const QString &schemaText);
// The schema text this program was built with.
const QString &BuiltInSchema();

// Every index the schema text declares (the tables' own and the steps'),
// each as its name, its table and a "CREATE INDEX IF NOT EXISTS" statement.
struct SchemaIndex {
    QString name;
    QString table;
    QString sql;
};
std::vector<SchemaIndex> ParseSchemaIndexes(const QString &schemaText);

// How many steps the database has (its user_version).
int SchemaVersion(db::Connection &c);

// Where the upgrade is: the step under way (index from 0) of count, and the
// rows of the tables that step works through, done so far of its total (0
// of 0 for a step that reads no rows). step == count for the closing pass
// that creates the schema's missing indexes.
struct UpgradeProgress {
    int step = 0;
    int count = 0;
    QString title;
    qint64 rows = 0;
    qint64 totalRows = 0;
};
// Called at the start of each step, after each of its statements and now
// and then while a long statement runs; it must not use the connection.
using Progress = std::function<void(const UpgradeProgress &)>;

// Runs the steps from SchemaVersion to the end, each in its own transaction
// (begin immediate) that reads the version again and runs the step only
// when it is still to be done (two copies started at once run each step
// once), then creates every index of
// the built-in schema the database lacks (a database may have taken steps
// of an earlier program that made other indexes). Raises db::DbError when a
// step fails; the steps before it stay done, the failed one is rolled back.
// Returns the number of steps run.
int RunUpgrade(db::Connection &c, const std::vector<UpgradeStep> &steps, const Progress &progress = {});

// The indexes of the built-in schema that the database lacks (of the
// tables it has), by name.
QStringList MissingIndexes(db::Connection &c);

// At start: runs the missing steps of the built-in schema and creates its
// missing indexes, with a progress dialog when that takes more than a
// second. A failure is shown as "数据库升级失败，程序不能运行！" with the
// reason (NotWritableText, DiskFullText, else SQLite's own); a database that
// another program held past the busy timeout as DbBusyAtStartText; returns
// false then.
bool UpgradeAtStart(db::Connection &c);

inline const QString UpgradeFailText = QStringLiteral("数据库升级失败，程序不能运行！");
// "无法写入数据库文件“<path>”：该文件或其所在的文件夹不可写。"
QString NotWritableText(const QString &databasePath);
// "无法写入数据库文件“<path>”：磁盘空间已满。"
QString DiskFullText(const QString &databasePath);

} // namespace common
