#include "platform/shell/Application.h"

#include "platform/ui/MessageSink.h"

#include <QDir>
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

class AccessibleIdFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *obj, QEvent *ev) override
    {
        const auto t = ev->type();
        if (t == QEvent::Show || t == QEvent::Polish || t == QEvent::ChildPolished) {
            if (auto *w = qobject_cast<QWidget *>(obj))
                tag(w);
        }
        return false;
    }
    static void tag(QWidget *w)
    {
        const QString name = w->objectName();
        if (name.isEmpty())
            return;
        const QString id = QStringLiteral("id=") + name;
        if (w->accessibleDescription() != id)
            w->setAccessibleDescription(id);
    }
};

} // namespace

Application::Application(int &argc, char **argv, const QString &name) : QApplication(argc, argv)
{
    setApplicationName(name);
    setApplicationDisplayName(name);
    QFont f(QStringLiteral("Noto Sans CJK SC"));
    f.setPointSize(10);
    setFont(f);
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    const QString trDir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const char *base : {"qtbase_zh_CN", "qt_zh_CN"}) {
        auto *tr = new QTranslator(this);
        if (tr->load(QString::fromLatin1(base), trDir))
            installTranslator(tr);
        else
            delete tr;
    }
    if (qEnvironmentVariable("FREIGHT_A11Y_IDS") == QLatin1String("1"))
        InstallAccessibleIds(*this);
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        ShowException(QString::fromUtf8(e.what()));
    } catch (...) {
        ShowException(QString());
    }
    return false;
}

void ShowException(const QString &message)
{
    ui::showMessage(ui::BoxKind::Error, message, QApplication::applicationDisplayName());
}

QString ApplicationDir()
{
    QString d = QCoreApplication::applicationDirPath();
    if (!d.endsWith(u'/'))
        d += u'/';
    return d;
}

bool StartProgram(const QString &absolutePath, const QStringList &args)
{
    QFileInfo fi(absolutePath);
    if (!fi.isAbsolute() || !fi.isFile() || !fi.isExecutable())
        return false;
    return QProcess::startDetached(fi.absoluteFilePath(), args, fi.absolutePath());
}

void InstallAccessibleIds(QApplication &app)
{
    app.installEventFilter(new AccessibleIdFilter(&app));
}

} // namespace pshell
