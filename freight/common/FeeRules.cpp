// The fee rules of the business and the row amounts of a waybill.
#include "freight/common/FeeRules.h"

#include "freight/common/Codes.h"
#include "freight/common/Globe.h"
#include "platform/db/Db.h"
#include "platform/text/Gbk.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace text;

namespace common {

namespace {

// The common steps of both fees once the zero cases are out: whole yuan m
// split into thousands q and the rest r, then rounded by the mode.
Currency ThousandFee(Currency amount, int64_t rate, int mode, int threshold, int minimum)
{
    // truncYuan drops the fractional yuan before splitting. Example: 2500.7 at rate 3 gives
    // m=2500, q=2, r=500. PerStartedThousand charges the started thousand, so (2+1)*3=9.
    // ThresholdRounding with threshold 500 gives 2*3+3=9, but with threshold 600 it gives 6.
    const int64_t m = amount.truncYuan();
    const int64_t q = m / 1000;
    const int64_t r = m % 1000;
    int64_t fee;
    switch (mode) {
    case int(FeeRoundingMode::PerStartedThousand):
        fee = (r != 0 ? q + 1 : q) * rate;
        break;
    case int(FeeRoundingMode::ThresholdRounding):
        fee = q * rate + (r >= threshold ? rate : 0);
        break;
    default:
        // An unknown mode returns -1 yuan directly and skips the minimum.
        return Currency::fromYuan(-1);
    }
    // The minimum is applied last, so a small amount is still charged at least the minimum.
    return Currency::fromYuan(std::max<int64_t>(fee, minimum));
}

} // namespace

namespace {
// What SQLite holds a value as: NULL, an integer, a REAL, or else text or a blob.
enum class Stored { Null, Integer, Real, Other };
// Sorts a value by SQLite storage class. Bool counts as an integer and a double as REAL. Strings,
// byte arrays and every other type fall into Other.
Stored StoredClass(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return Stored::Null;
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return Stored::Integer;
    case QMetaType::Double:
        return Stored::Real;
    default:
        return Stored::Other;
    }
}
} // namespace

// Decides whether a stored column value counts as true. NULL is false, numbers are true when
// non-zero, and anything else is true.
bool StoredFlagSet(const QVariant &value)
{
    switch (StoredClass(value)) {
    case Stored::Null:
        return false;
    case Stored::Integer:
        return value.toLongLong() != 0;
    case Stored::Real:
        return value.toDouble() != 0.0;
    case Stored::Other:
        break;
    }
    return true;   // text and blobs never equal 0
}

// Reads a stored column value as a 64-bit integer. NULL gives 0. REAL is truncated toward zero,
// and NaN gives 0.
qint64 StoredInteger(const QVariant &value)
{
    switch (StoredClass(value)) {
    case Stored::Null:
        return 0;
    case Stored::Integer:
        return value.toLongLong();
    case Stored::Real: {
        // Truncated toward zero, beyond the 64-bit range held at its ends.
        const double d = value.toDouble();
        if (std::isnan(d))
            return 0;
        // -2^63 is exact as a double, and casting a double at or beyond 2^63 would be undefined,
        // so both ends are clamped before the cast.
        if (d <= -9223372036854775808.0)
            return std::numeric_limits<qint64>::min();
        if (d >= 9223372036854775808.0)
            return std::numeric_limits<qint64>::max();
        return qint64(d);
    }
    case Stored::Other:
        break;
    }
    // Text (or a blob): blanks, a sign, then the digits up to the first
    // other character; beyond the 64-bit range held at its ends.
    const QByteArray t = value.typeId() == QMetaType::QByteArray ? value.toByteArray() : value.toString().toUtf8();
    qsizetype i = 0;
    // Skips space and the characters tab through carriage return. Example: " -12ab" gives -12,
    // "abc" gives 0, and "+" alone gives 0.
    while (i < t.size() && (t.at(i) == ' ' || (t.at(i) >= '\t' && t.at(i) <= '\r')))
        ++i;
    bool negative = false;
    if (i < t.size() && (t.at(i) == '-' || t.at(i) == '+'))
        negative = t.at(i++) == '-';
    quint64 magnitude = 0;
    bool overflow = false;
    for (; i < t.size() && t.at(i) >= '0' && t.at(i) <= '9'; ++i) {
        const unsigned digit = unsigned(t.at(i) - '0');
        // Overflow is tested before multiplying, so magnitude itself never wraps; once overflow is
        // flagged, later digits are ignored.
        if (magnitude > (std::numeric_limits<quint64>::max() - digit) / 10)
            overflow = true;
        else
            magnitude = magnitude * 10 + digit;
    }
    // A negative number may reach 2^63, so "-9223372036854775808" yields the minimum instead of
    // being clamped.
    const quint64 limit = quint64(std::numeric_limits<qint64>::max()) + (negative ? 1 : 0);
    if (overflow || magnitude > limit)
        return negative ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    // The unsigned subtraction wraps to the two's-complement value, which also covers 2^63 for the
    // minimum.
    return negative ? qint64(0 - magnitude) : qint64(magnitude);
}

