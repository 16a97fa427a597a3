/*
 * Shows database or in-memory rows in a read-only table widget. GridModel serves rows either from
 * an SQL query through db::GridPages, which keeps the row keys, reads pages on demand and greys
 * rows gone since opening, or from a vector set by setRows. It formats each cell through a
 * CompiledFormat that is built once per column whenever the fields or columns change. ListGrid
 * owns the model, a QTableView subclass, a painted footer row of texts, counts and sums aligned
 * with the view's columns, its own horizontal scroll bar under the footer, and a note label for
 * read failures and out-of-date lists. Opening, reloading, setRows and close all run a model reset
 * followed by afterReset, which refits the widths, repaints the footer and reports the current row
 * again. Row walks (find, shownValues, forEachRow, computed sums) go through GridModel::stream,
 * which reads uncached rows in chunks.
 */
#include "platform/ui/ListGrid.h"
#include "platform/ui/GridAccessible.h"
#include "platform/ui/DbErrors.h"

#include "platform/db/Db.h"
#include "platform/db/GridPages.h"
#include "platform/text/Dates.h"
#include "platform/text/Gbk.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/MessageSink.h"

#include <QAbstractTableModel>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSet>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

using namespace text;

namespace ui {

// ---------------------------------------------------------------------------
// Values and formats

namespace {

bool isCurrencyVariant(const QVariant &v)
{
    // Tests for a QVariant that holds a Currency itself, as opposed to a number or string that
    // Currency::fromVariant would have to convert.
    return v.metaType() == QMetaType::fromType<Currency>();
}

Currency variantMoney(const QVariant &v)
{
    // A held Currency is taken as it is; any other variant goes through Currency::fromVariant, the
    // same conversion that sums and number formats use.
    if (isCurrencyVariant(v))
        return v.value<Currency>();
    return Currency::fromVariant(v);
}

bool truthy(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return false;
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed().toLower();
        return !(s.isEmpty() || s == u"0" || s == u"false");
    }
    if (isCurrencyVariant(v))
        return !v.value<Currency>().isZero();
    return v.toDouble() != 0.0;
}

// A date and time split into its parts.
struct Stamp {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
};

// Reads n decimal digits starting at position at and returns -1 on any non-digit. The range checks
// in parseStamp then reject that -1 (a year of -1 fails year < 0). The callers pass positions that
// the length check in parseStamp already keeps inside the string.
int digits(const QString &s, qsizetype at, int n)
{
    int v = 0;
    for (int i = 0; i < n; ++i) {
        const char16_t c = s.at(at + i).unicode();
        if (c < '0' || c > '9')
            return -1;
        v = v * 10 + (c - '0');
    }
    return v;
}

// The stored forms "yyyy-MM-dd HH:mm:ss" and "yyyy-MM-dd", read without the
// cost of a general parser (lists format them for every cell).
bool parseStamp(const QVariant &v, Stamp *out)
{
    // Date and date-time variants are split directly; a plain QDate counts as midnight.
    if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate) {
        const QDateTime dt = v.typeId() == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0)) : v.toDateTime();
        if (!dt.isValid())
            return false;
        *out = {dt.date().year(), dt.date().month(), dt.date().day(), dt.time().hour(), dt.time().minute(),
                dt.time().second(), dt.time().msec()};
        return true;
    }
    // Anything else is read as text. Only exactly 10 characters (date) or 19 (date and time)
    // qualify, with dashes at positions 4 and 7. A 10-character string leaves hour, minute and
    // second at 0, and msec is always 0 when read from text.
    const QString s = v.toString();
    if (s.size() != 10 && s.size() != 19)
        return false;
    if (s.at(4) != u'-' || s.at(7) != u'-')
        return false;
    Stamp st;
    st.year = digits(s, 0, 4);
    st.month = digits(s, 5, 2);
    st.day = digits(s, 8, 2);
    // The 19-character form also needs a space at position 10 and colons at 13 and 16.
    if (s.size() == 19) {
        if (s.at(10) != u' ' || s.at(13) != u':' || s.at(16) != u':')
            return false;
        st.hour = digits(s, 11, 2);
        st.minute = digits(s, 14, 2);
        st.second = digits(s, 17, 2);
    }
    // These range checks catch the -1 of a non-digit as well as parts that are out of range.
    if (st.year < 0 || st.month < 1 || st.month > 12 || st.day < 1 || st.day > 31 || st.hour < 0 || st.hour > 23
        || st.minute < 0 || st.minute > 59 || st.second < 0 || st.second > 59)
        return false;
    // Applies month lengths and leap years: a day of 31 in a 30-day month passes the check above
    // but fails here.
    if (!QDate::isValid(st.year, st.month, st.day))
        return false;
    *out = st;
    return true;
}

// A format made ready once per column.
struct CompiledFormat {
    // Plain shows the value as it is, Check shows a mark, Date writes the tokens below, and Number
    // applies the parsed numfmt pattern.
    enum class Kind { Plain, Number, Date, Check };
    Kind kind = Kind::Plain;
    numfmt::NumberFormat number;
    // Date: the specifiers in order.
    struct Token {
        char16_t what = 0;        // 'y', 'M' (month), 'd', 'h', 'n' (minute), 's', 'z', 0 = literal
        int count = 0;
        // The text of a quoted run, or of a run of characters that are not specifiers; it is used
        // only when what is 0.
        QString literal;
    };
    std::vector<Token> tokens;
};

// Empty text stays Plain and "check" becomes a mark. Any text containing a date letter is a Date;
// otherwise a text with a digit placeholder becomes Number, and anything else stays Plain.
CompiledFormat compileFormat(const QString &format)
{
    CompiledFormat f;
    if (format.isEmpty())
        return f;
    if (format == u"check") {
        f.kind = CompiledFormat::Kind::Check;
        return f;
    }
    if (isDateFormat(format)) {
        f.kind = CompiledFormat::Kind::Date;
        bool afterHour = false;   // "m" right after an hour specifier means minutes
        qsizetype i = 0;
        while (i < format.size()) {
            const QChar ch = format.at(i);
            // A quoted run, in single or double quotes, is copied literally without its quotes;
            // with no closing quote, the rest of the format becomes the literal.
            if (ch == u'"' || ch == u'\'') {
                const qsizetype end = format.indexOf(ch, i + 1);
                const qsizetype stop = end < 0 ? format.size() : end;
                f.tokens.push_back({0, 0, format.mid(i + 1, stop - i - 1)});
                i = stop + 1;
                continue;
            }
            // Runs are counted case-insensitively, so "yyYY" is one year token with a count of 4.
            const char16_t lc = ch.toLower().unicode();
            qsizetype run = 1;
            while (i + run < format.size() && format.at(i + run).toLower() == ch.toLower())
                ++run;
            CompiledFormat::Token t;
            t.count = int(run);
            switch (lc) {
            case 'y': t.what = 'y'; afterHour = false; break;
            // Example: "hh:mm" gives h(2), the literal ":", then n(2), because a literal does not
            // clear afterHour; "yyyy-mm" gives M(2), since the year token cleared it.
            case 'm': t.what = afterHour ? u'n' : u'M'; afterHour = false; break;
            case 'd': t.what = 'd'; afterHour = false; break;
            case 'h': t.what = 'h'; afterHour = true; break;
            case 'n': t.what = 'n'; afterHour = false; break;
            case 's': t.what = 's'; afterHour = false; break;
            case 'z': t.what = 'z'; afterHour = false; break;
            // Other characters, grouped in runs of the same character, are copied as literal text.
            default: t.literal = format.mid(i, run); break;
            }
            f.tokens.push_back(t);
            i += run;
        }
        return f;
    }
    if (!isNumberFormat(format))
        return f;
    f.kind = CompiledFormat::Kind::Number;
    f.number = numfmt::parse(format);
    return f;
}

QString formatNumber(Currency c, const CompiledFormat &f)
{
    return numfmt::apply(f.number, c);
}

