#include "platform/ui/ListGrid.h"
#include "platform/ui/GridAccessible.h"

#include "platform/db/Db.h"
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
    return v.metaType() == QMetaType::fromType<Currency>();
}

Currency variantMoney(const QVariant &v)
{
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
    if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate) {
        const QDateTime dt = v.typeId() == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0)) : v.toDateTime();
        if (!dt.isValid())
            return false;
        *out = {dt.date().year(), dt.date().month(), dt.date().day(), dt.time().hour(), dt.time().minute(),
                dt.time().second(), dt.time().msec()};
        return true;
    }
    const QString s = v.toString();
    if (s.size() != 10 && s.size() != 19)
        return false;
    if (s.at(4) != u'-' || s.at(7) != u'-')
        return false;
    Stamp st;
    st.year = digits(s, 0, 4);
    st.month = digits(s, 5, 2);
    st.day = digits(s, 8, 2);
    if (s.size() == 19) {
        if (s.at(10) != u' ' || s.at(13) != u':' || s.at(16) != u':')
            return false;
        st.hour = digits(s, 11, 2);
        st.minute = digits(s, 14, 2);
        st.second = digits(s, 17, 2);
    }
    if (st.year < 0 || st.month < 1 || st.month > 12 || st.day < 1 || st.day > 31 || st.hour < 0 || st.hour > 23
        || st.minute < 0 || st.minute > 59 || st.second < 0 || st.second > 59)
        return false;
    if (!QDate::isValid(st.year, st.month, st.day))
        return false;
    *out = st;
    return true;
}

