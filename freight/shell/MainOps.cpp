#include "freight/shell/MainOps.h"

#include "freight/shell/Dm.h"
#include "freight/shell/Globe.h"
#include "freight/shell/LoginSettings.h"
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

QString NetNameStatusText(const QString &netname)
{
    return QStringLiteral("当前网点：") + gbk::left(netname, 16);
}

QString CompactDatabaseFile(const QString &databasePath)
{
    const QFileInfo fi(databasePath);
    const QString target = fi.absolutePath() + QStringLiteral("/ChangeTemp.mdb");
    QString error;
    frm_dm->ADOC.close();
    QFile::remove(target);   // a leftover from an earlier failure
    if (QFile::exists(target)) {
        error = QStringLiteral("无法删除临时文件 ChangeTemp.mdb");
    } else {
        const QString name = QStringLiteral("compaction");
        {
            QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            d.setDatabaseName(fi.absoluteFilePath());
            d.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READWRITE_NO_CREATE"));
            if (!d.open()) {
                error = d.lastError().text();
            } else {
                QSqlQuery q(d);
                if (!q.prepare(QStringLiteral("vacuum into ?"))) {
                    error = q.lastError().text();
                } else {
                    q.addBindValue(target);
                    if (!q.exec())
                        error = q.lastError().text();
                }
                q = QSqlQuery();
                d.close();
            }
        }
        QSqlDatabase::removeDatabase(name);
        if (error.isEmpty()) {
            // The copy holds identity-card and bank numbers: private to its owner.
            QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
            // rename() replaces the database in one step: it is never missing.
            if (std::rename(QFile::encodeName(target).constData(), QFile::encodeName(fi.absoluteFilePath()).constData()) != 0)
                error = QStringLiteral("无法用压缩后的文件替换数据库");
        }
        if (!error.isEmpty())
            QFile::remove(target);
    }
    try {
        frm_dm->ADOC.open(fi.absoluteFilePath());
    } catch (const std::exception &e) {
        if (error.isEmpty())
            error = QString::fromUtf8(e.what());
    }
    return error;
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