// Each token writes its part zero-padded to its width. put never truncates, so "z" with 45 ms
// gives "45", and "yy" uses year % 100 (year 7 gives "07", and with "yyyy" it gives "0007").
QString formatStamp(const Stamp &st, const CompiledFormat &f)
{
    QString out;
    out.reserve(24);
    auto put = [&out](int v, int width) {
        QString n = QString::number(v);
        if (n.size() < width)
            out += QString(width - n.size(), u'0');
        out += n;
    };
    for (const CompiledFormat::Token &t : f.tokens) {
        switch (t.what) {
        // Two or fewer y give the last two digits of the year; three or more give at least four
        // digits.
        case 'y': t.count <= 2 ? put(st.year % 100, 2) : put(st.year, 4); break;
        case 'M': put(st.month, t.count >= 2 ? 2 : 1); break;
        case 'd': put(st.day, t.count >= 2 ? 2 : 1); break;
        case 'h': put(st.hour, t.count >= 2 ? 2 : 1); break;
        case 'n': put(st.minute, t.count >= 2 ? 2 : 1); break;
        case 's': put(st.second, t.count >= 2 ? 2 : 1); break;
        case 'z': put(st.msec, t.count >= 3 ? 3 : 1); break;
        default: out += t.literal; break;
        }
    }
    return out;
}

// Turns a cell value into its shown text according to the column's compiled kind; a null or
// invalid value always shows empty, whatever the format.
QString applyFormat(const QVariant &v, const CompiledFormat &f)
{
    if (!v.isValid() || v.isNull())
        return {};
    switch (f.kind) {
    case CompiledFormat::Kind::Check:
        return truthy(v) ? QStringLiteral("√") : QString();
    case CompiledFormat::Kind::Date: {
        Stamp st;
        // A value that is not a readable date shows its raw text rather than nothing.
        return parseStamp(v, &st) ? formatStamp(st, f) : v.toString();
    }
    case CompiledFormat::Kind::Number:
        // Text in a number column is parsed as money; text that does not parse is shown unchanged.
        if (v.typeId() == QMetaType::QString) {
            Currency c;
            if (!Currency::parse(v.toString(), &c))
                return v.toString();
            return formatNumber(c, f);
        }
        // A bool counts as 1 or 0, so a number format can show it.
        if (v.typeId() == QMetaType::Bool)
            return formatNumber(Currency::fromYuan(v.toBool() ? 1 : 0), f);
        return formatNumber(variantMoney(v), f);
    case CompiledFormat::Kind::Plain:
        break;
    }
    // In plain columns, money and doubles go through Currency's plain text, so a double shows as
    // Currency::fromDouble renders it rather than as QVariant's own double text. Date-times use
    // the stored database form.
    if (isCurrencyVariant(v))
        return v.value<Currency>().toPlainString();
    switch (v.typeId()) {
    case QMetaType::Double:
        return Currency::fromDouble(v.toDouble()).toPlainString();
    case QMetaType::QString:
        return v.toString();
    case QMetaType::QDateTime:
        return dates::toDb(v.toDateTime());
    default:
        return v.toString();
    }
}

} // namespace

// Any y, m, d, h, n or s anywhere in the text, in either case, makes it a date format; "check" and
// empty text never are.
bool isDateFormat(const QString &format)
{
    if (format.isEmpty() || format == u"check")
        return false;
    for (QChar ch : format) {
        switch (ch.toLower().unicode()) {
        case 'y': case 'm': case 'd': case 'h': case 'n': case 's':
            return true;
        default:
            break;
        }
    }
    return false;
}

// Date formats are ruled out first, so a text that has both digit placeholders and a date letter
// counts only as a date.
bool isNumberFormat(const QString &format)
{
    if (format.isEmpty() || format == u"check" || isDateFormat(format))
        return false;
    return numfmt::hasDigitPlaceholder(format);
}

// Integer, double and Currency values count as numeric; this is what right-aligns the cells of
// columns that have no format.
bool isNumericValue(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return true;
    default:
        return isCurrencyVariant(v);
    }
}

// Compiles the format on every call; the model keeps compiled formats per column instead.
QString formatGridValue(const QVariant &v, const QString &format)
{
    return applyFormat(v, compileFormat(format));
}

// ---------------------------------------------------------------------------
// Rows and parameters

bool GridRow::has(const QString &field) const
{
    // When a recorder set is attached (the probe in fieldsAskedBy), every name asked for is noted
    // in lower case, whether or not the row has it.
    if (m_asked)
        m_asked->insert(field.toLower());
    // Names are matched case-insensitively through the lower-case index.
    return m_index && m_index->contains(field.toLower());
}

QVariant GridRow::value(const QString &field) const
{
    if (m_asked)
        m_asked->insert(field.toLower());
    // A missing index or values, an unknown field, or an index past the end of the values all give
    // an invalid variant; the empty probe row relies on this.
    if (!m_index || !m_values)
        return {};
    auto it = m_index->constFind(field.toLower());
    if (it == m_index->constEnd() || size_t(*it) >= m_values->size())
        return {};
    return (*m_values)[size_t(*it)];
}

QString GridRow::str(const QString &field) const
{
    const QVariant v = value(field);
    // Null gives an empty but non-null string; doubles go through Currency so they show as money
    // text.
    if (!v.isValid() || v.isNull())
        return QString(QLatin1String(""));
    if (v.typeId() == QMetaType::Double)
        return Currency::fromDouble(v.toDouble()).toPlainString();
    return v.toString();
}

qint64 GridRow::toInt(const QString &field) const
{
    const QVariant v = value(field);
    if (!v.isValid() || v.isNull())
        return 0;
    // Doubles are truncated toward zero: 12.7 gives 12, and -3.9 gives -3.
    if (v.typeId() == QMetaType::Double)
        return qint64(std::trunc(v.toDouble()));
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        // Text is tried as an integer first. "12.7" fails that, so it is read as a double and
        // truncated to 12; text that is neither gives 0.
        const qint64 r = v.toString().trimmed().toLongLong(&ok);
        return ok ? r : qint64(std::trunc(v.toString().trimmed().toDouble()));
    }
    return v.toLongLong();
}

bool GridRow::toBool(const QString &field) const
{
    return truthy(value(field));
}

Currency GridRow::money(const QString &field) const
{
    // Converts the same way that sums and number formats do, through variantMoney.
    return variantMoney(value(field));
}

// ---------------------------------------------------------------------------
// The model: the rows of the SQL (page by page) or in memory

class GridModel : public QAbstractTableModel {
public:
    // Closed shows no rows, Sql reads its rows through pages, and Memory serves the rows vector
    // set by setRows.
    enum class Mode { Closed, Sql, Memory };
    static constexpr int PageSize = db::GridPages::PageSize;
    using Row = std::vector<QVariant>;

    explicit GridModel(QObject *parent) : QAbstractTableModel(parent) {}
    void beginReset() { beginResetModel(); }
    void endReset() { endResetModel(); }

    // --- state ---
    std::vector<GridColumn> columns;
    std::vector<int> columnField;        // index of each column's field, -1 when none
    std::vector<CompiledFormat> columnFormat;
    std::vector<CompiledFormat> footerFormat;
    Mode mode = Mode::Closed;
    QStringList fields;
    QHash<QString, int> fieldIndex;      // lower-case name -> index
    // The name of the key field; keyColumn is resolved from it each time the fields are set.
    QString key;
    int keyColumn = -1;                  // index of the key field, -1 without a key
    // SQL: the pages of rows, read by their kept keys
    db::Connection *conn = nullptr;
    GridQuery query;
    // Mutable because the const accessors rowValues and stream read pages through it.
    mutable db::GridPages pages;
    bool unreadable = false;             // the last opening could not read the list
    int labelColumn = -1;                // the column a gone row still shows
    // memory
    std::vector<Row> rows;
    // footer sums per column
    std::vector<Currency> sums;
    // The grid's font, copied at construction; bold columns use it with bold set.
    QFont baseFont;

    int rowCount(const QModelIndex &parent = {}) const override
    {
        // A flat table: only the root has rows.
        if (parent.isValid())
            return 0;
        switch (mode) {
        case Mode::Closed: return 0;
        case Mode::Sql: return pages.count();
        case Mode::Memory: return int(rows.size());
        }
        return 0;
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(columns.size());
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        if (!index.isValid())
            return Qt::NoItemFlags;
        // A mark column says it is checkable so that its checked state reaches
        // accessibility; the grid stays read-only (setData refuses and the
        // delegate does not toggle).
        if (index.column() < int(columns.size()) && columns[size_t(index.column())].format == u"check")
            return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    }

