/*
 * Keeps one process-wide handler and a pending flag. The first report posts a copy of the error to
 * the application's event loop and sets the flag. Later reports are dropped until that queued call
 * has run the handler, or qWarning, and cleared the flag. DbErrorMessage cuts an error's text
 * before " [".
 */
#include "platform/ui/DbErrors.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace ui {

namespace {
DbErrorHandler &handler()
{
    static DbErrorHandler h;
    return h;
}
bool &pending()
{
    static bool p = false;
    return p;
}
} // namespace

void SetDbErrorHandler(DbErrorHandler h)
{
    handler() = std::move(h);
}

bool HasDbErrorHandler()
{
    return bool(handler());
}

void ReportDbError(const db::DbError &error)
{
    if (pending())
        return;
    pending() = true;
    const db::DbError copy = error;
    QMetaObject::invokeMethod(QCoreApplication::instance(), [copy] {
        // Errors reported while the message is up belong to it.
        if (const DbErrorHandler &h = handler())
            h(copy);
        else
            qWarning("database: %s", copy.what());
        pending() = false;
    }, Qt::QueuedConnection);
}

bool DbErrorPending()
{
    return pending();
}

QString DbErrorMessage(const db::DbError &error)
{
    const QString text = QString::fromUtf8(error.what());
    const qsizetype sql = text.indexOf(QStringLiteral(" ["));
    // Example: "locked [SELECT 1]" gives "locked".
    return sql < 0 ? text : text.left(sql);
}

} // namespace ui
