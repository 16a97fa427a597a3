#include "platform/db/GridPages.h"

#include "platform/db/SqliteTicker.h"

#include <QSqlError>
#include <QtEndian>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <sqlite3.h>
#include <utility>

using namespace text;

namespace db {

namespace {

// A prepared statement of the SQLite library itself: the opening's pass reads
// up to a million rows, and a QVariant per value would cost more than the
// reading.
class Statement {
public:
    Statement(sqlite3 *h, const QString &sql) : m_h(h), m_sql(sql)
    {
        const QByteArray utf8 = sql.toUtf8();
        if (sqlite3_prepare_v2(h, utf8.constData(), int(utf8.size()), &m_stmt, nullptr) != SQLITE_OK)
            fail();
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    void bind(int i, const QVariant &v)
    {
        int rc;
        if (!v.isValid() || v.isNull())
            rc = sqlite3_bind_null(m_stmt, i);
        else {
            switch (v.typeId()) {
            case QMetaType::Bool:
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
                rc = sqlite3_bind_int64(m_stmt, i, v.toLongLong());
                break;
            case QMetaType::Double:
                rc = sqlite3_bind_double(m_stmt, i, v.toDouble());
                break;
            default: {
                const QString s = v.toString();
                rc = sqlite3_bind_text16(m_stmt, i, s.utf16(), int(s.size() * 2), SQLITE_TRANSIENT);
                break;
            }
            }
        }
        if (rc != SQLITE_OK)
            fail();
    }
    // True for a row, false at the end; raises DbError on a failure.
    bool step()
    {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        fail();
        return false;
    }
    // Ready to run again, with new values bound.
    void rewind()
    {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
    sqlite3_stmt *get() const { return m_stmt; }
    int columns() const { return sqlite3_column_count(m_stmt); }
    QString name(int i) const { return QString::fromUtf8(sqlite3_column_name(m_stmt, i)); }

private:
    [[noreturn]] void fail()
    {
        const int code = sqlite3_extended_errcode(m_h);
        throw DbError(QString::fromUtf8(sqlite3_errmsg(m_h)) + QStringLiteral(" [") + m_sql + u']', code);
    }
    sqlite3 *m_h;
    QString m_sql;
    sqlite3_stmt *m_stmt = nullptr;
};

// Binds the named parameters of sql from the query's values (and the extra ones).
void bindAll(Statement &st, const QStringList &names, const GridParams &params)
{
    for (int i = 0; i < names.size(); ++i) {
        bool found = false;
        const QVariant v = params.value(names.at(i), &found);
        if (!found)
            throw DbError(QStringLiteral("parameter not set: ") + names.at(i));
        st.bind(i + 1, v);
    }
}

// A value as money, exactly as Currency::fromVariant reads the driver's value.
Currency moneyOf(sqlite3_value *v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return Currency::fromYuan(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return Currency::fromDouble(sqlite3_value_double(v));
    case SQLITE_NULL: return {};
    default:
        return Currency::fromString(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(v)),
                                                      sqlite3_value_bytes(v)));
    }
}

// A value as the driver reads it into a QVariant.
QVariant variantOf(sqlite3_value *v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return qlonglong(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return sqlite3_value_double(v);
    case SQLITE_NULL: return {};
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char *>(sqlite3_value_blob(v)), sqlite3_value_bytes(v));
    default: {
        const auto *t = static_cast<const char16_t *>(sqlite3_value_text16(v));
        return QString(reinterpret_cast<const QChar *>(t), sqlite3_value_bytes16(v) / 2);
    }
    }
}

// The values of the current row of a statement.
void columnValues(sqlite3_stmt *s, std::vector<sqlite3_value *> &out)
{
    const int n = sqlite3_column_count(s);
    out.resize(size_t(n));
    for (int i = 0; i < n; ++i)
        out[size_t(i)] = sqlite3_column_value(s, i);
}

// The opening's pass hands each row's values to the function below from
// inside SQLite, as a function of its own in the pass's statement: a row then
// costs no call per value through the statement's interface, which takes the
// connection's lock each time. The pass being read on this thread:
thread_local std::function<void(sqlite3_value **)> *passRow = nullptr;
thread_local std::exception_ptr passFailure;

void passRowFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (!passRow) {
        sqlite3_result_error(ctx, "no list is being opened", -1);
        return;
    }
    try {
        (*passRow)(argv);
        sqlite3_result_int(ctx, 1);
    } catch (...) {
        passFailure = std::current_exception();
        sqlite3_result_error(ctx, "the list's reading failed", -1);
    }
}

const char PassRowName[] = "_grid_pass_row";

// Code run before a pass (Qt's SQL plugin as it loads, the binding of a
// statement's texts) can leave the upper halves of the AVX registers marked
// in use. On many Intel processors every SSE instruction then waits on those
// halves, and SQLite takes about half as long again to read a long list's
// rows. VZEROUPPER clears the mark. It touches only those upper halves,
// which no caller keeps across a call (the calling convention leaves every
// vector register to the callee), and this code is built for plain SSE.
// Issued only where the processor has AVX.
void clearUpperVectorState()
{
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    static const bool avx = __builtin_cpu_supports("avx");
    if (avx)
        asm volatile("vzeroupper" ::: "memory");
#endif
}

// One number for what a row holds of its summed fields and its label.
quint64 mix(quint64 h, quint64 v)
{
    h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    return h;
}

quint64 textStamp(const char *p, qsizetype n)
{
    return qHash(QByteArrayView(p, n), 0);
}

// Bytes written one row after another. It grows by realloc, which moves a
// large block by remapping its pages instead of copying them, and leaves the
// room it adds unfilled: a vector's resize would zero it and copy it.
class ByteRun {
public:
    ByteRun() = default;
    ByteRun(const ByteRun &) = delete;
    ByteRun &operator=(const ByteRun &) = delete;
    ~ByteRun() { std::free(m_data); }

