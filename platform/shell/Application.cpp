/*
 * Sets up the Qt application object: it installs an accessibility factory for scroll areas, sets
 * the name, a Chinese font and the zh_CN default locale, and loads Qt's zh_CN translations. Test
 * hooks come from the environment: object names copied into accessible descriptions, and the
 * settings read by ui::HoldBusyWorkFromEnvironment. notify wraps every event dispatch, so an
 * exception from a handler is shown in the error box and the loop continues. A database busy error
 * goes to the registered handler, and a dialog that threw while showing is rejected afterwards.
 * Small helpers give the executable's folder and start programs detached.
 */
#include "platform/shell/Application.h"

#include "platform/ui/BusyWork.h"
#include "platform/ui/DbErrors.h"
#include "platform/ui/MessageSink.h"

#include <QAbstractScrollArea>
#include <QAccessibleWidget>
#include <QDialog>
#include <QDir>
#include <QScrollBar>
#include <QEvent>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QProcess>
#include <QTranslator>
#include <QWidget>
#include <exception>

namespace pshell {

namespace {

// Application-wide event filter that only observes: on the listed event types it tags the widget
// the event was sent to.
class AccessibleIdFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *obj, QEvent *ev) override
    {
        const auto t = ev->type();
        // Polish can arrive before Show, and a name set after polishing is picked up at the next
        // Show; tag is idempotent, so repeated events cost one comparison.
        if (t == QEvent::Show || t == QEvent::Polish || t == QEvent::ChildPolished) {
            if (auto *w = qobject_cast<QWidget *>(obj))
                tag(w);
        }
        // False lets every event continue to its receiver unchanged.
        return false;
    }
    static void tag(QWidget *w)
    {
        const QString name = w->objectName();
        if (name.isEmpty())
            return;
        const QString id = QStringLiteral("id=") + name;
        // Comparing first leaves an already tagged widget untouched on the many repeated Show and
        // Polish events.
        if (w->accessibleDescription() != id)
            w->setAccessibleDescription(id);
    }
};

// Accessibility of scroll areas with bounds-checked children. Qt's own
// interface takes a child index from an earlier count and reads past its
// list when a scroll bar has been hidden in between, which crashes the
// program while a screen reader (or a test) walks the window.
class SafeScrollAreaAccessible : public QAccessibleWidget {
public:
    explicit SafeScrollAreaAccessible(QWidget *w) : QAccessibleWidget(w, QAccessible::Client) {}

    // Rebuilt from the area's current state on every call: the viewport, the parent widget of each
    // visible scroll bar, then a visible corner widget. Because childCount, child and indexOfChild
    // each call it, they always agree at call time. Example: both bars visible gives 3 children;
    // hide the vertical one and child(2) now returns null instead of reading past the list.
    QWidgetList parts() const
    {
        QWidgetList r;
        auto *area = qobject_cast<QAbstractScrollArea *>(widget());
        if (!area)
            return r;
        if (QWidget *v = area->viewport())
            r << v;
        for (QScrollBar *b : {area->horizontalScrollBar(), area->verticalScrollBar()})
            if (b && b->isVisible() && b->parentWidget())
                r << b->parentWidget();
        if (QWidget *c = area->cornerWidget(); c && c->isVisible())
            r << c;
        return r;
    }
    int childCount() const override { return int(parts().size()); }
    QAccessibleInterface *child(int index) const override
    {
        const QWidgetList p = parts();
        if (index < 0 || index >= p.size())
            return nullptr;
        return QAccessible::queryAccessibleInterface(p.at(index));
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child)
            return -1;
        // indexOf gives -1 when the object is not a widget or is no longer listed.
        return int(parts().indexOf(qobject_cast<QWidget *>(child->object())));
    }
};

// Only these two exact class names get the replacement interface; null for anything else lets Qt's
// normal lookup proceed.
QAccessibleInterface *scrollAreaFactory(const QString &className, QObject *object)
{
    if ((className == u"QScrollArea" || className == u"QAbstractScrollArea") && object && object->isWidgetType())
        return new SafeScrollAreaAccessible(static_cast<QWidget *>(object));
    return nullptr;
}

} // namespace

Application::Application(int &argc, char **argv, const QString &name) : QApplication(argc, argv)
{
    // Installed before any widget exists, so every scroll area's interface comes from this
    // factory.
    QAccessible::installFactory(scrollAreaFactory);
    setApplicationName(name);
    setApplicationDisplayName(name);
    QFont f(QStringLiteral("Noto Sans CJK SC"));
    f.setPointSize(10);
    setFont(f);
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    const QString trDir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // Each catalogue that loads is installed and owned by the application; one that fails to load
    // is deleted at once.
    for (const char *base : {"qtbase_zh_CN", "qt_zh_CN"}) {
        auto *tr = new QTranslator(this);
        if (tr->load(QString::fromLatin1(base), trDir))
            installTranslator(tr);
        else
            delete tr;
    }
    // Only the exact value "1" enables the hook.
    if (qEnvironmentVariable("FREIGHT_A11Y_IDS") == QLatin1String("1"))
        InstallAccessibleIds(*this);
    ui::HoldBusyWorkFromEnvironment();
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const db::DbError &e) {
        // Any database error other than busy is shown with its own message.
        if (!e.isBusy()) {
            ShowException(QString::fromUtf8(e.what()));
            return false;
        }
        // Another program holds the database: one plain message (the SQL to
        // the error log). A dialog that could not read what it shows when it
        // opens does not open; the operator opens it again later.
        if (ui::HasDbErrorHandler())
            ui::ReportDbError(e);
        else
            ShowException(db::BusyText);
        // The reject is queued, so it runs from the event loop after the throwing Show dispatch
        // has returned.
        if (event->type() == QEvent::Show)
            if (auto *dialog = qobject_cast<QDialog *>(receiver))
                QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
    } catch (const std::exception &e) {
        ShowException(QString::fromUtf8(e.what()));
    } catch (...) {
        // An exception of unknown type has no message, so the box gets an empty text.
        ShowException(QString());
    }
    // Every caught exception reports the event as not handled.
    return false;
}

void ShowException(const QString &message)
{
    ui::showMessage(ui::BoxKind::Error, message, QApplication::applicationDisplayName());
}

QString ApplicationDir()
{
    QString d = QCoreApplication::applicationDirPath();
    // Example: "/opt/app" becomes "/opt/app/"; a path already ending in "/" is unchanged.
    if (!d.endsWith(u'/'))
        d += u'/';
    return d;
}

bool StartProgram(const QString &absolutePath, const QStringList &args)
{
    QFileInfo fi(absolutePath);
    // Relative paths, directories and non-executable files are refused before any start is tried.
    if (!fi.isAbsolute() || !fi.isFile() || !fi.isExecutable())
        return false;
    // The program's own folder becomes its working directory.
    return QProcess::startDetached(fi.absoluteFilePath(), args, fi.absolutePath());
}

void InstallAccessibleIds(QApplication &app)
{
    // Parented to the application, so the filter lives as long as it does.
    app.installEventFilter(new AccessibleIdFilter(&app));
}

} // namespace pshell