    // Rebuilds the lower-case name index. When names repeat in any case, the first one keeps the
    // index. It then resolves the key column and remaps the columns, since both depend on field
    // positions.
    void setFields(const QStringList &names)
    {
        fields = names;
        fieldIndex.clear();
        for (int i = 0; i < names.size(); ++i) {
            const QString k = names.at(i).toLower();
            if (!fieldIndex.contains(k))
                fieldIndex.insert(k, i);
        }
        // Example: the key "ID" with the fields ("id", "name") gives keyColumn 0; an empty key or
        // an unknown name gives -1.
        keyColumn = key.isEmpty() ? -1 : fieldIndex.value(key.toLower(), -1);
        mapColumns();
    }
    void mapColumns()
    {
        // Compiles each column's formats once, so painting never parses format text per cell. A
        // footer without its own format uses the column's format.
        columnFormat.clear();
        footerFormat.clear();
        labelColumn = -1;
        for (const GridColumn &c : columns) {
            columnFormat.push_back(compileFormat(c.format));
            footerFormat.push_back(compileFormat(c.footerFormat.isEmpty() ? c.format : c.footerFormat));
        }
        columnField.assign(columns.size(), -1);
        for (size_t c = 0; c < columns.size(); ++c) {
            columnField[c] = fieldIndex.value(columns[c].field.toLower(), -1);
            // The label column is the first column that shows a plain field, neither computed nor
            // a mark; only it shows a gone row's label.
            if (labelColumn < 0 && !columns[c].field.isEmpty() && !columns[c].compute && columns[c].format != u"check")
                labelColumn = int(c);
        }
    }
    // Keyed pages track rows by their keys; this is what lets stream read rows back by key and
    // reload find the old row again.
    bool sqlKeyed() const { return mode == Mode::Sql && pages.keyed(); }

    // The values of a row; nullptr for a row that is gone (no longer in the
    // list since it was opened, its values never read) or on a page that
    // could not be read.
    const Row *rowValues(int row) const
    {
        // Out-of-range rows give nullptr; in Sql mode pages.row decides, and the result is nullptr
        // for gone rows and for pages that could not be read.
        if (row < 0 || row >= rowCount())
            return nullptr;
        if (mode == Mode::Memory)
            return size_t(row) < rows.size() ? &rows[size_t(row)] : nullptr;
        return pages.row(row);
    }

    // Both are false outside Sql mode.
    bool isUnread(int row) const { return mode == Mode::Sql && pages.isUnread(row); }
    bool isGone(int row) const { return mode == Mode::Sql && pages.isGone(row); }

    // Every row the list shows, in list order, from the row offset on: the
    // kept rows, read by their keys; gone rows are left out. A read that
    // fails raises db::DbError.
    void stream(int offset, const std::function<bool(int, const Row &)> &fn) const
    {
        // In memory, or without keys, rows are taken one by one through rowValues. Rows with no
        // values are skipped, and fn returning false stops the walk.
        if (mode == Mode::Memory || (mode == Mode::Sql && !pages.keyed())) {
            const int n = rowCount();
            for (int r = std::max(0, offset); r < n; ++r) {
                const Row *values = rowValues(r);
                if (values && !fn(r, *values))
                    return;
            }
            return;
        }
        if (mode != Mode::Sql)
            return;
        // Caps one uncached read at 500 rows.
        constexpr int Chunk = 500;
        const int count = pages.count();
        for (int first = std::max(0, offset); first < count;) {
            // A cached page serves its rows; others are read in chunks.
            if (pages.cachedRow(first) || pages.isGone(first)) {
                // The walk then resumes at the start of the next page. Example: with first at 3
                // and a page size P, end is P, or the row count if that is smaller.
                const int end = std::min(count, (first / PageSize + 1) * PageSize);
                for (int r = first; r < end; ++r) {
                    const Row *values = pages.cachedRow(r);
                    if (values && !pages.isGone(r) && !fn(r, *values))
                        return;
                }
                first = end;
                continue;
            }
            // Up to a chunk, short of the next page that is cached.
            int end = std::min(count, first + Chunk);
            // Stops the chunk at the first later page that is cached or gone, so those rows come
            // from the cache branch. Example: first 0, pages 0 and 1 uncached, page 2 cached and
            // 2P < 500 make end 2P.
            for (int p = first / PageSize + 1; p * PageSize < end; ++p)
                if (pages.cachedRow(p * PageSize) || pages.isGone(p * PageSize)) {
                    end = p * PageSize;
                    break;
                }
            // Empty entries in the result are skipped, as gone rows are.
            const std::vector<Row> fetched = pages.read(first, end - first);
            for (int i = 0; i < int(fetched.size()); ++i)
                if (!fetched[size_t(i)].empty() && !fn(first + i, fetched[size_t(i)]))
                    return;
            // Advancing by at least one keeps the loop moving even when a read returns no rows.
            first += std::max(1, int(fetched.size()));
        }
    }

    // Computed columns get a GridRow view over the row's values and the field index. A column
    // whose field is not in the list, or lies past the row's end, gives an invalid variant, which
    // shows empty.
    QVariant cell(const Row &values, int column) const
    {
        const GridColumn &c = columns[size_t(column)];
        if (c.compute) {
            GridRow gr(&values, &fieldIndex);
            return c.compute(gr);
        }
        const int f = columnField[size_t(column)];
        if (f < 0 || size_t(f) >= values.size())
            return {};
        return values[size_t(f)];
    }

    QString text(const Row &values, int column) const
    {
        return applyFormat(cell(values, column), columnFormat[size_t(column)]);
    }

    // An explicit column alignment wins and a mark column is centred. A number format, or no
    // format with a numeric value, right-aligns; everything else is left-aligned, and all of these
    // are vertically centred.
    Qt::Alignment alignment(int column, const QVariant &v) const
    {
        const GridColumn &c = columns[size_t(column)];
        if (c.align)
            return c.align;
        if (c.format == u"check")
            return Qt::AlignCenter;
        if (isNumberFormat(c.format) || (c.format.isEmpty() && isNumericValue(v)))
            return Qt::AlignRight | Qt::AlignVCenter;
        return Qt::AlignLeft | Qt::AlignVCenter;
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.column() >= int(columns.size()))
            return {};
        const GridColumn &c = columns[size_t(index.column())];
        switch (role) {
        case Qt::DisplayRole: {
            // A mark cell has no text: the delegate draws only its box, from CheckStateRole.
            if (c.format == u"check")
                return {};
            const Row *r = rowValues(index.row());
            if (r)
                return text(*r, index.column());
            // A row gone since the opening still says which row it was.
            if (index.column() == labelColumn && isGone(index.row()))
                return pages.label(index.row());
            return QString();
        }
        case Qt::CheckStateRole: {
            if (c.format != u"check")
                return {};
            // A gone or unread row shows unchecked.
            const Row *r = rowValues(index.row());
            return (r && truthy(cell(*r, index.column()))) ? Qt::Checked : Qt::Unchecked;
        }
        case Qt::AccessibleTextRole: {
            // A mark cell reads as the mark it shows.
            if (c.format != u"check")
                return {};
            const Row *r = rowValues(index.row());
            return (r && truthy(cell(*r, index.column()))) ? QStringLiteral("✓") : QString();
        }
        case Qt::TextAlignmentRole: {
            const Row *r = rowValues(index.row());
            // Rows without values align by the column's settings alone, because an invalid value
            // is not numeric.
            return QVariant::fromValue(alignment(index.column(), r ? cell(*r, index.column()) : QVariant()));
        }
        case Qt::BackgroundRole:
            // A row gone from the list since it was opened keeps its place,
            // greyed; so do the rows of a page that could not be read.
            if (isGone(index.row()) || isUnread(index.row()))
                return QColor(Qt::lightGray);
            return {};
        case Qt::ForegroundRole:
            // The column colour applies to its cells in every row.
            if (c.color.isValid())
                return c.color;
            return {};
        case Qt::FontRole:
            if (c.bold) {
                QFont f = baseFont;
                f.setBold(true);
                return f;
            }
            return {};
        default:
            return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal) {
            if (section < 0 || section >= int(columns.size()))
                return {};
            if (role == Qt::DisplayRole)
                return columns[size_t(section)].title;
            if (role == Qt::TextAlignmentRole)
                return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
            return {};
        }
        // The vertical header numbers the rows from 1.
        if (role == Qt::DisplayRole)
            return section + 1;
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        return {};
    }

    // Count and Sum show nothing while the grid is closed. Count is the row count as shown, gone
    // rows included. Sum uses the footer format only when that compiled to a number format, and
    // otherwise shows the plain money text.
    QString footerText(int column) const
    {
        const GridColumn &c = columns[size_t(column)];
        switch (c.footer) {
        case FooterKind::None:
            return {};
        case FooterKind::Text:
            return c.footerText;
        case FooterKind::Count:
            return mode == Mode::Closed ? QString() : QString::number(rowCount());
        case FooterKind::Sum: {
            if (mode == Mode::Closed)
                return {};
            const Currency s = sums[size_t(column)];
            const CompiledFormat &f = footerFormat[size_t(column)];
            return f.kind == CompiledFormat::Kind::Number ? formatNumber(s, f) : s.toPlainString();
        }
        }
        return {};
    }

    // Drops both row sources and zeroes one sum per column. conn, query and key are kept, which is
    // what lets reload reopen after a failed opening.
    void resetState()
    {
        pages.clear();
        rows.clear();
        unreadable = false;
        sums.assign(columns.size(), Currency());
    }
};

