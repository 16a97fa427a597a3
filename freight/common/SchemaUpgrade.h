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

namespace schema {

struct UpgradeStep {
    QString title;   // the text after "-- step:"
    QString sql;     // one or more statements
};

// The steps, in order, parsed from a schema text (the schema this program
// was built with when none is given).
std::vector<UpgradeStep> UpgradeSteps();
std::vector<UpgradeStep> ParseUpgradeSteps(const QString &schemaText);
// The schema text this program was built with.
const QString &BuiltInSchema();

// How many steps the database has (its user_version).
int SchemaVersion(db::Connection &c);

// Called before each step (index from 0, count) and now and then while a
// long step runs (step = -1); it must not touch the database.
using Progress = std::function<void(int step, int count, const QString &title)>;

// Runs the steps from SchemaVersion to the end. Raises db::DbError when a
// step fails; the steps before it stay done, the failed one is rolled back.
// Returns the number of steps run.
int RunUpgrade(db::Connection &c, const std::vector<UpgradeStep> &steps, const Progress &progress = {});

// At start: runs the missing steps of the built-in schema, with a progress
// dialog when they take more than a second. A failure is shown as
// "数据库升级失败，程序不能运行！" with the reason (NotWritableText when the
// database file or its folder cannot be written); returns false then.
bool UpgradeAtStart(db::Connection &c);

inline const QString UpgradeFailText = QStringLiteral("数据库升级失败，程序不能运行！");
// "无法写入数据库文件“<path>”：该文件或其所在的文件夹不可写。"
QString NotWritableText(const QString &databasePath);

} // namespace schema
