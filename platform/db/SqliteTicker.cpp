#include "platform/db/SqliteTicker.h"

#include <QHash>
#include <QSqlDriver>
#include <sqlite3.h>

namespace db {

sqlite3 *NativeSqliteHandle(Connection &c)
{
    const QVariant v = c.handle().driver() ? c.handle().driver()->handle() : QVariant();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        throw DbError(QStringLiteral("no SQLite handle"));
    sqlite3 *h = *static_cast<sqlite3 *const *>(v.constData());
    if (!h)
        throw DbError(QStringLiteral("database not open"));
    return h;
}

namespace {
// The guard that ticks on each connection now (SQLite keeps one handler).
QHash<sqlite3 *, SqliteTicker *> &tickers()
{
    static QHash<sqlite3 *, SqliteTicker *> map;
    return map;
}
} // namespace

// The database file's reads, writes and syncs tick too: the file's method
// table is replaced, while guards live, by one that ticks and then calls the
// method SQLite had installed.
struct FileTicks {
    sqlite3 *handle = nullptr;
    sqlite3_file *file = nullptr;
    const sqlite3_io_methods *original = nullptr;
    sqlite3_io_methods methods{};

    static FileTicks *&current()
    {
        static FileTicks *hook = nullptr;
        return hook;
    }
    static void tick()
    {
        FileTicks *h = current();
        if (!h)
            return;
        if (SqliteTicker *t = tickers().value(h->handle, nullptr))
            if (SqliteTicker::onProgress(t) != 0)
                sqlite3_interrupt(h->handle);
    }
    static int xRead(sqlite3_file *f, void *buf, int amount, sqlite3_int64 offset)
    {
        const sqlite3_io_methods *original = current()->original;
        tick();
        return original->xRead(f, buf, amount, offset);
    }
    static int xWrite(sqlite3_file *f, const void *buf, int amount, sqlite3_int64 offset)
    {
        const sqlite3_io_methods *original = current()->original;
        tick();
        return original->xWrite(f, buf, amount, offset);
    }
    static int xSync(sqlite3_file *f, int flags)
    {
        const sqlite3_io_methods *original = current()->original;
        tick();
        return original->xSync(f, flags);
    }

    // Hooks the main database file of the connection; false when another
    // connection's file is hooked already or the file is not open.
    bool install(sqlite3 *h)
    {
        if (current())
            return false;
        sqlite3_file *f = nullptr;
        if (sqlite3_file_control(h, "main", SQLITE_FCNTL_FILE_POINTER, &f) != SQLITE_OK || !f || !f->pMethods)
            return false;
        handle = h;
        file = f;
        original = f->pMethods;
        methods = *original;
        methods.xRead = &FileTicks::xRead;
        methods.xWrite = &FileTicks::xWrite;
        methods.xSync = &FileTicks::xSync;
        current() = this;
        f->pMethods = &methods;
        return true;
    }
    void remove()
    {
        if (current() != this)
            return;
        // Closed meanwhile (pMethods cleared): nothing to put back.
        if (file->pMethods == &methods)
            file->pMethods = original;
        current() = nullptr;
    }
};

int SqliteTicker::onProgress(void *ctx)
{
    auto *self = static_cast<SqliteTicker *>(ctx);
    if (self->m_tick && !self->m_tick()) {
        self->m_interrupted = true;
        return 1;   // SQLite stops the statement
    }
    return 0;
}

SqliteTicker::SqliteTicker(Connection &c, std::function<bool()> tick)
    : m_handle(NativeSqliteHandle(c)), m_tick(std::move(tick))
{
    m_outer = tickers().value(m_handle, nullptr);
    tickers().insert(m_handle, this);
    if (!m_outer) {
        m_files = std::make_unique<FileTicks>();
        if (!m_files->install(m_handle))
            m_files.reset();
    }
    // About every few milliseconds of work.
    sqlite3_progress_handler(m_handle, 200000, &SqliteTicker::onProgress, this);
}

SqliteTicker::SqliteTicker(Connection &c, std::function<void()> tick)
    : SqliteTicker(c, std::function<bool()>([t = std::move(tick)] {
          if (t)
              t();
          return true;
      }))
{
}

SqliteTicker::~SqliteTicker()
{
    if (m_outer) {
        tickers().insert(m_handle, m_outer);
        sqlite3_progress_handler(m_handle, 200000, &SqliteTicker::onProgress, m_outer);
    } else {
        tickers().remove(m_handle);
        sqlite3_progress_handler(m_handle, 0, nullptr, nullptr);
        if (m_files)
            m_files->remove();
    }
}

} // namespace db