Currency CodHandlingFee(Currency amount, bool transferredIn)
{
    // Goods transferred in never bear the fee.
    if (transferredIn || amount.isZero())
        return {};
    // Rate, mode, threshold and minimum all come from the global COD fee settings.
    return ThousandFee(amount, CodFeeRate, CodFeeMode, CodFeeThreshold, CodFeeMin);
}

Currency ValuationFee(Currency declaredValue, qint64 rate)
{
    if (declaredValue.isZero())
        return {};
    // Only the rate is given by the caller; mode, threshold and minimum come from the valuation
    // settings.
    return ThousandFee(declaredValue, rate, ValuationFeeMode, ValuationFeeThreshold, ValuationFeeMin);
}

namespace {

// The rule of what the sender still owes, as data: the SQL expression and the
// C++ function are both rendered from it.
// Owed only for a waybill sent from this branch, not settled, paid by one of
// PaymentMethod::SettlementMethods() (compared after trimming blanks).
// Each fee column counts always (flag 0) or when its on-account flag is set,
// under the part of the split it is printed in.
struct SettlementColumn {
    // The bare column name, used when building the SQL form.
    const char *column;
    // The member read by the C++ form, so both forms follow the same row of the table.
    Currency WaybillAmounts::*field;
    // 0 means the column always counts; otherwise the column counts only when this hwclass bit is
    // set.
    int flag;
    FeePart part;
};
// The order of this table is the order of the terms in the SQL sum and in SettlementTerms' list.
const SettlementColumn kSettlementColumns[] = {
    {"sendyf", &WaybillAmounts::sendyf, 0, FeePart::Freight},
    {"recyf", &WaybillAmounts::recyf, 0, FeePart::Freight},
    {"bzf", &WaybillAmounts::bzf, WaybillFlags::ValuationFeeOnAccount, FeePart::Valuation},
    {"zzfy", &WaybillAmounts::zzfy, WaybillFlags::TransferFeeOnAccount, FeePart::Transfer},
    {"sendfy", &WaybillAmounts::sendfy, WaybillFlags::DeliveryFeeOnAccount, FeePart::Delivery},
};

// Freight, and any value not listed, maps to the freight part.
Currency &PartOf(SettlementSplit &s, FeePart part)
{
    switch (part) {
    case FeePart::Valuation: return s.valuation;
    case FeePart::Transfer: return s.transfer;
    case FeePart::Delivery: return s.delivery;
    case FeePart::Freight: break;
    }
    return s.freight;
}

bool SentHereAndOpen(const WaybillAmounts &w)
{
    // An exact, case-sensitive comparison with LocalNetName, matching the SQL form's "collate
    // binary".
    return w.sendnet == LocalNetName && !w.ifjs;
}

QString SqlText(const QString &text)
{
    // Single quotes are doubled for an SQL literal. Example: a'b becomes 'a''b'.
    QString t = text;
    t.replace(u'\'', QStringLiteral("''"));
    return u'\'' + t + u'\'';
}

// SQLite's trim of the characters up to U+0020, as TrimBlank trims.
QString SqlTrimBlank(const QString &expr)
{
    // Builds char(1,2,...,32), so SQLite's trim removes every character from 1 to 32 at both ends.
    QStringList codes;
    for (int c = 1; c <= 0x20; ++c)
        codes << QString::number(c);
    return QStringLiteral("trim(") + expr + QStringLiteral(", char(") + codes.join(u',') + QStringLiteral("))");
}

// A money column in ten-thousandths of a yuan, exact (NULL as 0).
QString SqlMoney(const QString &column)
{
    // Scaling by 10000 and rounding to an integer keeps the sum exact. Example: 12.35 becomes
    // 123500. The caller divides by 10000.0 at the end.
    return QStringLiteral("cast(round(coalesce(") + column + QStringLiteral(", 0) * 10000) as integer)");
}

QString SqlFlagSet(const QString &prefix, int flag)
{
    // A NULL hwclass counts as 0, so no flag is set.
    return QStringLiteral("(coalesce(") + prefix + QStringLiteral("hwclass, 0) & %1) <> 0").arg(flag);
}

} // namespace