// A format made ready once per column.
struct CompiledFormat {
    enum class Kind { Plain, Number, Date, Check };
    Kind kind = Kind::Plain;
    numfmt::NumberFormat number;
    // Date: the specifiers in order.
    struct Token {
        char16_t what = 0;        // 'y', 'M' (month), 'd', 'h', 'n' (minute), 's', 'z', 0 = literal
        int count = 0;
        QString literal;
    };
    std::vector<Token> tokens;
};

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
            if (ch == u'"' || ch == u'\'') {
                const qsizetype end = format.indexOf(ch, i + 1);
                const qsizetype stop = end < 0 ? format.size() : end;
                f.tokens.push_back({0, 0, format.mid(i + 1, stop - i - 1)});
                i = stop + 1;
                continue;
            }
            const char16_t lc = ch.toLower().unicode();
            qsizetype run = 1;
            while (i + run < format.size() && format.at(i + run).toLower() == ch.toLower())
                ++run;
            CompiledFormat::Token t;
            t.count = int(run);
            switch (lc) {
            case 'y': t.what = 'y'; afterHour = false; break;
            case 'm': t.what = afterHour ? u'n' : u'M'; afterHour = false; break;
            case 'd': t.what = 'd'; afterHour = false; break;
            case 'h': t.what = 'h'; afterHour = true; break;
            case 'n': t.what = 'n'; afterHour = false; break;
            case 's': t.what = 's'; afterHour = false; break;
            case 'z': t.what = 'z'; afterHour = false; break;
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

QString applyFormat(const QVariant &v, const CompiledFormat &f)
{
    if (!v.isValid() || v.isNull())
        return {};
    switch (f.kind) {
    case CompiledFormat::Kind::Check:
        return truthy(v) ? QStringLiteral("√") : QString();
    case CompiledFormat::Kind::Date: {
        Stamp st;
        return parseStamp(v, &st) ? formatStamp(st, f) : v.toString();
    }
    case CompiledFormat::Kind::Number:
        if (v.typeId() == QMetaType::QString) {
            Currency c;
            if (!Currency::parse(v.toString(), &c))
                return v.toString();
            return formatNumber(c, f);
        }
        if (v.typeId() == QMetaType::Bool)
            return formatNumber(Currency::fromYuan(v.toBool() ? 1 : 0), f);
        return formatNumber(variantMoney(v), f);
    case CompiledFormat::Kind::Plain:
        break;
    }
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

bool isNumberFormat(const QString &format)
{
    if (format.isEmpty() || format == u"check" || isDateFormat(format))
        return false;
    return numfmt::hasDigitPlaceholder(format);
}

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

QString formatGridValue(const QVariant &v, const QString &format)
{
    return applyFormat(v, compileFormat(format));
}

// ---------------------------------------------------------------------------
// Rows and parameters

bool GridRow::has(const QString &field) const
{
    return m_index && m_index->contains(field.toLower());
}

QVariant GridRow::value(const QString &field) const
{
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
    if (v.typeId() == QMetaType::Double)
        return qint64(std::trunc(v.toDouble()));
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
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
    return variantMoney(value(field));
}

static QString paramKey(const QString &name)
{
    return (name.startsWith(u':') ? name.mid(1) : name).toLower();
}

GridParams &GridParams::bind(const QString &name, int v) { m_values.insert(paramKey(name), QVariant(qlonglong(v))); return *this; }
GridParams &GridParams::bind(const QString &name, qint64 v) { m_values.insert(paramKey(name), QVariant(qlonglong(v))); return *this; }
GridParams &GridParams::bind(const QString &name, bool v) { m_values.insert(paramKey(name), QVariant(qlonglong(v ? 1 : 0))); return *this; }
GridParams &GridParams::bind(const QString &name, double v) { m_values.insert(paramKey(name), QVariant(v)); return *this; }
GridParams &GridParams::bind(const QString &name, const QString &v)
{
    m_values.insert(paramKey(name), QVariant(v.isNull() ? QString(QLatin1String("")) : v));
    return *this;
}
GridParams &GridParams::bind(const QString &name, Currency v)
{
    // As the database layer stores money: whole amounts as integers, others at four decimals.
    if (v.raw() % Currency::Scale == 0)
        m_values.insert(paramKey(name), QVariant(qlonglong(v.truncYuan())));
    else
        m_values.insert(paramKey(name), QVariant(v.toDouble()));
    return *this;
}
GridParams &GridParams::bind(const QString &name, const QDateTime &v) { m_values.insert(paramKey(name), QVariant(dates::toDb(v))); return *this; }
GridParams &GridParams::bindNull(const QString &name) { m_values.insert(paramKey(name), QVariant()); return *this; }

QVariant GridParams::value(const QString &name, bool *found) const
{
    auto it = m_values.constFind(paramKey(name));
    if (found)
        *found = it != m_values.constEnd();
    return it == m_values.constEnd() ? QVariant() : *it;
}

// ---------------------------------------------------------------------------
// The model: the rows of the SQL (page by page) or in memory

namespace {

QString quoteIdent(const QString &name)
{
    QString n = name;
    n.replace(u'"', QStringLiteral("\"\""));
    return u'"' + n + u'"';
}

} // namespace

class GridModel : public QAbstractTableModel {
public:
    enum class Mode { Closed, Sql, Memory };
    static constexpr int PageSize = 256;
    static constexpr int MaxPages = 160;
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
    QString key;
    // SQL
    db::Connection *conn = nullptr;
    GridQuery query;
    QString inner;                       // select [where] [group by]
    QString order;                       // " order by ..." or empty
    int count = 0;
    // memory
    std::vector<Row> rows;
    // footer sums per column
    std::vector<Currency> sums;
    QFont baseFont;

    // pages of SQL rows: page number -> rows, with a use stamp for eviction
    struct Page { std::vector<Row> rows; quint64 stamp = 0; };
    mutable QHash<int, Page> pages;
    mutable quint64 clock = 0;

    int rowCount(const QModelIndex &parent = {}) const override
    {
        if (parent.isValid())
            return 0;
        switch (mode) {
        case Mode::Closed: return 0;
        case Mode::Sql: return count;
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

    void setFields(const QStringList &names)
    {
        fields = names;
        fieldIndex.clear();
        for (int i = 0; i < names.size(); ++i) {
            const QString k = names.at(i).toLower();
            if (!fieldIndex.contains(k))
                fieldIndex.insert(k, i);
        }
        keyColumn = key.isEmpty() ? -1 : fieldIndex.value(key.toLower(), -1);
        mapColumns();
    }
    void mapColumns()
    {
        columnFormat.clear();
        footerFormat.clear();
        for (const GridColumn &c : columns) {
            columnFormat.push_back(compileFormat(c.format));
            footerFormat.push_back(compileFormat(c.footerFormat.isEmpty() ? c.format : c.footerFormat));
        }
        columnField.assign(columns.size(), -1);
        for (size_t c = 0; c < columns.size(); ++c)
            columnField[c] = fieldIndex.value(columns[c].field.toLower(), -1);
    }

    // Binds the named parameters of sql (from the query's and the extra ones)
    // and runs it; fn sees each row until it returns false.
    void run(const QString &sql, const QHash<QString, QVariant> &extra,
             const std::function<bool(QSqlQuery &)> &fn, QStringList *names = nullptr) const
    {
        if (!conn || !conn->isOpen())
            throw db::DbError(QStringLiteral("connection is not open"));
        QStringList params;
        const QString positional = db::positionalSql(sql, &params);
        QSqlQuery q(conn->handle());
        q.setForwardOnly(true);
        if (!q.prepare(positional))
            throw db::DbError(q.lastError().text() + QStringLiteral(" [") + sql + u']');
        for (int i = 0; i < params.size(); ++i) {
            auto it = extra.constFind(params.at(i));
            if (it != extra.constEnd()) {
                q.bindValue(i, *it);
                continue;
            }
            bool found = false;
            const QVariant v = query.params.value(params.at(i), &found);
            if (!found)
                throw db::DbError(QStringLiteral("parameter not set: ") + params.at(i));
            q.bindValue(i, v);
        }
        if (!q.exec())
            throw db::DbError(q.lastError().text() + QStringLiteral(" [") + sql + u']');
        if (names) {
            const QSqlRecord rec = q.record();
            names->clear();
            for (int i = 0; i < rec.count(); ++i)
                names->append(rec.fieldName(i));
        }
        while (q.next()) {
            if (!fn(q))
                break;
        }
        if (q.lastError().isValid())
            throw db::DbError(q.lastError().text());
    }

    static Row readRow(const QSqlQuery &q, int n)
    {
        Row r(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            r[size_t(i)] = q.value(i);
        return r;
    }

    QString pageSql() const
    {
        return QStringLiteral("select * from (") + inner + u')' + order
               + QStringLiteral(" limit :_grid_limit offset :_grid_offset");
    }

    std::vector<Row> fetchRange(int offset, int limit, QStringList *names = nullptr) const
    {
        std::vector<Row> out;
        QHash<QString, QVariant> extra;
        extra.insert(QStringLiteral("_grid_limit"), qlonglong(limit));
        extra.insert(QStringLiteral("_grid_offset"), qlonglong(offset));
        const int n = names ? -1 : int(fields.size());
        int width = n;
        run(pageSql(), extra, [&](QSqlQuery &q) {
            if (width < 0)
                width = q.record().count();
            out.push_back(readRow(q, width));
            return true;
        }, names);
        return out;
    }

    // The values of a row; nullptr for a row that is gone (no longer in the
    // list since it was opened) or on a page that could not be read.
    const Row *rowValues(int row) const
    {
        if (row < 0 || row >= rowCount())
            return nullptr;
        if (mode == Mode::Memory || !keyed())
            return size_t(row) < rows.size() ? &rows[size_t(row)] : nullptr;
        const int page = row / PageSize;
        auto it = pages.find(page);
        if (it == pages.end()) {
            if (failedPages.contains(page))
                return nullptr;
            Page p;
            QString error;
            // A page that cannot be read (the database locked by a long write
            // of another program, a disk error) is tried once more; if it
            // still fails, the grid reports it once and shows the page's rows
            // greyed, unread, until the list is scrolled or read again.
            for (int attempt = 0; attempt < 2; ++attempt) {
                try {
                    p.rows = fetchKeys(page * PageSize, std::min(PageSize, count - page * PageSize));
                    error.clear();
                    break;
                } catch (const db::DbError &e) {
                    error = QString::fromUtf8(e.what());
                }
            }
            if (!error.isEmpty()) {
                failedPages.insert(page);
                if (onReadError)
                    onReadError(error);
                return nullptr;
            }
            if (pages.size() >= MaxPages) {
                auto oldest = pages.begin();
                for (auto j = pages.begin(); j != pages.end(); ++j)
                    if (j->stamp < oldest->stamp)
                        oldest = j;
                pages.erase(oldest);
            }
            it = pages.insert(page, std::move(p));
        }
        it->stamp = ++clock;
        const int inPage = row - page * PageSize;
        if (inPage >= int(it->rows.size()) || it->rows[size_t(inPage)].empty())
            return nullptr;
        return &it->rows[size_t(inPage)];
    }

    // True when the row's page could not be read (see rowValues).
    bool isUnread(int row) const
    {
        return mode == Mode::Sql && keyed() && row >= 0 && row < count && failedPages.contains(row / PageSize);
    }

    // True when the row was in the list at its opening but is not any more.
    bool isGone(int row) const
    {
        if (mode != Mode::Sql || !keyed() || row < 0 || row >= count)
            return false;
        auto it = pages.constFind(row / PageSize);
        if (it == pages.constEnd())
            return false;
        const size_t inPage = size_t(row % PageSize);
        return inPage < it->rows.size() && it->rows[inPage].empty();
    }

    // The key of every row in list order, read at each opening in the same
    // read transaction as the count, the footer and the first page: this is
    // what the list shows. Later pages are read by these keys, so rows that
    // another program adds or changes meanwhile neither shift the list nor
    // slip into it, and a page deep in the list reads as fast as the first.
    std::vector<qint64> keys;
    int keyColumn = -1;                  // index of the key field, -1 without a key (set with the fields)
    bool keyed() const { return keyColumn >= 0; }
    mutable QSet<int> failedPages;
    std::function<void(const QString &)> onReadError;
    bool readErrorPending = false;

    void readKeys()
    {
        keys.clear();
        keys.reserve(size_t(std::max(count, 0)));
        run(QStringLiteral("select ") + quoteIdent(fields.at(keyColumn)) + QStringLiteral(" from (") + inner + u')'
                + order,
            {}, [&](QSqlQuery &q) {
                keys.push_back(q.value(0).toLongLong());
                return true;
            });
    }

    // The rows of the keys [first, first + n) in list order; a row whose key
    // is no longer in the list stays empty (gone).
    std::vector<Row> fetchKeys(int first, int n) const
    {
        std::vector<Row> out;
        const int last = std::min<int>(int(keys.size()), first + n);
        if (first >= last)
            return out;
        QString sql = QStringLiteral("select * from (") + inner + QStringLiteral(") where ")
                      + quoteIdent(fields.at(keyColumn)) + QStringLiteral(" in (");
        QHash<QString, QVariant> extra;
        QHash<qint64, int> position;   // key -> place in the range
        for (int i = first; i < last; ++i) {
            const QString name = QStringLiteral("_grid_k") + QString::number(i - first);
            if (i > first)
                sql += u',';
            sql += u':' + name;
            extra.insert(name, qlonglong(keys[size_t(i)]));
            position.insert(keys[size_t(i)], i - first);
        }
        sql += u')';
        out.resize(size_t(last - first));
        const int width = int(fields.size());
        run(sql, extra, [&](QSqlQuery &q) {
            Row r = readRow(q, width);
            auto it = position.constFind(r[size_t(keyColumn)].toLongLong());
            if (it != position.constEnd())
                out[size_t(*it)] = std::move(r);
            return true;
        });
        return out;
    }

    // Every row the list shows, in list order, from the row offset on: the
    // kept rows, read by their keys; gone rows are left out.
    void stream(int offset, const std::function<bool(int, const Row &)> &fn) const
    {
        if (mode == Mode::Memory || (mode == Mode::Sql && !keyed())) {
            for (int r = std::max(0, offset); r < int(rows.size()); ++r)
                if (!fn(r, rows[size_t(r)]))
                    return;
            return;
        }
        if (mode != Mode::Sql)
            return;
        constexpr int Chunk = 500;
        for (int first = std::max(0, offset); first < count;) {
            // A cached page serves its rows; others are read in chunks.
            const int page = first / PageSize;
            auto it = pages.constFind(page);
            std::vector<Row> fetched;
            const std::vector<Row> *rowsHere;
            int base;
            if (it != pages.constEnd()) {
                rowsHere = &it->rows;
                base = page * PageSize;
            } else {
                fetched = fetchKeys(first, Chunk);
                rowsHere = &fetched;
                base = first;
            }
            const int end = base + int(rowsHere->size());
            for (int r = first; r < end; ++r) {
                const Row &values = (*rowsHere)[size_t(r - base)];
                if (!values.empty() && !fn(r, values))
                    return;
            }
            if (end <= first)
                break;
            first = end;
        }
    }

    // Every row of the query in list order (at the opening, inside its read
    // transaction: the sums the grid computes in code).
    void streamQuery(const std::function<void(const Row &)> &fn) const
    {
        const int n = int(fields.size());
        Row values;
        run(QStringLiteral("select * from (") + inner + u')' + order, {}, [&](QSqlQuery &q) {
            values.resize(size_t(n));
            for (int i = 0; i < n; ++i)
                values[size_t(i)] = q.value(i);
            fn(values);
            return true;
        });
    }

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
            if (c.format == u"check")
                return {};
            const Row *r = rowValues(index.row());
            return r ? text(*r, index.column()) : QString();
        }
        case Qt::CheckStateRole: {
            if (c.format != u"check")
                return {};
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
            return QVariant::fromValue(alignment(index.column(), r ? cell(*r, index.column()) : QVariant()));
        }
        case Qt::BackgroundRole:
            // A row gone from the list since it was opened keeps its place,
            // greyed; so do the rows of a page that could not be read.
            if (isGone(index.row()) || isUnread(index.row()))
                return QColor(Qt::lightGray);
            return {};
        case Qt::ForegroundRole:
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
        if (role == Qt::DisplayRole)
            return section + 1;
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        return {};
    }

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

    void resetState()
    {
        pages.clear();
        keys.clear();
        keys.shrink_to_fit();
        keyColumn = -1;
        failedPages.clear();
        rows.clear();
        count = 0;
        sums.assign(columns.size(), Currency());
    }
};

// ---------------------------------------------------------------------------
// Painting: check marks centred; the footer row

namespace {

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
        if (!check.isValid()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QWidget *w = opt.widget;
        QStyle *style = w ? w->style() : QApplication::style();
        opt.features &= ~QStyleOptionViewItem::HasCheckIndicator;
        opt.text.clear();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);
        QStyleOptionViewItem box = option;
        const int iw = style->pixelMetric(QStyle::PM_IndicatorWidth, &opt, w);
        const int ih = style->pixelMetric(QStyle::PM_IndicatorHeight, &opt, w);
        box.rect = QRect(option.rect.center().x() - iw / 2, option.rect.center().y() - ih / 2, iw, ih);
        box.state = (box.state & ~(QStyle::State_On | QStyle::State_Off))
                    | (check.toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off);
        style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, w);
    }
};

} // namespace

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
        if (dx && m_changed)
            m_changed();
    }