    // Room for n more bytes, at the end.
    unsigned char *room(size_t n)
    {
        if (m_size + n > m_cap) {
            const size_t cap = std::max(m_size + n, std::max<size_t>(m_cap * 2, 1 << 16));
            auto *d = static_cast<unsigned char *>(std::realloc(m_data, cap));
            if (!d)
                throw std::bad_alloc();
            m_data = d;
            m_cap = cap;
        }
        return m_data + m_size;
    }
    // The bytes written into room() up to end now belong to the run.
    void commit(const unsigned char *end) { m_size = size_t(end - m_data); }
    const unsigned char *data() const { return m_data; }
    size_t size() const { return m_size; }
    void swap(ByteRun &o)
    {
        std::swap(m_data, o.m_data);
        std::swap(m_size, o.m_size);
        std::swap(m_cap, o.m_cap);
    }

private:
    unsigned char *m_data = nullptr;
    size_t m_size = 0;
    size_t m_cap = 0;
};

} // namespace

int GridPages::count() const
{
    if (!m_open)
        return 0;
    return keyed() ? int(m_keys.size()) : int(m_all.size());
}

Currency GridPages::sum(int i) const
{
    return i >= 0 && size_t(i) < m_sums.size() ? m_sums[size_t(i)] : Currency();
}

QString GridPages::label(int row) const
{
    if (row < 0 || size_t(row) + 1 >= m_labelAt.size())
        return {};
    const size_t at = m_labelOrder.empty() ? size_t(row) : m_labelOrder[size_t(row)];
    const quint32 a = m_labelAt[at], b = m_labelAt[at + 1];
    return QString::fromUtf8(m_labelText.data() + a, qsizetype(b - a));
}

void GridPages::clear()
{
    m_open = false;
    m_conn = nullptr;
    m_fields.clear();
    m_fieldIndex.clear();
    m_keyColumn = -1;
    m_sumColumns.clear();
    m_labelColumn = -1;
    m_keys = {};
    m_stamps = {};
    m_labelText = {};
    m_labelAt = {};
    m_labelOrder = {};
    m_sums.clear();
    m_repeated = false;
    m_all.clear();
    m_pages.clear();
    m_failed.clear();
    m_stale = false;
}

quint64 GridPages::stampOf(const GridValues &v) const
{
    quint64 h = 0;
    for (int c : m_sumColumns)
        h = mix(h, quint64(size_t(c) < v.size() ? Currency::fromVariant(v[size_t(c)]).raw() : 0));
    if (m_labelColumn >= 0) {
        const QString s = size_t(m_labelColumn) < v.size() && !v[size_t(m_labelColumn)].isNull()
                              ? v[size_t(m_labelColumn)].toString() : QString();
        const QByteArray u = s.toUtf8();
        h = mix(h, textStamp(u.constData(), u.size()));
    }
    return h;
}

void GridPages::open(Connection &c, const GridQuery &q, const Footer &footer)
{
    clear();
    if (!c.isOpen())
        throw DbError(QStringLiteral("connection is not open"));
    m_conn = &c;
    m_query = q;
    m_footer = footer;
    m_inner = q.inner();
    m_order = q.order();
    try {
        sqlite3 *h = NativeSqliteHandle(c);
        // The fields, named by the query without reading a row.
        {
            QStringList names;
            Statement st(h, positionalSql(QStringLiteral("select * from (") + m_inner + u')', &names));
            for (int i = 0; i < st.columns(); ++i) {
                const QString n = st.name(i);
                m_fields << n;
                if (!m_fieldIndex.contains(n.toLower()))
                    m_fieldIndex.insert(n.toLower(), i);
            }
        }
        m_keyColumn = q.key.isEmpty() ? -1 : fieldOf(q.key);
        for (const QString &f : footer.sums) {
            const int i = fieldOf(f);
            if (i < 0)
                throw DbError(QStringLiteral("no such field: ") + f);
            m_sumColumns.push_back(i);
        }
        m_labelColumn = footer.label.isEmpty() ? -1 : fieldOf(footer.label);
        for (const QString &f : footer.extra)
            if (fieldOf(f) < 0)
                throw DbError(QStringLiteral("no such field: ") + f);
        if (!keyed()) {
            // Without a key a later page could not be found again: the list
            // keeps all its rows, and sums them as it reads them.
            QStringList names;
            const QString sql = QStringLiteral("select * from (") + m_inner + u')' + m_order;
            Statement st(h, positionalSql(sql, &names));
            bindAll(st, names, q.params);
            m_sums.assign(m_sumColumns.size(), Currency());
            if (footer.begin)
                footer.begin();
            const int n = st.columns();
            while (st.step()) {
                GridValues row(static_cast<size_t>(n));
                for (int i = 0; i < n; ++i)
                    row[size_t(i)] = variantOf(sqlite3_column_value(st.get(), i));
                for (size_t s = 0; s < m_sumColumns.size(); ++s)
                    m_sums[s] += Currency::fromVariant(row[size_t(m_sumColumns[s])]);
                if (footer.perRow) {
                    GridValues extra;
                    for (const QString &f : footer.extra)
                        extra.push_back(row[size_t(fieldOf(f))]);
                    footer.perRow(extra);
                }
                m_all.push_back(std::move(row));
            }
            m_open = true;
            m_footer = {};
            return;
        }
        // The pass and the first page; should another program change the
        // first page's rows between the two reads, both are read again (a
        // few times at most: then the list opens out of date and says so).
        for (int attempt = 0;; ++attempt) {
            pass(c, nullptr);
            m_open = true;
            if (m_repeated) {
                // Each key once, at its first place.
                QSet<qint64> seen, repeated;
                for (qint64 k : m_keys)
                    if (seen.contains(k))
                        repeated.insert(k);
                    else
                        seen.insert(k);
                pass(c, &repeated);
                m_repeated = true;
            }
            m_stale = false;
            if (readFirstPage() || attempt == 2)
                break;
            m_pages.clear();
        }
        // The callbacks served the pass only.
        m_footer.begin = {};
        m_footer.perRow = {};
    } catch (...) {
        clear();
        throw;
    }
}