QList<SettlementTerm> SettlementTerms(const WaybillAmounts &w)
{
    QList<SettlementTerm> terms;
    // Only the payment method is checked here. The sending branch and the settled state are tested
    // by SenderSettlementSplit.
    if (!PaymentMethod::CollectedBySettlement(w.fyffs))
        return terms;
    for (const SettlementColumn &t : kSettlementColumns)
        if (t.flag == 0 || (w.hwclass & t.flag))
            terms.push_back({t.part, t.flag, w.*(t.field)});
    return terms;
}

SettlementSplit SenderSettlementSplit(const WaybillAmounts &w)
{
    SettlementSplit s;
    if (!SentHereAndOpen(w))
        return s;
    for (const SettlementTerm &t : SettlementTerms(w))
        PartOf(s, t.part) += t.amount;
    return s;
}

bool SameAmounts(const WaybillAmounts &a, const WaybillAmounts &b)
{
    // Two rows count as equal when every column the fee rules read matches. Only fyffs is compared
    // after trimming; every other field must match exactly.
    return a.sendnet == b.sendnet && a.recnet == b.recnet && TrimBlank(a.fyffs) == TrimBlank(b.fyffs)
           && a.ifjs == b.ifjs && a.hwclass == b.hwclass && a.sendyf == b.sendyf && a.recyf == b.recyf
           && a.dshk == b.dshk && a.bzf == b.bzf && a.zzfy == b.zzfy && a.sendfy == b.sendfy && a.sxf == b.sxf;
}

bool SameAmounts(const LoadingListAmounts &a, const LoadingListAmounts &b)
{
    return a.zcwd == b.zcwd && a.dhwd == b.dhwd && a.ifjs == b.ifjs
           && a.totelnum == b.totelnum && a.totelhs == b.totelhs && a.zcfff == b.zcfff && a.recff == b.recff;
}

Currency SenderSettlementAmount(const WaybillAmounts &w)
{
    return SenderSettlementSplit(w).total();
}

Currency SenderSettlementAmount(const db::Query &row)
{
    return SenderSettlementAmount(WaybillAmounts::fromRow(row));
}

