#pragma once
// The rows of a long list, page by page: what the list grid shows, without
// any window.
//
// At each opening one pass over the list's query reads, in list order, the
// key of every row together with the fields its footer sums (the count and
// the exact sums come from that pass itself) and one identifying text per
// row; then the first page is read by its keys. Later pages are read by the
// kept keys as they are needed, so a list of a million rows opens in about
// the time its footer costs, and another program's writes meanwhile neither
// shift rows nor slip new ones in.
//
// Each statement reads on its own (no read transaction spans the opening), so
// another program's write waits at most for one statement; a pass over the
// whole of a long table is read in parts by ranges of its key, so that no
// statement reads more than a part. What that program changes between two
// reads is found by what the pass kept of each row: a row read later that is
// no longer in the list, or whose summed fields differ from what the footer
// summed, makes the list out of date (isStale), so its footer and its rows
// never silently disagree.
#include "platform/db/Db.h"
#include "platform/db/GridQuery.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <functional>
#include <vector>

namespace db {

// The values of one row, by the fields of the query.
using GridValues = std::vector<QVariant>;

class GridPages {
public:
    static constexpr int PageSize = 256;
    static constexpr int MaxPages = 160;

    // What the opening's pass reads of every row besides its key.
    struct Footer {
        QStringList sums;     // fields summed exactly, at four decimals (money and counts alike)
        QString label;        // a text field kept per row: what a row gone since still shows of itself
        QStringList extra;    // further fields handed to perRow (sums computed in code)
        std::function<void()> begin;                         // before the pass (it may run again)
        std::function<void(const GridValues &)> perRow;      // the values of `extra`, row by row in list order
    };

    // Opens the list. A database error is raised (DbError) and leaves the
    // pages closed; so is a query without the fields it names.
    void open(Connection &c, const GridQuery &q, const Footer &footer = {});
    void clear();

    bool isOpen() const { return m_open; }
    // False for a query without a usable key: its rows were all read at the opening.
    bool keyed() const { return m_keyColumn >= 0; }
    const QStringList &fields() const { return m_fields; }
    const QHash<QString, int> &fieldIndex() const { return m_fieldIndex; }   // lower-case name -> index
    int fieldOf(const QString &name) const { return m_fieldIndex.value(name.toLower(), -1); }
    int keyColumn() const { return m_keyColumn; }
    int count() const;
    // The key of every row in list order (keyed lists).
    const std::vector<qint64> &keys() const { return m_keys; }
    // The sum of the i-th field of Footer::sums over the rows of the opening.
    text::Currency sum(int i) const;
    // The identifying text of a row as the opening read it.
    QString label(int row) const;
    // True when the query gave a key more than once: each key is kept once,
    // at its first place, and the footer sums each row once.
    bool repeatedKey() const { return m_repeated; }

    // The values of a row, its page read when needed (a page that cannot be
    // read is reported once through onReadError and its rows stay unread
    // until retryUnread). nullptr for an unread row and for a row gone since
    // the opening whose values were never read; a gone row read before keeps
    // the values it showed.
    const GridValues *row(int r);
    // The same without reading.
    const GridValues *cachedRow(int r) const;
    bool isGone(int r) const;
    bool isUnread(int r) const;
    bool hasUnread() const { return !m_failed.isEmpty(); }
    // The pages that could not be read are read again at their next use.
    void retryUnread() { m_failed.clear(); }
    // Reads every page that could not be read; false (reported) when one
    // still cannot be read.
    bool readUnread();
    int cachedPages() const { return int(m_pages.size()); }

    // Reads the rows [first, first + n) of the list now, by their keys, past
    // the cache; a row no longer in the list comes back empty. Raises DbError.
    std::vector<GridValues> read(int first, int n) const;
    // Reads every kept row again in one read and compares it with what the
    // list showed of it: the rows read before field by field, the others by
    // what the opening's pass kept. The read rows replace the shown ones (a
    // gone row keeps its values, marked gone). True when nothing differed;
    // otherwise the list is out of date. Raises DbError.
    bool confirm();

    // True once a read found a kept row gone or changed since the opening.
    bool isStale() const { return m_stale; }
    // Called when a page could not be read, and when the list first becomes
    // out of date.
    std::function<void(const DbError &)> onReadError;
    std::function<void()> onStale;

    // Unkeyed lists: every row, read at the opening.
    const std::vector<GridValues> &allRows() const { return m_all; }

private:
    struct Page {
        std::vector<GridValues> rows;
        std::vector<bool> gone;
        quint64 stamp = 0;
    };
    struct SortKeys;
    void pass(Connection &c, const QSet<qint64> *repeated);
    bool readFirstPage();
    Page readPage(int page);
    bool takeRow(int r, const GridValues &v, bool found);
    quint64 stampOf(const GridValues &v) const;
    void setStale();
    void evict();
    std::vector<GridValues> runByKeys(const std::vector<qint64> &keys) const;

    bool m_open = false;
    Connection *m_conn = nullptr;
    GridQuery m_query;
    Footer m_footer;
    QString m_inner, m_order;
    QStringList m_fields;
    QHash<QString, int> m_fieldIndex;
    int m_keyColumn = -1;
    std::vector<int> m_sumColumns;       // field index of each Footer::sums entry
    int m_labelColumn = -1;
    std::vector<qint64> m_keys;
    std::vector<quint64> m_stamps;       // per row: what the pass read of its summed fields and label
    std::vector<char> m_labelText;       // the labels one after another, UTF-8
    std::vector<quint32> m_labelAt;      // where each row's label starts (one more at the end)
    std::vector<quint32> m_labelOrder;   // per row in list order, its label's place (empty: the same)
    std::vector<text::Currency> m_sums;
    bool m_repeated = false;
    std::vector<GridValues> m_all;
    QHash<int, Page> m_pages;
    quint64 m_clock = 0;
    QSet<int> m_failed;
    bool m_stale = false;
    bool m_sortInCode = true;            // the pass sorts plain-column orders itself
};

} // namespace db
