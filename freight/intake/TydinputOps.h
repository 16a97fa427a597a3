#pragma once
// Plain logic of waybill intake: the proposed numbers, the fee calculation
// by payment method, the checks and the one-transaction save, the stock
// list query, loading a waybill for editing and deleting one. The entry form
// (Tydinput) reads its controls into these records, calls these functions and
// writes the results back.
#include "freight/common/FeeRules.h"
#include "freight/common/Globe.h"
#include "platform/db/Db.h"
#include "platform/db/GridQuery.h"
#include "platform/text/Currency.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

namespace intake {

// ---------------------------------------------------------------- numbers

// Waybill number: local branch number + operator number + "yyMMdd" of the
// entry date + a serial of at least four digits. The serial follows the
// greatest numeric last-four-characters of the branch's waybills since the
// first of the entry date's month; a number some waybill already holds is
// never proposed (the serial moves on until the number is free).
QString MakeWaybillNumber(db::Connection &c, const QDateTime &entry);
// True when some waybill other than exceptId (0: any) holds this number.
bool WaybillNumberTaken(db::Connection &c, const QString &tydh, qint64 exceptId = 0);

// Goods number: the destination's short name + "dd-" + pieces + "-" + a
// serial of at least three digits, one more than the greatest numeric last
// three bytes of the goods numbers of that destination and day.
QString MakeGoodsNumber(db::Connection &c, const QString &destination, const QDateTime &entry, qint64 pieces);
// The short name of a destination: the local one, a remote branch, or empty.
QString DestinationShortName(const QString &destination);

// ---------------------------------------------------------------- payment methods

bool IsPaymentMethod(const QString &method);
bool PaymentMethodAllowed(const QString &method);
// The drop-down list by the allowed methods and the collect-on-delivery
// amount: "回付" only while it is 0, "扣付" only while it is above 0.
QStringList PaymentMethodList(text::Currency cod);
// Whether a method is settled when saved, or defers the freight, is
// PaymentMethod::SettledOnSave and PaymentMethod::DefersFreight (Codes).

// The three deferred-fee switches of one method (all off for a method that
// does not defer).
struct DeferredRules {
    bool valuation = false;
    bool delivery = false;
    bool transfer = false;
    bool any() const { return valuation || delivery || transfer; }
};
DeferredRules DeferredRulesFor(const QString &method);

// ---------------------------------------------------------------- fees

// The money fields of the entry panel and what the calculation reads.
struct FeeFields {
    text::Currency F;            // 总运费
    text::Currency S;            // 现付运费
    text::Currency R;            // 提付运费
    text::Currency V;            // 保值费用
    text::Currency D;            // 送货费
    text::Currency T;            // 中转费
    text::Currency C;            // 代收货款
    text::Currency declaredValue;   // 声明价值
    text::Currency rate;         // 保值比率 (per mille; truncated for the fee)
    bool waitForNotice = false;   // 等通知
    bool transferredIn = false;   // 转入货
    QString method;        // trimmed text of 付运费方式
};

// How the two freight boxes stand after a calculation.
struct BoxState {
    bool enabled = true;
    bool readOnly = true;
    bool enabledChanged = false;  // false: leave the box's enabled state as it is
};

struct FeeOutcome {
    FeeFields fields;       // V, S, R and C as recalculated
    text::Currency P;             // 发方付费, whole yuan
    text::Currency H;             // 暂时挂账, whole yuan
    QString pCaption;       // "（大写）：" + capital money of P
    QString hCaption;
    BoxState sBox, rBox;
    QStringList messages;   // error boxes, in order
};

// The fee calculation, with the deferred-fee switches of the settings.
FeeOutcome CalculateFees(const FeeFields &in);
FeeOutcome CalculateFees(const FeeFields &in, const DeferredRules &rules);

// ---------------------------------------------------------------- the waybill on the form

struct WaybillEntry {
    QString tydh, huono, sendnet, recnet, zzwd, vipno, vipname, vipmobile, recname, recmobile;
    QString fyffs, hwname, hwbz, hwcontent;
    text::Currency zzfy, sendyf, recyf, totalFreight, dshk, smbz, bzf, sendfy, sendfytotel;
    qint64 bzfl = 0;
    bool ifsend = false;
    qint64 hwnum = 0;
    bool mustPayOnPickup = false;   // 提必付
    bool waitForNotice = false;     // 等通知
    bool receiptRequired = false;   // 索要回单
    bool transferredIn = false;     // 转入货
    QDateTime getdatetime;
};

// The fees of a waybill as it was loaded for editing (0 for a new one).
struct PreviousFees {
    text::Currency bzf, sendfy, sendyf, zzfy;
    bool allZero() const { return bzf.isZero() && sendfy.isZero() && sendyf.isZero() && zzfy.isZero(); }
};

// The entry as the logic uses it: every text trimmed once (TrimBlank:
// control characters and spaces off both ends), the two numbers cut to their 50 stored characters. The form
// reads its boxes into a WaybillEntry and passes it through this; the checks
// and the save start from it too, so no step trims a field again.
WaybillEntry TrimmedEntry(WaybillEntry w);

// The fee calculation's fields taken from the entry (the delivery fee counts
// only with 送货上门), and its outcome written back into the entry.
FeeFields FeeFieldsOf(const WaybillEntry &w);
void ApplyFees(WaybillEntry &w, const FeeOutcome &o);

// The hwclass flags a saved waybill gets (from a trimmed entry).
int WaybillClass(const WaybillEntry &w);

// The fields the checks send the focus to.
enum class Field {
    None, Destination, Sender, SenderPhone, Pieces, Method, Cod, MemberNo, WaybillNo, Transit,
    DeclaredValue, ValuationFee, DeliveryFee, TransferFee, Freight, SenderFreight, PickupFreight, Rate,
};

struct Check {
    QString message;       // empty: passed
    Field focus = Field::None;
    bool ok() const { return message.isEmpty(); }
};

// ---------------------------------------------------------------- bounds

// The most pieces of one waybill.
inline constexpr qint64 PiecesCeiling = 999999;

// One number field of the entry with its declared range; none of them has a
// meaning for a negative value.
struct FieldBound {
    Field field;
    QString caption;       // the field's label, for the message
    text::Currency min, max;
    int decimals = 2;      // 0: a whole number
    bool computed = false; // replaced by the fee calculation (保值费用)
};
const std::vector<FieldBound> &EntryBounds();
// The first number field of the entry outside its range, in the order of the
// form, with a message naming it; passed when every field is within its
// range. Before the fee calculation the fields it replaces are left out
// (withComputed false): the calculation needs only its inputs bounded.
Check CheckBounds(const WaybillEntry &w, bool withComputed = true);

// The checks before saving, in their order, after the bounds: the entry
// form's own checks, then the transit destination, which goes into the GBK
// settings file and so must be a text GBK can hold.
Check ValidateWaybill(db::Connection &c, const WaybillEntry &w);

// The cash-book row of the intake money.
struct PaymentDetail {
    text::Currency amount;
    QString memo;
};
// Worked out inside the save's transaction: in edit mode the open intake
// rows are deleted first and the handed-in ones read.
PaymentDetail SenderPaymentDetail(db::Connection &c, qint64 id, bool editing, const WaybillEntry &w,
                                  PreviousFees previous);
// The pure part: the memo and the amount from the values and the sum of the
// handed-in rows (handedIn false: nothing handed in).
PaymentDetail SenderPaymentDetail(const WaybillEntry &w, PreviousFees previous, bool handedIn, text::Currency handedInSum);

// ---------------------------------------------------------------- saving

struct SaveResult {
    enum Kind {
        Saved,            // committed
        Invalid,          // a check failed; nothing written
        NumberTaken,      // a typed number another waybill holds
        NotInStock,       // the edited waybill was loaded or deleted meanwhile
        Failed,           // a database error; rolled back
    };
    Kind kind = Failed;
    qint64 id = 0;
    QString tydh;         // the number saved (a proposal may have been formed again)
    Check check;          // for Invalid, NumberTaken, NotInStock
};

// The waybill saved in one transaction: the t_tyd row (new when editId is 0,
// else that row, which must still be an undeleted stock waybill and keeps a
// number: an emptied 托运单号 is Invalid) with its
// status and settled flag, the phone book, the cash-book row, the history row
// and the log row. proposedNumber is the number the form proposed last: a
// waybill number equal to it that another waybill now holds is formed again;
// a different (typed) number another waybill holds is refused. The caller
// has run the fee calculation and the checks.
SaveResult SaveWaybill(db::Connection &c, const WaybillEntry &w, qint64 editId, const PreviousFees &previous,
                       const QString &proposedNumber);

// The message of a waybill that is no longer in stock when saved.
extern const QString NotInStockText;
// The message of an edited waybill whose number was emptied (nothing is saved).
extern const QString EmptyWaybillNumberText;

// ---------------------------------------------------------------- the stock list

struct StockFilter {
    QString number;        // 托运单号 box: tydh or huono contains it
    QString destination;   // 到货网点 box: netno, netname or Mnemoniccode contains it
};
// The list of the entry form, text and bindings: the undeleted stock
// waybills (status 4), each once, with the branch they go to (one without a
// branch row is not listed), the typed texts as "contains" conditions (both typed:
// only to a remote branch), ordered by destination, then entry time. The
// grid takes its footer sums from the same condition.
ui::GridQuery StockListQuery(const StockFilter &f);

// One waybill read back for editing: the entry and the hidden previous fees.
struct LoadedWaybill {
    qint64 id = 0;
    WaybillEntry entry;
    PreviousFees previous;
};
LoadedWaybill LoadWaybill(const db::Query &row);
bool ReadWaybill(db::Connection &c, qint64 id, LoadedWaybill *out);

// ---------------------------------------------------------------- deleting

// Whether the intake money of the waybill has been handed in.
bool IntakeHandedIn(db::Connection &c, qint64 id);

enum class DeleteResult { Deleted, HandedIn, NotInStock, Failed };
// The message when the waybill to delete was loaded or deleted meanwhile.
extern const QString DeleteNotInStockText;
// Marks the waybill deleted and removes its cash-book rows, in one
// transaction that checks again that nothing was handed in and, as saving
// an edit does, that the waybill is still an undeleted one in stock.
DeleteResult DeleteWaybill(db::Connection &c, qint64 id);

// ---------------------------------------------------------------- quick codes

// The legend lines of ten quick-code names: "0=电脑　　1=服装　　2=灯具　".
QStringList QuickCodeLegend(const std::vector<common::Thwname> &names);
// The quick code of a typed text: the slot's name when the trimmed text is a
// slot number 0..9; otherwise the text unchanged (*replaced false).
QString ApplyQuickCode(const QString &text, const std::vector<common::Thwname> &names, bool *replaced = nullptr);

// ---------------------------------------------------------------- lookups

struct MemberRow {
    bool found = false;
    int id = 0;
    QString vipno, vipname, vipmobile;
    int vippra = 0;
};
MemberRow FindMember(db::Connection &c, const QString &vipno);
// True only when exactly one member has this number and that member always
// wants a receipt.
bool MemberAlwaysWantsReceipt(db::Connection &c, const QString &vipno);
// The name the phone book holds for a number; found false when none.
QString FindReceiverName(db::Connection &c, const QString &mobile, bool *found);

} // namespace intake
