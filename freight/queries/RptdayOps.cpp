/*
 * Builds the SQL pieces and the daily query shared by the report forms. FilterCondition and
 * bindFilter must agree on the placeholders: :from, :to and :item0, :item1 and so on. DailyTotals
 * sums the signed amounts per item in integer units of 1/10,000 and sorts the rows into the
 * report's column order. The remaining functions build the texts for titles, export names and the
 * style list.
 */
#include "freight/queries/RptdayOps.h"

#include "freight/common/Codes.h"
#include "platform/db/Db.h"
#include "platform/text/Dates.h"

#include <algorithm>

using namespace text;

using namespace common;

namespace queries {

QStringList ItemBoxCaptions()
{
    using namespace CashBookItem;
    // Sixteen captions, filled into the group as two rows of eight.
    return {CollectGoods,   LoadGoods,      ConfirmRefund, PayOutCod,        WithdrawCod,        AmendWaybill,
            SettleFreight,  SettleCod,      SignForArrival, CustomerPickup,  DoorDelivery,       TransferGoodsOut,
            RefundCod,      SettleDeliveryNote, SettleLoadingList, SettleTransferOut};
}

Window DayWindow(const QDate &day)
{
    return {dates::dayStart(day), dates::dayEnd(day)};
}

QString FilterCondition(const ReportFilter &f)
{
    // Example: handedInOnly with the items {A, B} gives " and payje>0 and paymentid>0 and fyname
    // in (:item0,:item1)".
    QString sql = QStringLiteral(" and payje>0");
    if (f.handedInOnly)
        sql += QStringLiteral(" and paymentid>0");
    if (!f.items.isEmpty()) {
        QStringList names;
        for (int i = 0; i < f.items.size(); ++i)
            names << QStringLiteral(":item%1").arg(i);
        sql += QStringLiteral(" and fyname in (") + names.join(u',') + u')';
    }
    return sql;
}

QString SignedRawAmountSql()
{
    // Example: payje 12.5 with outgoings -1 gives -125000. Rounding before the cast keeps amounts
    // stored as inexact decimals from being truncated.
    return QStringLiteral("cast(round(payje*10000) as integer)*outgoings");
}

namespace {

// Binding names carry no colon, and the item indices must match those that FilterCondition wrote.
void bindFilter(db::Query &q, const Window &w, const ReportFilter &f)
{
    q.bind(QStringLiteral("from"), w.from);
    q.bind(QStringLiteral("to"), w.to);
    for (int i = 0; i < f.items.size(); ++i)
        q.bind(QStringLiteral("item%1").arg(i), f.items.at(i));
}

} // namespace

std::vector<ItemTotal> DailyTotals(db::Connection &c, const QDate &day, const ReportFilter &f)
{
    const Window w = DayWindow(day);
    db::Query q(c, QStringLiteral("select fyname, sum(") + SignedRawAmountSql()
                       + QStringLiteral(") as total from t_paymentdetail where optime>=:from and optime<=:to")
                       + FilterCondition(f) + QStringLiteral(" group by fyname"));
    bindFilter(q, w, f);
    q.open();
    std::vector<ItemTotal> rows;
    for (q.first(); !q.eof(); q.next())
        rows.push_back({q.str(QStringLiteral("fyname")), Currency::fromRaw(q.toInt64(QStringLiteral("total")))});
    // The report columns' order; names outside it follow, by name.
    const QStringList order = CashBookItem::All();
    auto rank = [&order](const QString &name) {
        const qsizetype i = order.indexOf(name);
        // A name missing from the order ranks as order.size(), which places it after every known
        // item.
        return i < 0 ? order.size() : i;
    };
    // Known items keep the column order; unknown ones sort among themselves by name.
    std::stable_sort(rows.begin(), rows.end(), [&rank](const ItemTotal &a, const ItemTotal &b) {
        const auto ra = rank(a.fyname), rb = rank(b.fyname);
        return ra != rb ? ra < rb : a.fyname < b.fyname;
    });
    return rows;
}

Currency SumOfTotals(const std::vector<ItemTotal> &rows)
{
    Currency s;
    for (const ItemTotal &r : rows)
        s += r.total;
    return s;
}

QString ChineseDayText(const QDate &day)
{
    // Zero-padded, unlike the picker's display.
    return day.toString(QStringLiteral("yyyy年MM月dd日"));
}

QString DailyTitle(const QDate &day, const QString &style)
{
    return ChineseDayText(day) + style;
}

QString DailyExportName(const QDate &day)
{
    return ChineseDayText(day) + QStringLiteral("营业日报");
}

QStringList DailyStyles()
{
    return {QStringLiteral("饼状图"), QStringLiteral("竖向柱状图"), QStringLiteral("横向柱状图")};
}

} // namespace queries
