#pragma once
// The list grid every list of the programs uses: a read-only table with
// whole-row selection, record numbers in the vertical header, a footer row
// (fixed texts, row counts, sums) and a find dialog (Ctrl+F, F3 finds on).
//
// Rows come from SQL (a select, a where condition with bound parameters, an
// order). At each opening and reload the grid reads, in one read transaction,
// the count, the footer sums, the first page and the key of every row in list
// order, and keeps those keys: they are what the list shows. Later pages are
// read by those keys as they scroll into view, so a list of a million rows
// opens fast and another program's writes meanwhile neither shift rows, nor
// slip new ones in, nor leave blank rows; a row gone since the opening keeps
// its place, greyed. Every action and print of a list takes its rows from the
// grid (shownKeys, forEachRow), never from running the query again. Lists
// that compute their rows in code hand them over in memory instead.
#include "platform/text/Currency.h"

#include <QColor>
#include <QDateTime>
#include <QFrame>
#include <QHash>
#include <QList>
#include <QMenu>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class QScrollBar;
class QTableView;

namespace db { class Connection; }

namespace ui {

// The raw values of one row by field name: every field of the select, shown
// or not. NULL reads as empty text, 0 or false.
class GridRow {
public:
    GridRow(const std::vector<QVariant> *values, const QHash<QString, int> *index)
        : m_values(values), m_index(index) {}
    bool has(const QString &field) const;
    QVariant value(const QString &field) const;      // invalid QVariant for an unknown field
    QString str(const QString &field) const;
    qint64 toInt(const QString &field) const;
    bool toBool(const QString &field) const;
    text::Currency money(const QString &field) const;      // rounded to four decimals
private:
    const std::vector<QVariant> *m_values;
    const QHash<QString, int> *m_index;
};

enum class FooterKind { None, Count, Sum, Text };

// One column: the field it shows, its title and width, how it displays and
// what its footer cell shows. Build it with the chained setters:
//   GridColumn("dshk", "代收货款", 55).withFormat("0.00").sumFooter().colored(Qt::red, true)
struct GridColumn {
    QString field;            // a field of the rows (lower or upper case alike)
    QString title;
    int width = 0;            // pixels; 0 = wide enough for the title
    // Display format: "" (as stored), "0.00", ",0.00", ",0" (numbers, "," =
    // thousands grouping), date-time formats as "yyyy年mm月dd日" or
    // "yyyy年mm月dd日hh时nn分ss秒" ("mm" after "hh" and "nn" are minutes), or
    // "check" (a check mark for a true value).
    QString format;
    // A computed display value from the row's raw values (e.g. a status text
    // from ifdel/hwstatus/hwclass); it may return text, numbers or Currency
    // and is formatted with `format`. Without it the column shows `field`.
    std::function<QVariant(const GridRow &)> compute;
    FooterKind footer = FooterKind::None;
    QString footerText;       // for FooterKind::Text ("合计")
    QString footerFormat;     // format of a sum; defaults to `format`
    Qt::Alignment align;      // default: numbers right, other values left
    Qt::Alignment footerAlign;   // default: as the column
    QColor color;             // text colour; invalid = default
    bool bold = false;
    QColor footerColor;       // footer text colour; invalid = the grid's footer colour
    bool footerBold = false;

    GridColumn() = default;
    GridColumn(QString f, QString t, int w = 0) : field(std::move(f)), title(std::move(t)), width(w) {}

    GridColumn &withFormat(const QString &f) { format = f; return *this; }
    GridColumn &computed(std::function<QVariant(const GridRow &)> fn) { compute = std::move(fn); return *this; }
    GridColumn &textFooter(const QString &text) { footer = FooterKind::Text; footerText = text; return *this; }
    GridColumn &countFooter() { footer = FooterKind::Count; return *this; }
    GridColumn &sumFooter(const QString &fmt = {}) { footer = FooterKind::Sum; footerFormat = fmt; return *this; }
    GridColumn &aligned(Qt::Alignment a) { align = a; return *this; }
    GridColumn &footerAligned(Qt::Alignment a) { footerAlign = a; return *this; }
    GridColumn &colored(const QColor &c, bool b = false) { color = c; bold = b; return *this; }
    GridColumn &footerStyle(const QColor &c, bool b = false) { footerColor = c; footerBold = b; return *this; }
};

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
// page by page (limit/offset), and the count and footer sums over the same
// inner query. So `orderBy` names columns of the result ("recnet, optime",
// not "a.recnet"), and the result's column names must be unique.
struct GridQuery {
    QString select;      // "select a.*, b.Mnemoniccode from t_tyd a left join t_netinfo b on a.recnet=b.netname"
    QString where;       // condition without "where"; empty = all rows
    QString groupBy;     // without "group by"; empty = none
    QString orderBy;     // without "order by"
    // An integer column of the result that is unique per row: the current
    // id, the last key of the order, the keys the grid keeps (see above) and
    // the row a reload keeps. Without one (empty, or not in the result) the
    // grid reads all rows at the opening.
    QString key = QStringLiteral("id");
    GridParams params;
};

class GridFooter;
class GridModel;
class GridView;

// The grid: a frame holding the table view, the footer row under it and the
// horizontal scroll bar under the footer.
class ListGrid : public QFrame {
    Q_OBJECT
public:
    explicit ListGrid(QWidget *parent = nullptr);
    ~ListGrid() override;

