/*
 * Takes the raw SQLite handle from the Qt driver and installs SQLite's progress callback for the
 * lifetime of a SqliteTicker. WithBusyProgress uses the ticker to show a modal busy dialog after
 * one second and to keep processing events while fn runs.
 */
#include "freight/common/BusyProgress.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QSqlDriver>
#include <sqlite3.h>

sqlite3 *NativeSqliteHandle(db::Connection &c)
{
    // The handle is taken only when the driver reports the type name "sqlite3*"; other drivers and
    // a null handle raise db::DbError.
    const QVariant v = c.handle().driver() ? c.handle().driver()->handle() : QVariant();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        throw db::DbError(QStringLiteral("no SQLite handle"));
    sqlite3 *h = *static_cast<sqlite3 *const *>(v.constData());
    if (!h)
        throw db::DbError(QStringLiteral("database not open"));
    return h;
}

namespace {
int onProgress(void *ctx)
{
    const auto *tick = static_cast<const std::function<void()> *>(ctx);
    if (*tick)
        (*tick)();
    return 0;   // never interrupt
}
} // namespace

SqliteTicker::SqliteTicker(db::Connection &c, std::function<void()> tick)
    : m_handle(NativeSqliteHandle(c)), m_tick(std::move(tick))
{
    // About every few milliseconds of work.
    sqlite3_progress_handler(m_handle, 200000, onProgress, &m_tick);
}

SqliteTicker::~SqliteTicker()
{
    // Clearing the handler before m_tick is destroyed keeps SQLite from calling a freed function.
    sqlite3_progress_handler(m_handle, 0, nullptr, nullptr);
}

void WithBusyProgress(db::Connection &c, const QString &label, const std::function<void()> &fn)
{
    QProgressDialog dialog;
    dialog.setObjectName(QStringLiteral("BusyProgress"));
    dialog.setLabelText(label);
    dialog.setCancelButton(nullptr);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setRange(0, 0);   // busy indicator
    dialog.setMinimumDuration(0);
    dialog.hide();
    QElapsedTimer clock;
    clock.start();
    // The ticker lives until fn returns; each callback checks the clock, and events are processed
    // only while the dialog is visible.
    SqliteTicker ticker(c, [&] {
        if (!dialog.isVisible() && clock.elapsed() >= 1000)
            dialog.show();
        if (dialog.isVisible())
            QCoreApplication::processEvents();
    });
    fn();
}
