/*
 * Computes the monthly and yearly report rows and the texts around them. periodRows reads from the
 * daily summary t_paymentsum when summaryServes allows it, and otherwise from the cash book
 * t_paymentdetail. Both queries produce the same shape of result, a period column and the columns
 * c0 to c15 of raw sums, which readPeriodRows turns into PeriodRows. The parse functions turn the
 * combo texts back into numbers, and the window functions give inclusive day bounds.
 */
#include "freight/queries/RptmonthOps.h"

#include "freight/common/Codes.h"
#include "freight/common/Lookups.h"
#include "platform/db/Db.h"
#include "platform/text/Dates.h"

#include <QRegularExpression>

using namespace text;

using namespace common;

namespace queries {

// Sums the sixteen items, so for example 100.00, -30.00 and zeros give 70.00.
Currency PeriodRow::total() const
{
    Currency s;
    for (const Currency &c : items)
        s += c;
    return s;
}

// Accumulates column by column and the row totals, giving the grid's footer values.
PeriodTotals SumOfRows(const std::vector<PeriodRow> &rows)
{
    PeriodTotals t;
    for (const PeriodRow &r : rows) {
        for (int i = 0; i < ItemCount; ++i)
            t.items[size_t(i)] += r.items[size_t(i)];
        t.total += r.total();
    }
    return t;
}

QStringList ReportYears(db::Connection &c)
{
    // The years of the cash book from its daily summary (kept with every
    // cash-book row), stepping through the years' index: stored date-times
    // begin with the four-digit year.
    QStringList years;
    for (const QString &y : DistinctColumnValues(c, QStringLiteral("t_paymentsum"), QStringLiteral("yr"), QStringLiteral("nall>0"))) {
        // Keeps only values that are four-digit year texts.
        if (ParseYear(y))
            years << y;
    }
    return years;
}

int CurrentYearIndex(const QStringList &years, const QDate &today)
{
    // An index of -1 leaves the combo with no selection.
    if (years.isEmpty())
        return -1;
    const qsizetype i = years.indexOf(today.toString(QStringLiteral("yyyy")));
    // When the current year is missing, the first listed year is chosen.
    return i < 0 ? 0 : int(i);
}

QStringList MonthItems()
{
    QStringList out;
    // Produces "1月" to "12月", the form that ParseMonth reads back.
    for (int m = 1; m <= 12; ++m)
        out << QString::number(m) + QStringLiteral("月");
    return out;
}

std::optional<int> ParseYear(const QString &text)
{
    // Exactly four digits; "0000" parses to 0 and is rejected by the check below.
    static const QRegularExpression re(QStringLiteral("^[0-9]{4}$"));
    if (!re.match(text).hasMatch())
        return std::nullopt;
    const int y = text.toInt();
    if (y < 1)
        return std::nullopt;
    return y;
}

std::optional<int> ParseMonth(const QString &text)
{
    // Accepts "5月" or "05月"; "13月" matches the pattern but fails the range check.
    static const QRegularExpression re(QStringLiteral("^([0-9]{1,2})月$"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const int month = m.captured(1).toInt();
    if (month < 1 || month > 12)
        return std::nullopt;
    return month;
}

Window MonthWindow(int year, int month)
{
    // From the month's first day to the day before the next month's first.
    const QDate first(year, month, 1);
    // Example: February 2012 runs from 2012-02-01 to 2012-03-01 minus one day, which is
    // 2012-02-29.
    const QDate last = first.addMonths(1).addDays(-1);
    return {dates::dayStart(first), dates::dayEnd(last)};
}

Window YearWindow(int year)
{
    return {dates::dayStart(QDate(year, 1, 1)), dates::dayEnd(QDate(year, 12, 31))};
}

namespace {

// Binds the window, the :col names for the sixteen items and the :item filters, then reads the
// period and c0 to c15 as raw currency from each result row.
std::vector<PeriodRow> readPeriodRows(db::Connection &c, const QString &sql,
                                      const std::vector<std::pair<QString, QString>> &window, const ReportFilter &f)
{
    const QStringList items = CashBookItem::All();
    db::Query q(c, sql);
    for (const auto &b : window)
        q.bind(b.first, b.second);
    for (int i = 0; i < items.size(); ++i)
        q.bind(QStringLiteral("col%1").arg(i), items.at(i));
    for (int i = 0; i < f.items.size(); ++i)
        q.bind(QStringLiteral("item%1").arg(i), f.items.at(i));
    q.open();
    std::vector<PeriodRow> rows;
    for (q.first(); !q.eof(); q.next()) {
        PeriodRow r;
        r.period = q.toInt(QStringLiteral("period"));
        for (int i = 0; i < ItemCount; ++i)
            r.items[size_t(i)] = Currency::fromRaw(q.toInt64(QStringLiteral("c%1").arg(i)));
        rows.push_back(r);
    }
    return rows;
}

// The report from the cash book itself: one pass over its rows of the
// window, summed per day or month and item.
std::vector<PeriodRow> cashBookRows(db::Connection &c, Period p, const Window &w, const ReportFilter &f)
{
    // The day or the month of the stored "yyyy-MM-dd HH:mm:ss".
    const QString key = p == Period::Month ? QStringLiteral("cast(substr(optime,9,2) as integer)")
                                           : QStringLiteral("cast(substr(optime,6,2) as integer)");
    const QStringList items = CashBookItem::All();
    QString sql = QStringLiteral("select ") + key + QStringLiteral(" as period");
    for (int i = 0; i < items.size(); ++i)
        sql += QStringLiteral(", sum(case when fyname=:col%1 then %2 else 0 end) as c%1").arg(i).arg(SignedRawAmountSql());
    // Grouping and ordering by the key give one row per day or month with activity, ascending.
    sql += QStringLiteral(" from t_paymentdetail where optime>=:from and optime<=:to") + FilterCondition(f)
           + QStringLiteral(" group by ") + key + QStringLiteral(" order by ") + key;
    return readPeriodRows(c, sql, {{QStringLiteral("from"), w.from}, {QStringLiteral("to"), w.to}}, f);
}

// The same rows from the daily summary t_paymentsum: its rows of the days
// of the window hold the same cash-book rows' totals, item by item.
std::vector<PeriodRow> summaryRows(db::Connection &c, Period p, const Window &w, const ReportFilter &f)
{
    const QString key = p == Period::Month ? QStringLiteral("cast(substr(day,9,2) as integer)")
                                           : QStringLiteral("cast(substr(day,6,2) as integer)");
    const QStringList items = CashBookItem::All();
    QString sql = QStringLiteral("select ") + key + QStringLiteral(" as period");
    for (int i = 0; i < items.size(); ++i)
        sql += QStringLiteral(", sum(case when fyname=:col%1 then total else 0 end) as c%1").arg(i);
    sql += QStringLiteral(" from t_paymentsum where day>=:from and day<=:to");
    // No payje>0 condition is added here; the hand-in filter uses the summary's handed flag.
    if (f.handedInOnly)
        sql += QStringLiteral(" and handed=1");
    if (!f.items.isEmpty()) {
        QStringList names;
        for (int i = 0; i < f.items.size(); ++i)
            names << QStringLiteral(":item%1").arg(i);
        sql += QStringLiteral(" and fyname in (") + names.join(u',') + u')';
    }
    // Drops periods whose summary rows sum n to zero.
    sql += QStringLiteral(" group by ") + key + QStringLiteral(" having sum(n)>0 order by ") + key;
    // The day column holds dates only, so the bounds are cut to "yyyy-MM-dd", for example
    // "2012-05-01".
    return readPeriodRows(c, sql, {{QStringLiteral("from"), w.from.left(10)}, {QStringLiteral("to"), w.to.left(10)}}, f);
}

// The summary serves a window of whole days, unless some cash-book row that
// could count has a time stamp outside the stored form (kept under day '').
bool summaryServes(db::Connection &c, const Window &w)
{
    // Only a 19-character window of whole days, from 00:00:00 to 23:59:59, can map to summary
    // days.
    if (!w.from.endsWith(QStringLiteral(" 00:00:00")) || !w.to.endsWith(QStringLiteral(" 23:59:59")) || w.from.size() != 19
        || w.to.size() != 19)
        return false;
    // A counted summary row under day '' means cash-book rows with an unusual time stamp, which
    // only the cash-book query places correctly.
    db::Query q(c, QStringLiteral("select exists(select 1 from t_paymentsum where day='' and n>0) as a"));
    q.open();
    return !q.toBool(QStringLiteral("a"));
}

std::vector<PeriodRow> periodRows(db::Connection &c, Period p, const Window &w, const ReportFilter &f)
{
    return summaryServes(c, w) ? summaryRows(c, p, w, f) : cashBookRows(c, p, w, f);
}

} // namespace

std::vector<PeriodRow> MonthlyRows(db::Connection &c, int year, int month, const ReportFilter &f)
{
    return periodRows(c, Period::Month, MonthWindow(year, month), f);
}

std::vector<PeriodRow> YearlyRows(db::Connection &c, int year, const ReportFilter &f)
{
    return periodRows(c, Period::Year, YearWindow(year), f);
}

// Always reads the cash book, bypassing the summary.
std::vector<PeriodRow> MonthlyRowsFromCashBook(db::Connection &c, int year, int month, const ReportFilter &f)
{
    return cashBookRows(c, Period::Month, MonthWindow(year, month), f);
}

std::vector<PeriodRow> YearlyRowsFromCashBook(db::Connection &c, int year, const ReportFilter &f)
{
    return cashBookRows(c, Period::Year, YearWindow(year), f);
}

QString MonthlyExportName(const QString &yearText, const QString &monthText)
{
    return yearText + QStringLiteral("年") + monthText + QStringLiteral("营业月报");
}

QString MonthlyTitle(const QString &yearText, const QString &monthText, const QString &style)
{
    return MonthlyExportName(yearText, monthText) + style;
}

QString YearlyExportName(const QString &yearText)
{
    return yearText + QStringLiteral("年营业年报");
}

QString YearlyTitle(const QString &yearText, const QString &style)
{
    return YearlyExportName(yearText) + style;
}

QStringList PeriodStyles()
{
    return {QStringLiteral("饼状图"), QStringLiteral("柱状图"), QStringLiteral("曲线图")};
}

// Example: 5.3 becomes "5.30" and then "05.30", while -5.3 becomes "-05.30". A negative value that
// shows as 00.00 gets no minus sign.
QString FormatTwoIntegerDigits(Currency v)
{
    const bool negative = v.raw() < 0;
    QString t = (negative ? -v : v).toString(2);
    if (t.indexOf(u'.') == 1)
        t.prepend(u'0');
    if (negative && t != QStringLiteral("00.00"))
        t.prepend(u'-');
    return t;
}

} // namespace queries
