#pragma once
// Small services several forms share: document serials, the quick-code names
// of "dezu.ini", picking a mobile number out of a phone list, replacing text,
// counting the other branches and exporting a list grid to a file.
#include "freight/common/Globe.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace db { class Connection; class Query; }
namespace ui { class ListGrid; }

namespace common {

// The greatest serial stored in a text column: the whole number formed by the
// last `width` characters of `column` over the rows of `table` that match
// `where` (an SQL condition with :name parameters that `bind` sets; empty =
// all rows) and, when `prefix` is not empty, whose value begins with it. Only
// tails made of digits alone count, so a typed number that does not end in
// digits does not block the numbering. Empty when no row has such a tail.
// `table`, `column` and `where` are the program's own texts, never typed text.
std::optional<qint64> MaxNumericSerial(const QString &table, const QString &column, int width,
                                       const QString &where = {},
                                       const std::function<void(db::Query &)> &bind = {},
                                       const QString &prefix = {});

// Every distinct value of `column` in `table` over the rows that match
// `where` (as for MaxNumericSerial; empty = all rows), in the order and with
// the rows of "select column from table where ... group by column": a NULL
// group first (read as empty text), then the values in the column's order.
// Walks an index on the column one value at a time instead of reading every
// row, so a column with few values over a million rows costs a few lookups.
// `table`, `column` and `where` are the program's own texts.
QStringList DistinctColumnValues(db::Connection &c, const QString &table, const QString &column,
                                 const QString &where = {}, const std::function<void(db::Query &)> &bind = {});

// The serial part of a loading-list number: one more than the greatest
// serial (last `width` characters) of the loading lists dated from the first
// of the current month to the end of today, left-padded with "0" to width;
// "001" (for width 3) when there is none. Reaching 1000 it grows to four digits.
QString NextLoadingListSerial(int width);
QString NextLoadingListSerial(int width, const QDateTime &now);

// The ten quick-code names of [hwname] / [bzname] in AppDir "dezu.ini",
// slots 0 to 9; a missing file or key reads as empty text.
std::vector<Thwname> ReadGoodsNames();
std::vector<Thwname> ReadPackageNames();

// One mobile number out of a ";"-separated phone list. A mobile number is a
// text of exactly 11 bytes in GBK whose first character is "1". The items are
// taken from the left up to the first mobile number; when the text left after
// the last item taken is itself a mobile number, that text wins. Without any,
// the first item (empty when the list holds no ";").
QString PickMobileNumber(const QString &phones);

// Every occurrence of pattern, left to right without overlap, replaced; an
// empty pattern changes nothing.
QString ReplaceAll(const QString &text, const QString &pattern, const QString &replacement);

// The number of branches other than the local one.
int CountRemoteBranches();

// One row of a branch drop-down.
struct BranchChoice {
    qint64 id = 0;
    QString netno, netname;
};
// The rows of a branch drop-down: the branches other than the local one
// whose netno, netname or Mnemoniccode contains the trimmed text (all of them
// for an empty text). A branch whose name or number equals the text comes
// first, so that Enter on the first row takes "北京" and not "北京西"; the
// others follow in the order they were created.
std::vector<BranchChoice> RemoteBranchChoices(db::Connection &c, const QString &text);

// Exports every row of the grid to a file the user chooses (.xls, .htm, .txt,
// .csv or .rtf), the name preset to defaultName.
void ExportGrid(ui::ListGrid *grid, const QString &defaultName);

} // namespace common