// The list's order, sorted here rather than by SQLite: a sort of every row
// by SQLite costs two to three times the scan that reads them, a sort of
// memcmp-able keys a fraction of it. Each term's value is encoded so that
// the bytes compare as SQLite compares the values (NULL, then numbers, then
// text by the column's collation, then blobs; a descending term inverted).
// The encodings are prefix-free: of two different values neither encoding
// begins with the other. Only plain columns of a known collation sort here;
// any other order (an expression, "+x", numbers beyond 2^53 mixed with
// reals) is left to SQLite.
//
// The leading terms of few distinct values (branches, payment methods) are
// kept as numbers into a table of their values, in the order of those
// values once the pass is over, instead of their bytes: a list ordered by
// branch first then sorts by a few bytes. A term that turns out to have
// many values goes back to bytes, and so does every term after it. When the
// rows came in the order of the terms that are kept as bytes (the date and
// the id of rows read along a date index, say), only the leading terms are
// sorted, keeping the order the rows came in.
struct GridPages::SortKeys {
    struct Term { int column = -1; bool desc = false; int collation = 0; };   // 0 binary, 1 nocase, 2 rtrim
    std::vector<Term> terms;
    bool failed = false;

    // The most values a leading term keeps in its table, and the most such terms.
    static constexpr quint32 MaxValues = 4096;
    static constexpr size_t MaxValueTerms = 4;

    // Takes the terms of one row.
    void add(sqlite3_value **v)
    {
        if (!started) {
            // Every term but the last (the key, one value per row) may be kept by code.
            tables.resize(std::min(terms.size() - 1, MaxValueTerms));
            started = true;
        }
        for (size_t t = 0; t < tables.size(); ++t) {
            Table &tab = tables[t];
            const unsigned char *end = encode(terms[t], v[t], [this](size_t n) {
                if (scratch.size() < n)
                    scratch.resize(n);
                return scratch.data();
            });
            const quint32 code = tab.find(scratch.data(), size_t(end - scratch.data()));
            if (code == Table::Full) {
                toBytes(t);
                break;
            }
            tab.codes.push_back(quint16(code));
        }
        for (size_t t = tables.size(); t < terms.size(); ++t)
            bytes.commit(encode(terms[t], v[t], [this](size_t n) { return bytes.room(n); }));
        at.push_back(quint32(bytes.size()));
        ++rows;
    }

    // The rows in list order, as places of the rows read.
    std::vector<quint32> order()
    {
        const size_t n = rows;
        std::vector<quint32> perm(n);
        for (size_t r = 0; r < n; ++r)
            perm[r] = quint32(r);
        if (n < 2)
            return perm;
        // Each table's codes become the places of their values in order.
        for (Table &tab : tables) {
            const std::vector<quint16> rank = tab.ranks();
            for (quint16 &c : tab.codes)
                c = rank[c];
        }
        if (cameInOrder()) {
            // Stable sorts by the leading terms, the last first.
            std::vector<quint32> next(n);
            for (size_t t = tables.size(); t-- > 0;) {
                const std::vector<quint16> &codes = tables[t].codes;
                std::vector<quint32> start(tables[t].values() + 1, 0);
                for (quint16 c : codes)
                    ++start[size_t(c) + 1];
                for (size_t i = 1; i < start.size(); ++i)
                    start[i] += start[i - 1];
                for (quint32 r : perm)
                    next[start[codes[r]]++] = r;
                perm.swap(next);
            }
            return perm;
        }
        std::vector<Chunk> chunks;
        sortRun(perm, 0, n, 0, chunks);
        return perm;
    }

private:
    // The values of one leading term, each once, and the code of each row's.
    struct Table {
        static constexpr quint32 Full = 0xFFFFFFFF;
        std::vector<unsigned char> text;      // the encodings one after another
        std::vector<quint32> at{0};           // where each value's encoding starts
        std::vector<quint32> cells;           // open addressing: code + 1, 0 = free
        std::vector<quint16> codes;           // per row
        quint32 last = Full;                  // the code found last
        quint32 values() const { return quint32(at.size() - 1); }

        static quint64 hashOf(const unsigned char *p, size_t n)
        {
            quint64 h = 0x9e3779b97f4a7c15ULL ^ n;
            for (; n >= 8; p += 8, n -= 8) {
                quint64 w;
                std::memcpy(&w, p, 8);
                h = (h ^ w) * 0xff51afd7ed558ccdULL;
                h ^= h >> 32;
            }
            quint64 w = 0;
            std::memcpy(&w, p, n);
            h = (h ^ w) * 0xc4ceb9fe1a85ec53ULL;
            return h ^ (h >> 29);
        }
        // The code of a value, added when new; Full when the table has no room.
        quint32 find(const unsigned char *p, size_t n)
        {
            // Rows in a row often share the value (the local branch).
            if (last != Full && at[last + 1] - at[last] == n && std::memcmp(text.data() + at[last], p, n) == 0)
                return last;
            if (cells.empty())
                cells.assign(size_t(MaxValues) * 2, 0);
            const size_t mask = cells.size() - 1;
            for (size_t i = size_t(hashOf(p, n)) & mask;; i = (i + 1) & mask) {
                const quint32 s = cells[i];
                if (s == 0) {
                    if (values() >= MaxValues)
                        return Full;
                    text.insert(text.end(), p, p + n);
                    at.push_back(quint32(text.size()));
                    cells[i] = values();
                    return last = values() - 1;
                }
                const quint32 c = s - 1;
                if (at[c + 1] - at[c] == n && std::memcmp(text.data() + at[c], p, n) == 0)
                    return last = c;
            }
        }
        const unsigned char *value(quint32 c, size_t *n) const
        {
            *n = at[c + 1] - at[c];
            return text.data() + at[c];
        }
        // For each code, the place of its value among the values in order.
        std::vector<quint16> ranks() const
        {
            std::vector<quint32> byValue(values());
            for (quint32 c = 0; c < values(); ++c)
                byValue[c] = c;
            std::sort(byValue.begin(), byValue.end(), [this](quint32 a, quint32 b) {
                size_t na, nb;
                const unsigned char *pa = value(a, &na), *pb = value(b, &nb);
                const int cmp = std::memcmp(pa, pb, std::min(na, nb));
                return cmp != 0 ? cmp < 0 : na < nb;
            });
            std::vector<quint16> rank(values());
            for (quint32 i = 0; i < values(); ++i)
                rank[byValue[i]] = quint16(i);
            return rank;
        }
    };

