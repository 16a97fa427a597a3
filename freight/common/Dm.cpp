/*
 * Opens the process's one database connection and loads the transit destinations at start-up.
 * DataModuleCreate reads databasetype from rarezi.ini in the program directory. With 0 it returns
 * NotConfigured; with 1 it opens dhdb.dat and checks that the file holds the system tables; any
 * other value returns UnknownType. When opening fails, the connection is closed and a message is
 * shown. The transit list is read from the same INI whatever the outcome. ReadTransitBranches and
 * WriteTransitBranches share the [zzwd] keys wd1, wd2, and so on.
 */
#include "freight/common/Dm.h"

#include "freight/common/Globe.h"
#include "freight/common/SystemTables.h"
#include "platform/text/Gbk.h"
#include "platform/text/IniFile.h"
#include "platform/text/SafeFile.h"
#include "platform/ui/MessageSink.h"

#include <QDir>

using namespace text;

using namespace common;

Tfrm_dm *frm_dm = nullptr;

QString Tfrm_dm::DatabasePath(const QString &appDir)
{
    return appDir + QStringLiteral("dhdb.dat");
}

Tfrm_dm::Outcome Tfrm_dm::DataModuleCreate(const QString &appDir)
{
    AppDir = appDir;
    IniFile ini(appDir + QStringLiteral("rarezi.ini"));
    const int type = ini.readInteger(QStringLiteral("database"), QStringLiteral("databasetype"), 0);
    Outcome outcome = Outcome::UnknownType;
    if (type == 0) {
        // Not set up yet: the caller hands over to the setup program, which
        // writes the type once the office is set up.
        outcome = Outcome::NotConfigured;
    } else if (type == 1) {
        // A repeated call closes the old connection first, so the open below always starts from a
        // closed connection.
        if (ADOC.isOpen())
            ADOC.close();
        try {
            ADOC.open(DatabasePath(appDir));
            // A file without the system's tables is no database of ours.
            if (!HasSystemTables(ADOC))
                throw db::DbError(QStringLiteral("not a database of this system"));
            outcome = Outcome::Connected;
        } catch (const db::DbError &e) {
            // Closing on every failure path leaves ADOC closed whenever the outcome is OpenFailed.
            ADOC.close();
            // A busy error names the database path in the message; any other database error shows
            // the plain failure text.
            ui::showMessage(ui::BoxKind::Plain, e.isBusy() ? DbBusyAtStartText(DatabasePath(appDir)) : DbFailText);
            outcome = Outcome::OpenFailed;
        } catch (const std::exception &) {
            ADOC.close();
            ui::showMessage(ui::BoxKind::Plain, DbFailText);
            outcome = Outcome::OpenFailed;
        }
    }
    // This runs for every outcome, including NotConfigured and OpenFailed, so the transit list is
    // loaded even without a connection.
    TransitBranches = ReadTransitBranches(ini.path());
    return outcome;
}

namespace common {

QString DbBusyAtStartText(const QString &databasePath)
{
    return QStringLiteral("数据库文件“") + QDir::toNativeSeparators(databasePath)
         + QStringLiteral("”正被另一个程序使用或正在升级，请稍后再试！");
}

QStringList ReadTransitBranches(const QString &iniPath)
{
    IniFile ini(iniPath);
    QStringList list;
    // A blank or missing wd value ends the list, so entries after a gap are never read.
    for (int n = 1; n <= 29; ++n) {
        const QString v = TrimEntry(ini.readString(QStringLiteral("zzwd"), QStringLiteral("wd") + QString::number(n)));
        if (v.isEmpty())
            break;
        list << v;
    }
    return list;
}

bool WriteTransitBranches(const QString &iniPath, const QStringList &list, QString *error)
{
    IniFile ini(iniPath);
    // The INI file is written with owner-only permissions.
    ini.setPermissions(SafeFile::ownerOnly());
    for (int i = 0; i < list.size(); ++i)
        ini.writeString(QStringLiteral("zzwd"), QStringLiteral("wd") + QString::number(i + 1), list[i]);
    // On a failed save the error text is passed back only when the caller gave a place for it.
    if (ini.save())
        return true;
    if (error)
        *error = ini.errorText();
    return false;
}

} // namespace common
