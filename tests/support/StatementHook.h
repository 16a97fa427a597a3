#pragma once
// Runs a function at the moment a connection starts a statement whose SQL
// begins with a given text (without regard to case), once: the place where
// a test lets another copy of the program act, exactly between two
// statements of the operation under test. The function runs before the
// statement takes any lock; it must not use the hooked connection.
#include "platform/db/Db.h"
#include "platform/db/SqliteTicker.h"

#include <QString>
#include <functional>
#include <sqlite3.h>

namespace fixture {

class StatementHook {
public:
    StatementHook(db::Connection &c, QString sqlStart, std::function<void()> fn)
        : m_handle(db::NativeSqliteHandle(c)), m_start(std::move(sqlStart)), m_fn(std::move(fn))
    {
        sqlite3_trace_v2(m_handle, SQLITE_TRACE_STMT, &StatementHook::onStatement, this);
    }
    ~StatementHook() { sqlite3_trace_v2(m_handle, 0, nullptr, nullptr); }
    StatementHook(const StatementHook &) = delete;
    StatementHook &operator=(const StatementHook &) = delete;

    // Whether the function has run.
    bool ran() const { return m_ran; }

private:
    static int onStatement(unsigned, void *ctx, void *stmt, void *)
    {
        auto *self = static_cast<StatementHook *>(ctx);
        const char *sql = sqlite3_sql(static_cast<sqlite3_stmt *>(stmt));
        if (self->m_ran || !sql)
            return 0;
        if (QString::fromUtf8(sql).trimmed().startsWith(self->m_start, Qt::CaseInsensitive)) {
            self->m_ran = true;
            self->m_fn();
        }
        return 0;
    }

    sqlite3 *m_handle;
    QString m_start;
    std::function<void()> m_fn;
    bool m_ran = false;
};

} // namespace fixture
