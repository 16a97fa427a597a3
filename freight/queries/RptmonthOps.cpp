#include "freight/queries/RptmonthOps.h"

#include "freight/shell/Codes.h"
#include "platform/db/Db.h"
#include "platform/text/Dates.h"

#include <QRegularExpression>

namespace reports {

Currency PeriodRow::total() const
{
    Currency s;
    for (const Currency &c : items)
        s += c;
    return s;
}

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
    // Stored date-times begin with the four-digit year.
    db::Query q(c, QStringLiteral("select substr(optime,1,4) as a from t_paymentdetail "
                                  "where optime is not null and optime<>'' group by substr(optime,1,4) "
                                  "order by substr(optime,1,4)"));
    q.open();
    QStringList years;
    for (q.first(); !q.eof(); q.next()) {
        const QString y = q.str(QStringLiteral("a"));
        if (ParseYear(y))
            years << y;
    }
    return years;
}

int CurrentYearIndex(const QStringList &years, const QDate &today)
{
    if (years.isEmpty())
        return -1;
    const qsizetype i = years.indexOf(today.toString(QStringLiteral("yyyy")));
    return i < 0 ? 0 : int(i);
}

QStringList MonthItems()
{
    QStringList out;
    for (int m = 1; m <= 12; ++m)
        out << QString::number(m) + QStringLiteral("月");
    return out;
}

std::optional<int> ParseYear(const QString &text)
{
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
    // The month start as its text "yyyy-MM-01", read back as a date; the
    // last day is the day before the next month's first.
    const QString start = QStringLiteral("%1-%2-01").arg(year, 4, 10, QLatin1Char('0')).arg(month, 2, 10, QLatin1Char('0'));
    const QDate first = dates::parseIsoDate(start);
    const QDate last = first.addMonths(1).addDays(-1);
    return {dates::dayStart(first), dates::dayEnd(last)};
}

Window YearWindow(int year)
{
    const QString y = QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0'));
    return {y + QStringLiteral("-01-01 00:00:00"), y + QStringLiteral("-12-31 23:59:59")};
}

namespace {

std::vector<PeriodRow> periodRows(db::Connection &c, Period p, const Window &w, const ReportFilter &f)
{
    // The day or the month of the stored "yyyy-MM-dd HH:mm:ss".
    const QString key = p == Period::Month ? QStringLiteral("cast(substr(optime,9,2) as integer)")
                                           : QStringLiteral("cast(substr(optime,6,2) as integer)");
    const QStringList items = CashBookItem::All();
    QString sql = QStringLiteral("select ") + key + QStringLiteral(" as period");
    for (int i = 0; i < items.size(); ++i)
        sql += QStringLiteral(", sum(case when fyname=:col%1 then %2 else 0 end) as c%1").arg(i).arg(SignedRawAmountSql());
    sql += QStringLiteral(" from t_paymentdetail where optime>=:from and optime<=:to") + FilterCondition(f)
           + QStringLiteral(" group by ") + key + QStringLiteral(" order by ") + key;
    db::Query q(c, sql);
    q.bind(QStringLiteral("from"), w.from);
    q.bind(QStringLiteral("to"), w.to);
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

} // namespace

std::vector<PeriodRow> MonthlyRows(db::Connection &c, int year, int month, const ReportFilter &f)
{
    return periodRows(c, Period::Month, MonthWindow(year, month), f);
}

std::vector<PeriodRow> YearlyRows(db::Connection &c, int year, const ReportFilter &f)
{
    return periodRows(c, Period::Year, YearWindow(year), f);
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

} // namespace reports
