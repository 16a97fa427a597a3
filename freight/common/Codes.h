#pragma once
// The coded values of the stored data: numbers, bit sets and fixed texts,
// with their display texts.
#include <QString>
#include <QStringList>

namespace db { class Query; }

namespace common {

enum class GoodsStatus : int {
    Received = 2,
    AwaitingLoading = 4,
    Loaded = 6,
    ReturnedToOrigin = 24,
    CodRefunded = 31,
    CodPaidOut = 35,
    AwaitingClose = 36,
    Closed = 80,
};
QString GoodsStatusName(int value);   // the text of a status value; empty when unknown

namespace WaybillFlags {
constexpr int ReturnToOrigin = 0x4;
constexpr int ValuationFeeOnAccount = 0x10;
constexpr int TransferFeeOnAccount = 0x20;
constexpr int DeliveryFeeOnAccount = 0x40;
constexpr int WaitForNotice = 0x100;
constexpr int NoticeReceived = 0x200;
constexpr int MustPayOnPickup = 0x400;
constexpr int ReceiptReturned = 0x1000;
constexpr int ReceiptRequired = 0x2000;
constexpr int ForceClosed = 0x8000;
// Bits 0x2 and 0x8, which no part of the system sets: with both set the
// goods-status form shows nothing owed on the receiving side.
constexpr int ReceiverSideCleared = 0x2 | 0x8;
} // namespace WaybillFlags

enum class GoodsSource : int { Collected = 0, TransferredIn = 1, CustomerOrder = 2 };
QString GoodsSourceName(int value);

namespace PaymentMethod {
inline const QString PayNow = QStringLiteral("现付");
inline const QString PayOnPickup = QStringLiteral("提付");
inline const QString SplitPay = QStringLiteral("双方付");
inline const QString DeductFromCod = QStringLiteral("扣付");
inline const QString PayOnReturn = QStringLiteral("回付");
inline const QString OnAccount = QStringLiteral("挂账");
// The sets of methods the rules go by. Every test of a stored or typed
// method compares it after trimming blanks (TrimBlank).
// - Settled at once when saved: 现付, 提付, 双方付, 扣付.
// - Freight deferred, not taken when the goods are received: 回付, 扣付, 挂账
//   (the deferred-fee rules, the goods-status receivable, the loading-list
//   summary's later-paid waybills).
// - Collected by the freight settlement: 回付, 挂账 (what the sender still
//   owes, the settlement's cash-book income).
const QStringList &SettledOnSaveMethods();
const QStringList &FreightDeferredMethods();
const QStringList &SettlementMethods();
bool SettledOnSave(const QString &method);
bool DefersFreight(const QString &method);
bool CollectedBySettlement(const QString &method);
} // namespace PaymentMethod

namespace AllowedPaymentMethods {
constexpr int PayNow = 0x1;
constexpr int PayOnPickup = 0x2;
constexpr int SplitPay = 0x4;
constexpr int DeductFromCod = 0x8;
constexpr int PayOnReturn = 0x10;
constexpr int OnAccount = 0x40;
} // namespace AllowedPaymentMethods

namespace DeferredFeeRules {
constexpr int ValuationOnReturn = 0x1;     // 保值费回付
constexpr int TransferOnReturn = 0x2;      // 中转费回付
constexpr int DeliveryOnReturn = 0x4;      // 送货费回付
constexpr int ValuationOnDeduct = 0x8;     // 保值费扣付
constexpr int TransferOnDeduct = 0x10;     // 中转费扣付
constexpr int DeliveryOnDeduct = 0x20;     // 送货费扣付
constexpr int ValuationOnAccount = 0x40;   // 保值费挂账
constexpr int TransferOnAccount = 0x80;    // 中转费挂账
constexpr int DeliveryOnAccount = 0x100;   // 送货费挂账
// The nine bits in bit order: the order of their switches and captions.
inline constexpr int InOrder[9] = {ValuationOnReturn,  TransferOnReturn,  DeliveryOnReturn,
                                   ValuationOnDeduct,  TransferOnDeduct,  DeliveryOnDeduct,
                                   ValuationOnAccount, TransferOnAccount, DeliveryOnAccount};
// Every bit of the rules together.
constexpr int All = [] {
    int all = 0;
    for (const int bit : InOrder)
        all |= bit;
    return all;
}();
static_assert(All == 0x1FF, "the rules are bits 0 to 8 of bitpra1");
// The captions of the nine switches, in bit order.
QStringList Captions();
} // namespace DeferredFeeRules

enum class WaybillLayout : int { PrePrinted = 0, Plain = 1, Label = 2, Barcode = 7 };

namespace AutoPrintOptions {
constexpr int WaybillOnSave = 0x1;
constexpr int LoadingListOnLoad = 0x2;
constexpr int WithdrawalSlip = 0x80;
constexpr int WaybillSettlement = 0x100;
constexpr int LoadingListSettlement = 0x400;
} // namespace AutoPrintOptions

enum class FeeRoundingMode : int { PerStartedThousand = 0, ThresholdRounding = 1 };

namespace MemberFlags {
constexpr int SendSms = 0x1;
constexpr int AlwaysRequireReceipt = 0x2;
constexpr int Spare1 = 0x4;
constexpr int Spare2 = 0x8;
} // namespace MemberFlags

namespace RefundItems {
constexpr int CodFee = 0x1;
constexpr int DeductedFreight = 0x2;
constexpr int DeductedDeliveryFee = 0x4;
constexpr int DeductedTransferFee = 0x8;
constexpr int DeductedValuationFee = 0x10;
constexpr int PickupFreight = 0x20;
// The captions of the six items, in bit order.
QStringList Captions();
} // namespace RefundItems

enum class LoadingListStatus : int { Loaded = 0, SignedFor = 1, AllSignedFor = 2 };
QString LoadingListStatusName(int value);

enum class VehicleStatus : int { Idle = 0, InUse = 1, UnderRepair = 2 };
QString VehicleStatusName(int value);

enum class CashDirection : int { Income = 1, Expense = -1 };
QString CashDirectionName(int value);   // "收入", "支出", else "未知"

namespace CashBookItem {
inline const QString CollectGoods = QStringLiteral("收取货物");
inline const QString LoadGoods = QStringLiteral("货物装车");
inline const QString ConfirmRefund = QStringLiteral("确认返款");
inline const QString PayOutCod = QStringLiteral("发代收款");
inline const QString WithdrawCod = QStringLiteral("提代收款");
inline const QString AmendWaybill = QStringLiteral("托运单修改");
inline const QString SignForArrival = QStringLiteral("到货签收");
inline const QString CustomerPickup = QStringLiteral("客户提货");
inline const QString DoorDelivery = QStringLiteral("送货上门");
inline const QString TransferGoodsOut = QStringLiteral("货物转出");
inline const QString RefundCod = QStringLiteral("返代收款");
inline const QString SettleDeliveryNote = QStringLiteral("送货单结算");
inline const QString SettleFreight = QStringLiteral("运费结算");
inline const QString SettleLoadingList = QStringLiteral("装车单结算");
inline const QString SettleCod = QStringLiteral("代收款结算");
inline const QString SettleTransferOut = QStringLiteral("转出单结算");
// All sixteen, in the order of the report columns.
QStringList All();
} // namespace CashBookItem

enum class PaymentSlipStatus : int { AwaitingHandIn = 1, AwaitingReview = 2, HandedIn = 3 };
QString PaymentSlipStatusName(int value);

enum class SettlementKind : int {
    WaybillSettlement = 1,
    LoadingListSettlement = 2,
    DeliveryNoteSettlement = 3,
    TransferInSettlement = 4,
    TransferOutSettlement = 5,
};
QString SettlementKindName(int value);

enum class CounterpartKind : int { Waybill = 0, Customer = 1, Vehicle = 2, LogisticsCompany = 3 };
QString CounterpartKindName(int value);

namespace DocumentType {
inline const QString Settlement = QStringLiteral("结算单");
inline const QString WaybillAmendment = QStringLiteral("托运单修改单");
inline const QString InfoAppend = QStringLiteral("信息追加");
inline const QString LoadingList = QStringLiteral("装车单");
inline const QString PickupNote = QStringLiteral("提货单");
inline const QString DeliveryNote = QStringLiteral("送货单");
inline const QString TransferOutNote = QStringLiteral("转出单");
inline const QString TransferInNote = QStringLiteral("转入单");
inline const QString RefundSlip = QStringLiteral("返款单");
inline const QString WithdrawalSlip = QStringLiteral("提款单");
inline const QString ReceiptNote = QStringLiteral("回执单");
inline const QString UnclaimedNote = QStringLiteral("无主单");
inline const QString LossReport = QStringLiteral("挂失单");
inline const QString ReturnToOriginNote = QStringLiteral("原返单");
inline const QString PickupNotice = QStringLiteral("取货通知");
inline const QString ForceClose = QStringLiteral("强制结束");
inline const QString PaymentSlip = QStringLiteral("交款单");
inline const QString Waybill = QStringLiteral("托运单");
inline const QString RefundCod = QStringLiteral("返代收款");
inline const QString RefundConfirmation = QStringLiteral("确认返款单");
// The texts of the log screen's type list after "全部": up to "托运单".
QStringList LogFilterTexts();
} // namespace DocumentType

enum class TrackingLogClass : int { ReceiptNote = 2, ReturnToOriginNote = 8, PickupNotice = 9, ForceClose = 10 };
QString TrackingLogClassName(int value);

// Texts written into the operation log and the goods-status history.
namespace LogText {
inline const QString NewWaybill = QStringLiteral("录入托运单");          // log and history
inline const QString EditWaybillLog = QStringLiteral("修改托运单");
inline const QString EditWaybillHistory = QStringLiteral("托运单修改");
inline const QString Loading = QStringLiteral("货物装车");
inline const QString LoadedHistory = QStringLiteral("已装车");
inline const QString FreightSettlement = QStringLiteral("运费结算");
inline const QString VehicleSettlement = QStringLiteral("装车单结算");
inline const QString HandIn = QStringLiteral("操作员交款");
inline const QString SlipConfirmation = QStringLiteral("交款单确认");
} // namespace LogText

// The display texts of a waybill row. Plain-value forms for code that holds
// the columns; dataset forms for a query positioned on a t_tyd row.
QString GoodsStatusText(bool ifdel, int hwstatus, int hwclass);
QString GoodsStatusText(const db::Query &row);
QString GoodsSourceText(int getclass);
QString GoodsSourceText(const db::Query &row);
QString ReceiptText(int hwclass);
QString ReceiptText(const db::Query &row);

} // namespace common