// ---------------------------------------------------------------------------
// Painting: check marks centred; the footer row

namespace {

// Draws mark columns as a centred check box with no text; every other cell is painted by the base
// delegate.
class GridDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Marks change only through the form (a click reported by cellClicked).
    bool editorEvent(QEvent *, QAbstractItemModel *, const QStyleOptionViewItem &, const QModelIndex &) override
    {
        return false;
    }
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QVariant check = index.data(Qt::CheckStateRole);
        // Only mark cells return a CheckStateRole value, so an invalid value means a normal cell.
        if (!check.isValid()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QWidget *w = opt.widget;
        QStyle *style = w ? w->style() : QApplication::style();
        // Background and selection are drawn first, with the item's own indicator and text
        // removed, so the box is neither drawn twice nor placed off-centre.
        opt.features &= ~QStyleOptionViewItem::HasCheckIndicator;
        opt.text.clear();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);
        QStyleOptionViewItem box = option;
        const int iw = style->pixelMetric(QStyle::PM_IndicatorWidth, &opt, w);
        const int ih = style->pixelMetric(QStyle::PM_IndicatorHeight, &opt, w);
        // The box is sized by the style's indicator metrics and centred in the cell; its on or off
        // state comes from the model value, not from the incoming option.
        box.rect = QRect(option.rect.center().x() - iw / 2, option.rect.center().y() - ih / 2, iw, ih);
        box.state = (box.state & ~(QStyle::State_On | QStyle::State_Off))
                    | (check.toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off);
        style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, w);
    }
};

} // namespace

// Adds a double click that reports its row, and tells the footer to repaint whenever the column
// geometry or the horizontal position changes.
class GridView : public QTableView {
public:
    GridView(QWidget *parent, std::function<void()> geometryChanged)
        : QTableView(parent), m_changed(std::move(geometryChanged)) {}
    std::function<void(int)> onDoubleClick;
protected:
    void mouseDoubleClickEvent(QMouseEvent *e) override
    {
        QTableView::mouseDoubleClickEvent(e);
        if (e->button() == Qt::LeftButton && onDoubleClick) {
            const QModelIndex index = indexAt(e->position().toPoint());
            // Runs after the base handling; a double click below the last row reports -1.
            onDoubleClick(index.isValid() ? index.row() : -1);
        }
    }
    void updateGeometries() override
    {
        QTableView::updateGeometries();
        if (m_changed)
            m_changed();
    }
    void scrollContentsBy(int dx, int dy) override
    {
        QTableView::scrollContentsBy(dx, dy);
        // Only horizontal scrolling moves the columns that the footer follows; vertical scrolling
        // leaves the footer as it is.
        if (dx && m_changed)
            m_changed();
    }
private:
    std::function<void()> m_changed;
};

// A one-line strip painted under the view, with one cell per visible column, lined up with the
// header sections.
class GridFooter : public QWidget {
public:
    GridFooter(ListGrid *grid) : QWidget(grid), m_grid(grid)
    {
        setAutoFillBackground(false);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    QColor background;
    QColor foreground;
    bool bold = false;

    QSize sizeHint() const override
    {
        // The height is one text line plus 8 pixels; the width is left to the layout.
        return QSize(100, fontMetrics().height() + 8);
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const QColor bg = background.isValid() ? background : palette().color(QPalette::Window);
        p.fillRect(rect(), bg);
        QTableView *view = m_grid->m_view;
        QHeaderView *hh = view->horizontalHeader();
        // Cells start after the view's frame and, when it is shown, the vertical header, so the
        // footer columns line up with the view's columns.
        const int left = view->frameWidth() + (view->verticalHeader()->isVisible() ? view->verticalHeader()->width() : 0);
        const QColor line = palette().color(QPalette::Mid);
        p.setPen(line);
        p.drawLine(0, 0, width(), 0);
        p.drawLine(0, height() - 1, width(), height() - 1);
        p.drawLine(left - 1, 0, left - 1, height());
        const int right = left + view->viewport()->width();
        // Clipping to the viewport keeps partly scrolled columns from painting over the left
        // gutter or past the right edge.
        p.setClipRect(QRect(left, 0, right - left, height()));
        const GridModel *m = m_grid->m_model;
        for (int c = 0; c < int(m->columns.size()); ++c) {
            if (hh->isSectionHidden(c))
                continue;
            // sectionViewportPosition already includes the horizontal scroll offset, which is why
            // a horizontal scroll must repaint the footer.
            const int x = left + hh->sectionViewportPosition(c);
            const int w = hh->sectionSize(c);
            // Columns lying wholly outside the visible area are skipped.
            if (x + w < left || x > right)
                continue;
            const QRect cellRect(x, 1, w, height() - 2);
            p.setPen(line);
            p.drawLine(cellRect.right(), 0, cellRect.right(), height());
            const QString text = m->footerText(c);
            if (text.isEmpty())
                continue;
            const GridColumn &col = m->columns[size_t(c)];
            QFont f = font();
            // The text is bold when either the column or the whole footer asks for it.
            f.setBold(col.footerBold || bold);
            p.setFont(f);
            // Colour precedence: the column's footer colour, then the footer's colour, then the
            // palette's window text.
            QColor fg = col.footerColor.isValid() ? col.footerColor
                        : (foreground.isValid() ? foreground : palette().color(QPalette::WindowText));
            p.setPen(fg);
            Qt::Alignment a = col.footerAlign;
            // Without a footer alignment, a text footer follows the column alignment or else the
            // left edge; counts and sums follow the column alignment or else the right edge.
            if (!a) {
                if (col.footer == FooterKind::Text)
                    a = col.align ? col.align : Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter);
                else
                    a = col.align ? col.align : Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter);
            }
            // Vertical centring is added when the chosen alignment has no vertical part.
            if (!(a & Qt::AlignVertical_Mask))
                a |= Qt::AlignVCenter;
            p.drawText(cellRect.adjusted(4, 0, -4, 0), int(a), text);
        }
    }
private:
    ListGrid *m_grid;
};

// ---------------------------------------------------------------------------
// The find dialog

namespace {

// A modal find box over the grid's window. Each Find Next calls ListGrid::findNext with the
// current text and options and leaves the dialog open.
class GridFindDialog : public QDialog {
public:
    GridFindDialog(ListGrid *grid, const QString &text, const ListGrid::FindOptions &opt)
        : QDialog(grid->window()), m_grid(grid)
    {
        setObjectName(QStringLiteral("GridFindDialog"));
        setWindowTitle(QStringLiteral("查找"));
        auto *form = new QFormLayout;
        m_text = new QLineEdit(text, this);
        m_text->setObjectName(QStringLiteral("FindText"));
        auto *textLabel = new QLabel(QStringLiteral("查找内容(&N)："), this);
        textLabel->setBuddy(m_text);
        form->addRow(textLabel, m_text);
        m_column = new QComboBox(this);
        m_column->setObjectName(QStringLiteral("FindColumn"));
        // Item data -1 stands for all columns; the other items carry the column index, as
        // FindOptions::column expects.
        m_column->addItem(QStringLiteral("全部列"), -1);
        for (int c = 0; c < grid->columnCount(); ++c)
            m_column->addItem(grid->column(c).title, c);
        // findData gives -1 for an unknown column, which falls back to the first item, all
        // columns.
        m_column->setCurrentIndex(std::max(0, m_column->findData(opt.column)));
        auto *columnLabel = new QLabel(QStringLiteral("查找范围(&L)："), this);
        columnLabel->setBuddy(m_column);
        form->addRow(columnLabel, m_column);
        m_match = new QComboBox(this);
        m_match->setObjectName(QStringLiteral("FindMatch"));
        // The item data holds the Match value, which options() reads back.
        m_match->addItem(QStringLiteral("包含查找内容"), int(ListGrid::Match::Part));
        m_match->addItem(QStringLiteral("与整个单元格匹配"), int(ListGrid::Match::Whole));
        m_match->addItem(QStringLiteral("从单元格开头匹配"), int(ListGrid::Match::Start));
        m_match->setCurrentIndex(std::max(0, m_match->findData(int(opt.match))));
        auto *matchLabel = new QLabel(QStringLiteral("匹配方式(&M)："), this);
        matchLabel->setBuddy(m_match);
        form->addRow(matchLabel, m_match);
        m_case = new QCheckBox(QStringLiteral("区分大小写(&C)"), this);
        m_case->setObjectName(QStringLiteral("FindCase"));
        m_case->setChecked(opt.caseSensitive);
        m_up = new QCheckBox(QStringLiteral("向上查找(&U)"), this);
        m_up->setObjectName(QStringLiteral("FindUp"));
        m_up->setChecked(opt.up);
        auto *checks = new QHBoxLayout;
        checks->addWidget(m_case);
        checks->addWidget(m_up);
        checks->addStretch();
        form->addRow(QString(), checks);

        auto *buttons = new QDialogButtonBox(this);
        m_next = buttons->addButton(QStringLiteral("查找下一个(&F)"), QDialogButtonBox::ActionRole);
        m_next->setObjectName(QStringLiteral("FindNext"));
        // The default button, so Enter searches again.
        m_next->setDefault(true);
        QPushButton *close = buttons->addButton(QStringLiteral("关闭"), QDialogButtonBox::RejectRole);
        close->setObjectName(QStringLiteral("FindClose"));
        connect(m_next, &QPushButton::clicked, this, [this] { findNext(); });
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

        auto *layout = new QVBoxLayout(this);
        layout->addLayout(form);
        layout->addWidget(buttons);
    }

