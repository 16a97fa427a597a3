#pragma once
// Small readers and writers of the test database on the program's own
// connection (frm_dm->ADOC), for checking what a form or a function wrote.
#include "freight/common/Dm.h"
#include "platform/db/Db.h"
#include "platform/text/Currency.h"

#include <QString>
#include <QStringList>

namespace tsql {

inline db::Connection &conn() { return frm_dm->ADOC; }

inline void exec(const QString &sql)
{
    db::Query q(conn(), sql);
    q.exec();
}

// Every row of a query, its fields joined by "|", rows in order; REAL values
// as their exact decimal text.
inline QStringList rows(const QString &sql)
{
    db::Query q(conn(), sql);
    q.open();
    QStringList out;
    for (q.first(); !q.eof(); q.next()) {
        QStringList f;
        for (int i = 0; i < q.fieldNames().size(); ++i) {
            const QVariant v = q.value(i);
            f << (v.typeId() == QMetaType::Double ? text::Currency::fromDouble(v.toDouble()).toPlainString() : v.toString());
        }
        out << f.join(u'|');
    }
    return out;
}

// The first row as rows() gives it; "<none>" when there is none.
inline QString one(const QString &sql)
{
    const QStringList r = rows(sql);
    return r.isEmpty() ? QStringLiteral("<none>") : r.first();
}

// The first field of the first row as text; "<none>" when there is no row.
inline QString value(const QString &sql)
{
    db::Query q(conn(), sql);
    q.open();
    return q.isEmpty() ? QStringLiteral("<none>") : q.value(0).toString();
}

} // namespace tsql