    std::vector<Table> tables;               // one per leading term kept by code
    ByteRun bytes;                           // the other terms of each row, encoded
    std::vector<quint32> at{0};              // where each row's bytes start
    std::vector<unsigned char> scratch;
    size_t rows = 0;
    bool started = false;

    // The encoding of one value, written at room(the most bytes it needs);
    // returns where it ends.
    template <class Room>
    unsigned char *encode(const Term &term, sqlite3_value *value, Room &&room)
    {
        const unsigned char flip = term.desc ? 0xFF : 0x00;
        const int type = sqlite3_value_type(value);
        switch (type) {
        case SQLITE_NULL: {
            unsigned char *o = room(1);
            *o++ = 0x01 ^ flip;
            return o;
        }
        case SQLITE_INTEGER:
        case SQLITE_FLOAT: {
            double d;
            if (type == SQLITE_INTEGER) {
                const qint64 i = sqlite3_value_int64(value);
                if (i > (qint64(1) << 53) || i < -(qint64(1) << 53))
                    failed = true;   // not exact as a double
                d = double(i);
            } else {
                d = sqlite3_value_double(value);
            }
            if (d == 0)
                d = 0;   // -0 sorts as 0
            quint64 u;
            std::memcpy(&u, &d, sizeof u);
            u = (u & (quint64(1) << 63)) ? ~u : (u | (quint64(1) << 63));
            unsigned char *o = room(9);
            *o++ = 0x02 ^ flip;
            for (int k = 7; k >= 0; --k)
                *o++ = static_cast<unsigned char>(u >> (k * 8)) ^ flip;
            return o;
        }
        default: {
            const bool blob = type == SQLITE_BLOB;
            const auto *p = static_cast<const unsigned char *>(blob ? sqlite3_value_blob(value) : sqlite3_value_text(value));
            int n = sqlite3_value_bytes(value);
            const int coll = blob ? 0 : term.collation;
            if (coll == 2)
                while (n > 0 && p[n - 1] == ' ')
                    --n;
            unsigned char *o = room(1 + size_t(n) * 2 + 2);
            unsigned char *const start = o;
            *o++ = blob ? 0x04 : 0x03;
            if (n > 0 && !std::memchr(p, 0, size_t(n))) {
                // No zero byte to escape (the usual text): copied whole.
                std::memcpy(o, p, size_t(n));
                if (coll == 1)
                    for (int k = 0; k < n; ++k)
                        o[k] = static_cast<unsigned char>(o[k] + (unsigned(o[k] - 'A') <= unsigned('Z' - 'A') ? 32 : 0));
                o += n;
            } else {
                for (int k = 0; k < n; ++k) {
                    unsigned char b = p[k];
                    if (coll == 1 && b >= 'A' && b <= 'Z')
                        b = static_cast<unsigned char>(b + 32);
                    *o++ = b;
                    if (b == 0)
                        *o++ = 0xFF;
                }
            }
            *o++ = 0x00;
            *o++ = 0x00;
            if (flip)
                for (unsigned char *q = start; q < o; ++q)
                    *q = static_cast<unsigned char>(~*q);
            return o;
        }
        }
    }

    // Terms from t on go back to bytes: the rows so far get their encodings
    // from the tables, before the bytes they have.
    void toBytes(size_t t)
    {
        ByteRun moved;
        std::vector<quint32> movedAt{0};
        movedAt.reserve(rows + 1);
        for (size_t r = 0; r < rows; ++r) {
            for (size_t k = t; k < tables.size(); ++k) {
                size_t n;
                const unsigned char *p = tables[k].value(tables[k].codes[r], &n);
                unsigned char *o = moved.room(n);
                std::memcpy(o, p, n);
                moved.commit(o + n);
            }
            const size_t n = at[r + 1] - at[r];
            unsigned char *o = moved.room(n);
            if (n)
                std::memcpy(o, bytes.data() + at[r], n);
            moved.commit(o + n);
            movedAt.push_back(quint32(moved.size()));
        }
        bytes.swap(moved);
        at.swap(movedAt);
        // The current row keeps its codes of the terms before t; its term t
        // and those after it are encoded as bytes by the caller.
        tables.resize(t);
    }

    // Whether the rows came in the order of their bytes (the terms not kept by code).
    bool cameInOrder() const
    {
        const unsigned char *base = bytes.data();
        for (size_t r = 1; r < rows; ++r) {
            const size_t na = at[r] - at[r - 1], nb = at[r + 1] - at[r];
            const int cmp = std::memcmp(base + at[r - 1], base + at[r], std::min(na, nb));
            if (cmp > 0 || (cmp == 0 && na > nb))
                return false;
        }
        return true;
    }

    // The key of a row: the codes of the leading terms (two bytes each, in
    // order), then its bytes. Sixteen bytes of it from offset skip, as two
    // numbers, and how many bytes it has from there on.
    void chunkOf(quint32 r, quint32 skip, quint64 v[2], quint32 *rest) const
    {
        unsigned char b[16];
        const quint32 head = quint32(tables.size() * 2);
        const quint32 len = head + (at[r + 1] - at[r]);
        *rest = len > skip ? len - skip : 0;
        quint32 k = 0;
        for (quint32 o = skip; k < 16 && o < head; ++o, ++k) {
            const quint16 c = tables[o / 2].codes[r];
            b[k] = (o % 2) ? static_cast<unsigned char>(c) : static_cast<unsigned char>(c >> 8);
        }
        const quint32 from = skip + k > head ? skip + k - head : 0;
        const quint32 n = std::min<quint32>(16 - k, from < at[r + 1] - at[r] ? at[r + 1] - at[r] - from : 0);
        if (n)
            std::memcpy(b + k, bytes.data() + at[r] + from, n);
        if (k + n < 16)
            std::memset(b + k + n, 0, 16 - k - n);
        std::memcpy(v, b, 16);
        v[0] = qFromBigEndian(v[0]);
        v[1] = qFromBigEndian(v[1]);
    }

