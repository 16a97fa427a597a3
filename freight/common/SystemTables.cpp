/*
 * Decides whether an open SQLite database belongs to the system. It reads every table name from
 * sqlite_master and checks that each name of SystemTableNames() is among them. The name list is
 * built once and shared, and HasSystemTables only reads from the connection it is given.
 */
#include "freight/common/SystemTables.h"

#include "platform/db/Db.h"

#include <QSet>

namespace common {

const QStringList &SystemTableNames()
{
    // A function-local static, built on the first call and returned by reference, so every caller
    // shares one list.
    static const QStringList names = {
        QStringLiteral("t_tyd"),         QStringLiteral("t_zcd"),        QStringLiteral("t_zcdmx"),
        QStringLiteral("t_netinfo"),     QStringLiteral("t_vip"),        QStringLiteral("t_carinfo"),
        QStringLiteral("t_shrinfo"),     QStringLiteral("t_paymentdetail"), QStringLiteral("t_Payment"),
        QStringLiteral("t_calculate"),   QStringLiteral("t_calculatemx"), QStringLiteral("t_hwstatus"),
        QStringLiteral("t_log"),         QStringLiteral("t_setting"),    QStringLiteral("t_cchzb"),
        QStringLiteral("t_user"),        QStringLiteral("t_transitcompany"), QStringLiteral("t_tydcllog"),
        QStringLiteral("t_fdsk"),        QStringLiteral("t_fdshmx"),     QStringLiteral("t_tdskmx"),
    };
    return names;
}

bool HasSystemTables(db::Connection &c)
{
    // A closed connection counts as lacking the tables, and no query is run.
    if (!c.isOpen())
        return false;
    try {
        db::Query q(c, QStringLiteral("select name from sqlite_master where type='table'"));
        q.open();
        QSet<QString> present;
        for (; !q.eof(); q.next())
            present.insert(q.str(QStringLiteral("name")).toLower());
        for (const QString &name : SystemTableNames())
            if (!present.contains(name.toLower()))
                return false;
        return true;
    } catch (const db::DbError &e) {
        // A database another program holds is not a file without our tables.
        if (e.isBusy())
            throw;
        return false;
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace common
