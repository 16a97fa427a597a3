#pragma once
// The data module of the setup program: its one database connection.
#include "platform/db/Db.h"

#include <QString>

namespace dhwlset {

class Tfrm_dm {
public:
    // Opens the program directory's "dhdb.dat" (closing an open connection
    // first). Every failure, a missing or unreadable file included, leaves
    // the connection closed; returns whether it is open. *busy (when given)
    // tells whether it failed because another program held the database
    // past the busy timeout.
    bool Connect(const QString &appDir, bool *busy = nullptr);

    static QString DatabasePath(const QString &appDir) { return appDir + QStringLiteral("dhdb.dat"); }

    db::Connection ADOC{QStringLiteral("dhwlset_ADOC")};
};

// The one data module of the process (created by main, or by a test).
extern Tfrm_dm *frm_dm;

} // namespace dhwlset
