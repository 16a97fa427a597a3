#pragma once
// The fee rules of the business and the row amounts worked out from a
// waybill row. Fees are whole yuan: every conversion to an integer truncates.
#include "platform/text/Currency.h"

#include <QString>

namespace db { class Query; }

// The columns of a t_tyd row that the row amounts read.
struct WaybillAmounts {
    QString sendnet, recnet, fyffs;
    bool ifjs = false;
    int hwclass = 0;
    Currency sendyf, recyf, dshk, bzf, zzfy, sendfy, sxf;
    static WaybillAmounts fromRow(const db::Query &row);
};

// Handling fee on cash on delivery; -1 for a mode other than 0 and 1.
int CodHandlingFee(Currency amount, bool transferredIn);
// Valuation fee at the waybill's per-mille rate; -1 for a mode other than 0 and 1.
int ValuationFee(Currency declaredValue, int rate);
// What the sender still owes this branch for a later-paid waybill.
Currency SenderSettlementAmount(const WaybillAmounts &w);
Currency SenderSettlementAmount(const db::Query &row);
// The cash on delivery the destination branch sends back.
Currency CodRefundAmount(const WaybillAmounts &w);
Currency CodRefundAmount(const db::Query &row);
// Whether the named remote branch has a RefundItems bit.
bool BranchRefundItem(const QString &netname, bool outgoing, int item);
// Capital money: "壹佰零伍元整"; whole yuan; "负" before a negative amount.
QString AmountToChineseCapital(Currency amount);
// A SQL condition that holds when bit mask of the integer expression is set
// (respectively clear), for SQLite.
QString HalfCondition(const QString &expression, int mask, bool bitSet);
