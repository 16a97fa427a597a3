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
QHash<sqlite3 *, SqliteTicker *> &current()
{
    static QHash<sqlite3 *, SqliteTicker *> map;
    return map;
}
} // namespace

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
    m_outer = current().value(m_handle, nullptr);
    current().insert(m_handle, this);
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
        current().insert(m_handle, m_outer);
        sqlite3_progress_handler(m_handle, 200000, &SqliteTicker::onProgress, m_outer);
    } else {
        current().remove(m_handle);
        sqlite3_progress_handler(m_handle, 0, nullptr, nullptr);
    }
}

} // namespace db
