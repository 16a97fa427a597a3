#pragma once
// Plain logic of the daily business report ("营业日报"): the signed total of
// each cash-book item over one day of t_paymentdetail, and the filters, texts
// and item boxes the monthly and yearly reports share with it.
#include "platform/text/Currency.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

namespace db { class Connection; }

namespace queries {

// The filters every business report offers.
struct ReportFilter {
    bool handedInOnly = false;   // 已交款收入: only rows already on a payment slip (paymentid > 0)
    QStringList items;           // the ticked item boxes' captions; empty = every item
};

// The captions of the sixteen item boxes of "操作选择", in the order of the
// group: the first row of eight, then the second.
QStringList ItemBoxCaptions();

// A date-time window as bound texts, both ends included.
struct Window {
    QString from;   // "yyyy-MM-dd 00:00:00"
    QString to;     // "yyyy-MM-dd 23:59:59"
};
Window DayWindow(const QDate &day);

// The conditions every report adds after its date window: only rows with a
// positive amount (a correction row with a negative amount never counts),
// the hand-in filter and the ticked items (bound as :item0, :item1, ...).
// Returns the text to append to "where optime>=:from and optime<=:to".
QString FilterCondition(const ReportFilter &f);

// The signed amount of a row summed exactly: payje in 1/10,000 yuan times the
// direction, as an SQL expression (an integer).
QString SignedRawAmountSql();

// One row of the daily report.
struct ItemTotal {
    QString fyname;     // 费用类型
    text::Currency total;     // 总金额: income positive, expense negative
    // 金额合计: the size of the total, what the pie draws.
    text::Currency absTotal() const { return total.raw() < 0 ? -total : total; }
};

// The daily report: one row per item that has selected rows on the day, in
// the order of the report columns (an item outside the sixteen follows them,
// by name).
std::vector<ItemTotal> DailyTotals(db::Connection &c, const QDate &day, const ReportFilter &f);
text::Currency SumOfTotals(const std::vector<ItemTotal> &rows);

// "2012年05月06日".
QString ChineseDayText(const QDate &day);
// The chart title of the daily report: the day followed by the style's text.
QString DailyTitle(const QDate &day, const QString &style);
// The default export name: "2012年05月06日营业日报".
QString DailyExportName(const QDate &day);

// The chart styles of the daily report.
QStringList DailyStyles();   // "饼状图", "竖向柱状图", "横向柱状图"

} // namespace queries
