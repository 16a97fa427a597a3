// The fee rules of the business and the row amounts of a waybill.
#include "freight/shell/FeeRules.h"

#include "freight/shell/Codes.h"
#include "freight/shell/Globe.h"
#include "platform/db/Db.h"
#include "platform/text/Gbk.h"

#include <algorithm>

namespace {

// The common steps of both fees once the zero cases are out: whole yuan m
// split into thousands q and the rest r, then rounded by the mode.
Currency ThousandFee(Currency amount, int64_t rate, int mode, int threshold, int minimum)
{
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
        return Currency::fromYuan(-1);
    }
    return Currency::fromYuan(std::max<int64_t>(fee, minimum));
}

} // namespace

Currency CodHandlingFee(Currency amount, bool transferredIn)
{
    // Goods transferred in never bear the fee.
    if (transferredIn || amount.isZero())
        return {};
    return ThousandFee(amount, CodFeeRate, CodFeeMode, CodFeeThreshold, CodFeeMin);
}

Currency ValuationFee(Currency declaredValue, qint64 rate)
{
    if (declaredValue.isZero())
        return {};
    return ThousandFee(declaredValue, rate, ValuationFeeMode, ValuationFeeThreshold, ValuationFeeMin);
}

Currency SenderSettlementAmount(const WaybillAmounts &w)
{
    if (w.sendnet != LocalNetName || w.ifjs)
        return {};
    const QString method = TrimBlank(w.fyffs);
    if (method != PaymentMethod::PayOnReturn && method != PaymentMethod::OnAccount)
        return {};
    Currency sum = w.sendyf + w.recyf;
    if (w.hwclass & WaybillFlags::ValuationFeeOnAccount)
        sum += w.bzf;
    if (w.hwclass & WaybillFlags::TransferFeeOnAccount)
        sum += w.zzfy;
    if (w.hwclass & WaybillFlags::DeliveryFeeOnAccount)
        sum += w.sendfy;
    return sum;
}

Currency SenderSettlementAmount(const db::Query &row)
{
    return SenderSettlementAmount(WaybillAmounts::fromRow(row));
}

Currency CodRefundAmount(const WaybillAmounts &w)
{
    // Goods arriving here: nothing comes back.
    if (w.recnet == LocalNetName)
        return {};
    const Currency zero;
    auto has = [&](int item) { return BranchRefundItem(w.recnet, true, item); };
    const bool deducted = w.fyffs == PaymentMethod::DeductFromCod;
    Currency r = w.dshk;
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

bool BranchRefundItem(const QString &netname, bool outgoing, int item)
{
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
    return digits[d];
}

// One group of up to four digits with 仟, 佰 and 拾. A missing digit after
// something already written gives one "零" (never two in a row); trailing
// zeros write nothing.
void AppendGroup(int64_t g, QString &text)
{
    const QString zero = QStringLiteral("零");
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
    if (low > 0)
        AppendGroup(low, text);
}

} // namespace

QString AmountToChineseCapital(Currency amount)
{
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
    return QStringLiteral("((%1 & %2)%3)").arg(expression).arg(mask).arg(bitSet ? QStringLiteral("<>0") : QStringLiteral("=0"));
}
