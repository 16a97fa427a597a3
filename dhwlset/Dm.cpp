#include "dhwlset/Dm.h"

#include "freight/common/SystemTables.h"

#include <QFileInfo>

using namespace common;

namespace dhwlset {

Tfrm_dm *frm_dm = nullptr;

bool Tfrm_dm::Connect(const QString &appDir, bool *busy)
{
    if (busy)
        *busy = false;
    if (ADOC.isOpen())
        ADOC.close();
    const QString path = DatabasePath(appDir);
    // Opening must never create a database: a missing file is a failed test.
    if (!QFileInfo(path).isFile())
        return false;
    try {
        ADOC.open(path);
        // A file without the system's tables fails the test like a missing one.
        if (!HasSystemTables(ADOC)) {
            ADOC.close();
            return false;
        }
    } catch (const db::DbError &e) {
        ADOC.close();
        if (busy)
            *busy = e.isBusy();
        return false;
    } catch (const std::exception &) {
        ADOC.close();
        return false;
    }
    return ADOC.isOpen();
}

} // namespace dhwlset