QString SenderSettlementAmountSql(const QString &alias, SettledFlag flag)
{
    // An empty alias leaves the columns unqualified.
    const QString p = alias.isEmpty() ? QString() : alias + u'.';
    QStringList terms;
    for (const SettlementColumn &t : kSettlementColumns) {
        const QString money = SqlMoney(p + QString::fromLatin1(t.column));
        terms << (t.flag == 0 ? money
                              : QStringLiteral("case when ") + SqlFlagSet(p, t.flag) + QStringLiteral(" then ") + money
                                    + QStringLiteral(" else 0 end"));
    }
    // The caller must bind :localnet. The binary collation matches the exact comparison in
    // SentHereAndOpen.
    QString condition = p + QStringLiteral("sendnet = :localnet collate binary");
    // Only AsStored adds the unsettled test; any other flag counts the waybill whatever its ifjs.
    if (flag == SettledFlag::AsStored)
        condition += QStringLiteral(" and coalesce(") + p + QStringLiteral("ifjs, 0) = 0");
    condition += QStringLiteral(" and ") + PaymentMethodInSql(p + QStringLiteral("fyffs"), PaymentMethod::SettlementMethods());
    // The result is in yuan as a REAL; a row that fails the condition contributes 0.
    return QStringLiteral("(case when ") + condition + QStringLiteral(" then (") + terms.join(QStringLiteral(" + "))
           + QStringLiteral(") / 10000.0 else 0 end)");
}

SettlementSplit ReturnTripSettlementSplit(const WaybillAmounts &w)
{
    SettlementSplit s;
    // Only a return-to-origin waybill that was sent from here and is still open gets a split;
    // every other waybill gets all zeros.
    if (!(w.hwclass & WaybillFlags::ReturnToOrigin) || !SentHereAndOpen(w))
        return s;
    const QString m = TrimBlank(w.fyffs);
    const Currency zero;
    if (m == PaymentMethod::PayNow) {
        s.freight = w.sendyf;
        s.valuation = w.bzf;
        s.transfer = w.zzfy;
        if (w.sendfy > zero)
            s.delivery = -w.sendfy;
    } else if (m == PaymentMethod::PayOnPickup || m == PaymentMethod::SplitPay) {
        // Example: 提付 with sendyf 10, recyf 20, bzf 2, zzfy 3 and sendfy 5 gives freight 10+40=50,
        // valuation 2, transfer 3 and delivery -5.
        s.freight = w.sendyf + w.recyf * 2;
        s.valuation = w.bzf;
        s.transfer = w.zzfy;
        if (w.sendfy > zero)
            s.delivery = -w.sendfy;
    } else if (PaymentMethod::DefersFreight(m)) {
        // For deferred methods both freights are doubled, and a fee is doubled only when its
        // on-account bit is set. A method in none of the branches leaves every part at zero.
        s.freight = w.sendyf * 2 + w.recyf * 2;
        s.valuation = (w.hwclass & WaybillFlags::ValuationFeeOnAccount) ? w.bzf * 2 : w.bzf;
        s.transfer = (w.hwclass & WaybillFlags::TransferFeeOnAccount) ? w.zzfy * 2 : w.zzfy;
        if (!(w.hwclass & WaybillFlags::DeliveryFeeOnAccount) && w.sendfy > zero)
            s.delivery = -w.sendfy;
    }
    return s;
}

SettlementSplit PrintedSettlementSplit(const WaybillAmounts &w)
{
    // Selected by the ReturnToOrigin bit alone, so the two splits never mix.
    if (w.hwclass & WaybillFlags::ReturnToOrigin)
        return ReturnTripSettlementSplit(w);
    return SenderSettlementSplit(w);
}