    // The keys are sorted sixteen bytes at a time: by their first sixteen
    // bytes as two numbers, then each run that agrees there by the next
    // sixteen, and so on; rows mostly differ early, and no comparison reaches
    // the bytes.
    struct Chunk {
        quint64 hi, lo;
        quint32 rest;   // bytes of the key from this chunk on, 17 for "more than sixteen"
        quint32 row;
        bool operator<(const Chunk &o) const
        {
            if (hi != o.hi)
                return hi < o.hi;
            if (lo != o.lo)
                return lo < o.lo;
            return rest < o.rest;   // a key ending here is the start of a longer one: it comes first
        }
    };
    void sortRun(std::vector<quint32> &perm, size_t first, size_t last, quint32 depth, std::vector<Chunk> &chunks) const
    {
        const quint32 skip = depth * 16;
        chunks.resize(last - first);
        for (size_t i = first; i < last; ++i) {
            const quint32 r = perm[i];
            quint64 v[2];
            quint32 rest;
            chunkOf(r, skip, v, &rest);
            chunks[i - first] = {v[0], v[1], std::min<quint32>(rest, 17), r};
        }
        std::sort(chunks.begin(), chunks.end());
        for (size_t i = first; i < last; ++i)
            perm[i] = chunks[i - first].row;
        // The runs that agree on these sixteen bytes and go on past them.
        std::vector<std::pair<size_t, size_t>> runs;
        for (size_t i = 0; i < chunks.size();) {
            size_t j = i + 1;
            while (j < chunks.size() && chunks[j].hi == chunks[i].hi && chunks[j].lo == chunks[i].lo
                   && chunks[j].rest == chunks[i].rest)
                ++j;
            if (j - i > 1 && chunks[i].rest > 16)
                runs.emplace_back(first + i, first + j);
            i = j;
        }
        for (const auto &[a, b] : runs)
            sortRun(perm, a, b, depth + 1, chunks);
    }
};

namespace {

// A pass over a whole table is read in parts, by ranges of its key, each
// part a statement of its own: another program's write waits for one part
// instead of the whole list (it cannot commit while a statement reads). Only
// for a pass that SQLite runs as a plain scan of one table whose rowid is the
// list's key, and whose parts SQLite reads by that rowid; rows added, changed
// or gone between two parts are what a later read of them finds (isStale), as
// between the pass and the pages. Returns the first key of every part after
// the first; empty for one part.
constexpr qint64 PartKeys = 131072;
constexpr quint64 MaxParts = 64;

std::vector<qint64> passParts(sqlite3 *h, sqlite3_stmt *probe, const QString &wholeSql, const QString &partSql,
                              const GridParams &params)
{
    const char *dbName = sqlite3_column_database_name(probe, 0);
    const char *table = sqlite3_column_table_name(probe, 0);
    const char *column = sqlite3_column_origin_name(probe, 0);
    const char *type = nullptr;
    int primary = 0;
    if (!dbName || !table || !column
        || sqlite3_table_column_metadata(h, dbName, table, column, &type, nullptr, nullptr, &primary, nullptr) != SQLITE_OK
        || !primary || !type || qstricmp(type, "INTEGER") != 0)
        return {};
    auto plan = [h](const QString &sql, const GridParams &p) {
        QStringList names;
        Statement st(h, positionalSql(QStringLiteral("explain query plan ") + sql, &names));
        bindAll(st, names, p);
        QStringList steps;
        while (st.step())
            steps << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st.get(), 3)));
        return steps;
    };
    const QStringList whole = plan(wholeSql, params);
    if (whole.size() != 1 || !whole.at(0).startsWith(QStringLiteral("SCAN ")) || whole.at(0).contains(QStringLiteral(" USING ")))
        return {};
    const QString key = QuoteIdent(QString::fromUtf8(column));
    // Each alone: SQLite finds a lone min() or max() of the key at one end of
    // the table, but reads every row for the two in one select.
    const QString from = QuoteIdent(QString::fromUtf8(dbName)) + u'.' + QuoteIdent(QString::fromUtf8(table));
    Statement range(h, QStringLiteral("select (select min(%1) from %2), (select max(%1) from %2)").arg(key, from));
    if (!range.step() || sqlite3_column_type(range.get(), 0) != SQLITE_INTEGER)
        return {};
    const qint64 lo = sqlite3_column_int64(range.get(), 0), hi = sqlite3_column_int64(range.get(), 1);
    const quint64 span = quint64(hi) - quint64(lo);
    if (span < quint64(2 * PartKeys))
        return {};
    GridParams p = params;
    p.bind(QStringLiteral("_grid_from"), qint64(0)).bind(QStringLiteral("_grid_to"), qint64(0));
    const QStringList part = plan(partSql, p);
    if (part.size() != 1 || !part.at(0).contains(QStringLiteral("INTEGER PRIMARY KEY")))
        return {};
    // Keys far apart (a table imported with gaps) make longer parts, not more.
    const quint64 count = std::min<quint64>(span / quint64(PartKeys), MaxParts);
    const quint64 step = span / count;
    std::vector<qint64> starts;
    for (quint64 i = 1; i < count; ++i)
        starts.push_back(qint64(quint64(lo) + i * step));
    return starts;
}

