#pragma once
// The fee rules of the business and the row amounts worked out from a
// waybill row. Fees are whole yuan: every conversion to an integer truncates.
#include "platform/text/Currency.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QStringList>
#include <vector>

namespace db { class Query; }

namespace common {

// A stored flag as SQLite's `coalesce(flag, 0) = 0` reads it, the test the
// SQL forms of the rules make: clear for NULL and for a number equal to 0,
// set for any other number and for any text or blob, which never equal a
// number. (An INTEGER column keeps as text only what does not read as a
// number, such as '' or 'false'; ' 1' is stored as 1, 0.4 as a REAL.)
bool StoredFlagSet(const QVariant &value);
// A stored integer as SQLite's `&` reads it: a REAL truncated toward zero,
// text by its leading integer (' 16abc' as 16, 'abc' as 0), NULL as 0.
qint64 StoredInteger(const QVariant &value);

// The columns of a t_tyd row that the row amounts read.
struct WaybillAmounts {
    QString sendnet, recnet, fyffs;
    bool ifjs = false;
    bool ifsend = false;
    int hwclass = 0;
    int hwstatus = 0;
    text::Currency sendyf, recyf, dshk, bzf, zzfy, sendfy, sxf;
    // From a stored row or a list row: anything with str/value/toBool/toInt/
    // money by field name (db::Query, ui::GridRow). The settled flag and the
    // flag bits are read as the SQL forms read them.
    template <class Row>
    static WaybillAmounts fromRow(const Row &row)
    {
        WaybillAmounts w;
        w.sendnet = row.str(QStringLiteral("sendnet"));
        w.recnet = row.str(QStringLiteral("recnet"));
        w.fyffs = row.str(QStringLiteral("fyffs"));
        w.ifjs = StoredFlagSet(row.value(QStringLiteral("ifjs")));
        w.ifsend = row.toBool(QStringLiteral("ifsend"));
        w.hwclass = int(StoredInteger(row.value(QStringLiteral("hwclass"))));
        w.hwstatus = int(row.toInt(QStringLiteral("hwstatus")));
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

// The same branches, payment method, settled flag, flags and fees: what a
// stale check compares between a shown waybill and the stored one.
bool SameAmounts(const WaybillAmounts &a, const WaybillAmounts &b);

// The columns of a t_zcd row that the vehicle settlement shows and pays by
// (the vehicle is a condition of its candidates).
struct LoadingListAmounts {
    QString zcwd, dhwd;
    bool ifjs = false;
    qint64 totelnum = 0, totelhs = 0;
    text::Currency zcfff, recff;
    template <class Row>
    static LoadingListAmounts fromRow(const Row &row)
    {
        LoadingListAmounts l;
        l.zcwd = row.str(QStringLiteral("zcwd"));
        l.dhwd = row.str(QStringLiteral("dhwd"));
        l.ifjs = StoredFlagSet(row.value(QStringLiteral("ifjs")));
        l.totelnum = row.toInt(QStringLiteral("totelnum"));
        l.totelhs = row.toInt(QStringLiteral("totelhs"));
        l.zcfff = row.money(QStringLiteral("zcfff"));
        l.recff = row.money(QStringLiteral("recff"));
        return l;
    }
};
// The same branches, settled flag, counts and fees.
bool SameAmounts(const LoadingListAmounts &a, const LoadingListAmounts &b);

// The stale-list rule of both postings (freight and vehicle settlement): a
// line the list showed is posted only when the operator chose it, its stored
// row is still a candidate (it is in `stored`, read inside the posting's
// transaction under the candidates' conditions) and holds every figure the
// list showed (SameAmounts). Returns the first shown line that fails, in
// list order, or nullptr when every line stands. A Line has `id` and
// `amounts`.
template <class Line>
const Line *FirstStaleLine(const std::vector<Line> &shown, const QSet<qint64> &chosen,
                           const QHash<qint64, Line> &stored)
{
    for (const Line &s : shown) {
        const auto it = stored.constFind(s.id);
        if (!chosen.contains(s.id) || it == stored.constEnd() || !SameAmounts(it->amounts, s.amounts))
            return &s;
    }
    return nullptr;
}

// The signed amount of a cash-book row, exact: payje x outgoings (income
// positive, expense negative). The payment list, its footer, the slip's
// total and the printed list all take it, so a slip holds to the fen what
// the rows it takes hold; no row is rounded before it is summed.
inline text::Currency SignedCashAmount(text::Currency payje, int outgoings) { return payje * outgoings; }

// The greatest amount a money box takes: 99,999,999.99 yuan (the number
// boxes' own default ceiling). Up to it
// every fee rule, product and sum of a waybill stays exact in 64 bits (the
// fees even at the greatest rate the settings can hold), and every amount is
// stored exactly in the REAL currency columns. A 14-digit amount is refused.
inline constexpr text::Currency MoneyCeiling = text::Currency::fromRaw(999999999900);
// The greatest per-mille fee rate: what a packed settings column holds
// (rate x 1024 + threshold in 32 bits).
inline constexpr qint64 RateCeiling = 2097151;

// Handling fee on cash on delivery, whole yuan; -1 for a mode other than 0
// and 1. Worked out in 64 bits: no amount a money box accepts can overflow it.
text::Currency CodHandlingFee(text::Currency amount, bool transferredIn);
// Valuation fee at the waybill's per-mille rate, whole yuan; -1 for a mode
// other than 0 and 1.
text::Currency ValuationFee(text::Currency declaredValue, qint64 rate);
// ---- What the sender still owes this branch ----
//
// Three screens work it out, by three rules that really differ:
// - SenderSettlementAmount: what the freight settlement collects (the
//   settlement lists, the posting, the settlement view, the loading-list view,
//   the unfinished waybills). A waybill sent from this branch, not settled,
//   paid "回付" or "挂账": sendyf + recyf, plus each fee whose on-account flag
//   is set (bzf 0x10, zzfy 0x20, sendfy 0x40). Goods returned to the origin
//   are not told apart.
// - PrintedSettlementSplit: the four settlement columns of the printed
//   waybill rows (结算托运费, 结算保值费, 结算中转费, 结算送货费). For goods
//   returned to the origin the return trip's fees (ReturnTripSettlementSplit);
//   for all other goods the split of SenderSettlementAmount.
// - GoodsStatusSenderReceivable: the goods-status form's 发方应收 with the items
//   that make it up. For goods returned to the origin a return-trip rule that
//   differs from the print in when the delivery fee is taken off; for other
//   goods sendyf without recyf, plus the fees on account, and "扣付" counts as
//   paid later.

// The fees of a waybill as the rules name them.
enum class FeePart { Freight, Valuation, Transfer, Delivery };

// What the sender owes split by fee, as the slips print it.
struct SettlementSplit {
    text::Currency freight, valuation, transfer, delivery;
    text::Currency total() const { return freight + valuation + transfer + delivery; }
};
// The terms the freight settlement collects from a waybill paid by one of
// PaymentMethod::SettlementMethods(), one per fee column in the order of the
// rule's table: sendyf and recyf always (onAccountFlag 0), bzf, zzfy and
// sendfy when their on-account flag is set in hwclass. Empty for any other
// method; the branch and the settled flag are not looked at.
struct SettlementTerm {
    FeePart part;
    int onAccountFlag;   // the WaybillFlags bit it needs; 0 = always counted
    text::Currency amount;
};
QList<SettlementTerm> SettlementTerms(const WaybillAmounts &w);
// The split of SenderSettlementAmount (every part 0 when nothing is owed):
// the terms above of a waybill sent from this branch and not settled.
SettlementSplit SenderSettlementSplit(const WaybillAmounts &w);
// What the sender still owes this branch for a later-paid waybill.
text::Currency SenderSettlementAmount(const WaybillAmounts &w);
text::Currency SenderSettlementAmount(const db::Query &row);
// The same rule as one SQL expression over the t_tyd columns (each prefixed
// by `alias` and a dot when an alias is given), for list columns and footer
// sums; the query binds :localnet to LocalNetName. With readAsOpen the
// settled flag is not looked at: the amount a settled waybill was settled
// for. The C++ form above and this expression are rendered from one table of
// terms, so they cannot drift apart.
enum class SettledFlag { AsStored, ReadAsOpen };
QString SenderSettlementAmountSql(const QString &alias = {}, SettledFlag flag = SettledFlag::AsStored);
// The return trip's fees of goods returned to the origin (WaybillFlags::
// ReturnToOrigin), sent from this branch and not settled, by payment method:
// "现付" freight, valuation and transfer fee; "提付"/"双方付" the same with
// twice the pickup freight; "扣付"/"挂账"/"回付" twice the freight, the
// valuation and transfer fees twice when on account; the delivery fee is
// taken off when above 0 (for the last three only when not on account).
SettlementSplit ReturnTripSettlementSplit(const WaybillAmounts &w);
// The slips' split: the return trip's for goods returned to the origin,
// otherwise SenderSettlementSplit.
SettlementSplit PrintedSettlementSplit(const WaybillAmounts &w);

// The fees a goods-status receivable is made of (the form colours their boxes).
struct ReceivableAmount {
    text::Currency amount;
    QString items;                  // "返程托运费;" ...
    QList<FeePart> parts;           // the fees that make up the amount, in item order
};
// 发方应收 of the goods-status form (see the comparison above). Items and
// parts: for goods returned to the origin the return trip's fees; for other
// goods the fees still owed while the waybill is neither settled nor closed.
// `localNet` is the branch it is seen from (LocalNetName on screen).
ReceivableAmount GoodsStatusSenderReceivable(const WaybillAmounts &w, const QString &localNet);

// ---- Cash on delivery ----
//
// Two amounts, both printed on the waybill rows:
// - CodPayOutAmount (应发金额): what is paid out to the sender of the cash on
//   delivery: dshk - sxf, less sendyf for "扣付", less each fee on account
//   that is above 0. It ignores the branches' refund items.
// - CodRefundAmount (返款金额): what the destination branch sends back to this
//   branch, after the refund items that branch keeps (RemoteBranches); 0 for
//   goods arriving here.
// Both compare the payment method after trimming blanks.
text::Currency CodPayOutAmount(const WaybillAmounts &w);
text::Currency CodRefundAmount(const WaybillAmounts &w);
text::Currency CodRefundAmount(const db::Query &row);

// ---- What this branch pays the vehicle of a loading list ----
//
// The loading side's fee (zcfff) when the list was loaded at LocalNetName,
// the unloading side's (recff) when it arrives here, otherwise nothing. The
// vehicle settlement only lists lists loaded here, so there it is always
// zcfff. The C++ form for rows already read (the print) and the SQL form
// for list columns and footer sums (the query binds :localnet); a table test
// holds them equal.
text::Currency LoadingListPayable(const QString &zcwd, const QString &dhwd, text::Currency zcfff, text::Currency recff);
QString LoadingListPayableSql(const QString &alias = {});

// A SQL condition that holds when the payment-method column, trimmed of
// blanks as TrimBlank trims, is one of `methods` (one of the PaymentMethod
// sets, whose fixed texts become the SQL's literals).
QString PaymentMethodInSql(const QString &column, const QStringList &methods);

// Whether the named remote branch has a RefundItems bit.
bool BranchRefundItem(const QString &netname, bool outgoing, int item);
// Capital money: "壹佰零伍元整"; whole yuan; "负" before a negative amount.
QString AmountToChineseCapital(text::Currency amount);
// A SQL condition that holds when bit mask of the integer expression is set
// (respectively clear), for SQLite.
QString HalfCondition(const QString &expression, int mask, bool bitSet);

} // namespace common
