#pragma once
// The query of a list: plain SQL and its bound values, as the list grid runs
// it (see GridPages). A value of the database floor, so the rules that build
// a list's query build and test without any window.
#include "platform/text/Currency.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QVariant>

namespace db {

// Parameters of a grid query by name (":name" in the SQL), converted as the
// database layer converts them: booleans 1/0, date-times as
// "yyyy-MM-dd HH:mm:ss", money at four decimals.
class GridParams {
public:
    GridParams &bind(const QString &name, int v);
    GridParams &bind(const QString &name, qint64 v);
    GridParams &bind(const QString &name, bool v);
    GridParams &bind(const QString &name, double v);
    GridParams &bind(const QString &name, const QString &v);
    GridParams &bind(const QString &name, const char *v) { return bind(name, QString::fromUtf8(v)); }
    GridParams &bind(const QString &name, text::Currency v);
    GridParams &bind(const QString &name, const QDateTime &v);
    GridParams &bindNull(const QString &name);
    void clear() { m_values.clear(); }
    QVariant value(const QString &name, bool *found = nullptr) const;
private:
    QHash<QString, QVariant> m_values;   // lower-case name without ':'
};

// The SQL of a list. The grid runs
//   select * from (<select> [where <where>] [group by <groupBy>]) [order by <orderBy>, <key>]
// for the keys of its rows (with what its footer sums), and reads the rows
// by those keys. So `orderBy` names columns of the result ("recnet, optime",
// not "a.recnet"), and the result's column names must be unique.
struct GridQuery {
    QString select;      // "select a.*, b.Mnemoniccode from t_tyd a left join t_netinfo b on a.recnet=b.netname"
    QString where;       // condition without "where"; empty = all rows
    QString groupBy;     // without "group by"; empty = none
    QString orderBy;     // without "order by"
    // An integer column of the result that is unique per row: the current
    // id, the last key of the order, the keys the grid keeps and the row a
    // reload keeps. Without one (empty, or not in the result) the grid reads
    // all rows at the opening.
    QString key = QStringLiteral("id");
    GridParams params;

    // select [where] [group by]: the rows of the list, unordered.
    QString inner() const;
    // " order by <orderBy>, <key>", or empty.
    QString order() const;
};

// A name as a quoted SQL identifier.
QString QuoteIdent(const QString &name);

} // namespace db

// The names the lists and their rules have always used.
namespace ui {
using db::GridParams;
using db::GridQuery;
} // namespace ui