// The terms of an order of plain columns ("recnet, optime desc"); false for
// anything else.
bool plainTerms(const QString &orderBy, QStringList *names, QList<bool> *desc)
{
    const QString text = orderBy.trimmed();
    if (text.isEmpty())
        return true;
    for (QString term : text.split(u',')) {
        term = term.trimmed();
        bool d = false;
        const QString lower = term.toLower();
        if (lower.endsWith(QStringLiteral(" desc"))) {
            d = true;
            term.chop(5);
        } else if (lower.endsWith(QStringLiteral(" asc"))) {
            term.chop(4);
        }
        term = term.trimmed();
        if (term.size() >= 2 && term.startsWith(u'"') && term.endsWith(u'"')) {
            term = term.mid(1, term.size() - 2);
            if (term.contains(u'"'))
                return false;
        } else {
            if (term.isEmpty() || !(term.at(0).isLetter() || term.at(0) == u'_'))
                return false;
            for (QChar ch : term)
                if (!(ch.isLetterOrNumber() || ch == u'_'))
                    return false;
        }
        *names << term;
        *desc << d;
    }
    return true;
}

} // namespace

void GridPages::pass(Connection &c, const QSet<qint64> *repeated)
{
    sqlite3 *h = NativeSqliteHandle(c);
    QString columns = QStringLiteral("select ") + QuoteIdent(m_fields.at(m_keyColumn));
    for (int col : m_sumColumns)
        columns += u',' + QuoteIdent(m_fields.at(col));
    if (m_labelColumn >= 0)
        columns += u',' + QuoteIdent(m_fields.at(m_labelColumn));
    for (const QString &f : m_footer.extra)
        columns += u',' + QuoteIdent(m_fields.at(fieldOf(f)));
    const int nSums = int(m_sumColumns.size());
    const int labelAt = m_labelColumn >= 0 ? 1 + nSums : -1;
    const int extraAt = 1 + nSums + (m_labelColumn >= 0 ? 1 : 0);
    const int nExtra = int(m_footer.extra.size());
    const int termsAt = extraAt + nExtra;

    // The order sorted here when it is one of plain columns.
    SortKeys sort;
    bool inCode = m_sortInCode;
    if (inCode) {
        QStringList names;
        QList<bool> desc;
        inCode = plainTerms(m_query.orderBy, &names, &desc);
        names << m_fields.at(m_keyColumn);
        desc << false;
        for (int i = 0; inCode && i < names.size(); ++i) {
            const int f = fieldOf(names.at(i));
            if (f < 0)
                inCode = false;
            else
                sort.terms.push_back({f, desc.at(i), 0});
        }
    }
    QString sql = columns;
    if (inCode)
        for (const SortKeys::Term &t : sort.terms)
            sql += u',' + QuoteIdent(m_fields.at(t.column));
    const QString selected = sql.mid(int(sizeof("select ") - 1));   // what the pass reads of a row
    sql += QStringLiteral(" from (") + m_inner + u')';
    if (!inCode)
        sql += m_order;
    QStringList names;
    auto st = std::make_unique<Statement>(h, positionalSql(sql, &names));
    if (inCode) {
        // Each term's collation is its column's; a term that is no column of
        // a table is sorted by SQLite.
        for (size_t t = 0; inCode && t < sort.terms.size(); ++t) {
            const int i = termsAt + int(t);
            const char *dbName = sqlite3_column_database_name(st->get(), i);
            const char *table = sqlite3_column_table_name(st->get(), i);
            const char *column = sqlite3_column_origin_name(st->get(), i);
            const char *coll = nullptr;
            if (!dbName || !table || !column
                || sqlite3_table_column_metadata(h, dbName, table, column, nullptr, &coll, nullptr, nullptr, nullptr)
                       != SQLITE_OK
                || !coll) {
                inCode = false;
                break;
            }
            const QByteArray name = QByteArray(coll).toUpper();
            if (name == "BINARY")
                sort.terms[t].collation = 0;
            else if (name == "NOCASE")
                sort.terms[t].collation = 1;
            else if (name == "RTRIM")
                sort.terms[t].collation = 2;
            else
                inCode = false;
        }
        if (!inCode) {
            names.clear();
            st = std::make_unique<Statement>(h, positionalSql(columns + QStringLiteral(" from (") + m_inner + u')' + m_order, &names));
        }
    }
    bindAll(*st, names, m_query.params);

    m_keys.clear();
    m_stamps.clear();
    m_labelText.clear();
    m_labelAt.assign(1, 0);
    m_labelOrder.clear();
    m_sums.assign(m_sumColumns.size(), Currency());
    if (m_footer.begin)
        m_footer.begin();
    QSet<qint64> taken;
    GridValues extra(static_cast<size_t>(nExtra));
    // One row of the pass: its key, its summed fields, its label, the fields
    // for perRow and the terms of the order, in the pass's column order.
    std::function<void(sqlite3_value **)> take = [&](sqlite3_value **v) {
        const qint64 key = sqlite3_value_int64(v[0]);
        if (repeated && repeated->contains(key)) {
            if (taken.contains(key))
                return;
            taken.insert(key);
        }
        quint64 stamp = 0;
        for (int i = 0; i < nSums; ++i) {
            const Currency m = moneyOf(v[1 + i]);
            m_sums[size_t(i)] += m;
            stamp = mix(stamp, quint64(m.raw()));
        }
        if (labelAt >= 0) {
            sqlite3_value *l = v[labelAt];
            if (sqlite3_value_type(l) == SQLITE_FLOAT) {
                // As the driver's QVariant shows a real number.
                const QByteArray d = QVariant(sqlite3_value_double(l)).toString().toUtf8();
                m_labelText.insert(m_labelText.end(), d.begin(), d.end());
                stamp = mix(stamp, textStamp(d.constData(), d.size()));
            } else {
                const auto *t = reinterpret_cast<const char *>(sqlite3_value_text(l));
                const int n = sqlite3_value_bytes(l);
                if (n > 0)
                    m_labelText.insert(m_labelText.end(), t, t + n);
                stamp = mix(stamp, textStamp(t, n));
            }
            m_labelAt.push_back(quint32(m_labelText.size()));
        }
        if (m_footer.perRow) {
            for (int i = 0; i < nExtra; ++i)
                extra[size_t(i)] = variantOf(v[extraAt + i]);
            m_footer.perRow(extra);
        }
        if (inCode)
            sort.add(v + termsAt);
        m_keys.push_back(key);
        m_stamps.push_back(stamp);
        // perRow may have run library code: SQLite reads the next row.
        if (m_footer.perRow)
            clearUpperVectorState();
    };

    // A pass sorted here needs its rows in no order: SQLite hands them to
    // take() from inside one aggregate step. The function is the
    // connection's from the first such pass on (SQLITE_BUSY: it is there
    // already, and in use).
    bool viaFunction = false;
    if (inCode) {
        const int rc = sqlite3_create_function_v2(h, PassRowName, -1, SQLITE_UTF8, nullptr, passRowFunction, nullptr,
                                                  nullptr, nullptr);
        viaFunction = rc == SQLITE_OK || rc == SQLITE_BUSY;
    }
    if (viaFunction) {
        const QString wholeSql = QStringLiteral("select count(%1(%2)) from (").arg(QLatin1String(PassRowName), selected)
                                 + m_inner + u')';
        const QString partSql = wholeSql + QStringLiteral(" where ") + QuoteIdent(m_fields.at(m_keyColumn))
                                + QStringLiteral(" >= :_grid_from and ") + QuoteIdent(m_fields.at(m_keyColumn))
                                + QStringLiteral(" <= :_grid_to");
        const std::vector<qint64> parts = passParts(h, st->get(), wholeSql, partSql, m_query.params);
        QStringList fnames;
        Statement fst(h, positionalSql(parts.empty() ? wholeSql : partSql, &fnames));
        st.reset();
        // A pass opened from within another's perRow hands the outer one
        // back when it ends.
        auto *const outer = passRow;
        passRow = &take;
        passFailure = nullptr;
        try {
            GridParams params = m_query.params;
            for (size_t part = 0; part <= parts.size(); ++part) {
                if (!parts.empty()) {
                    params.bind(QStringLiteral("_grid_from"), part == 0 ? std::numeric_limits<qint64>::min() : parts[part - 1]);
                    params.bind(QStringLiteral("_grid_to"),
                                part == parts.size() ? std::numeric_limits<qint64>::max() : parts[part] - 1);
                    fst.rewind();
                }
                bindAll(fst, fnames, params);
                clearUpperVectorState();
                while (fst.step()) {
                }
            }
        } catch (...) {
            passRow = outer;
            if (passFailure)
                std::rethrow_exception(std::exchange(passFailure, nullptr));
            throw;
        }
        passRow = outer;
    } else {
        std::vector<sqlite3_value *> values;
        sqlite3_stmt *s = st->get();
        // The connection's mutex held once for the whole read, not taken
        // again by every value read.
        struct Held {
            sqlite3_mutex *m;
            explicit Held(sqlite3_mutex *x) : m(x) { sqlite3_mutex_enter(m); }
            ~Held() { sqlite3_mutex_leave(m); }
        } held(sqlite3_db_mutex(h));
        clearUpperVectorState();
        while (st->step()) {
            columnValues(s, values);
            take(values.data());
        }
    }
    // The read is over (another program's write waits no longer); the sort
    // needs no database.
    st.reset();
    if (labelAt < 0)
        m_labelAt.clear();
    if (inCode && sort.failed) {
        // Values this sort cannot order exactly: SQLite sorts.
        m_sortInCode = false;
        pass(c, repeated);
        m_sortInCode = true;
        return;
    }
    if (inCode) {
        std::vector<quint32> perm = sort.order();
        std::vector<qint64> keys(perm.size());
        std::vector<quint64> stamps(perm.size());
        for (size_t r = 0; r < perm.size(); ++r) {
            keys[r] = m_keys[perm[r]];
            stamps[r] = m_stamps[perm[r]];
        }
        m_keys.swap(keys);
        m_stamps.swap(stamps);
        // The labels stay where the pass put them, found through the order.
        if (labelAt >= 0)
            m_labelOrder = std::move(perm);
    }

    // A key must be unique: a repeat (a join that matches twice) would show
    // blank rows and count its row twice.
    m_repeated = false;
    if (!repeated && !m_keys.empty()) {
        const auto [lo, hi] = std::minmax_element(m_keys.begin(), m_keys.end());
        const quint64 range = quint64(*hi) - quint64(*lo);
        if (range < quint64(m_keys.size()) * 16 + 4096) {
            std::vector<bool> seen(size_t(range) + 1);
            for (qint64 k : m_keys) {
                const size_t at = size_t(quint64(k) - quint64(*lo));
                if (seen[at]) {
                    m_repeated = true;
                    break;
                }
                seen[at] = true;
            }
        } else {
            std::vector<qint64> sorted = m_keys;
            std::sort(sorted.begin(), sorted.end());
            m_repeated = std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end();
        }
    }
}

