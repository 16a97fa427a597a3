#pragma once
// A hook into long SQLite statements: SQLite calls back now and then while a
// statement on the connection runs (its progress handler), so that a window
// can be kept painted or a long statement stopped.
#include "platform/db/Db.h"

#include <functional>
#include <memory>

struct sqlite3;

namespace db { struct FileTicks; }

namespace db {

// The SQLite handle under the connection; raises DbError when it is closed.
sqlite3 *NativeSqliteHandle(Connection &c);

// Calls tick every few milliseconds of statement work on the connection
// until the guard goes: from SQLite's progress handler, and for every read,
// write and sync of the database file (VACUUM copies the file back with no
// statement work at all). tick must not use the connection. When tick
// returns false, the running statement stops with SQLITE_INTERRUPT (the
// caller sees a DbError and its transaction rolls back). Guards nest: an
// inner one takes over while it lives, then the outer one ticks again.
class SqliteTicker {
public:
    SqliteTicker(Connection &c, std::function<bool()> tick);
    SqliteTicker(Connection &c, std::function<void()> tick);
    ~SqliteTicker();
    SqliteTicker(const SqliteTicker &) = delete;
    SqliteTicker &operator=(const SqliteTicker &) = delete;

    // Whether a statement was stopped because tick returned false.
    bool interrupted() const { return m_interrupted; }

private:
    static int onProgress(void *ctx);
    friend struct FileTicks;

    sqlite3 *m_handle;
    SqliteTicker *m_outer = nullptr;
    std::unique_ptr<FileTicks> m_files;   // the outermost guard hooks the file
    std::function<bool()> m_tick;
    bool m_interrupted = false;
};

} // namespace db