    // The table view inside (keyboard focus, header sizes, screenshots).
    QTableView *view() const;

    // --- columns ---
    void setColumns(std::vector<GridColumn> columns);
    int columnCount() const;
    const GridColumn &column(int i) const;
    int columnOf(const QString &field) const;        // -1 when no column shows it

    // --- rows ---
    // Opens the list over SQL on the connection; the first row becomes current.
    // A database error is raised (db::DbError) and leaves the grid closed.
    void open(db::Connection &conn, const GridQuery &query);
    // Runs the same query again; the current row stays (found again by its key,
    // else the same position, else the last row).
    void reload();
    // In-memory rows (lists computed in code): field names and one value per
    // field in each row. The first row becomes current unless keepCurrent.
    void setRows(const QStringList &fields, std::vector<std::vector<QVariant>> rows,
                 const QString &key = QStringLiteral("id"), bool keepCurrent = false);
    // No dataset: no rows, empty footer.
    void close();
    bool isOpen() const;
    int rowCount() const;
    bool isEmpty() const { return rowCount() == 0; }

    // --- current row and values ---
    int currentRow() const;                          // -1 when none
    void setCurrentRow(int row);
    QVariant currentValue(const QString &field) const;   // raw value; invalid when no row
    qint64 currentId() const;                        // the key of the current row, 0 when none
    QVariant value(int row, const QString &field) const;
    // The key of every row the list shows, in list order, as read at its
    // last opening or reload (gone rows included): what an action on "all
    // rows" or a print of the list takes.
    QList<qint64> shownKeys() const;
    // One field of every row the list shows, in list order (gone rows left out).
    QVariantList shownValues(const QString &field) const;
    // Walks the rows the list shows in list order, read by their kept keys
    // (gone rows left out); the callback returns false to stop. A database
    // error is raised (db::DbError).
    void forEachRow(const std::function<bool(int row, const GridRow &)> &fn) const;
    // True for a row the list showed at its opening that is no longer in it
    // (known once its page has been read).
    bool isGone(int row) const;
    // Reads every row the list shows again, by its kept key, and compares it
    // with what the list showed of it (the rows read so far field by field,
    // the others by what the footer summed of them). True when no row is gone
    // or changed: the list, its footer and what an action, print or export
    // takes from it agree. Otherwise the list marks itself out of date (its
    // rows show what they hold now, isStale() is true until the next reload)
    // and the caller refuses to act, e.g. "…已被修改，请刷新后再打印！".
    // A database error is raised (db::DbError).
    bool confirmShown() const;
    // True once a read since the last opening or reload found a shown row
    // gone or changed.
    bool isStale() const;

    // Where a page of rows that could not be read is reported (after one
    // retry): the program writes its error log and shows a message. Without
    // a handler it goes to qWarning. The page's rows stay unread until the
    // list is read again.
    using ReadErrorHandler = std::function<void(const QString &detail)>;
    static void setReadErrorHandler(ReadErrorHandler handler);

    // --- cells as shown ---
    QVariant cellValue(const GridRow &row, int column) const;    // raw or computed
    QString cellText(const GridRow &row, int column) const;      // formatted
    QString cellText(int row, int column) const;

    // --- footer ---
    QString footerCellText(int column) const;        // as shown
    text::Currency footerSum(const QString &field) const;  // the sum of a Sum column
    void setFooterBackground(const QColor &c);
    void setFooterForeground(const QColor &c, bool bold = false);

    // --- popup menu and find ---
    // The menu shown on a right click (the row under the mouse becomes current).
    void setPopupMenu(QMenu *menu);
    enum class Match { Part, Whole, Start };
    struct FindOptions {
        int column = -1;             // -1: every column
        Match match = Match::Part;
        bool caseSensitive = false;
        bool up = false;
    };
    // Makes the next row (after the current one, or before it when up) whose
    // cell text matches current; false when there is none.
    bool findNext(const QString &text, const FindOptions &opt);
    void showFindDialog();
    void findAgain();                                // F3: the last search again

signals:
    void currentRowChanged(int row);
    void rowDoubleClicked(int row);                  // a double-click on a row
    void doubleClicked(int row);                     // any double-click in the rows' area; -1 off the rows
    void cellClicked(int row, const QString &field);
    void reloaded();                                 // after every open, reload and setRows

private:
    friend class GridFooter;
    static ReadErrorHandler &readErrorHandler();
    static void reportReadError(const QString &detail);
    void openQuery(db::Connection &conn, const GridQuery &query);
    void afterReset(int row);
    void onCurrentChanged(int row);
    int declaredWidth(int column) const;
    void fitColumns();

    GridModel *m_model;
    GridView *m_view;
    GridFooter *m_footer;
    QScrollBar *m_hbar;
    QPointer<QMenu> m_popup;
    QString m_lastFind;
    FindOptions m_lastFindOptions;
    int m_lastCurrent = -1;
    std::vector<bool> m_userSized;   // columns the operator has sized by hand
    bool m_fitting = false;
    mutable bool m_stale = false;    // a read found a shown row gone or changed
};

// Formats a value with a grid format (see GridColumn::format).
QString formatGridValue(const QVariant &v, const QString &format);
// True for a number format ("0.00", ",0"), false for date-time, "check" or "".
bool isNumberFormat(const QString &format);
bool isDateFormat(const QString &format);
// True when the value is a number to show right-aligned and to export as one.
bool isNumericValue(const QVariant &v);

} // namespace ui
