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
    // From a stored row or a list row: anything with str/toBool/toInt/money
    // by field name (db::Query, ui::GridRow).
    template <class Row>
    static WaybillAmounts fromRow(const Row &row)
    {
        WaybillAmounts w;
        w.sendnet = row.str(QStringLiteral("sendnet"));
        w.recnet = row.str(QStringLiteral("recnet"));
        w.fyffs = row.str(QStringLiteral("fyffs"));
        w.ifjs = row.toBool(QStringLiteral("ifjs"));
        w.hwclass = int(row.toInt(QStringLiteral("hwclass")));
        w.sendyf = row.money(QStringLiteral("sendyf"));
        w.recyf = row.money(QStringLiteral("recyf"));
        w.dshk = row.money(QStringLiteral("dshk"));
        w.bzf = row.money(QStringLiteral("bzf"));
        w.zzfy = row.money(QStringLiteral("zzfy"));
        w.sendfy = row.money(QStringLiteral("sendfy"));
        w.sxf = row.money(QStringLiteral("sxf"));
        return w;
    }
};

// The greatest amount a money box takes: 99,999,999.99 yuan (the number
// boxes' own default ceiling). Up to it
// every fee rule, product and sum of a waybill stays exact in 64 bits (the
// fees even at the greatest rate the settings can hold), and every amount is
// stored exactly in the REAL currency columns. A 14-digit amount is refused.
inline constexpr Currency MoneyCeiling = Currency::fromRaw(999999999900);
// The greatest per-mille fee rate: what a packed settings column holds
// (rate x 1024 + threshold in 32 bits).
inline constexpr qint64 RateCeiling = 2097151;

// Handling fee on cash on delivery, whole yuan; -1 for a mode other than 0
// and 1. Worked out in 64 bits: no amount a money box accepts can overflow it.
Currency CodHandlingFee(Currency amount, bool transferredIn);
// Valuation fee at the waybill's per-mille rate, whole yuan; -1 for a mode
// other than 0 and 1.
Currency ValuationFee(Currency declaredValue, qint64 rate);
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