ReceivableAmount GoodsStatusSenderReceivable(const WaybillAmounts &w, const QString &localNet)
{
    ReceivableAmount r;
    // The local branch is passed in here, not read from LocalNetName.
    const bool local = w.sendnet == localNet;
    const bool valuationOnAccount = w.hwclass & WaybillFlags::ValuationFeeOnAccount;
    const bool transferOnAccount = w.hwclass & WaybillFlags::TransferFeeOnAccount;
    const bool deliveryOnAccount = w.hwclass & WaybillFlags::DeliveryFeeOnAccount;
    const QString method = TrimBlank(w.fyffs);
    const bool onAccountMethod = PaymentMethod::DefersFreight(method);
    const Currency zero;
    // Adds one item text and its part. In the 现付 return branch below, the delivery deduction adds
    // only a part and no text, so parts can be longer than the item list.
    auto item = [&r](const QString &text, FeePart part) {
        r.items += text;
        r.parts << part;
    };

    if (w.hwclass & WaybillFlags::ReturnToOrigin) {
        // Goods going back: the return trip's fees fall on the sender.
        if (w.ifjs || !local)
            return r;
        if (method == PaymentMethod::PayNow) {
            r.amount = w.sendyf + w.bzf + w.zzfy;
            if (w.sendyf > zero)
                item(QStringLiteral("返程托运费;"), FeePart::Freight);
            if (w.bzf > zero)
                item(QStringLiteral("返程保值费;"), FeePart::Valuation);
            if (w.zzfy > zero)
                item(QStringLiteral("返程中转费;"), FeePart::Transfer);
            if (w.sendfy > zero) {
                r.amount -= w.sendfy;
                r.parts << FeePart::Delivery;
            }
        } else if (method == PaymentMethod::PayOnPickup || method == PaymentMethod::SplitPay) {
            // The pickup freight recyf counts twice and sendyf once. The delivery fee is
            // subtracted only when it is not on account.
            r.amount = w.sendyf + w.bzf + w.recyf * 2 + w.zzfy;
            if (w.sendyf + w.recyf > zero)
                item(QStringLiteral("返程托运费;"), FeePart::Freight);
            if (w.bzf > zero)
                item(QStringLiteral("返程保值费;"), FeePart::Valuation);
            if (w.zzfy > zero)
                item(QStringLiteral("返程中转费;"), FeePart::Transfer);
            if (!deliveryOnAccount && w.sendfy > zero) {
                r.amount -= w.sendfy;
                item(QStringLiteral("扣送货费;"), FeePart::Delivery);
            }
        } else if (onAccountMethod) {
            // In the deferred branch, the delivery fee is subtracted only when the ifsend field is
            // also set.
            r.amount = (w.sendyf + w.recyf) * 2 + (valuationOnAccount ? w.bzf * 2 : w.bzf)
                       + (transferOnAccount ? w.zzfy * 2 : w.zzfy);
            if (w.bzf > zero)
                item(QStringLiteral("返程保值费;"), FeePart::Valuation);
            if (w.zzfy > zero)
                item(QStringLiteral("返程中转费;"), FeePart::Transfer);
            if (w.sendyf + w.recyf > zero)
                item(QStringLiteral("返程托运费;"), FeePart::Freight);
            if (!deliveryOnAccount && w.sendfy > zero && w.ifsend) {
                r.amount -= w.sendfy;
                item(QStringLiteral("扣送货费;"), FeePart::Delivery);
            }
        }
        return r;
    }

    if (!local)
        return r;
    // Example: a deferred method with sendyf 100, bzf 5 (valuation on account) and zzfy 8
    // (transfer not on account) gives amount 105.
    if (!w.ifjs && onAccountMethod) {
        r.amount = w.sendyf;
        if (valuationOnAccount)
            r.amount += w.bzf;
        if (transferOnAccount)
            r.amount += w.zzfy;
        if (deliveryOnAccount)
            r.amount += w.sendfy;
    }
    // The items name what is still owed: nothing once the freight is settled
    // or the waybill is closed.
    if (w.ifjs || w.hwstatus == int(GoodsStatus::Closed))
        return r;
    if (w.bzf > zero && valuationOnAccount)
        item(QStringLiteral("保值费;"), FeePart::Valuation);
    if (w.zzfy > zero && transferOnAccount)
        item(QStringLiteral("中转费;"), FeePart::Transfer);
    // The item texts do not depend on the payment method; each fee is listed when it is positive
    // and, where it has one, its on-account bit is set.
    if (w.sendyf + w.recyf > zero)
        item(QStringLiteral("托运费;"), FeePart::Freight);
    if (w.sendfy > zero && deliveryOnAccount)
        item(QStringLiteral("送货费;"), FeePart::Delivery);
    return r;
}

