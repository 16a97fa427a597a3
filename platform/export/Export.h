#pragma once
// Exporting a list to a file: Excel 97-2003 workbook (.xls), HTML table
// (.htm), tab-separated text (.txt), comma-separated values (.csv) and a Rich
// Text table (.rtf). Every writer takes a table of columns and rows of cells;
// gridTable() makes that table from a list grid: the titles, every row (not
// only the rows read so far) in the grid's column order as the grid shows
// them, then the footer row, whose counts and sums are worked out from the
// rows written (the grid's own footer was summed at its opening and may no
// longer match them). Rows are handed from the grid's query straight to the
// file, so a long list needs no more memory than a short one.
#include <QString>
#include <Qt>
#include <functional>
#include <exception>
#include <optional>
#include <vector>

class QWidget;

namespace ui { class ListGrid; }

namespace exporter {

enum class FileType { Xls, Html, Text, Csv, Rtf };

struct FileTypeInfo {
    FileType type;
    QString filter;      // the save dialog's entry, "Excel files (*.xls)"
    QString extension;   // ".xls"
};
// The five types in the order the save dialog offers them.
const std::vector<FileTypeInfo> &fileTypes();
const FileTypeInfo &fileTypeInfo(FileType type);

// The extension rule: when the last four characters of the name, upper-cased,
// differ from the extension upper-cased, the extension is appended
// ("list" -> "list.xls"; "LIST.XLS" stays).
QString withExtension(const QString &fileName, const QString &extension);

struct Column {
    QString title;
    int width = 64;                  // pixels
    Qt::Alignment align = Qt::AlignLeft;
};

struct Cell {
    QString text;                    // as shown
    bool isNumber = false;           // written as a number where the format has numbers (.xls)
    double number = 0;
    QString numberFormat = {};       // Excel number format code ("0.00", "#,##0.00"); empty = General
};
using Row = std::vector<Cell>;
using RowSink = std::function<void(const Row &)>;

struct Table {
    QString title;                   // the document title (.htm, .rtf)
    std::vector<Column> columns;
    // Hands every row to the sink, in order.
    std::function<void(const RowSink &)> rows;
    // The footer row under the rows, asked for after every reading of them:
    // its counts and sums are those of the rows that reading handed out.
    // None (or no function) for a table without a footer.
    std::function<std::optional<Row>()> footer;

    std::optional<Row> footerRow() const { return footer ? footer() : std::nullopt; }
};

// Told the number of rows written so far after every row; returns false to
// stop the export.
using Progress = std::function<bool(qint64 rowsWritten)>;

// The export was stopped by its progress callback: nothing was written (no
// file, no temporary beside it; an existing file stays as it was).
class Cancelled : public std::exception {
public:
    const char *what() const noexcept override { return "export cancelled"; }
};

// Writes the file (replacing an existing one only once it is complete and
// synced; on failure the old file stays). Raises std::runtime_error with the
// file's name when the file cannot be written, Cancelled when progress
// returned false.
void writeTable(const QString &path, FileType type, const Table &table, const Progress &progress = {});

// The table of a grid as it shows. The grid must be open.
Table gridTable(const ui::ListGrid &grid, const QString &title = {});

// Converts a grid number format (",0.00") into an Excel number format code
// ("#,##0.00"); empty for formats that are not numbers.
QString excelNumberFormat(const QString &gridFormat);

// The save dialog: the file name preset, the five types in order, no question
// of its own about replacing a file (the caller asks). Empty when cancelled.
struct Choice {
    QString fileName;
    FileType type = FileType::Xls;
};
std::optional<Choice> askExportFile(QWidget *parent, const QString &defaultName);

} // namespace exporter
