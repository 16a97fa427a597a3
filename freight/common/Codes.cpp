/*
 * Maps the integer and flag codes stored in goods, loading-list, vehicle, cash, payment-slip,
 * settlement and tracking columns to their display texts. It also groups payment methods into the
 * sets that decide when freight is settled. The row overloads read the named columns from a
 * db::Query and pass them to the int versions. GoodsStatusText builds on GoodsStatusName by
 * appending one suffix for each set flag of hwclass.
 */
#include "freight/common/Codes.h"

#include "platform/db/Db.h"
#include "platform/text/Gbk.h"

using namespace text;

namespace common {

// Codes without a case, such as 0 or 3, give an empty text, as do the other switch lookups here.
QString GoodsStatusName(int value)
{
    switch (value) {
    case 2: return QStringLiteral("已收货");
    case 4: return QStringLiteral("待装车");
    case 6: return QStringLiteral("已装车");
    case 24: return QStringLiteral("已原返");
    case 31: return QStringLiteral("代收款已返款");
    case 35: return QStringLiteral("代收款已发放");
    case 36: return QStringLiteral("待结束");
    case 80: return QStringLiteral("已结束");
    default: return {};
    }
}

QString GoodsSourceName(int value)
{
    switch (value) {
    case 0: return QStringLiteral("收取");
    case 1: return QStringLiteral("转入");
    case 2: return QStringLiteral("客户下单");
    default: return {};
    }
}

// The lists overlap: DeductFromCod is both settled on save and freight-deferred, and PayOnReturn
// and OnAccount are both freight-deferred and collected by settlement.
const QStringList &PaymentMethod::SettledOnSaveMethods()
{
    static const QStringList methods = {PayNow, PayOnPickup, SplitPay, DeductFromCod};
    return methods;
}

const QStringList &PaymentMethod::FreightDeferredMethods()
{
    static const QStringList methods = {PayOnReturn, DeductFromCod, OnAccount};
    return methods;
}

const QStringList &PaymentMethod::SettlementMethods()
{
    static const QStringList methods = {PayOnReturn, OnAccount};
    return methods;
}

bool PaymentMethod::SettledOnSave(const QString &method)
{
    // The method is compared after TrimBlank, so a padded column value still matches.
    return SettledOnSaveMethods().contains(TrimBlank(method));
}

bool PaymentMethod::DefersFreight(const QString &method)
{
    return FreightDeferredMethods().contains(TrimBlank(method));
}

bool PaymentMethod::CollectedBySettlement(const QString &method)
{
    return SettlementMethods().contains(TrimBlank(method));
}

QStringList DeferredFeeRules::Captions()
{
    return {QStringLiteral("保值费回付"), QStringLiteral("中转费回付"), QStringLiteral("送货费回付"),
            QStringLiteral("保值费扣付"), QStringLiteral("中转费扣付"), QStringLiteral("送货费扣付"),
            QStringLiteral("保值费挂账"), QStringLiteral("中转费挂账"), QStringLiteral("送货费挂账")};
}

QStringList RefundItems::Captions()
{
    return {QStringLiteral("代收款手续费"), QStringLiteral("扣付运费"), QStringLiteral("扣付时，挂账的送货费"),
            QStringLiteral("扣付时，挂账的中转费"), QStringLiteral("扣付时，挂账的保值费"), QStringLiteral("提付运费")};
}

QString LoadingListStatusName(int value)
{
    switch (value) {
    case 0: return QStringLiteral("已装车");
    case 1: return QStringLiteral("已签收");
    case 2: return QStringLiteral("全部签收");
    default: return {};
    }
}

QString VehicleStatusName(int value)
{
    switch (value) {
    case 0: return QStringLiteral("空闲");
    case 1: return QStringLiteral("占用");
    case 2: return QStringLiteral("维修");
    default: return {};
    }
}

// Any value other than 1 or -1, including 0, gives "未知".
QString CashDirectionName(int value)
{
    if (value == 1)
        return QStringLiteral("收入");
    if (value == -1)
        return QStringLiteral("支出");
    return QStringLiteral("未知");
}

// Returns the sixteen cash-book items in this fixed order, built anew on each call.
QStringList CashBookItem::All()
{
    return {CollectGoods, LoadGoods, ConfirmRefund, PayOutCod, WithdrawCod, AmendWaybill, SignForArrival,
            CustomerPickup, DoorDelivery, TransferGoodsOut, RefundCod, SettleDeliveryNote, SettleFreight,
            SettleLoadingList, SettleCod, SettleTransferOut};
}

QString PaymentSlipStatusName(int value)
{
    switch (value) {
    case 1: return QStringLiteral("待交款");
    case 2: return QStringLiteral("待审核");
    case 3: return QStringLiteral("已交款");
    default: return {};
    }
}

QString SettlementKindName(int value)
{
    switch (value) {
    case 1: return QStringLiteral("托运单结算");
    case 2: return QStringLiteral("装车单结算");
    case 3: return QStringLiteral("送货单结算");
    case 4: return QStringLiteral("转入单结算");
    case 5: return QStringLiteral("转出单结算");
    default: return {};
    }
}

QString CounterpartKindName(int value)
{
    switch (value) {
    case 0: return QStringLiteral("托运单");
    case 1: return QStringLiteral("客户");
    case 2: return QStringLiteral("车辆");
    case 3: return QStringLiteral("物流公司");
    default: return {};
    }
}

// Returns the eighteen document-type texts in this order, built anew on each call, unlike the
// static PaymentMethod lists.
QStringList DocumentType::LogFilterTexts()
{
    return {Settlement, WaybillAmendment, InfoAppend, LoadingList, PickupNote, DeliveryNote, TransferOutNote,
            TransferInNote, RefundSlip, WithdrawalSlip, ReceiptNote, UnclaimedNote, LossReport,
            ReturnToOriginNote, PickupNotice, ForceClose, PaymentSlip, Waybill};
}

QString TrackingLogClassName(int value)
{
    switch (value) {
    case 2: return QStringLiteral("回执单");
    case 8: return QStringLiteral("原返单");
    case 9: return QStringLiteral("取货通知");
    case 10: return QStringLiteral("强制结束");
    default: return {};
    }
}

// A deleted row shows only "已删除". Otherwise each set flag adds a suffix in a fixed order: status 6
// with only ReceiptRequired gives "已装车，要回单", and with ReceiptReturned as well, "已装车，已回单".
QString GoodsStatusText(bool ifdel, int hwstatus, int hwclass)
{
    if (ifdel)
        return QStringLiteral("已删除");
    QString s = GoodsStatusName(hwstatus);
    // Only the low 16 bits of hwclass are tested by the flags below.
    const int c = hwclass & 0xFFFF;
    using namespace WaybillFlags;
    if (c & ReturnToOrigin)
        s += QStringLiteral("，原返");
    if (c & ValuationFeeOnAccount)
        s += QStringLiteral("，保值费挂账");
    if (c & TransferFeeOnAccount)
        s += QStringLiteral("，中转费挂账");
    if (c & DeliveryFeeOnAccount)
        s += QStringLiteral("，送货费挂账");
    // The notice suffix appears only while the status is at most Loaded, and its wording depends
    // on whether the notice has come.
    if (hwstatus <= int(GoodsStatus::Loaded) && (c & WaitForNotice))
        s += (c & NoticeReceived) ? QStringLiteral("，收到通知") : QStringLiteral("，等通知");
    if (c & MustPayOnPickup)
        s += QStringLiteral("，提必付");
    if (c & ReceiptRequired)
        s += (c & ReceiptReturned) ? QStringLiteral("，已回单") : QStringLiteral("，要回单");
    return s;
}

QString GoodsStatusText(const db::Query &row)
{
    return GoodsStatusText(row.toBool(QStringLiteral("ifdel")), row.toInt(QStringLiteral("hwstatus")),
                           row.toInt(QStringLiteral("hwclass")));
}

// Same mapping as GoodsSourceName: 0, 1 and 2 have texts, and any other getclass gives an empty
// one.
QString GoodsSourceText(int getclass)
{
    return GoodsSourceName(getclass);
}

QString GoodsSourceText(const db::Query &row)
{
    return GoodsSourceText(row.toInt(QStringLiteral("getclass")));
}

// Empty when no receipt is required; otherwise the returned flag picks between the two texts.
QString ReceiptText(int hwclass)
{
    if (!(hwclass & WaybillFlags::ReceiptRequired))
        return {};
    return (hwclass & WaybillFlags::ReceiptReturned) ? QStringLiteral("已收") : QStringLiteral("需要");
}

QString ReceiptText(const db::Query &row)
{
    return ReceiptText(row.toInt(QStringLiteral("hwclass")));
}

} // namespace common
