#pragma once
// Where a database error the operator must hear of goes: the program writes
// the whole error (with its SQL) to its error log and tells the operator in
// one plain message (a busy database as db::BusyText). Reports made before
// the event loop runs again make one report: a screen whose reads all fail
// together is one message, and none opens inside a paint.
#include "platform/db/Db.h"

#include <functional>

namespace ui {

using DbErrorHandler = std::function<void(const db::DbError &error)>;
// Without a handler an error goes to qWarning.
void SetDbErrorHandler(DbErrorHandler handler);
bool HasDbErrorHandler();
void ReportDbError(const db::DbError &error);
// True from a report until its message is over.
bool DbErrorPending();

// The text of an error without the SQL behind it.
QString DbErrorMessage(const db::DbError &error);

} // namespace ui