    QString text() const { return m_text->text(); }
    ListGrid::FindOptions options() const
    {
        ListGrid::FindOptions o;
        o.column = m_column->currentData().toInt();
        o.match = ListGrid::Match(m_match->currentData().toInt());
        o.caseSensitive = m_case->isChecked();
        o.up = m_up->isChecked();
        return o;
    }

private:
    void findNext()
    {
        // Empty text does nothing, not even a message.
        if (m_text->text().isEmpty())
            return;
        if (!m_grid->findNext(m_text->text(), options()))
            showMessage(BoxKind::Information, QStringLiteral("没有找到“") + m_text->text() + QStringLiteral("”。"));
    }

    ListGrid *m_grid;
    QLineEdit *m_text;
    QComboBox *m_column;
    QComboBox *m_match;
    QCheckBox *m_case;
    QCheckBox *m_up;
    QPushButton *m_next;
};

// Compares a cell's shown text, not its stored value, under the chosen case rule: whole text,
// prefix or substring.
bool cellMatches(const QString &cell, const QString &text, const ListGrid::FindOptions &opt)
{
    const Qt::CaseSensitivity cs = opt.caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    switch (opt.match) {
    case ListGrid::Match::Whole: return cell.compare(text, cs) == 0;
    case ListGrid::Match::Start: return cell.startsWith(text, cs);
    case ListGrid::Match::Part: return cell.contains(text, cs);
    }
    return false;
}

} // namespace

// ---------------------------------------------------------------------------
// The grid

ListGrid::ListGrid(QWidget *parent) : QFrame(parent)
{
    // Builds the view, footer, scroll bar and note, then wires them together. The footer lambda
    // passed to GridView checks m_footer because the view is created and configured before the
    // footer exists.
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    m_model = new GridModel(this);
    // A page that cannot be read is reported once the painting that asked
    // for it is over (a message box must not open inside a paint); pages
    // that fail together make one report. The note under the rows says so,
    // and says when a read found the list out of date.
    m_model->pages.onReadError = [this](const db::DbError &e) {
        ReportDbError(e);
        // The note is updated from the event loop, after the paint that triggered the read has
        // ended.
        QMetaObject::invokeMethod(this, [this] { updateNote(); }, Qt::QueuedConnection);
    };
    m_model->pages.onStale = [this] {
        QMetaObject::invokeMethod(this, [this] { updateNote(); }, Qt::QueuedConnection);
    };
    m_view = new GridView(this, [this] { if (m_footer) m_footer->update(); });
    m_footer = nullptr;
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setModel(m_model);
    // Parented to the view, which deletes it.
    m_view->setItemDelegate(new GridDelegate(m_view));
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    // The view's own horizontal bar is never shown; the grid's bar below the footer mirrors it.
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Per-item scrolling makes the vertical scroll value a row index, which reload relies on to
    // restore the top row.
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    m_view->setWordWrap(false);
    m_view->setCornerButtonEnabled(false);
    m_view->setTabKeyNavigation(false);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    // Scrolling reads the pages that could not be read once more (the other
    // program's write may be over by then); merely painting them again,
    // as when the error box closes, does not.
    connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        // Skipped while a read error is still pending its report; otherwise every scroll with
        // unread pages retries them and refreshes the note.
        if (!DbErrorPending() && m_model->pages.hasUnread()) {
            m_model->pages.retryUnread();
            updateNote();
        }
    });
    QHeaderView *vh = m_view->verticalHeader();
    vh->setSectionResizeMode(QHeaderView::Fixed);
    // A fixed row height of one text line plus 6 pixels.
    vh->setDefaultSectionSize(fontMetrics().height() + 6);
    vh->setSectionsClickable(false);
    QHeaderView *hh = m_view->horizontalHeader();
    hh->setSectionsMovable(false);
    hh->setSectionsClickable(false);
    hh->setHighlightSections(false);
    hh->setStretchLastSection(false);
    hh->setDefaultAlignment(Qt::AlignCenter);
    // Cells in bold columns use this font with bold set.
    m_model->baseFont = font();

    InstallGridAccessibility();
    m_footer = new GridFooter(this);
    m_footer->setObjectName(QStringLiteral("GridFooter"));
    m_footer->hide();
    m_hbar = new QScrollBar(Qt::Horizontal, this);
    m_hbar->hide();
    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("GridNote"));
    m_note->setTextFormat(Qt::PlainText);
    m_note->setStyleSheet(QStringLiteral("color:#c00000;padding:2px 4px;"));
    m_note->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view);
    layout->addWidget(m_note);
    layout->addWidget(m_footer);
    layout->addWidget(m_hbar);
    setFocusProxy(m_view);

    // The view's own horizontal scroll bar is hidden: ours sits under the footer.
    QScrollBar *inner = m_view->horizontalScrollBar();
    // The mirror bar copies the range and steps, and shows only when there is something to scroll.
    connect(inner, &QScrollBar::rangeChanged, this, [this, inner](int min, int max) {
        m_hbar->setRange(min, max);
        m_hbar->setPageStep(inner->pageStep());
        m_hbar->setSingleStep(inner->singleStep());
        m_hbar->setVisible(max > min);
    });
    // Values are copied both ways; setValue with an unchanged value emits nothing, so the pair
    // does not loop.
    connect(inner, &QScrollBar::valueChanged, m_hbar, &QScrollBar::setValue);
    connect(m_hbar, &QScrollBar::valueChanged, inner, &QScrollBar::setValue);
    connect(inner, &QScrollBar::valueChanged, m_footer, [this] { m_footer->update(); });
    connect(hh, &QHeaderView::sectionResized, m_footer, [this] { m_footer->update(); });
    // A resize counts as the operator's only when fitColumns is not running, the view is shown and
    // a mouse button is down; such columns are no longer refitted.
    connect(hh, &QHeaderView::sectionResized, this, [this](int section) {
        if (!m_fitting && m_view->isVisible() && section >= 0 && section < int(m_userSized.size())
            && QApplication::mouseButtons() != Qt::NoButton)
            m_userSized[size_t(section)] = true;
    });

    // Current-row changes go through onCurrentChanged, which drops repeats.
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current, const QModelIndex &) { onCurrentChanged(current.isValid() ? current.row() : -1); });
    // rowDoubleClicked fires only on a row; doubleClicked always fires, with -1 below the rows.
    m_view->onDoubleClick = [this](int row) {
        if (row >= 0)
            emit rowDoubleClicked(row);
        emit doubleClicked(row);
    };
    // Reports the clicked column by its field name.
    connect(m_view, &QTableView::clicked, this, [this](const QModelIndex &index) {
        if (index.isValid() && index.column() < int(m_model->columns.size()))
            emit cellClicked(index.row(), m_model->columns[size_t(index.column())].field);
    });
    // A right click on a row makes that row current before the menu opens; with no menu set,
    // nothing opens.
    connect(m_view, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        const QModelIndex index = m_view->indexAt(pos);
        if (index.isValid())
            setCurrentRow(index.row());
        if (m_popup)
            m_popup->exec(m_view->viewport()->mapToGlobal(pos));
    });

    // Both shortcuts work only while the focus is in the grid or one of its children.
    auto *find = new QShortcut(QKeySequence::Find, this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(find, &QShortcut::activated, this, &ListGrid::showFindDialog);
    auto *again = new QShortcut(QKeySequence(Qt::Key_F3), this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(again, &QShortcut::activated, this, &ListGrid::findAgain);
}

ListGrid::~ListGrid() = default;

QTableView *ListGrid::view() const
{
    return m_view;
}

// Replaces the columns under a model reset and sizes each to its declared width. The footer shows
// only when some column has a footer, and every hand-sizing mark is cleared.
void ListGrid::setColumns(std::vector<GridColumn> columns)
{
    m_model->beginReset();
    m_model->columns = std::move(columns);
    m_model->sums.assign(m_model->columns.size(), Currency());
    m_model->mapColumns();
    m_model->endReset();
    QHeaderView *hh = m_view->horizontalHeader();
    bool anyFooter = false;
    for (int c = 0; c < int(m_model->columns.size()); ++c) {
        const GridColumn &col = m_model->columns[size_t(c)];
        hh->resizeSection(c, declaredWidth(c));
        if (col.footer != FooterKind::None)
            anyFooter = true;
    }
    m_footer->setVisible(anyFooter);
    m_footer->update();
    m_userSized.assign(m_model->columns.size(), false);
}

// The rows a column's width is measured over: a screenful and more.
constexpr int FitRows = 100;

int ListGrid::declaredWidth(int column) const
{
    // The column's width is a lower bound: its title always fits.
    const GridColumn &col = m_model->columns[size_t(column)];
    // Example: a title 40 pixels wide needs 56. A column width of 0 then gives 64, a width of 120
    // gives 120, and a width of 30 gives 56.
    const int title = m_view->horizontalHeader()->fontMetrics().horizontalAdvance(col.title) + 16;
    return col.width > 0 ? std::max(col.width, title) : std::max(64, title);
}

void ListGrid::fitColumns()
{
    // Widens each column (never narrows it below its declared width) to the
    // widest text it shows: the rows read so far (the first page of a long
    // list, every row of a short one), its footer, and for a date column its
    // format's longest date. A column the operator has sized by hand stays.
    QHeaderView *hh = m_view->horizontalHeader();
    const QFontMetrics fm(m_view->font());
    QFont boldFont = m_view->font();
    boldFont.setBold(true);
    const QFontMetrics bfm(boldFont);
    // ffm is taken before bold is set, so ffm and fbm measure the footer's normal and bold text.
    QFont footerFont = m_footer->font();
    const QFontMetrics ffm(footerFont);
    footerFont.setBold(true);
    const QFontMetrics fbm(footerFont);
    // The padding covers the focus frame margins on both sides plus 8 pixels of text margin.
    const int pad = 2 * (m_view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_view) + 1) + 8;
    // At most FitRows rows are measured.
    const int rows = std::min(rowCount(), FitRows);
    const GridModel *m = m_model;
    // m_fitting stops the sectionResized handler from counting these resizes as the operator's.
    m_fitting = true;
    for (int c = 0; c < int(m->columns.size()); ++c) {
        if ((c < int(m_userSized.size()) && m_userSized[size_t(c)]) || hh->isSectionHidden(c))
            continue;
        const GridColumn &col = m->columns[size_t(c)];
        // Mark columns keep their declared width, since their box does not depend on text.
        if (col.format == u"check")
            continue;
        const QFontMetrics &cellFm = col.bold ? bfm : fm;
        int need = declaredWidth(c);
        // A date format is measured on a sample whose month, day, hour, minute and second all have
        // two digits, so the column fits any date in that format before wide values appear.
        if (isDateFormat(col.format))
            need = std::max(need, cellFm.horizontalAdvance(formatGridValue(
                                      QDateTime(QDate(2000, 12, 28), QTime(23, 58, 58)), col.format)) + pad);
        for (int r = 0; r < rows; ++r) {
            const GridModel::Row *values = m->rowValues(r);
            if (values)
                need = std::max(need, cellFm.horizontalAdvance(m->text(*values, c)) + pad);
        }
        const QString footer = m->footerText(c);
        if (!footer.isEmpty())
            need = std::max(need, ((col.footerBold || m_footer->bold) ? fbm : ffm).horizontalAdvance(footer) + pad);
        // Only widens: a column that is already wider keeps its width.
        if (hh->sectionSize(c) < need)
            hh->resizeSection(c, need);
    }
    m_fitting = false;
}

