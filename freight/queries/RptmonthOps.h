#pragma once
// Plain logic of the monthly ("营业月报") and yearly ("营业年报") business
// reports: per day of a month or per month of a year, the signed total of
// each of the sixteen cash-book items and their sum.
#include "freight/queries/RptdayOps.h"

#include <array>
#include <optional>

namespace queries {

constexpr int ItemCount = 16;

// One row: the day (monthly) or the month (yearly) and the item totals in the
// order of the report columns (CashBookItem::All()).
struct PeriodRow {
    int period = 0;                               // 日期 or 月份
    std::array<text::Currency, ItemCount> items{};      // income positive, expense negative
    text::Currency total() const;                       // 金额合计: the sixteen summed, signs kept
};

// The footer: each column summed over the rows.
struct PeriodTotals {
    std::array<text::Currency, ItemCount> items{};
    text::Currency total;
};
PeriodTotals SumOfRows(const std::vector<PeriodRow> &rows);

// The years that occur in the cash book, ascending, as four-digit texts.
QStringList ReportYears(db::Connection &c);
// The year to select: the current year's text when listed, else the first;
// -1 when the list is empty.
int CurrentYearIndex(const QStringList &years, const QDate &today);
// The month list: "1月" .. "12月".
QStringList MonthItems();

// The year of a year text ("2012"); empty for anything else.
std::optional<int> ParseYear(const QString &text);
// The month of a month text ("5月", "12月"); empty for anything else.
std::optional<int> ParseMonth(const QString &text);

// The window of a month: its first day 00:00:00 to its last day 23:59:59
// (February ends on the 28th or the 29th, December on the 31st).
Window MonthWindow(int year, int month);
// The window of a year: Y-01-01 00:00:00 to Y-12-31 23:59:59.
Window YearWindow(int year);

enum class Period { Month, Year };

// The monthly report: one row per day of the month with selected rows, by day.
std::vector<PeriodRow> MonthlyRows(db::Connection &c, int year, int month, const ReportFilter &f);
// The yearly report: one row per month of the year with selected rows, by month.
std::vector<PeriodRow> YearlyRows(db::Connection &c, int year, const ReportFilter &f);
// The same rows read from the cash book itself (the reports read the
// maintained daily summary t_paymentsum, which must give exactly these).
std::vector<PeriodRow> MonthlyRowsFromCashBook(db::Connection &c, int year, int month, const ReportFilter &f);
std::vector<PeriodRow> YearlyRowsFromCashBook(db::Connection &c, int year, const ReportFilter &f);

// Titles and export names; yearText and monthText as the lists show them
// ("2012", "5月"): "2012年5月营业月报" + style, "2012年营业年报" + style.
QString MonthlyExportName(const QString &yearText, const QString &monthText);
QString MonthlyTitle(const QString &yearText, const QString &monthText, const QString &style);
QString YearlyExportName(const QString &yearText);
QString YearlyTitle(const QString &yearText, const QString &style);

// The chart styles of the monthly and yearly reports.
QStringList PeriodStyles();   // "饼状图", "柱状图", "曲线图"

// The footer format "00.00" of 金额合计: at least two digits before the point.
QString FormatTwoIntegerDigits(text::Currency v);

} // namespace queries
