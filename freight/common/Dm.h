#pragma once
// The data module: the one database connection ADOC and the reading of
// "rarezi.ini" at start.
#include "platform/db/Db.h"

#include <QString>

class Tfrm_dm {
public:
    // How the connection step ended.
    enum class Outcome {
        Connected,         // databasetype 1 and the file opened
        NotConfigured,     // no "rarezi.ini", or databasetype 0 / missing: not set up, no message
        OpenFailed,        // databasetype 1 but the file could not be opened: message shown
                           // (DbBusyAtStartText when another program held it)
        UnknownType,       // any other databasetype: no message, no connection
    };

    // The creation handler: sets AppDir, opens ADOC, reads
    // the transit destinations. appDir must end with "/".
    Outcome DataModuleCreate(const QString &appDir);

    // The database file of the program directory.
    static QString DatabasePath(const QString &appDir);

    db::Connection ADOC{QStringLiteral("ADOC")};
};

// The one data module of the process (created by main, or by a test).
extern Tfrm_dm *frm_dm;

namespace common {

// Reads up to 29 transit destinations from [zzwd] of an INI file: keys "wd1",
// "wd2", ..., trimmed; reading stops at the first empty value.
QStringList ReadTransitBranches(const QString &iniPath);
// Writes the list back as "wd1".."wdN"; keys beyond N stay as they are.
bool WriteTransitBranches(const QString &iniPath, const QStringList &list, QString *error = nullptr);

// The text of the plain start-up failure message.
inline const QString DbFailText = QStringLiteral("数据库连接失败，程序不能运行！");
// The start-up message when another program (another copy starting, and
// perhaps upgrading the database) held the file longer than the busy
// timeout: "数据库文件“<path>”正被另一个程序使用或正在升级，请稍后再试！".
QString DbBusyAtStartText(const QString &databasePath);

} // namespace common
