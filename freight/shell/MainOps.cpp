#include "freight/shell/MainOps.h"

#include "freight/common/Dm.h"
#include "freight/common/Globe.h"
#include "freight/common/LoginSettings.h"
#include "freight/common/Messages.h"
#include "platform/db/SqliteTicker.h"
#include "platform/shell/Application.h"
#include "platform/text/Gbk.h"
#include "platform/text/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QUrl>
#include <cstdio>
#include <optional>

using namespace text;

using namespace common;

namespace shell {

StartCheck CheckStartData()
{
    if (!frm_dm || !frm_dm->ADOC.isOpen())
        return StartCheck::NotConnected;
    db::Query local(frm_dm->ADOC, QStringLiteral("select * from t_netinfo where localnet=1"));
    local.open();
    if (local.recordCount() != 1)
        return StartCheck::NeedSetup;
    LoadLocalBranch(local);
    LoadRemoteBranches();
    db::Query setting(frm_dm->ADOC, QStringLiteral("select * from t_setting"));
    setting.open();
    if (setting.recordCount() != 1)
        return StartCheck::NeedSetup;
    DecodeSettings(setting);
    // Without login settings nobody could log in: the setup program asks for them.
    if (!ReadLoginSettings(AppDir + QStringLiteral("rarezi.ini")).isComplete())
        return StartCheck::NeedSetup;
    DeleteSetupProgram();
    return StartCheck::Ready;
}

void DeleteSetupProgram()
{
    const QString path = AppDir + QStringLiteral("dhwlset");
    QFileInfo fi(path);
    if (!fi.exists() || fi.isSymLink() || !fi.isFile())
        return;
    if (QFileInfo(fi.absolutePath()).canonicalFilePath() != QFileInfo(AppDir).canonicalFilePath())
        return;
    QFile::remove(path);
}

bool StartSetupProgram()
{
    return pshell::StartProgram(AppDir + QStringLiteral("dhwlset"));
}

bool HandOverToSetup()
{
    if (StartSetupProgram())
        return true;
    ErrorBox(QStringLiteral("系统设置程序不存在，请重新安装软件！"));
    return false;
}

QString NetNameStatusText(const QString &netname)
{
    return QStringLiteral("当前网点：") + gbk::left(netname, 16);
}

QString CompactDatabaseFile(const QString &databasePath, const std::function<void()> &whileWorking)
{
    const QFileInfo fi(databasePath);
    // An earlier version of the program compacted into this copy beside the
    // database; one left behind by an interrupted run holds the whole
    // database and is of no further use.
    QFile::remove(fi.absolutePath() + QStringLiteral("/ChangeTemp.mdb"));
    db::Connection &c = frm_dm->ADOC;
    try {
        if (!c.isOpen())
            c.open(fi.absoluteFilePath());
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    // In place, under SQLite's own locking: VACUUM takes the write lock (a
    // second program's save waits for it, or waits for the second program),
    // rewrites the file through the rollback journal, and leaves the file,
    // its permissions and a symbolic link to it as they were. Committed
    // rows cannot be lost and an interruption leaves the old file whole.
    std::optional<db::SqliteTicker> ticker;
    if (whileWorking)
        ticker.emplace(c, whileWorking);
    QSqlQuery q(c.handle());
    if (q.exec(QStringLiteral("vacuum")))
        return {};
    const db::DbError err(q.lastError());
    if (err.isBusy())
        return CompactBusyText;
    return q.lastError().text();
}

QString FindCalculator()
{
    for (const char *name : {"gnome-calculator", "kcalc", "galculator", "xcalc"}) {
        const QString p = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!p.isEmpty())
            return QFileInfo(p).absoluteFilePath();
    }
    return {};
}

void StartCalculator()
{
    const QString calculator = FindCalculator();
    if (calculator.isEmpty())
        ErrorBox(QStringLiteral("没有找到计算器程序！"));
    else if (!pshell::StartProgram(calculator))
        ErrorBox(QStringLiteral("计算器程序不能启动！"));
}

QString WebPageAddress()
{
    IniFile ini(AppDir + QStringLiteral("rarezi.ini"));
    const QString address = TrimBlank(ini.readString(QStringLiteral("web"), QStringLiteral("homepage")));
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return {};
    const QString scheme = url.scheme().toLower();
    if (scheme != u"http" && scheme != u"https")
        return {};
    return url.toString();
}

} // namespace shell