std::vector<GridValues> GridPages::runByKeys(const std::vector<qint64> &keys) const
{
    // key -> places of the range (a repeated key stands once).
    QHash<qint64, int> position;
    QString ids;
    ids.reserve(qsizetype(keys.size()) * 8 + 2);
    ids += u'[';
    for (size_t i = 0; i < keys.size(); ++i) {
        if (i)
            ids += u',';
        ids += QString::number(keys[i]);
        position.insert(keys[i], int(i));
    }
    ids += u']';
    const QString sql = QStringLiteral("select * from (") + m_inner + QStringLiteral(") where ")
                        + QuoteIdent(m_fields.at(m_keyColumn)) + QStringLiteral(" in (select value from json_each(:_grid_keys))");
    QStringList names;
    const QString positional = positionalSql(sql, &names);
    QSqlQuery q(m_conn->handle());
    q.setForwardOnly(true);
    if (!q.prepare(positional))
        throw DbError(q.lastError(), sql);
    for (int i = 0; i < names.size(); ++i) {
        if (names.at(i) == u"_grid_keys") {
            q.bindValue(i, ids);
            continue;
        }
        bool found = false;
        const QVariant v = m_query.params.value(names.at(i), &found);
        if (!found)
            throw DbError(QStringLiteral("parameter not set: ") + names.at(i));
        q.bindValue(i, v);
    }
    if (!q.exec())
        throw DbError(q.lastError(), sql);
    std::vector<GridValues> out(keys.size());
    const int width = int(m_fields.size());
    while (q.next()) {
        GridValues r(static_cast<size_t>(width));
        for (int i = 0; i < width; ++i)
            r[size_t(i)] = q.value(i);
        auto it = position.constFind(r[size_t(m_keyColumn)].toLongLong());
        if (it != position.constEnd() && out[size_t(*it)].empty())
            out[size_t(*it)] = std::move(r);
    }
    if (q.lastError().isValid())
        throw DbError(q.lastError(), sql);
    return out;
}

