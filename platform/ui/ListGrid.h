#pragma once
// The list grid every list of the programs uses: a read-only table with
// whole-row selection, record numbers in the vertical header, a footer row
// (fixed texts, row counts, sums) and a find dialog (Ctrl+F, F3 finds on).
//
// Rows come from SQL (a select, a where condition with bound parameters, an
// order), read page by page by db::GridPages: one pass at each opening and
// reload reads the keys of the rows in list order with what the footer sums,
// then the first page; later pages are read by the kept keys as they scroll
// into view. Another program's writes meanwhile neither shift rows nor slip
// new ones in; a row gone since keeps its place, greyed, with its first
// column's text; a row read later that left or changed makes the list say it
// is out of date. Every action and print of a list takes its rows from the
// grid (shownKeys, forEachRow), never from running the query again. Lists
// that compute their rows in code hand them over in memory instead.
#include "platform/db/GridQuery.h"
#include "platform/text/Currency.h"

#include <QColor>
#include <QDateTime>
#include <QFrame>
#include <QHash>
#include <QList>
#include <QMenu>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QScrollBar;
class QTableView;

namespace db { class Connection; class DbError; }

namespace ui {

// The raw values of one row by field name: every field of the select, shown
// or not. NULL reads as empty text, 0 or false.
class GridRow {
public:
    GridRow(const std::vector<QVariant> *values, const QHash<QString, int> *index)
        : m_values(values), m_index(index) {}
    // A row that notes the name of every field asked of it (lower case).
    GridRow(const std::vector<QVariant> *values, const QHash<QString, int> *index, QSet<QString> *asked)
        : m_values(values), m_index(index), m_asked(asked) {}
    bool has(const QString &field) const;
    QVariant value(const QString &field) const;      // invalid QVariant for an unknown field
    QString str(const QString &field) const;
    qint64 toInt(const QString &field) const;
    bool toBool(const QString &field) const;
    text::Currency money(const QString &field) const;      // rounded to four decimals
private:
    const std::vector<QVariant> *m_values;
    const QHash<QString, int> *m_index;
    QSet<QString> *m_asked = nullptr;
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
    // A database error is raised (db::DbError) and leaves the grid closed,
    // saying in its place that the list could not be read (a list that could
    // not be read never passes for an empty one). A query whose key repeats
    // is reported (see setReadErrorHandler) and shows each row once.
    void open(db::Connection &conn, const GridQuery &query);
    // True after an opening or reload that could not read the list (until
    // the next opening, close or setRows).
    bool isUnreadable() const;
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
    // rows" or a print of the list takes. Rows of a page that could not be
    // read are read now; while they still cannot be read the list hands out
    // no key at all (empty; the error is reported).
    QList<qint64> shownKeys() const;
    // One field of every row the list shows, in list order (gone rows left
    // out). A database error is raised (db::DbError).
    QVariantList shownValues(const QString &field) const;
    // Walks the rows the list shows in list order, read by their kept keys
    // (gone rows left out); the callback returns false to stop. A database
    // error is raised (db::DbError): no row of an unread page is handed out.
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
    // gone or changed; the grid then says under its rows that the list is
    // out of date.
    bool isStale() const;

    // Where a page of rows that could not be read, and a query whose key
    // repeats, are reported: the program writes its error log and shows one
    // message (see DbErrors.h, which this sets). Without a handler it goes
    // to qWarning. The page's rows stay unread, greyed, until the list is
    // scrolled or read again.
    using ReadErrorHandler = std::function<void(const db::DbError &error)>;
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
    void updateNote();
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
    QLabel *m_note;                  // says the list could not be read or is out of date
};

// Formats a value with a grid format (see GridColumn::format).
QString formatGridValue(const QVariant &v, const QString &format);
// True for a number format ("0.00", ",0"), false for date-time, "check" or "".
bool isNumberFormat(const QString &format);
bool isDateFormat(const QString &format);
// True when the value is a number to show right-aligned and to export as one.
bool isNumericValue(const QVariant &v);

} // namespace ui
