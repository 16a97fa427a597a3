#pragma once
// The distinct values of one indexed column, read by stepping through its
// index from one value to the next greater one: a few index seeks per value
// instead of a pass over the whole table. The result is the one of
// "select column from table [where condition] group by column": one item per
// value in the column's collation order, a NULL group first (as empty text).
#include <QString>
#include <QStringList>

namespace db {

class Connection;

struct DistinctOptions {
    // Only values that some row with this condition holds (fixed SQL of the
    // caller, never typed text); empty = every row.
    QString condition;
    // NULL and '' count as one value, '' (as "group by ifnull(column,'')").
    bool nullAsEmpty = false;
};

// `table` and `column` are fixed names of the caller, never typed text.
QStringList DistinctValues(Connection &c, const QString &table, const QString &column,
                           const DistinctOptions &opt = {});

} // namespace db
