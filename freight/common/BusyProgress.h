#pragma once
// Long database work with a progress dialog: the dialog appears once the
// work has taken a second and is kept painted while SQLite runs (through
// SQLite's progress callback), so the window never looks hung.
#include "platform/db/Db.h"

#include <QString>
#include <functional>

struct sqlite3;

// The SQLite handle under the connection; raises db::DbError when closed.
sqlite3 *NativeSqliteHandle(db::Connection &c);

// Calls tick now and then while statements run on the connection, until the
// guard goes; tick must not touch the database.
class SqliteTicker {
public:
    SqliteTicker(db::Connection &c, std::function<void()> tick);
    ~SqliteTicker();
    SqliteTicker(const SqliteTicker &) = delete;
    SqliteTicker &operator=(const SqliteTicker &) = delete;
private:
    sqlite3 *m_handle;
    std::function<void()> m_tick;
};

// Runs fn with a modal busy dialog showing `label` once it has taken a
// second. Exceptions of fn pass through.
void WithBusyProgress(db::Connection &c, const QString &label, const std::function<void()> &fn);
