#pragma once
// Plain logic of posting a freight settlement: the waybills of the posting
// list, the cash-book entry of a later-paid waybill, and the posting itself,
// written in one transaction.
#include "freight/common/FeeRules.h"
#include "freight/common/PrintOps.h"
#include "platform/db/Db.h"
#include "platform/ui/ListGrid.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>
#include <stdexcept>
#include <vector>

namespace settlement {

// One waybill of the posting list as it was shown.
struct FreightLine {
    qint64 id = 0;
    QString tydh;
    common::WaybillAmounts amounts;
    text::Currency settlement;      // ysje: what the sender still owes, as the list's SQL worked it out
    static FreightLine fromRow(const db::Query &row);
    static FreightLine fromRow(const ui::GridRow &row);
};

// The condition of the posting list: the waybills of the ids bound as :ids
// (db::IdArray) that are not deleted; no row for an empty list.
QString FreightLinesCondition();
// The posting list: the rows of that condition with what the sender still
// owes (ysje, SenderSettlementAmountSql), ordered by optime.
ui::GridQuery FreightPostingQuery(const QList<qint64> &ids);
// The rows of that query, in list order.
std::vector<FreightLine> ReadFreightLines(db::Connection &c, const QList<qint64> &ids);

// The customer settlement slip printed from the posting dialog: the
// waybills of the posting list, read as open (WaybillColumnsReadOpen), and
// its memos with the amount receivable and today as the settlement date.
common::ReportQuery FreightSlipQuery(const QList<qint64> &ids);
common::MemoTexts FreightSlipMemos(text::Currency amount, const QDate &today);

// Count and amount receivable of a list: the number of waybills and the sum
// of their settlement amounts.
struct FreightTotals {
    int count = 0;
    text::Currency amount;
};
FreightTotals TotalsOf(const std::vector<FreightLine> &lines);

// The cash-book income of a waybill the settlement collects from ("回付" or
// "挂账"), from the settlement's terms (SettlementTerms): freight sendyf +
// recyf, then each fee on account that is above 0, with its text
// ("托运费100.00+保值费5.00"). Nothing for any other payment method. An
// amount of 0 is returned as it is (the cash-book writer skips it).
struct FreightCashEntry {
    text::Currency amount;
    QString text;
};
std::optional<FreightCashEntry> FreightCashBookEntry(const common::WaybillAmounts &w);

// A posting refused because the waybills are no longer what was shown; the
// message says which waybill and why.
class FreightSettlementRefused : public std::runtime_error {
public:
    explicit FreightSettlementRefused(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }
private:
    QString m_message;
};

struct FreightSettlementInput {
    int custype = 0;            // CounterpartKind: 1 a customer, 0 none
    qint64 cusid = 0;           // the member's id, 0 when none
    QList<qint64> chosen;       // the ids the operator chose
    std::vector<FreightLine> lines;   // as shown, in list order
    QDateTime time;             // the settlement time: header optime and every overtime
};

// Writes one freight settlement in one transaction: the header (t_calculate,
// kind 1, count and amount of the lines), a detail line per waybill, a
// cash-book row "运费结算" per later-paid waybill, each waybill settled and
// closed (status 80, overtime), its history row and one log row. Inside the
// transaction every chosen waybill is read again: the posting is refused
// (FreightSettlementRefused) when the lines are not exactly the chosen
// waybills, or when one of them is gone, deleted, already settled, not sent
// from this branch, not loaded yet, or its amounts changed since it was
// listed. A database failure raises db::DbError. Either
// way nothing of the settlement remains. Returns the new settlement's id; 0,
// writing nothing, for an empty list. Without an operator it refuses with
// "您没有操作权限！". The writers of the log, history and cash book work on
// frm_dm->ADOC, so c must be that connection.
qint64 PostFreightSettlement(db::Connection &c, const FreightSettlementInput &in);

} // namespace settlement