int ListGrid::columnCount() const
{
    return int(m_model->columns.size());
}

const GridColumn &ListGrid::column(int i) const
{
    return m_model->columns.at(size_t(i));
}

// Case-insensitive; the first matching column wins, and -1 means none.
int ListGrid::columnOf(const QString &field) const
{
    for (int c = 0; c < int(m_model->columns.size()); ++c)
        if (m_model->columns[size_t(c)].field.compare(field, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

namespace {

// Sums over the rows in memory, for every Sum column.
void sumRowsInMemory(GridModel &m)
{
    // Adds each Sum column's cell values, computed columns included, through variantMoney; other
    // columns keep a zero sum.
    m.sums.assign(m.columns.size(), Currency());
    for (int c = 0; c < int(m.columns.size()); ++c) {
        if (m.columns[size_t(c)].footer != FooterKind::Sum)
            continue;
        for (const GridModel::Row &row : m.rows)
            m.sums[size_t(c)] += variantMoney(m.cell(row, c));
    }
}

// The fields a computed column reads, found by computing it once over a row
// of nothing (every field empty, 0 or false).
QSet<QString> fieldsAskedBy(const GridColumn &col, const QHash<QString, int> &none)
{
    // The probe row has no values, so every field reads as invalid. A computed column that asks
    // for some fields only when others have values is not fully seen here; openQuery catches that
    // later as a miss.
    QSet<QString> asked;
    const std::vector<QVariant> empty;
    GridRow probe(&empty, &none, &asked);
    col.compute(probe);
    return asked;
}

} // namespace

void ListGrid::open(db::Connection &conn, const GridQuery &query)
{
    openQuery(conn, query);
    // Makes the first row current, or none for an empty list; openQuery on its own leaves this to
    // its caller.
    afterReset(rowCount() > 0 ? 0 : -1);
}

void ListGrid::openQuery(db::Connection &conn, const GridQuery &query)
{
    GridModel &m = *m_model;
    m.beginReset();
    // The model stays Closed, showing no rows, until the opening succeeds.
    m.mode = GridModel::Mode::Closed;
    m.resetState();
    m.conn = &conn;
    m.query = query;
    m.key = query.key;
    // Remaps the columns now to get the label column; field positions are known only after the
    // pages open.
    m.mapColumns();

    // What the opening's pass reads besides the keys: the fields of the Sum
    // columns; the fields computed Sum columns read (their sums are computed
    // row by row as the pass reads them); the first column's text.
    db::GridPages::Footer footer;
    std::vector<int> plainSums, computedSums;
    for (int c = 0; c < int(m.columns.size()); ++c) {
        const GridColumn &col = m.columns[size_t(c)];
        if (col.footer != FooterKind::Sum)
            continue;
        if (col.compute) {
            computedSums.push_back(c);
        } else {
            plainSums.push_back(c);
            // footer.sums lists the plain Sum fields in plainSums order, and pages.sum(i) below
            // returns them in that same order.
            footer.sums << col.field;
        }
    }
    // Gone rows keep this field's text as their label.
    if (m.labelColumn >= 0)
        footer.label = m.columns[size_t(m.labelColumn)].field;
    QHash<QString, int> extraIndex;
    bool missed = false;                 // a computed column asked for a field the pass did not read
    QSet<QString> askedNow;
    if (!computedSums.empty()) {
        QSet<QString> asked;
        for (int c : computedSums)
            asked += fieldsAskedBy(m.columns[size_t(c)], extraIndex);
        for (const QString &f : asked) {
            // Each asked field gets its position among the extra values that the pass reads.
            extraIndex.insert(f, int(footer.extra.size()));
            footer.extra << f;
        }
        // Zeroes the computed sums when the pass begins, so they hold only that pass's rows.
        footer.begin = [&m, &computedSums] {
            for (int c : computedSums)
                m.sums[size_t(c)] = Currency();
        };
        // For each row of the pass, computes every computed Sum column over the extra values only.
        // A field asked for now that the probe did not find marks the sums as missed.
        footer.perRow = [&](const db::GridValues &values) {
            askedNow.clear();
            GridRow row(&values, &extraIndex, &askedNow);
            for (int c : computedSums)
                m.sums[size_t(c)] += variantMoney(m.columns[size_t(c)].compute(row));
            for (const QString &f : askedNow)
                if (!extraIndex.contains(f))
                    missed = true;
        };
    }
    try {
        m.sums.assign(m.columns.size(), Currency());
        try {
            m.pages.open(conn, query, footer);
        } catch (const db::DbError &e) {
            // A field the probe found may not be one of the query's (a
            // computed column that reads what it finds): read without them.
            if (footer.extra.isEmpty() || e.isBusy())
                throw;
            footer.extra.clear();
            footer.perRow = {};
            missed = true;
            // The retry reads no extras and no per-row sums; missed makes the computed sums come
            // from the whole rows below.
            m.pages.open(conn, query, footer);
        }
        // Field positions are known now; this also resolves the key column and remaps the columns.
        m.setFields(m.pages.fields());
        for (size_t i = 0; i < plainSums.size(); ++i)
            m.sums[size_t(plainSums[i])] = m.pages.sum(int(i));
        if (missed) {
            // Computed over the whole rows, read by their keys.
            for (int c : computedSums)
                m.sums[size_t(c)] = Currency();
            // Set before streaming, because stream walks nothing outside Sql mode.
            m.mode = GridModel::Mode::Sql;
            m.stream(0, [&](int, const GridModel::Row &row) {
                for (int c : computedSums)
                    m.sums[size_t(c)] += variantMoney(m.cell(row, c));
                return true;
            });
        }
        m.mode = GridModel::Mode::Sql;
    } catch (const db::DbError &) {
        // A database failure leaves the grid closed but marked unreadable, so the note shows and
        // reload can try again; the error then goes on to the caller.
        m.mode = GridModel::Mode::Closed;
        m.resetState();
        m.unreadable = true;
        m.endReset();
        afterReset(-1);
        throw;
    } catch (...) {
        m.mode = GridModel::Mode::Closed;
        m.resetState();
        m.endReset();
        afterReset(-1);
        throw;
    }
    m.endReset();
    // A key that repeats in the result is reported after the reset has ended, through the usual
    // database error report.
    if (m.pages.repeatedKey())
        ReportDbError(db::DbError(QStringLiteral("列表中有重复的记录（每条只显示一次），请与系统管理员联系！ [key ")
                                  + query.key + QStringLiteral(" repeats in ") + query.inner() + u']'));
}

bool ListGrid::isUnreadable() const
{
    return m_model->unreadable;
}

void ListGrid::reload()
{
    // A closed grid whose opening did not fail has nothing to reload.
    if (m_model->mode == GridModel::Mode::Closed && !m_model->unreadable)
        return;
    // Memory rows stay as they were set; only the widths, footer, note and current-row report are
    // refreshed.
    if (m_model->mode == GridModel::Mode::Memory) {
        afterReset(currentRow());
        return;
    }
    const int oldRow = currentRow();
    QVariant oldKey;
    // The current row's key comes from the kept keys when the pages are keyed, and otherwise from
    // the key field's value.
    const std::vector<qint64> &kept = m_model->pages.keys();
    if (oldRow >= 0 && m_model->sqlKeyed() && size_t(oldRow) < kept.size())
        oldKey = qlonglong(kept[size_t(oldRow)]);
    else if (oldRow >= 0 && !m_model->key.isEmpty())
        oldKey = currentValue(m_model->key);
    // The top visible row, to scroll back to after reopening.
    const int oldTop = m_view->rowAt(0);
    db::Connection *conn = m_model->conn;
    // query is copied because openQuery assigns m_model->query from its argument.
    const GridQuery query = m_model->query;
    openQuery(*conn, query);
    int row = -1;
    const int n = rowCount();
    if (n > 0) {
        // The old position is clamped to the new list; then, when keyed, the old key's row wins.
        // Example: current row 5 with key 42; after reopening, key 42 sits at row 3, so row 3 is
        // chosen. If 42 is gone, row 5 stays, or the last row when fewer rows remain.
        row = std::min(std::max(oldRow, 0), n - 1);
        if (oldKey.isValid() && !oldKey.isNull() && m_model->sqlKeyed()) {
            // Find the row again by its key.
            const std::vector<qint64> &keys = m_model->pages.keys();
            const qint64 wanted = oldKey.toLongLong();
            if (row >= int(keys.size()) || keys[size_t(row)] != wanted) {
                const auto it = std::find(keys.begin(), keys.end(), wanted);
                if (it != keys.end())
                    row = int(it - keys.begin());
            }
        }
    }
    // The scroll value is a row index under per-item scrolling; the top never goes past the chosen
    // row.
    if (oldTop >= 0 && row >= 0)
        m_view->verticalScrollBar()->setValue(std::min(oldTop, row));
    afterReset(row);
}

void ListGrid::setRows(const QStringList &fields, std::vector<std::vector<QVariant>> rows, const QString &key,
                       bool keepCurrent)
{
    const int oldRow = currentRow();
    // The old key value is read before the reset, from the old rows.
    const QVariant oldKey = (keepCurrent && oldRow >= 0 && !key.isEmpty()) ? currentValue(key) : QVariant();
    m_model->beginReset();
    m_model->resetState();
    m_model->mode = GridModel::Mode::Memory;
    m_model->conn = nullptr;
    m_model->key = key;
    m_model->setFields(fields);
    // Each row is padded with invalid values or cut to the number of fields, so every field index
    // is valid for every row.
    for (auto &r : rows)
        r.resize(size_t(fields.size()));
    m_model->rows = std::move(rows);
    sumRowsInMemory(*m_model);
    m_model->endReset();
    int row = m_model->rows.empty() ? -1 : 0;
    if (keepCurrent && !m_model->rows.empty()) {
        row = std::min(std::max(oldRow, 0), int(m_model->rows.size()) - 1);
        if (oldKey.isValid()) {
            const int k = m_model->keyColumn;
            if (k >= 0)
                for (size_t i = 0; i < m_model->rows.size(); ++i)
                    if (m_model->rows[i][size_t(k)] == oldKey) {
                        row = int(i);
                        break;
                    }
        }
    }
    afterReset(row);
}

void ListGrid::close()
{
    // conn and query stay in place; resetState clears the unreadable mark.
    m_model->beginReset();
    m_model->mode = GridModel::Mode::Closed;
    m_model->resetState();
    m_model->endReset();
    afterReset(-1);
}

bool ListGrid::isOpen() const
{
    return m_model->mode != GridModel::Mode::Closed;
}

int ListGrid::rowCount() const
{
    return m_model->rowCount();
}

void ListGrid::afterReset(int row)
{
    // The order is: note, widths (which need the new rows and footer texts), footer paint, an
    // accessibility name change for a visible footer, reloaded, then the current row.
    updateNote();
    fitColumns();
    m_footer->update();
    if (QAccessible::isActive() && m_footer->isVisible()) {
        QAccessibleEvent ev(m_footer, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&ev);
    }
    emit reloaded();
    if (row >= 0 && row < rowCount()) {
        m_lastCurrent = -2;   // always report the row after a reset: its values may have changed
        setCurrentRow(row);
    } else {
        // With no row to show, the selection is cleared and -1 is always reported.
        m_view->selectionModel()->clear();
        m_lastCurrent = -1;
        emit currentRowChanged(-1);
    }
}

void ListGrid::onCurrentChanged(int row)
{
    // Repeats are dropped, so listeners hear about each row once.
    if (row == m_lastCurrent)
        return;
    m_lastCurrent = row;
    emit currentRowChanged(row);
}

int ListGrid::currentRow() const
{
    const QModelIndex i = m_view->currentIndex();
    // A current index past the row count counts as none.
    if (!i.isValid() || i.row() >= rowCount())
        return -1;
    return i.row();
}

void ListGrid::setCurrentRow(int row)
{
    if (row < 0 || row >= rowCount() || columnCount() == 0)
        return;
    // The current column is kept, clamped to the columns; the whole row is selected and scrolled
    // into view.
    const int col = std::max(0, m_view->currentIndex().column());
    const QModelIndex index = m_model->index(row, std::min(col, columnCount() - 1));
    m_view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_view->scrollTo(index);
    // When the view's current row did not change, as after a reset with m_lastCurrent at -2, no
    // selection signal fires, so the report is made here.
    if (m_lastCurrent != row)
        onCurrentChanged(row);
}

QVariant ListGrid::value(int row, const QString &field) const
{
    const GridModel::Row *r = m_model->rowValues(row);
    if (!r)
        return {};
    // Reads straight from the model's row by lower-case field name; gone or unread rows give an
    // invalid variant.
    const int f = m_model->fieldIndex.value(field.toLower(), -1);
    if (f < 0 || size_t(f) >= r->size())
        return {};
    return (*r)[size_t(f)];
}

QVariant ListGrid::currentValue(const QString &field) const
{
    return value(currentRow(), field);
}

qint64 ListGrid::currentId() const
{
    // Gives 0 without a key field or without a current row.
    if (m_model->key.isEmpty())
        return 0;
    const QVariant v = currentValue(m_model->key);
    return v.isValid() ? v.toLongLong() : 0;
}

QList<qint64> ListGrid::shownKeys() const
{
    QList<qint64> out;
    if (m_model->sqlKeyed()) {
        // Rows the operator saw as unread are read now; none is handed out
        // unread.
        if (m_model->pages.hasUnread()) {
            const bool read = m_model->pages.readUnread();
            m_model->dataChanged(m_model->index(0, 0),
                                 m_model->index(std::max(0, rowCount() - 1), std::max(0, columnCount() - 1)));
            const_cast<ListGrid *>(this)->updateNote();
            // If the unread rows still cannot be read, an empty list is returned rather than a
            // partial one.
            if (!read)
                return out;
        }
        const std::vector<qint64> &keys = m_model->pages.keys();
        out.reserve(qsizetype(keys.size()));
        for (qint64 k : keys)
            out.append(k);
        return out;
    }
    // Without kept keys, the keys come from the key field of each row that has values, and rows
    // without values are skipped. No key field gives an empty list.
    const int k = m_model->keyColumn;
    if (k < 0)
        return out;
    const int n = rowCount();
    out.reserve(n);
    for (int r = 0; r < n; ++r)
        if (const GridModel::Row *values = m_model->rowValues(r))
            out.append((*values)[size_t(k)].toLongLong());
    return out;
}

QVariantList ListGrid::shownValues(const QString &field) const
{
    QVariantList out;
    // An unknown field gives an empty list; the walk skips gone rows.
    const int f = m_model->fieldIndex.value(field.toLower(), -1);
    if (f < 0)
        return out;
    m_model->stream(0, [&](int, const GridModel::Row &values) {
        out.append(values[size_t(f)]);
        return true;
    });
    return out;
}

void ListGrid::forEachRow(const std::function<bool(int row, const GridRow &)> &fn) const
{
    // fn sees each row through a GridRow and stops the walk by returning false.
    m_model->stream(0, [&](int r, const GridModel::Row &values) {
        GridRow row(&values, &m_model->fieldIndex);
        return fn(r, row);
    });
}

void ListGrid::setReadErrorHandler(ReadErrorHandler handler)
{
    SetDbErrorHandler(std::move(handler));
}

bool ListGrid::isGone(int row) const
{
    return m_model->isGone(row);
}

bool ListGrid::confirmShown() const
{
    // Lists that are not keyed SQL are taken as current.
    if (!m_model->sqlKeyed())
        return true;
    const bool same = m_model->pages.confirm();
    if (!same) {
        // The rows show what they hold now; the note says the list is out of date.
        m_model->dataChanged(m_model->index(0, 0),
                             m_model->index(std::max(0, rowCount() - 1), std::max(0, columnCount() - 1)));
        const_cast<ListGrid *>(this)->updateNote();
    }
    return same;
}

bool ListGrid::isStale() const
{
    return m_model->mode == GridModel::Mode::Sql && m_model->pages.isStale();
}

void ListGrid::updateNote()
{
    QString text;
    // Only one message shows, in order of priority: unreadable, then out of date, then rows not
    // read.
    if (m_model->unreadable)
        text = QStringLiteral("列表未能读取，请稍后再试！");
    else if (m_model->mode == GridModel::Mode::Sql && m_model->pages.isStale())
        text = QStringLiteral("列表已被修改，请刷新！");
    else if (m_model->mode == GridModel::Mode::Sql && m_model->pages.hasUnread())
        text = QStringLiteral("有些行未能读取，请稍后再试！");
    // The label text is set only when it changes.
    if (m_note->text() != text)
        m_note->setText(text);
    m_note->setVisible(!text.isEmpty());
    // An unreadable list also repaints the view's viewport.
    if (m_model->unreadable)
        m_view->viewport()->update();
}

// For a GridRow built elsewhere, as in forEachRow: computed columns compute over it, and other
// columns read their field by name.
QVariant ListGrid::cellValue(const GridRow &row, int column) const
{
    const GridColumn &c = m_model->columns.at(size_t(column));
    if (c.compute)
        return c.compute(row);
    return row.value(c.field);
}

QString ListGrid::cellText(const GridRow &row, int column) const
{
    // Uses the column's compiled format, giving the same text the cells show.
    return applyFormat(cellValue(row, column), m_model->columnFormat.at(size_t(column)));
}

QString ListGrid::cellText(int row, int column) const
{
    const GridModel::Row *r = m_model->rowValues(row);
    // Gone or unread rows and out-of-range columns give empty text.
    if (!r || column < 0 || column >= columnCount())
        return {};
    return m_model->text(*r, column);
}

QString ListGrid::footerCellText(int column) const
{
    if (column < 0 || column >= columnCount())
        return {};
    return m_model->footerText(column);
}

Currency ListGrid::footerSum(const QString &field) const
{
    const int c = columnOf(field);
    // Only a Sum column has a sum; other columns and unknown fields give a default Currency.
    if (c < 0 || m_model->columns[size_t(c)].footer != FooterKind::Sum || size_t(c) >= m_model->sums.size())
        return {};
    return m_model->sums[size_t(c)];
}

void ListGrid::setFooterBackground(const QColor &c)
{
    m_footer->background = c;
    m_footer->update();
}

void ListGrid::setFooterForeground(const QColor &c, bool bold)
{
    m_footer->foreground = c;
    m_footer->bold = bold;
    m_footer->update();
}

void ListGrid::setPopupMenu(QMenu *menu)
{
    m_popup = menu;
}

bool ListGrid::findNext(const QString &text, const FindOptions &opt)
{
    // The text and options are kept even when they are empty, so F3 and the dialog start from
    // them.
    m_lastFind = text;
    m_lastFindOptions = opt;
    if (text.isEmpty() || rowCount() == 0)
        return false;
    const int cur = currentRow();
    // A row matches when any searched column's shown text matches; opt.column limits the search to
    // one column.
    auto rowMatches = [&](const GridModel::Row &values) {
        for (int c = 0; c < columnCount(); ++c) {
            if (opt.column >= 0 && c != opt.column)
                continue;
            if (cellMatches(m_model->text(values, c), text, opt))
                return true;
        }
        return false;
    };
    int found = -1;
    if (!opt.up) {
        // Searching down runs from the row after the current one (row 0 when there is no current
        // row) to the first match; there is no wrap-around.
        m_model->stream(cur + 1, [&](int r, const GridModel::Row &values) {
            if (!rowMatches(values))
                return true;
            found = r;
            return false;
        });
    } else if (cur > 0) {
        // The last match before the current row.
        m_model->stream(0, [&](int r, const GridModel::Row &values) {
            // Stops at the current row, and each earlier match replaces the last, so the nearest
            // one above remains. Example: current row 10 with matches at 3 and 7 finds row 7. From
            // row 0, or with no current row, nothing is searched.
            if (r >= cur)
                return false;
            if (rowMatches(values))
                found = r;
            return true;
        });
    }
    if (found < 0)
        return false;
    setCurrentRow(found);
    return true;
}

void ListGrid::showFindDialog()
{
    GridFindDialog dlg(this, m_lastFind, m_lastFindOptions);
    // Modal; the searches run inside it through findNext.
    dlg.exec();
    // The text and options are kept however the dialog closes, even without a search.
    m_lastFind = dlg.text();
    m_lastFindOptions = dlg.options();
}

void ListGrid::findAgain()
{
    // With nothing searched yet, F3 opens the dialog instead.
    if (m_lastFind.isEmpty()) {
        showFindDialog();
        return;
    }
    if (!findNext(m_lastFind, m_lastFindOptions))
        showMessage(BoxKind::Information, QStringLiteral("没有找到“") + m_lastFind + QStringLiteral("”。"));
}

} // namespace ui
