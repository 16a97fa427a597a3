#pragma once
// Plain logic of posting a vehicle settlement: the loading lists of the
// posting list with the amount payable to the vehicle, the cash-book text of
// a list, and the posting itself, written in one transaction.
#include "freight/common/FeeRules.h"
#include "freight/common/PrintOps.h"
#include "platform/db/Db.h"
#include "platform/ui/ListGrid.h"
#include "platform/text/Currency.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <stdexcept>
#include <vector>

namespace settlement {

// One loading list of the posting list as it was shown.
struct VehicleSettlementLine {
    qint64 id = 0;
    QString zcdh;
    QString zcwd;
    text::Currency zcfff, recff;
    text::Currency ysje;            // the amount payable, as the list's SQL worked it out (LoadingListPayableSql)
    common::LoadingListAmounts amounts;   // what the posting compares with the stored list
    static VehicleSettlementLine fromRow(const db::Query &row);
    static VehicleSettlementLine fromRow(const ui::GridRow &row);
};

// The condition of the posting list over t_zcd: the lists of the ids bound
// as :ids (db::IdArray) that are not settled; no row for an empty list.
QString VehicleSettlementLinesCondition();
// The posting list: the rows of that condition with the amount payable
// (ysje), ordered by optime.
ui::GridQuery VehicleSettlementLinesQuery(const QList<qint64> &ids);
// The rows of that query, in list order.
std::vector<VehicleSettlementLine> ReadVehicleSettlementLines(db::Connection &c, const QList<qint64> &ids);
// The vehicle settlement slip: the lists of the ids, settled yet or not, each
// marked as a line of the slip (column slipline) so that it shows the amount
// it is settled for; and its memos.
common::ReportQuery VehicleSlipQuery(const QList<qint64> &ids);
common::MemoTexts VehicleSlipMemos(const QString &vin, qint64 count, text::Currency amount, const QDate &today);

// Count and amount of a posting list: the number of lists and the sum of
// their amounts payable.
struct VehicleSettlementTotals {
    int count = 0;
    text::Currency amount;
};
VehicleSettlementTotals TotalsOf(const std::vector<VehicleSettlementLine> &lines);

// The cash-book text of a list: "运输费" followed by the rounded amount.
QString TransportFeeText(text::Currency ysje);

// A posting refused because a list is no longer what was shown; the message
// says which list and why.
class VehicleSettlementRefused : public std::runtime_error {
public:
    explicit VehicleSettlementRefused(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }
private:
    QString m_message;
};

struct VehicleSettlementInput {
    int custype = 2;            // CounterpartKind: 2 a vehicle
    qint64 cusid = 0;           // the vehicle's t_carinfo id
    QList<qint64> chosen;       // the ids the operator chose
    std::vector<VehicleSettlementLine> lines;   // as shown, in list order
    QDateTime time;             // the settlement time: header optime and every jsdate
};

// Writes one vehicle settlement in one transaction: the header (t_calculate,
// kind 2, count and amount of the lines), a detail line per list, each list
// settled (ifjs 1, jsdate the settlement time as "yyyy年mm月dd日hh时nn分ss秒"),
// a cash-book expense "装车单结算" per list with an amount and one log row.
// Inside the transaction every chosen list is read again: the posting is
// refused (VehicleSettlementRefused) when the lines are not exactly the
// chosen lists, or when one of them is gone, settled meanwhile, not loaded at
// this branch, of another vehicle, or a figure the list showed changed since
// (common::FirstStaleLine). A database failure raises db::DbError. Either
// way nothing of the settlement remains. Returns the new settlement's id; 0,
// writing nothing, for an empty list. Without an operator it refuses with
// "您没有操作权限！". The writers of the log and cash book work on
// frm_dm->ADOC, so c must be that connection.
qint64 PostVehicleSettlement(db::Connection &c, const VehicleSettlementInput &in);

} // namespace settlement