std::vector<GridValues> GridPages::read(int first, int n) const
{
    const int last = std::min<int>(int(m_keys.size()), first + n);
    if (!m_open || !keyed() || first >= last)
        return {};
    return runByKeys(std::vector<qint64>(m_keys.begin() + first, m_keys.begin() + last));
}

void GridPages::setStale()
{
    if (m_stale)
        return;
    m_stale = true;
    if (onStale)
        onStale();
}

// Takes what a read found of a kept row; false when it is gone or differs
// from what the opening's pass read of it.
bool GridPages::takeRow(int r, const GridValues &v, bool found)
{
    if (!found)
        return false;
    return stampOf(v) == m_stamps[size_t(r)];
}

GridPages::Page GridPages::readPage(int page)
{
    Page p;
    const int first = page * PageSize;
    p.rows = read(first, PageSize);
    p.gone.assign(p.rows.size(), false);
    bool same = true;
    for (size_t i = 0; i < p.rows.size(); ++i) {
        const bool found = !p.rows[i].empty();
        p.gone[i] = !found;
        if (!takeRow(first + int(i), p.rows[i], found))
            same = false;
    }
    if (!same)
        setStale();
    return p;
}

bool GridPages::readFirstPage()
{
    if (m_keys.empty())
        return true;
    Page p = readPage(0);
    p.stamp = ++m_clock;
    m_pages.insert(0, std::move(p));
    return !m_stale;
}

void GridPages::evict()
{
    while (m_pages.size() >= MaxPages) {
        auto oldest = m_pages.begin();
        for (auto j = m_pages.begin(); j != m_pages.end(); ++j)
            if (j->stamp < oldest->stamp)
                oldest = j;
        m_pages.erase(oldest);
    }
}

const GridValues *GridPages::cachedRow(int r) const
{
    if (r < 0 || r >= count())
        return nullptr;
    if (!keyed())
        return &m_all[size_t(r)];
    auto it = m_pages.constFind(r / PageSize);
    if (it == m_pages.constEnd())
        return nullptr;
    const size_t in = size_t(r % PageSize);
    if (in >= it->rows.size() || it->rows[in].empty())
        return nullptr;
    return &it->rows[in];
}

const GridValues *GridPages::row(int r)
{
    if (r < 0 || r >= count())
        return nullptr;
    if (!keyed())
        return &m_all[size_t(r)];
    const int page = r / PageSize;
    auto it = m_pages.find(page);
    if (it == m_pages.end()) {
        if (m_failed.contains(page))
            return nullptr;
        Page p;
        try {
            // One read: a busy database has had its wait (the busy timeout)
            // inside it already.
            p = readPage(page);
        } catch (const DbError &e) {
            m_failed.insert(page);
            if (onReadError)
                onReadError(e);
            return nullptr;
        }
        evict();
        p.stamp = ++m_clock;
        it = m_pages.insert(page, std::move(p));
    }
    it->stamp = ++m_clock;
    const size_t in = size_t(r - page * PageSize);
    if (in >= it->rows.size() || it->rows[in].empty())
        return nullptr;
    return &it->rows[in];
}

bool GridPages::isGone(int r) const
{
    if (!keyed() || r < 0 || r >= count())
        return false;
    auto it = m_pages.constFind(r / PageSize);
    if (it == m_pages.constEnd())
        return false;
    const size_t in = size_t(r % PageSize);
    return in < it->gone.size() && it->gone[in];
}

bool GridPages::isUnread(int r) const
{
    return keyed() && r >= 0 && r < count() && m_failed.contains(r / PageSize);
}

bool GridPages::readUnread()
{
    const QList<int> failed = m_failed.values();
    m_failed.clear();
    for (int page : failed) {
        if (!row(page * PageSize) && m_failed.contains(page))
            return false;
    }
    return true;
}

bool GridPages::confirm()
{
    if (!m_open || !keyed())
        return !m_stale;
    const std::vector<GridValues> now = runByKeys(m_keys);
    bool same = true;
    for (size_t i = 0; i < now.size(); ++i) {
        const int r = int(i);
        const bool found = !now[i].empty();
        auto it = m_pages.find(r / PageSize);
        const size_t in = size_t(r % PageSize);
        const bool cached = it != m_pages.end() && in < it->rows.size();
        if (cached && !it->gone[in] && !it->rows[in].empty()) {
            // Shown: field by field.
            if (!found) {
                it->gone[in] = true;   // keeps the values it showed
                same = false;
            } else if (it->rows[in] != now[i]) {
                it->rows[in] = now[i];
                same = false;
            }
        } else if (cached) {
            if (!found) {
                same = false;   // gone before, still gone
            } else {
                it->rows[in] = now[i];
                it->gone[in] = false;
                same = false;
            }
        } else if (!takeRow(r, now[i], found)) {
            same = false;
        }
    }
    m_failed.clear();
    if (!same)
        setStale();
    return !m_stale;
}

} // namespace db
