#pragma once
// Whether a database file is one of this system's: a zero-length file or
// another program's SQLite file opens fine but lacks the tables, and both
// programs treat it as a failed connection.
#include <QStringList>

namespace db { class Connection; }

namespace common {

// The tables every database of the system has, from its first delivery.
const QStringList &SystemTableNames();
// True when every one of them is in the open database. A read error counts
// as false, except that a database another program holds past the busy
// timeout raises its db::DbError (isBusy()).
bool HasSystemTables(db::Connection &c);

} // namespace common