Currency CodPayOutAmount(const WaybillAmounts &w)
{
    const Currency zero;
    // Example: dshk 1000, sxf 10, method 扣付, sendyf 50, and bzf 5 with its on-account bit gives
    // 1000-10-50-5=935. The result can go below zero.
    Currency v = w.dshk - w.sxf;
    if (TrimBlank(w.fyffs) == PaymentMethod::DeductFromCod)
        v -= w.sendyf;
    // These on-account deductions apply whatever the payment method; only the freight deduction
    // needs 扣付.
    if ((w.hwclass & WaybillFlags::ValuationFeeOnAccount) && w.bzf > zero)
        v -= w.bzf;
    if ((w.hwclass & WaybillFlags::TransferFeeOnAccount) && w.zzfy > zero)
        v -= w.zzfy;
    if ((w.hwclass & WaybillFlags::DeliveryFeeOnAccount) && w.sendfy > zero)
        v -= w.sendfy;
    return v;
}

Currency CodRefundAmount(const WaybillAmounts &w)
{
    // Goods arriving here: nothing comes back.
    if (w.recnet == LocalNetName)
        return {};
    const Currency zero;
    // Reads the receiving branch's sfpra1 bits. A set bit keeps that amount in the refund, except
    // PickupFreight, which adds recyf. An unknown branch has no bits.
    auto has = [&](int item) { return BranchRefundItem(w.recnet, true, item); };
    // The payment method is compared after trimming blanks, as everywhere.
    const bool deducted = TrimBlank(w.fyffs) == PaymentMethod::DeductFromCod;
    Currency r = w.dshk;
    // Example: dshk 1000 with sxf 10 and the CodFee bit clear gives 990. With 扣付, sendyf 50 and
    // the DeductedFreight bit clear, it gives 940.
    if (w.sxf > zero && !has(RefundItems::CodFee))
        r -= w.sxf;
    if (w.recyf > zero && has(RefundItems::PickupFreight))
        r += w.recyf;
    if (w.sendyf > zero && !has(RefundItems::DeductedFreight) && deducted)
        r -= w.sendyf;
    if (w.zzfy > zero && !has(RefundItems::DeductedTransferFee) && deducted
        && (w.hwclass & WaybillFlags::TransferFeeOnAccount))
        r -= w.zzfy;
    if (w.bzf > zero && !has(RefundItems::DeductedValuationFee) && deducted
        && (w.hwclass & WaybillFlags::ValuationFeeOnAccount))
        r -= w.bzf;
    if (w.sendfy > zero && !has(RefundItems::DeductedDeliveryFee) && deducted
        && (w.hwclass & WaybillFlags::DeliveryFeeOnAccount))
        r -= w.sendfy;
    return r;
}

Currency CodRefundAmount(const db::Query &row)
{
    return CodRefundAmount(WaybillAmounts::fromRow(row));
}

Currency LoadingListPayable(const QString &zcwd, const QString &dhwd, Currency zcfff, Currency recff)
{
    // The sending side is tested first, so when both zcwd and dhwd are local the sender's amount
    // zcfff is taken. The SQL form keeps the same order.
    if (zcwd == LocalNetName)
        return zcfff;
    if (dhwd == LocalNetName)
        return recff;
    return {};
}

QString LoadingListPayableSql(const QString &alias)
{
    const QString p = alias.isEmpty() ? QString() : alias + u'.';
    // The caller binds :localnet. Each amount is scaled like SqlMoney and returned in yuan.
    return QStringLiteral("(case when ") + p + QStringLiteral("zcwd = :localnet collate binary then ") + SqlMoney(p + QStringLiteral("zcfff"))
           + QStringLiteral(" when ") + p + QStringLiteral("dhwd = :localnet collate binary then ") + SqlMoney(p + QStringLiteral("recff"))
           + QStringLiteral(" else 0 end) / 10000.0");
}

QString PaymentMethodInSql(const QString &column, const QStringList &methods)
{
    QStringList texts;
    for (const QString &m : methods)
        texts << SqlText(m);
    // Gives trim(column, char(1..32)) collate binary in ('…',…), which matches the trimmed
    // comparisons made in C++.
    return SqlTrimBlank(column) + QStringLiteral(" collate binary in (") + texts.join(u',') + u')';
}