private:
    std::function<void()> m_changed;
};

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
        const int left = view->frameWidth() + (view->verticalHeader()->isVisible() ? view->verticalHeader()->width() : 0);
        const QColor line = palette().color(QPalette::Mid);
        p.setPen(line);
        p.drawLine(0, 0, width(), 0);
        p.drawLine(0, height() - 1, width(), height() - 1);
        p.drawLine(left - 1, 0, left - 1, height());
        const int right = left + view->viewport()->width();
        p.setClipRect(QRect(left, 0, right - left, height()));
        const GridModel *m = m_grid->m_model;
        for (int c = 0; c < int(m->columns.size()); ++c) {
            if (hh->isSectionHidden(c))
                continue;
            const int x = left + hh->sectionViewportPosition(c);
            const int w = hh->sectionSize(c);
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
            f.setBold(col.footerBold || bold);
            p.setFont(f);
            QColor fg = col.footerColor.isValid() ? col.footerColor
                        : (foreground.isValid() ? foreground : palette().color(QPalette::WindowText));
            p.setPen(fg);
            Qt::Alignment a = col.footerAlign;
            if (!a) {
                if (col.footer == FooterKind::Text)
                    a = col.align ? col.align : Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter);
                else
                    a = col.align ? col.align : Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter);
            }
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
        m_column->addItem(QStringLiteral("全部列"), -1);
        for (int c = 0; c < grid->columnCount(); ++c)
            m_column->addItem(grid->column(c).title, c);
        m_column->setCurrentIndex(std::max(0, m_column->findData(opt.column)));
        auto *columnLabel = new QLabel(QStringLiteral("查找范围(&L)："), this);
        columnLabel->setBuddy(m_column);
        form->addRow(columnLabel, m_column);
        m_match = new QComboBox(this);
        m_match->setObjectName(QStringLiteral("FindMatch"));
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
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    m_model = new GridModel(this);
    // A page that cannot be read is reported once the painting that asked
    // for it is over (a message box must not open inside a paint).
    // Pages that fail together (a screen spanning two pages, a walk over the
    // list) make one report.
    m_model->onReadError = [this](const QString &detail) {
        if (m_model->readErrorPending)
            return;
        m_model->readErrorPending = true;
        QMetaObject::invokeMethod(this, [this, detail] {
            reportReadError(detail);
            m_model->readErrorPending = false;
        }, Qt::QueuedConnection);
    };
    m_view = new GridView(this, [this] { if (m_footer) m_footer->update(); });
    m_footer = nullptr;
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setModel(m_model);
    m_view->setItemDelegate(new GridDelegate(m_view));
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    m_view->setWordWrap(false);
    m_view->setCornerButtonEnabled(false);
    m_view->setTabKeyNavigation(false);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    // Scrolling reads the pages that could not be read once more (the other
    // program's write may be over by then); merely painting them again,
    // as when the error box closes, does not.
    connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (!m_model->readErrorPending)
            m_model->failedPages.clear();
    });
    QHeaderView *vh = m_view->verticalHeader();
    vh->setSectionResizeMode(QHeaderView::Fixed);
    vh->setDefaultSectionSize(fontMetrics().height() + 6);
    vh->setSectionsClickable(false);
    QHeaderView *hh = m_view->horizontalHeader();
    hh->setSectionsMovable(false);
    hh->setSectionsClickable(false);
    hh->setHighlightSections(false);
    hh->setStretchLastSection(false);
    hh->setDefaultAlignment(Qt::AlignCenter);
    m_model->baseFont = font();

    InstallGridAccessibility();
    m_footer = new GridFooter(this);
    m_footer->setObjectName(QStringLiteral("GridFooter"));
    m_footer->hide();
    m_hbar = new QScrollBar(Qt::Horizontal, this);
    m_hbar->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view);
    layout->addWidget(m_footer);
    layout->addWidget(m_hbar);
    setFocusProxy(m_view);

    // The view's own horizontal scroll bar is hidden: ours sits under the footer.
    QScrollBar *inner = m_view->horizontalScrollBar();
    connect(inner, &QScrollBar::rangeChanged, this, [this, inner](int min, int max) {
        m_hbar->setRange(min, max);
        m_hbar->setPageStep(inner->pageStep());
        m_hbar->setSingleStep(inner->singleStep());
        m_hbar->setVisible(max > min);
    });
    connect(inner, &QScrollBar::valueChanged, m_hbar, &QScrollBar::setValue);
    connect(m_hbar, &QScrollBar::valueChanged, inner, &QScrollBar::setValue);
    connect(inner, &QScrollBar::valueChanged, m_footer, [this] { m_footer->update(); });
    connect(hh, &QHeaderView::sectionResized, m_footer, [this] { m_footer->update(); });
    connect(hh, &QHeaderView::sectionResized, this, [this](int section) {
        if (!m_fitting && m_view->isVisible() && section >= 0 && section < int(m_userSized.size())
            && QApplication::mouseButtons() != Qt::NoButton)
            m_userSized[size_t(section)] = true;
    });

    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current, const QModelIndex &) { onCurrentChanged(current.isValid() ? current.row() : -1); });
    m_view->onDoubleClick = [this](int row) {
        if (row >= 0)
            emit rowDoubleClicked(row);
        emit doubleClicked(row);
    };
    connect(m_view, &QTableView::clicked, this, [this](const QModelIndex &index) {
        if (index.isValid() && index.column() < int(m_model->columns.size()))
            emit cellClicked(index.row(), m_model->columns[size_t(index.column())].field);
    });
    connect(m_view, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        const QModelIndex index = m_view->indexAt(pos);
        if (index.isValid())
            setCurrentRow(index.row());
        if (m_popup)
            m_popup->exec(m_view->viewport()->mapToGlobal(pos));
    });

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
    QFont footerFont = m_footer->font();
    const QFontMetrics ffm(footerFont);
    footerFont.setBold(true);
    const QFontMetrics fbm(footerFont);
    const int pad = 2 * (m_view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_view) + 1) + 8;
    const int rows = std::min(rowCount(), FitRows);
    const GridModel *m = m_model;
    m_fitting = true;
    for (int c = 0; c < int(m->columns.size()); ++c) {
        if ((c < int(m_userSized.size()) && m_userSized[size_t(c)]) || hh->isSectionHidden(c))
            continue;
        const GridColumn &col = m->columns[size_t(c)];
        if (col.format == u"check")
            continue;
        const QFontMetrics &cellFm = col.bold ? bfm : fm;
        int need = declaredWidth(c);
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

int ListGrid::columnOf(const QString &field) const
{
    for (int c = 0; c < int(m_model->columns.size()); ++c)
        if (m_model->columns[size_t(c)].field.compare(field, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

namespace {

// The footer sums that come from SQL: one exact integer sum of
// round(value * 10000) per Sum column over a plain field.
QString aggregateSql(const GridModel &m, std::vector<int> *sumColumns)
{
    QString sql = QStringLiteral("select count(*)");
    for (int c = 0; c < int(m.columns.size()); ++c) {
        const GridColumn &col = m.columns[size_t(c)];
        if (col.footer != FooterKind::Sum || col.compute)
            continue;
        sql += QStringLiteral(", sum(cast(round(") + quoteIdent(col.field) + QStringLiteral(" * 10000) as integer))");
        sumColumns->push_back(c);
    }
    return sql + QStringLiteral(" from (") + m.inner + u')';
}

bool needsComputedSums(const GridModel &m)
{
    for (const GridColumn &col : m.columns)
        if (col.footer == FooterKind::Sum && col.compute)
            return true;
    return false;
}

void computeSumsInCode(GridModel &m, bool computedOnly)
{
    std::vector<int> cols;
    for (int c = 0; c < int(m.columns.size()); ++c) {
        const GridColumn &col = m.columns[size_t(c)];
        if (col.footer == FooterKind::Sum && (!computedOnly || col.compute)) {
            cols.push_back(c);
            m.sums[size_t(c)] = Currency();
        }
    }
    if (cols.empty())
        return;
    auto add = [&](const GridModel::Row &row) {
        for (int c : cols)
            m.sums[size_t(c)] += variantMoney(m.cell(row, c));
    };
    if (m.mode == GridModel::Mode::Sql && m.keyed())
        m.streamQuery(add);
    else
        for (const GridModel::Row &row : m.rows)
            add(row);
}

} // namespace

void ListGrid::open(db::Connection &conn, const GridQuery &query)
{
    openQuery(conn, query);
    afterReset(m_model->count > 0 ? 0 : -1);
}

void ListGrid::openQuery(db::Connection &conn, const GridQuery &query)
{
    m_stale = false;
    m_model->beginReset();
    m_model->mode = GridModel::Mode::Closed;
    m_model->resetState();
    m_model->conn = &conn;
    m_model->query = query;
    m_model->key = query.key;
    QString inner = query.select;
    if (!TrimBlank(query.where).isEmpty())
        inner += QStringLiteral(" where ") + query.where;
    if (!TrimBlank(query.groupBy).isEmpty())
        inner += QStringLiteral(" group by ") + query.groupBy;
    m_model->inner = inner;
    QStringList orderKeys;
    if (!TrimBlank(query.orderBy).isEmpty())
        orderKeys << query.orderBy;
    if (!query.key.isEmpty())
        orderKeys << quoteIdent(query.key);
    m_model->order = orderKeys.isEmpty() ? QString() : QStringLiteral(" order by ") + orderKeys.join(QStringLiteral(", "));
    // Everything the opening reads comes from one read transaction, so the
    // count, the footer, the first page and the keys agree with each other
    // even while another program writes.
    const bool ownTransaction = !conn.inTransaction();
    auto finish = [&](const char *sql) {
        QSqlQuery t(conn.handle());
        if (!t.exec(QString::fromLatin1(sql)))
            throw db::DbError(t.lastError().text());
    };
    try {
        if (ownTransaction)
            finish("begin");
        // The fields, named by the query without reading a row.
        QStringList names;
        m_model->fetchRange(0, 0, &names);
        m_model->setFields(names);
        // The sums over the whole list in one pass.
        std::vector<int> sumColumns;
        const QString agg = aggregateSql(*m_model, &sumColumns);
        if (!sumColumns.empty()) {
            m_model->run(agg, {}, [&](QSqlQuery &q) {
                m_model->count = q.value(0).toInt();
                for (size_t i = 0; i < sumColumns.size(); ++i)
                    m_model->sums[size_t(sumColumns[i])] = Currency::fromRaw(q.value(int(i) + 1).toLongLong());
                return false;
            });
        }
        if (m_model->keyed()) {
            // The keys in list order, then the first page by its keys (the
            // order is sorted once, by the read of the keys).
            m_model->readKeys();
            m_model->count = int(m_model->keys.size());
            if (m_model->count > 0) {
                GridModel::Page first;
                first.rows = m_model->fetchKeys(0, GridModel::PageSize);
                first.stamp = ++m_model->clock;
                m_model->pages.insert(0, std::move(first));
            }
        } else {
            // Without a key a later page could not be found again: the list
            // keeps all its rows.
            m_model->rows = m_model->fetchRange(0, -1);
            m_model->count = int(m_model->rows.size());
        }
        m_model->mode = GridModel::Mode::Sql;
        if (needsComputedSums(*m_model))
            computeSumsInCode(*m_model, true);
        if (ownTransaction)
            finish("commit");
    } catch (...) {
        if (ownTransaction) {
            QSqlQuery t(conn.handle());
            t.exec(QStringLiteral("rollback"));
        }
        m_model->mode = GridModel::Mode::Closed;
        m_model->resetState();
        m_model->endReset();
        afterReset(-1);
        throw;
    }
    m_model->endReset();
}

void ListGrid::reload()
{
    if (m_model->mode == GridModel::Mode::Closed)
        return;
    if (m_model->mode == GridModel::Mode::Memory) {
        afterReset(currentRow());
        return;
    }
    const int oldRow = currentRow();
    QVariant oldKey;
    if (oldRow >= 0 && m_model->keyed() && size_t(oldRow) < m_model->keys.size())
        oldKey = qlonglong(m_model->keys[size_t(oldRow)]);
    else if (oldRow >= 0 && !m_model->key.isEmpty())
        oldKey = currentValue(m_model->key);
    const int oldTop = m_view->rowAt(0);
    db::Connection *conn = m_model->conn;
    const GridQuery query = m_model->query;
    openQuery(*conn, query);
    int row = -1;
    const int n = rowCount();
    if (n > 0) {
        row = std::min(std::max(oldRow, 0), n - 1);
        if (oldKey.isValid() && !oldKey.isNull() && m_model->keyed()) {
            // Find the row again by its key.
            const std::vector<qint64> &keys = m_model->keys;
            const qint64 wanted = oldKey.toLongLong();
            if (row >= int(keys.size()) || keys[size_t(row)] != wanted) {
                const auto it = std::find(keys.begin(), keys.end(), wanted);
                if (it != keys.end())
                    row = int(it - keys.begin());
            }
        }
    }
    if (oldTop >= 0 && row >= 0)
        m_view->verticalScrollBar()->setValue(std::min(oldTop, row));
    afterReset(row);
}

void ListGrid::setRows(const QStringList &fields, std::vector<std::vector<QVariant>> rows, const QString &key,
                       bool keepCurrent)
{
    m_stale = false;
    const int oldRow = currentRow();
    const QVariant oldKey = (keepCurrent && oldRow >= 0 && !key.isEmpty()) ? currentValue(key) : QVariant();
    m_model->beginReset();
    m_model->resetState();
    m_model->mode = GridModel::Mode::Memory;
    m_model->conn = nullptr;
    m_model->key = key;
    m_model->setFields(fields);
    for (auto &r : rows)
        r.resize(size_t(fields.size()));
    m_model->rows = std::move(rows);
    computeSumsInCode(*m_model, false);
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
    m_stale = false;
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
        m_view->selectionModel()->clear();
        m_lastCurrent = -1;
        emit currentRowChanged(-1);
    }
}

void ListGrid::onCurrentChanged(int row)
{
    if (row == m_lastCurrent)
        return;
    m_lastCurrent = row;
    emit currentRowChanged(row);
}

int ListGrid::currentRow() const
{
    const QModelIndex i = m_view->currentIndex();
    if (!i.isValid() || i.row() >= rowCount())
        return -1;
    return i.row();
}

void ListGrid::setCurrentRow(int row)
{
    if (row < 0 || row >= rowCount() || columnCount() == 0)
        return;
    const int col = std::max(0, m_view->currentIndex().column());
    const QModelIndex index = m_model->index(row, std::min(col, columnCount() - 1));
    m_view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_view->scrollTo(index);
    if (m_lastCurrent != row)
        onCurrentChanged(row);
}

QVariant ListGrid::value(int row, const QString &field) const
{
    const GridModel::Row *r = m_model->rowValues(row);
    if (!r)
        return {};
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
    if (m_model->key.isEmpty())
        return 0;
    const QVariant v = currentValue(m_model->key);
    return v.isValid() ? v.toLongLong() : 0;
}

QList<qint64> ListGrid::shownKeys() const
{
    QList<qint64> out;
    if (m_model->mode == GridModel::Mode::Sql && m_model->keyed()) {
        out.reserve(qsizetype(m_model->keys.size()));
        for (qint64 k : m_model->keys)
            out.append(k);
        return out;
    }
    const int k = m_model->keyColumn;
    if (k < 0)
        return out;
    out.reserve(qsizetype(m_model->rows.size()));
    for (const GridModel::Row &r : m_model->rows)
        out.append(r[size_t(k)].toLongLong());
    return out;
}

QVariantList ListGrid::shownValues(const QString &field) const
{
    QVariantList out;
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
    m_model->stream(0, [&](int r, const GridModel::Row &values) {
        GridRow row(&values, &m_model->fieldIndex);
        return fn(r, row);
    });
}

void ListGrid::setReadErrorHandler(ReadErrorHandler handler)
{
    readErrorHandler() = std::move(handler);
}

ListGrid::ReadErrorHandler &ListGrid::readErrorHandler()
{
    static ReadErrorHandler handler;
    return handler;
}

void ListGrid::reportReadError(const QString &detail)
{
    if (const ReadErrorHandler &h = readErrorHandler())
        h(detail);
    else
        qWarning("list grid: %s", qUtf8Printable(detail));
}

bool ListGrid::isGone(int row) const
{
    return m_model->isGone(row);
}

bool ListGrid::confirmShown() const
{
    if (m_model->mode != GridModel::Mode::Sql || !m_model->keyed())
        return !m_stale;
    const int n = int(m_model->keys.size());
    constexpr int Chunk = 500;
    for (int first = 0; first < n; first += Chunk) {
        const std::vector<GridModel::Row> now = m_model->fetchKeys(first, Chunk);
        for (int i = 0; i < int(now.size()); ++i) {
            const int row = first + i;
            if (now[size_t(i)].empty()) {
                m_stale = true;
                continue;
            }
            auto it = m_model->pages.constFind(row / GridModel::PageSize);
            if (it == m_model->pages.constEnd())
                continue;
            const GridModel::Row &was = it->rows[size_t(row % GridModel::PageSize)];
            if (was.empty() || was != now[size_t(i)])
                m_stale = true;
        }
    }
    return !m_stale;
}

bool ListGrid::isStale() const
{
    return m_stale;
}

QVariant ListGrid::cellValue(const GridRow &row, int column) const
{
    const GridColumn &c = m_model->columns.at(size_t(column));
    if (c.compute)
        return c.compute(row);
    return row.value(c.field);
}

QString ListGrid::cellText(const GridRow &row, int column) const
{
    return applyFormat(cellValue(row, column), m_model->columnFormat.at(size_t(column)));
}

QString ListGrid::cellText(int row, int column) const
{
    const GridModel::Row *r = m_model->rowValues(row);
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
    m_lastFind = text;
    m_lastFindOptions = opt;
    if (text.isEmpty() || rowCount() == 0)
        return false;
    const int cur = currentRow();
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
        m_model->stream(cur + 1, [&](int r, const GridModel::Row &values) {
            if (!rowMatches(values))
                return true;
            found = r;
            return false;
        });
    } else if (cur > 0) {
        // The last match before the current row.
        m_model->stream(0, [&](int r, const GridModel::Row &values) {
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
    dlg.exec();
    m_lastFind = dlg.text();
    m_lastFindOptions = dlg.options();
}

void ListGrid::findAgain()
{
    if (m_lastFind.isEmpty()) {
        showFindDialog();
        return;
    }
    if (!findNext(m_lastFind, m_lastFindOptions))
        showMessage(BoxKind::Information, QStringLiteral("没有找到“") + m_lastFind + QStringLiteral("”。"));
}

} // namespace ui