bool BranchRefundItem(const QString &netname, bool outgoing, int item)
{
    // The first branch with a matching name decides. outgoing reads sfpra1, otherwise fcpra1.
    for (const Tnetfk &b : RemoteBranches) {
        if (b.netname == netname)
            return ((outgoing ? b.sfpra1 : b.fcpra1) & item) != 0;
    }
    return false;
}

namespace {

const QString &CapitalDigit(int64_t d)
{
    static const QString digits[10] = {
        QStringLiteral("零"), QStringLiteral("壹"), QStringLiteral("贰"), QStringLiteral("叁"),
        QStringLiteral("肆"), QStringLiteral("伍"), QStringLiteral("陆"), QStringLiteral("柒"),
        QStringLiteral("捌"), QStringLiteral("玖"),
    };
    // d must be in 0..9; callers pass only single digits.
    return digits[d];
}

// One group of up to four digits with 仟, 佰 and 拾. A missing digit after
// something already written gives one "零" (never two in a row); trailing
// zeros write nothing.
void AppendGroup(int64_t g, QString &text)
{
    const QString zero = QStringLiteral("零");
    // Writes "零" only after existing text that does not already end with it, so a leading gap
    // writes nothing and gaps never double. Example: 1005 reads 壹仟零伍, 1050 reads 壹仟零伍拾.
    auto gap = [&] {
        if (!text.isEmpty() && !text.endsWith(zero))
            text += zero;
    };
    const int64_t t = g / 1000;
    if (t > 0)
        text += CapitalDigit(t) + QStringLiteral("仟");
    else
        gap();
    const int64_t d = g % 1000;
    // Trailing zeros end the group. Example: 3000 reads 叁仟.
    if (d == 0)
        return;
    const int64_t h = d / 100;
    if (h > 0)
        text += CapitalDigit(h) + QStringLiteral("佰");
    else
        gap();
    if (d % 100 == 0)
        return;
    const int64_t n = (d % 100) / 10;
    if (n > 0)
        text += CapitalDigit(n) + QStringLiteral("拾");
    else
        gap();
    const int64_t u = d % 10;
    if (u > 0)
        text += CapitalDigit(u);
}

// Whole yuan above zero: groups of four digits closed by "万" and "亿", so
// that 120000 reads 壹拾贰万 and 100000001 reads 壹亿零壹.
void AppendYuan(int64_t b, QString &text)
{
    constexpr int64_t yi = 100000000;
    // The part above 亿 is read recursively, so each group of four digits gets its own 万 and 亿
    // closers.
    if (b >= yi) {
        AppendYuan(b / yi, text);
        text += QStringLiteral("亿");
        b %= yi;
    }
    const int64_t wan = b / 10000;
    const int64_t low = b % 10000;
    if (wan > 0) {
        AppendGroup(wan, text);
        text += QStringLiteral("万");
    }
    // A low group below 1000 begins with "零" after 万. Example: 10005 reads 壹万零伍.
    if (low > 0)
        AppendGroup(low, text);
}

} // namespace

QString AmountToChineseCapital(Currency amount)
{
    // Jiao and fen are dropped. Example: 12.99 reads 壹拾贰元整, and any amount whose whole part is
    // zero reads 零元整.
    int64_t b = amount.truncYuan();
    if (b == 0)
        return QStringLiteral("零元整");
    QString text;
    if (b < 0) {
        text = QStringLiteral("负");
        b = -b;
    }
    QString digits;
    AppendYuan(b, digits);
    return text + digits + QStringLiteral("元整");
}

QString HalfCondition(const QString &expression, int mask, bool bitSet)
{
    // Example: ("hwclass", 4, true) gives "((hwclass & 4)<>0)". The expression is inserted as
    // given, with no NULL handling.
    return QStringLiteral("((%1 & %2)%3)").arg(expression).arg(mask).arg(bitSet ? QStringLiteral("<>0") : QStringLiteral("=0"));
}

} // namespace common
