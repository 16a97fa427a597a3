// Plain logic of waybill intake (see TydinputOps.h).
#include "freight/intake/TydinputOps.h"

#include "freight/common/Codes.h"
#include "freight/common/FeeRules.h"
#include "freight/common/Writers.h"
#include "platform/text/Dates.h"
#include "platform/text/Gbk.h"
#include "platform/ui/Dialog.h"

using namespace text;

using namespace common;

namespace intake {

namespace {

// Cuts the amount to the whole yuan that truncYuan gives and rebuilds it as a Currency. Every
// partial sum of the fee calculation goes through it, so P and H never carry a fraction of a yuan.
Currency Trunc(Currency v) { return Currency::fromYuan(v.truncYuan()); }

// The number formed by the digits a text ends with; -1 when it does not end
// in a digit or the run is longer than 18 digits (a typed number, not a
// serial this form proposed).
qint64 NumericTail(const QString &text)
{
    // Walks back from the end while the characters are ASCII digits. For example, "A12B0345" stops
    // at index 4, which leaves the run "0345".
    qsizetype start = text.size();
    while (start > 0 && text.at(start - 1) >= u'0' && text.at(start - 1) <= u'9')
        --start;
    const qsizetype n = text.size() - start;
    // The limit of 18 digits keeps toLongLong inside qint64. The -1 for no run lets callers take a
    // plain maximum starting from 0 and ignore the text.
    if (n == 0 || n > 18)
        return -1;
    return QStringView(text).mid(start).toLongLong();
}

} // namespace

// ---------------------------------------------------------------- numbers

bool WaybillNumberTaken(db::Connection &c, const QString &tydh, qint64 exceptId)
{
    // The exceptId excludes the waybill's own row, so an edited waybill never collides with its
    // own number.
    db::Query q(c, QStringLiteral("select id from t_tyd where tydh=:t and id<>:id limit 1"));
    q.bind(QStringLiteral("t"), tydh).bind(QStringLiteral("id"), exceptId);
    q.open();
    return !q.isEmpty();
}

QString MakeWaybillNumber(db::Connection &c, const QDateTime &entry)
{
    // The proposal is the branch number, then the operator number, then the entry date as yyMMdd,
    // then a serial of at least four digits.
    const QString prefix = LocalNetNo + OperatorNo + entry.toString(QStringLiteral("yyMMdd"));
    // The serial counts every waybill of the branch since the first of the
    // entry date's month. Only numeric tails count, so a typed number that
    // ends in letters does not stop the proposals.
    db::Query q(c, QStringLiteral(
        "select max(cast(substr(tydh,-4) as integer)) as a from t_tyd "
        "where sendnet=:net and getdatetime>=:since "
        "and substr(tydh,-4)<>'' and substr(tydh,-4) not glob '*[^0-9]*'"));
    // The count is per sending branch and does not depend on the operator, so operators of one
    // branch share the serial even though their prefixes differ.
    q.bind(QStringLiteral("net"), LocalNetName)
        .bind(QStringLiteral("since"), dates::dayStart(dates::monthStart(entry.date())));
    q.open();
    // The next serial follows the largest numeric four-character tail found this month. For
    // example, a largest tail of 0041 gives 42.
    qint64 serial = q.toInt64(QStringLiteral("a")) + 1;
    // Pads the serial to at least four digits: 42 becomes "0042", and 12345 stays as it is.
    auto number = [&](qint64 n) {
        QString s = QString::number(n);
        while (s.size() <= 3)
            s.prepend(u'0');
        return prefix + s;
    };
    // A number that is already taken (a typed one, or the wrap after the
    // 9999th waybill of a month) is never proposed again.
    while (WaybillNumberTaken(c, number(serial)))
        ++serial;
    return number(serial);
}

// Gives the short name for the trimmed destination. The local branch comes first, then the first
// remote branch with that exact name. Otherwise the result is empty, and the goods number then
// starts directly with the day.
QString DestinationShortName(const QString &destination)
{
    const QString d = TrimEntry(destination);
    if (d == LocalNetName)
        return LocalNetShortName;
    for (const Tnetfk &b : RemoteBranches) {
        if (b.netname == d)
            return b.netshotname;
    }
    return {};
}

QString MakeGoodsNumber(db::Connection &c, const QString &destination, const QDateTime &entry, qint64 pieces)
{
    const QString dest = TrimEntry(destination);
    // Builds the head from the short name, the entry day, the piece count and a dash. For example,
    // short name "GZ", day 07 and 3 pieces give "GZ07-3-".
    const QString head = DestinationShortName(dest) + entry.toString(QStringLiteral("dd-")) + QString::number(pieces)
                       + u'-';
    // Looks only at the goods numbers of the same sending branch, the same destination and the
    // entry's calendar day, from dayStart to dayEnd. All such numbers count, whatever their head.
    db::Query q(c, QStringLiteral("select huono from t_tyd where sendnet=:net and recnet=:rec "
                                  "and getdatetime>=:a and getdatetime<=:b"));
    q.bind(QStringLiteral("net"), LocalNetName)
        .bind(QStringLiteral("rec"), dest)
        .bind(QStringLiteral("a"), dates::dayStart(entry.date()))
        .bind(QStringLiteral("b"), dates::dayEnd(entry.date()));
    q.open();
    // The serial is the whole run of digits the goods number ends with, so
    // it goes 999, 1000, 1001; goods numbers typed without a numeric end are
    // passed over.
    qint64 maximum = 0;
    for (q.first(); !q.eof(); q.next()) {
        const qint64 serial = NumericTail(q.str(QStringLiteral("huono")));
        // A goods number with no digit at its end gives -1 and so never raises the maximum, which
        // starts at 0.
        maximum = std::max(maximum, serial);
    }
    // The serial is padded to three digits. A largest tail of 12 gives "GZ07-3-013", and 999 gives
    // "1000".
    QString serial = QString::number(maximum + 1);
    while (serial.size() < 3)
        serial.prepend(u'0');
    return head + serial;
}

// ---------------------------------------------------------------- payment methods

bool IsPaymentMethod(const QString &m)
{
    using namespace PaymentMethod;
    // An exact comparison with the six coded methods. The text is not trimmed here, so callers
    // pass the stored trim.
    return m == PayNow || m == PayOnPickup || m == SplitPay || m == PayOnReturn || m == DeductFromCod || m == OnAccount;
}

// A method counts only when it is one of the six and its own Allow switch is on. Any other text is
// refused.
bool PaymentMethodAllowed(const QString &m)
{
    using namespace PaymentMethod;
    return (m == PayNow && AllowPayNow) || (m == PayOnPickup && AllowPayOnPickup) || (m == SplitPay && AllowSplitPay)
        || (m == PayOnReturn && AllowPayOnReturn) || (m == DeductFromCod && AllowDeductFromCod)
        || (m == OnAccount && AllowOnAccount);
}

// Builds the choices in a fixed order from the Allow switches. Pay-on-return is offered only with
// no collect-on-delivery amount, and deduct-from-COD only with a positive one. For example, cod 0
// leaves deduct-from-COD out.
QStringList PaymentMethodList(Currency cod)
{
    using namespace PaymentMethod;
    QStringList list;
    if (AllowPayNow)
        list << PayNow;
    if (AllowPayOnPickup)
        list << PayOnPickup;
    if (AllowSplitPay)
        list << SplitPay;
    if (AllowPayOnReturn && cod.isZero())
        list << PayOnReturn;
    if (AllowDeductFromCod && cod > Currency())
        list << DeductFromCod;
    if (AllowOnAccount)
        list << OnAccount;
    return list;
}

// Picks, for the three deferring methods, which of the valuation, delivery and transfer fees are
// held back with the freight. Every other method gets a default-built rule set.
DeferredRules DeferredRulesFor(const QString &method)
{
    using namespace PaymentMethod;
    const QString m = TrimBlank(method);
    DeferredRules r;
    if (m == PayOnReturn)
        r = {ValuationOnReturn, DeliveryOnReturn, TransferOnReturn};
    else if (m == DeductFromCod)
        r = {ValuationOnDeduct, DeliveryOnDeduct, TransferOnDeduct};
    else if (m == OnAccount)
        r = {ValuationOnAccount, DeliveryOnAccount, TransferOnAccount};
    return r;
}

// ---------------------------------------------------------------- fees

FeeOutcome CalculateFees(const FeeFields &in)
{
    // Takes the rules from the entry's own method. The two-argument form lets a caller supply
    // other rules.
    return CalculateFees(in, DeferredRulesFor(in.method));
}

FeeOutcome CalculateFees(const FeeFields &in, const DeferredRules &rules)
{
    using namespace PaymentMethod;
    FeeOutcome out;
    out.fields = in;
    FeeFields &f = out.fields;
    const Currency zero;

    // Whatever was typed into the valuation fee is replaced by the rule.
    f.V = ValuationFee(f.declaredValue, f.rate.truncYuan());

    // A waybill held for notice cannot carry a collect-on-delivery amount. The amount is zeroed
    // and the message is returned for display, so the calculation goes on with C as 0.
    if (f.waitForNotice && f.C > zero) {
        out.messages << QStringLiteral("等通知方式不允许有代收货款！");
        f.C = zero;
    }

    // These are the box states for a method outside the six. Each known method below replaces
    // them.
    out.sBox = {true, true, false};
    out.rBox = {true, true, false};
    Currency P, H;

    // The deferred part: the freight and the fees whose rule is set.
    auto defer = [&] {
        // H starts from the freight, and each fee goes to H when its rule defers it, otherwise to
        // P. For example, F=100, V=5, D=10 with only valuation deferred gives H=105 and P=10.
        H = Trunc(f.F);
        P = zero;
        auto place = [&](Currency fee, bool deferred) {
            if (deferred)
                H = Trunc(H + fee);
            else
                P = Trunc(P + fee);
        };
        place(f.V, rules.valuation);
        place(f.D, rules.delivery);
        place(f.T, rules.transfer);
    };
    auto boxes = [&](bool sEnabled, bool rEnabled) {
        out.sBox = {sEnabled, true, true};
        out.rBox = {rEnabled, true, true};
    };

    const QString &m = f.method;
    // Pay-now puts the whole freight on the sender. P is the freight plus every fee, and H stays
    // 0.
    if (m == PayNow) {
        boxes(true, false);
        f.S = f.F;
        f.R = zero;
        P = Trunc(f.V + f.D + f.S + f.T);
    } else if (m == PayOnPickup) {
        boxes(false, true);
        f.S = zero;
        f.R = f.F;
        P = Trunc(f.V + f.D + f.T);
    } else if (m == SplitPay) {
        out.sBox = {true, false, true};
        out.rBox = {true, false, true};
        // Halved when there is nothing to keep; an odd yuan goes to the sender.
        if ((f.R.isZero() && f.S.isZero()) || f.S > f.F || f.R == f.F || f.S == f.F) {
            // The receiver gets half the freight in whole yuan, and the sender gets the remainder.
            // For example, F=101 gives R=50 and S=51.
            f.R = Currency::fromYuan(f.F.raw() / (2 * Currency::Scale));
            f.S = f.F - f.R;
        } else {
            f.R = f.F - f.S;
        }
        P = Trunc(f.V + f.D + f.S + f.T);
    } else if (m == PayOnReturn) {
        boxes(true, false);
        f.R = zero;
        if (!f.C.isZero())
            out.messages << QStringLiteral("回付方式不允许有代收货款，系统自动更正为0。");
        f.C = zero;
        f.S = zero;
        defer();
        f.S = f.F;
    } else if (m == DeductFromCod) {
        boxes(true, false);
        f.R = zero;
        f.S = zero;
        defer();
        // What cannot be deducted from the collect-on-delivery amount is paid now.
        const Currency K = CodHandlingFee(f.C, f.transferredIn);
        // When H exceeds what the COD amount can cover after its handling fee K, the excess
        // becomes P and H is capped. For example, H=120, C=100 and K=2 give P=22 and H=98.
        if (H > f.C - K) {
            P = Trunc(H - f.C + K);
            H = Trunc(f.C - K);
        }
        f.S = f.F;
    } else if (m == OnAccount) {
        boxes(true, false);
        f.R = zero;
        f.S = zero;
        defer();
        f.S = f.F;
    }

    out.P = P;
    out.H = H;
    // The captions spell P and H in Chinese capital amounts for the two labels under the sender
    // and on-account fields.
    out.pCaption = QStringLiteral("（大写）：") + AmountToChineseCapital(P);
    out.hCaption = QStringLiteral("（大写）：") + AmountToChineseCapital(H);
    return out;
}

// ---------------------------------------------------------------- the waybill

namespace {

// The transit destination is written to the GBK file "rarezi.ini": a text
// GBK cannot hold would come back changed, so it is refused.
Check CheckTransitText(const QString &zzwd)
{
    // Only text that GBK can encode passes. Otherwise the check names the transit field, so the
    // form can put the cursor there.
    if (gbk::canEncode(zzwd))
        return {};
    return {gbk::unencodableMessage(QStringLiteral("中转地"), zzwd), Field::Transit};
}

} // namespace

// Takes the entry by value and returns the trimmed copy. Callers validate and store this copy,
// never the raw entry.
WaybillEntry TrimmedEntry(WaybillEntry w)
{
    // What the operator entered loses its blanks at both ends, full-width
    // spaces included; the coded payment method keeps the stored trim.
    for (QString *t : {&w.tydh, &w.huono, &w.sendnet, &w.recnet, &w.zzwd, &w.vipno, &w.vipname, &w.vipmobile,
                       &w.recname, &w.recmobile, &w.hwname, &w.hwbz, &w.hwcontent})
        *t = TrimEntry(*t);
    w.fyffs = TrimBlank(w.fyffs);
    // The waybill and goods numbers are cut to 50 characters after trimming. SaveWaybill compares
    // the proposal with the same cut.
    w.tydh = w.tydh.left(50);
    w.huono = w.huono.left(50);
    return w;
}

FeeFields FeeFieldsOf(const WaybillEntry &w)
{
    FeeFields f;
    f.F = w.totalFreight;
    f.S = w.sendyf;
    f.R = w.recyf;
    f.V = w.bzf;
    // The delivery fee counts only when delivery is ticked, so a fee left in an unticked field
    // never reaches the totals.
    f.D = w.ifsend ? w.sendfy : Currency();
    f.T = w.zzfy;
    f.C = w.dshk;
    f.declaredValue = w.smbz;
    // The rate is an integer carried as whole yuan, so that CalculateFees can read it back with
    // truncYuan.
    f.rate = Currency::fromYuan(w.bzfl);
    f.waitForNotice = w.waitForNotice;
    f.transferredIn = w.transferredIn;
    f.method = TrimBlank(w.fyffs);
    return f;
}

// Copies back the recomputed sender part, receiver part, valuation fee, COD amount and the amount
// paid now. H is not stored in the entry.
void ApplyFees(WaybillEntry &w, const FeeOutcome &o)
{
    w.sendyf = o.fields.S;
    w.recyf = o.fields.R;
    w.bzf = o.fields.V;
    w.dshk = o.fields.C;
    w.sendfytotel = o.P;
}

const std::vector<FieldBound> &EntryBounds()
{
    // Built once, on first use. Rate and piece count are held as Currency so that every field
    // shares one comparison. The trailing true marks the valuation fee as computed.
    static const std::vector<FieldBound> bounds = [] {
        const Currency zero;
        const Currency pieces = Currency::fromYuan(PiecesCeiling);
        const Currency rate = Currency::fromYuan(RateCeiling);
        return std::vector<FieldBound>{
            {Field::Cod, QStringLiteral("代收货款"), zero, MoneyCeiling, 2},
            {Field::DeclaredValue, QStringLiteral("声明价值"), zero, MoneyCeiling, 2},
            {Field::Rate, QStringLiteral("保值比率"), zero, rate, 0},
            {Field::ValuationFee, QStringLiteral("保值费用"), zero, MoneyCeiling, 2, true},
            {Field::DeliveryFee, QStringLiteral("送货费"), zero, MoneyCeiling, 2},
            {Field::TransferFee, QStringLiteral("中转费"), zero, MoneyCeiling, 2},
            {Field::Pieces, QStringLiteral("货物件数"), zero, pieces, 0},
            {Field::Freight, QStringLiteral("总运费"), zero, MoneyCeiling, 2},
            {Field::SenderFreight, QStringLiteral("现付运费"), zero, MoneyCeiling, 2},
            {Field::PickupFreight, QStringLiteral("提付运费"), zero, MoneyCeiling, 2},
        };
    }();
    return bounds;
}

namespace {

// Gives the value as it will be stored. Delivery fee without delivery, and transfer fee without a
// transit destination, are checked as 0, just as BindRecord writes them.
Currency BoundValue(const WaybillEntry &w, Field f)
{
    switch (f) {
    case Field::Cod: return w.dshk;
    case Field::DeclaredValue: return w.smbz;
    case Field::Rate: return Currency::fromYuan(w.bzfl);
    case Field::ValuationFee: return w.bzf;
    case Field::DeliveryFee: return w.ifsend ? w.sendfy : Currency();
    case Field::TransferFee: return w.zzwd.isEmpty() ? Currency() : w.zzfy;
    case Field::Pieces: return Currency::fromYuan(w.hwnum);
    case Field::Freight: return w.totalFreight;
    case Field::SenderFreight: return w.sendyf;
    case Field::PickupFreight: return w.recyf;
    default: return {};
    }
}

} // namespace

// Goes through the bounds in table order and returns the first field out of range, with its range
// message. The computed valuation fee is skipped unless withComputed is set.
Check CheckBounds(const WaybillEntry &w, bool withComputed)
{
    for (const FieldBound &b : EntryBounds()) {
        if (b.computed && !withComputed)
            continue;
        const Currency v = BoundValue(w, b.field);
        if (v < b.min || v > b.max)
            return {ui::RangeMessage(b.caption, b.min, b.max, b.decimals), b.field};
    }
    return {};
}

// Builds the stored class bits. The three on-account fee bits are set only for a method that
// defers the freight, with that fee's rule on and the fee above 0. The other three flags copy the
// entry's ticks.
int WaybillClass(const WaybillEntry &w)
{
    const Currency zero;
    int c = 0;
    const DeferredRules r = DeferredRulesFor(w.fyffs);
    if (PaymentMethod::DefersFreight(w.fyffs) && r.any()) {
        if (r.valuation && w.bzf > zero)
            c |= WaybillFlags::ValuationFeeOnAccount;
        if (r.delivery && w.sendfy > zero)
            c |= WaybillFlags::DeliveryFeeOnAccount;
        if (r.transfer && w.zzfy > zero)
            c |= WaybillFlags::TransferFeeOnAccount;
    }
    if (w.mustPayOnPickup)
        c |= WaybillFlags::MustPayOnPickup;
    if (w.waitForNotice)
        c |= WaybillFlags::WaitForNotice;
    if (w.receiptRequired)
        c |= WaybillFlags::ReceiptRequired;
    return c;
}

// Checks the trimmed entry in a fixed order and returns the first failure with the field to focus.
// The order is permission, ranges, destination, sender, sender phone, pieces, method, COD
// sufficiency, member and transit text.
Check ValidateWaybill(db::Connection &c, const WaybillEntry &entry)
{
    const WaybillEntry w = TrimmedEntry(entry);
    const QString &method = w.fyffs;
    if (OperatorId == 0)
        return {QStringLiteral("您没有操作权限！"), Field::None};
    if (const Check b = CheckBounds(w); !b.ok())
        return b;
    if (w.recnet.isEmpty())
        return {QStringLiteral("请输入或选择到货网点。"), Field::Destination};
    if (w.vipname.isEmpty())
        return {QStringLiteral("请输入发货人。"), Field::Sender};
    if (w.vipmobile.isEmpty())
        return {QStringLiteral("请输入发货电话。"), Field::SenderPhone};
    if (w.hwnum == 0)
        return {QStringLiteral("请输入货物件数。"), Field::Pieces};
    if (!IsPaymentMethod(method))
        return {QStringLiteral("选择的运费付款方式不正确，请重新选择。"), Field::Method};
    if (!PaymentMethodAllowed(method))
        return {QStringLiteral("选择的运费付款方式被禁止，请重新选择。"), Field::Method};
    // Nothing to deduct from, whatever the fees (the form says so on leaving
    // the method and lets the operator go on to the amount).
    if (method == PaymentMethod::DeductFromCod && w.dshk.isZero())
        return {QStringLiteral("扣付方式不允许代收款为0！"), Field::Cod};
    // Deduct-from-COD needs the COD amount to cover the freight, every fee deducted with it, and
    // its own handling fee. For example, freight 80, valuation 5 and a handling fee of 2 need 87,
    // so 86 is refused.
    if (method == PaymentMethod::DeductFromCod) {
        // The freight and every fee deducted with it, plus the handling fee.
        Currency needed = w.totalFreight;
        if (ValuationOnDeduct)
            needed += w.bzf;
        if (DeliveryOnDeduct)
            needed += w.sendfy;
        if (TransferOnDeduct)
            needed += w.zzfy;
        needed += CodHandlingFee(w.dshk, w.transferredIn);
        if (w.dshk < needed)
            return {QStringLiteral("代收货款太少，不能选择扣付！"), Field::Cod};
    }
    // A member number must exist, and its trimmed name must equal the sender name as typed.
    if (!w.vipno.isEmpty()) {
        const MemberRow m = FindMember(c, w.vipno);
        if (!m.found)
            return {QStringLiteral("会员编号没找到。"), Field::MemberNo};
        if (TrimEntry(m.vipname) != w.vipname)
            return {QStringLiteral("会员编号与会员名称不一致。"), Field::MemberNo};
    }
    if (const Check t = CheckTransitText(w.zzwd); !t.ok())
        return t;
    return {};
}

PaymentDetail SenderPaymentDetail(const WaybillEntry &w, PreviousFees p, bool handedIn, Currency handedInSum)
{
    using namespace PaymentMethod;
    // When nothing was handed in, the earlier fees are ignored and the whole amount is due.
    // Otherwise X is what was handed in beyond the earlier fees.
    Currency X;
    if (!handedIn)
        p = {};
    else
        X = handedInSum - (p.bzf + p.sendfy + p.sendyf + p.zzfy);

    const QString &method = w.fyffs;
    // The three direct methods pay the freight and all fees now. A deferring method pays now only
    // the fees its rule does not defer.
    const bool allNow = method == PayNow || method == PayOnPickup || method == SplitPay;
    const DeferredRules r = DeferredRulesFor(method);
    const bool defers = PaymentMethod::DefersFreight(method);
    auto paidNow = [&](bool rule) { return allNow || (defers && !rule); };
    const Currency zero;

    // The memo lists each part as the difference from what was charged before. For deferring
    // methods the freight part is minus the earlier sender freight, which reverses a charge made
    // under a direct method.
    QString memo = QStringLiteral("托运费") + (allNow ? w.sendyf - p.sendyf : -p.sendyf).toString(2);
    if (w.zzfy > zero && !w.zzwd.isEmpty() && paidNow(r.transfer))
        memo += QStringLiteral("+中转费") + (w.zzfy - p.zzfy).toString(2);
    if (w.bzf > zero && paidNow(r.valuation))
        memo += QStringLiteral("+保值费") + (w.bzf - p.bzf).toString(2);
    if (w.sendfy > zero && w.ifsend && paidNow(r.delivery))
        memo += QStringLiteral("+现付送货费") + (w.sendfy - p.sendfy).toString(2);
    if (!X.isZero())
        memo += QStringLiteral("+综合差值") + X.toString(2);
    // The memo starts with a "paid before, difference only" note whenever an earlier fee or a
    // difference exists.
    if (!(p.allZero() && X.isZero()))
        memo.prepend(QStringLiteral("原单据已经交费，补差值。"));

    PaymentDetail d;
    // The amount is the new amount paid now, less the earlier fees and X. For example, 30 now,
    // with earlier freight 20, earlier valuation 5 and 25 handed in, gives X=0 and an amount of 5.
    d.amount = w.sendfytotel - p.zzfy - p.bzf - p.sendfy - p.sendyf - X;
    d.memo = memo;
    return d;
}

PaymentDetail SenderPaymentDetail(db::Connection &c, qint64 id, bool editing, const WaybillEntry &w,
                                  PreviousFees previous)
{
    bool handedIn = false;
    Currency sum;
    // When editing, the rows not yet handed in (paymentid 0) are removed so that the new row
    // replaces them. Handed-in rows stay, and their payje times outgoings are summed.
    if (editing) {
        db::Query del(c, QStringLiteral("delete from t_paymentdetail where xgid=:id and paymentid=0 "
                                        "and xgtype=:t and fyname=:f"));
        del.bind(QStringLiteral("id"), id)
            .bind(QStringLiteral("t"), DocumentType::Waybill)
            .bind(QStringLiteral("f"), CashBookItem::CollectGoods);
        del.exec();
        db::Query q(c, QStringLiteral("select payje,outgoings from t_paymentdetail where xgid=:id and paymentid<>0 "
                                      "and xgtype=:t and fyname=:f"));
        q.bind(QStringLiteral("id"), id)
            .bind(QStringLiteral("t"), DocumentType::Waybill)
            .bind(QStringLiteral("f"), CashBookItem::CollectGoods);
        q.open();
        handedIn = !q.isEmpty();
        for (q.first(); !q.eof(); q.next())
            sum += q.money(QStringLiteral("payje")) * q.toInt(QStringLiteral("outgoings"));
    }
    return SenderPaymentDetail(w, previous, handedIn, sum);
}

// ---------------------------------------------------------------- saving

const QString NotInStockText = QStringLiteral("该托运单已经装车或已被删除，不能保存修改！");
// These two texts are refusal messages, kept here so the form can show the same words.
const QString EmptyWaybillNumberText = QStringLiteral("请输入托运单号。");
const QString DeleteNotInStockText = QStringLiteral("该托运单已经装车或已被删除，不能删除！");

namespace {

// Binds every column named in RecordColumns. The transfer fee is stored as 0 without a transit
// destination, and the delivery fee as 0 without delivery. The handling fee, settled flag, goods
// source and class are derived at binding time.
void BindRecord(db::Query &q, const WaybillEntry &w, const QString &tydh)
{
    const bool transit = !w.zzwd.isEmpty();
    q.bind(QStringLiteral("tydh"), tydh)
        .bind(QStringLiteral("huono"), w.huono)
        .bind(QStringLiteral("sendnet"), w.sendnet)
        .bind(QStringLiteral("recnet"), w.recnet)
        .bind(QStringLiteral("zzwd"), w.zzwd)
        .bind(QStringLiteral("zzfy"), transit ? w.zzfy : Currency())
        .bind(QStringLiteral("vipno"), w.vipno)
        .bind(QStringLiteral("vipname"), w.vipname)
        .bind(QStringLiteral("vipmobile"), w.vipmobile)
        .bind(QStringLiteral("recname"), w.recname)
        .bind(QStringLiteral("recmobile"), w.recmobile)
        .bind(QStringLiteral("fyffs"), w.fyffs)
        .bind(QStringLiteral("sendyf"), w.sendyf)
        .bind(QStringLiteral("recyf"), w.recyf)
        .bind(QStringLiteral("dshk"), w.dshk)
        .bind(QStringLiteral("sxf"), CodHandlingFee(w.dshk, w.transferredIn))
        .bind(QStringLiteral("smbz"), w.smbz)
        .bind(QStringLiteral("bzf"), w.bzf)
        .bind(QStringLiteral("bzfl"), w.bzfl)
        .bind(QStringLiteral("ifsend"), w.ifsend)
        .bind(QStringLiteral("sendfy"), w.ifsend ? w.sendfy : Currency())
        .bind(QStringLiteral("hwname"), w.hwname)
        .bind(QStringLiteral("hwbz"), w.hwbz)
        .bind(QStringLiteral("hwnum"), w.hwnum)
        .bind(QStringLiteral("getdatetime"), w.getdatetime)
        .bind(QStringLiteral("opername"), OperatorName)
        .bind(QStringLiteral("ifjs"), PaymentMethod::SettledOnSave(w.fyffs))
        .bind(QStringLiteral("sendfytotel"), w.sendfytotel)
        .bind(QStringLiteral("getclass"), w.transferredIn ? int(GoodsSource::TransferredIn) : int(GoodsSource::Collected))
        .bind(QStringLiteral("hwclass"), WaybillClass(w))
        .bind(QStringLiteral("hwcontent"), w.hwcontent);
}

// One column list serves both the update's set clause and the insert, which splits it at commas
// and equals signs. No value in it may therefore contain a comma. Each save marks the row as not
// deleted and awaiting loading.
const QString RecordColumns = QStringLiteral(
    "tydh=:tydh,huono=:huono,sendnet=:sendnet,recnet=:recnet,zzwd=:zzwd,zzfy=:zzfy,vipno=:vipno,vipname=:vipname,"
    "vipmobile=:vipmobile,recname=:recname,recmobile=:recmobile,fyffs=:fyffs,sendyf=:sendyf,recyf=:recyf,dshk=:dshk,"
    "sxf=:sxf,smbz=:smbz,bzf=:bzf,bzfl=:bzfl,ifsend=:ifsend,sendfy=:sendfy,hwname=:hwname,hwbz=:hwbz,hwnum=:hwnum,"
    "getdatetime=:getdatetime,ifdel=0,ifjs=:ifjs,opername=:opername,hwstatus=%1,sendfytotel=:sendfytotel,"
    "getclass=:getclass,hwclass=:hwclass,hwcontent=:hwcontent").arg(int(GoodsStatus::AwaitingLoading));

// Adds a phone number only when it is not yet listed. An existing number keeps the name it was
// first stored with.
void AddToPhoneBook(db::Connection &c, const QString &mobile, const QString &name)
{
    db::Query q(c, QStringLiteral("select 1 from t_shrinfo where mobile=:m limit 1"));
    q.bind(QStringLiteral("m"), mobile);
    q.open();
    if (!q.isEmpty())
        return;   // an existing entry keeps its name
    db::Query ins(c, QStringLiteral("insert into t_shrinfo (mobile,name) values(:mobile,:name)"));
    ins.bind(QStringLiteral("mobile"), mobile).bind(QStringLiteral("name"), name);
    ins.exec();
}

} // namespace

// Saving works on the trimmed entry. It checks the ranges first, then, in one transaction, writes
// the row, the phone book, the cash-book row and the logs, and commits at the end. A return before
// the commit leaves the transaction uncommitted.
SaveResult SaveWaybill(db::Connection &c, const WaybillEntry &entry, qint64 editId, const PreviousFees &previous,
                       const QString &proposedNumber)
{
    const WaybillEntry w = TrimmedEntry(entry);
    SaveResult res;
    if (editId != 0 && w.tydh.isEmpty()) {
        // An edited waybill keeps a number: it is searched and printed by it.
        res.kind = SaveResult::Invalid;
        res.check = {EmptyWaybillNumberText, Field::WaybillNo};
        return res;
    }
    // No amount out of its range is ever stored, whoever calls.
    if (const Check b = CheckBounds(w); !b.ok()) {
        res.kind = SaveResult::Invalid;
        res.check = b;
        return res;
    }
    try {
        db::Transaction t(c);
        QString tydh = w.tydh;
        if (editId == 0) {
            // A proposal another waybill took meanwhile (or no number at all)
            // is formed again; a typed number must be free.
            if (tydh.isEmpty() || tydh == TrimBlank(proposedNumber).left(50)) {
                if (tydh.isEmpty() || WaybillNumberTaken(c, tydh))
                    tydh = MakeWaybillNumber(c, w.getdatetime);
            } else if (WaybillNumberTaken(c, tydh)) {
                res.kind = SaveResult::NumberTaken;
                res.check = {QStringLiteral("托运单号已经存在！"), Field::WaybillNo};
                return res;
            }
            QString cols = RecordColumns;
            QStringList names, values;
            // Turns "a=:a,b=:b" into the column names and the values for the insert. The insert
            // also adds the operator time and operator id, which an update never changes.
            for (const QString &pair : cols.split(u',')) {
                const int eq = pair.indexOf(u'=');
                names << pair.left(eq);
                values << pair.mid(eq + 1);
            }
            names << QStringLiteral("optime") << QStringLiteral("operid");
            values << QStringLiteral(":optime") << QStringLiteral(":operid");
            db::Query ins(c, QStringLiteral("insert into t_tyd (") + names.join(u',') + QStringLiteral(") values(")
                                 + values.join(u',') + u')');
            BindRecord(ins, w, tydh);
            ins.bind(QStringLiteral("optime"), w.getdatetime).bind(QStringLiteral("operid"), OperatorId);
            res.id = ins.insert();
        } else {
            // Only a waybill that is not deleted and still awaits loading can be edited. Otherwise
            // the save is refused before anything is written.
            db::Query cur(c, QStringLiteral("select tydh from t_tyd where id=:id and ifdel=0 and hwstatus=%1").arg(int(GoodsStatus::AwaitingLoading)));
            cur.bind(QStringLiteral("id"), editId);
            cur.open();
            if (cur.isEmpty()) {
                res.kind = SaveResult::NotInStock;
                res.check = {NotInStockText, Field::None};
                return res;
            }
            // Keeping the waybill's own number is always allowed; a changed
            // one must be free.
            if (tydh.compare(cur.str(QStringLiteral("tydh")), Qt::CaseInsensitive) != 0
                && WaybillNumberTaken(c, tydh, editId)) {
                res.kind = SaveResult::NumberTaken;
                res.check = {QStringLiteral("托运单号已经存在！"), Field::WaybillNo};
                return res;
            }
            db::Query up(c, QStringLiteral("update t_tyd set ") + RecordColumns
                                + QStringLiteral(" where id=:id and ifdel=0 and hwstatus=%1").arg(int(GoodsStatus::AwaitingLoading)));
            BindRecord(up, w, tydh);
            up.bind(QStringLiteral("id"), editId);
            // The update repeats the stock condition. If the row was loaded or deleted between the
            // check and the write, no row changes and the save is refused.
            if (up.exec() != 1) {
                res.kind = SaveResult::NotInStock;
                res.check = {NotInStockText, Field::None};
                return res;
            }
            res.id = editId;
        }
        res.tydh = tydh;

        AddToPhoneBook(c, w.recmobile, w.recname);
        AddToPhoneBook(c, w.vipmobile, w.vipname);

        // Runs after the row is written, so the new id is known, and inside the same transaction
        // as the removal of the old unpaid rows.
        const PaymentDetail pay = SenderPaymentDetail(c, res.id, editId != 0, w, previous);
        AddPaymentDetail(c, res.id, DocumentType::Waybill, pay.amount, int(CashDirection::Income),
                         CashBookItem::CollectGoods, pay.memo);

        if (editId == 0) {
            // A new waybill and an edit write different history and log texts. Both logs name the
            // waybill's id.
            LogGoodsStatus(c, res.id, res.id, DocumentType::Waybill, LogText::NewWaybill, QString());
            LogOperation(c, res.id, DocumentType::Waybill, LogText::NewWaybill);
        } else {
            LogGoodsStatus(c, res.id, res.id, DocumentType::Waybill, LogText::EditWaybillHistory, QString());
            LogOperation(c, res.id, DocumentType::Waybill, LogText::EditWaybillLog);
        }
        t.commit();
        res.kind = SaveResult::Saved;
        // A new transit destination is offered from now on (the main window
        // writes the list back at closing).
        if (!w.zzwd.isEmpty() && !TransitBranches.contains(w.zzwd))
            TransitBranches << w.zzwd;
    } catch (const db::DbError &) {
        // On a database error no id is returned, and the kind tells the caller that nothing was
        // saved.
        res.kind = SaveResult::Failed;
        res.id = 0;
    }
    return res;
}

// ---------------------------------------------------------------- the stock list

// Each waybill is listed once, with the first branch row of its destination
// (by id) that the typed destination matches: branch names are unique by
// the dialogs' checks only, and old or imported data may hold one name
// twice. The waybills lead the join ("cross join" fixes the order in SQLite)
// and the list is sorted by "+recnet", which no index serves: so the few
// stock rows are found by their status and sorted, instead of walking every
// waybill in destination order.
ui::GridQuery StockListQuery(const StockFilter &f)
{
    ui::GridQuery q;
    const QString n = TrimBlank(f.number);
    const QString d = TrimBlank(f.destination);
    QString branch = QStringLiteral("n.netname=a.recnet");
    if (!d.isEmpty()) {
        branch += QStringLiteral(" and (n.netno like :p2 or n.netname like :p2 or n.Mnemoniccode like :p2)");
        // A typed destination matches anywhere in the branch number, name or mnemonic code.
        q.params.bind(QStringLiteral("p2"), u'%' + d + u'%');
    }
    // When both searches are filled, only branch rows with localnet 0 can match the destination.
    if (!n.isEmpty() && !d.isEmpty())
        branch += QStringLiteral(" and (n.localnet=0)");
    q.select = QStringLiteral("select a.*,b.netname as netname,b.Mnemoniccode as Mnemoniccode "
                              "from t_tyd a cross join t_netinfo b on b.id=(select min(n.id) from t_netinfo n where ")
             + branch + u')';
    // The list always holds only waybills that are awaiting loading and not deleted. A typed
    // number matches anywhere in the waybill number or the goods number.
    QString w = QStringLiteral("a.hwstatus=%1 and a.ifdel=0").arg(int(GoodsStatus::AwaitingLoading));
    if (!n.isEmpty()) {
        w += QStringLiteral(" and (a.tydh like :p1 or a.huono like :p1)");
        q.params.bind(QStringLiteral("p1"), u'%' + n + u'%');
    }
    q.where = w;
    q.orderBy = QStringLiteral("+recnet,optime");
    q.key = QStringLiteral("id");
    return q;
}

LoadedWaybill LoadWaybill(const db::Query &row)
{
    using namespace PaymentMethod;
    LoadedWaybill l;
    WaybillEntry &e = l.entry;
    l.id = row.toInt64(QStringLiteral("id"));
    e.tydh = row.str(QStringLiteral("tydh"));
    e.huono = row.str(QStringLiteral("huono"));
    e.sendnet = row.str(QStringLiteral("sendnet"));
    e.recnet = row.str(QStringLiteral("recnet"));
    e.zzwd = row.str(QStringLiteral("zzwd"));
    // The transfer fee is shown only when a transit destination is stored, and the delivery fee
    // only when delivery is ticked.
    e.zzfy = TrimBlank(e.zzwd).isEmpty() ? Currency() : row.money(QStringLiteral("zzfy"));
    e.vipno = row.str(QStringLiteral("vipno"));
    e.vipname = row.str(QStringLiteral("vipname"));
    e.vipmobile = row.str(QStringLiteral("vipmobile"));
    e.recname = row.str(QStringLiteral("recname"));
    e.recmobile = row.str(QStringLiteral("recmobile"));
    e.fyffs = row.str(QStringLiteral("fyffs"));
    e.sendyf = row.money(QStringLiteral("sendyf"));
    e.recyf = row.money(QStringLiteral("recyf"));
    // The total freight is not a column. It is rebuilt as the sender part plus the receiver part.
    e.totalFreight = e.sendyf + e.recyf;
    e.dshk = row.money(QStringLiteral("dshk"));
    e.smbz = row.money(QStringLiteral("smbz"));
    e.bzf = row.money(QStringLiteral("bzf"));
    e.bzfl = row.toInt64(QStringLiteral("bzfl"));
    e.ifsend = row.toBool(QStringLiteral("ifsend"));
    e.sendfy = e.ifsend ? row.money(QStringLiteral("sendfy")) : Currency();
    e.hwname = row.str(QStringLiteral("hwname"));
    e.hwbz = row.str(QStringLiteral("hwbz"));
    e.hwnum = row.toInt64(QStringLiteral("hwnum"));
    e.hwcontent = row.str(QStringLiteral("hwcontent"));
    e.getdatetime = row.dateTime(QStringLiteral("getdatetime"));
    e.transferredIn = row.toInt(QStringLiteral("getclass")) == int(GoodsSource::TransferredIn);
    const int hwclass = row.toInt(QStringLiteral("hwclass"));
    e.mustPayOnPickup = hwclass & WaybillFlags::MustPayOnPickup;
    e.waitForNotice = hwclass & WaybillFlags::WaitForNotice;
    e.receiptRequired = hwclass & WaybillFlags::ReceiptRequired;
    e.sendfytotel = row.money(QStringLiteral("sendfytotel"));

    // The earlier fees are the raw stored columns, without the masks above. A freight that was
    // deferred counts as 0, since it was never charged now.
    l.previous.zzfy = row.money(QStringLiteral("zzfy"));
    l.previous.bzf = row.money(QStringLiteral("bzf"));
    l.previous.sendfy = row.money(QStringLiteral("sendfy"));
    l.previous.sendyf = PaymentMethod::DefersFreight(e.fyffs) ? Currency() : row.money(QStringLiteral("sendyf"));
    return l;
}

bool ReadWaybill(db::Connection &c, qint64 id, LoadedWaybill *out)
{
    // Reads by id alone, with no stock condition. When no row exists, out is left as it was.
    db::Query q(c, QStringLiteral("select * from t_tyd where id=:id"));
    q.bind(QStringLiteral("id"), id);
    q.open();
    if (q.isEmpty())
        return false;
    *out = LoadWaybill(q);
    return true;
}

// ---------------------------------------------------------------- deleting

bool IntakeHandedIn(db::Connection &c, qint64 id)
{
    // Any cash-book row of the waybill's intake with a non-zero paymentid counts as handed in.
    db::Query q(c, QStringLiteral("select 1 from t_paymentdetail where xgid=:id and paymentid<>0 "
                                  "and xgtype=:t and fyname=:f limit 1"));
    q.bind(QStringLiteral("id"), id)
        .bind(QStringLiteral("t"), DocumentType::Waybill)
        .bind(QStringLiteral("f"), CashBookItem::CollectGoods);
    q.open();
    return !q.isEmpty();
}

DeleteResult DeleteWaybill(db::Connection &c, qint64 id)
{
    try {
        db::Transaction t(c);
        // A handed-in intake is refused before anything changes. This early return, like the one
        // below, leaves without a commit.
        if (IntakeHandedIn(c, id))
            return DeleteResult::HandedIn;
        // A loaded waybill keeps its loading list, history and cash-book rows.
        db::Query up(c, QStringLiteral("update t_tyd set ifdel=1 where id=:id and ifdel=0 and hwstatus=%1").arg(int(GoodsStatus::AwaitingLoading)));
        up.bind(QStringLiteral("id"), id);
        if (up.exec() != 1)
            return DeleteResult::NotInStock;
        // Every cash-book row of the waybill is removed. The handed-in case was refused above.
        db::Query del(c, QStringLiteral("delete from t_paymentdetail where xgtype=:t and xgid=:id"));
        del.bind(QStringLiteral("t"), DocumentType::Waybill).bind(QStringLiteral("id"), id);
        del.exec();
        t.commit();
        return DeleteResult::Deleted;
    } catch (const db::DbError &) {
        return DeleteResult::Failed;
    }
}

// ---------------------------------------------------------------- quick codes

QStringList QuickCodeLegend(const std::vector<Thwname> &names)
{
    QStringList lines;
    QString line;
    // Walks the ten slots 0 to 9 and takes the first name whose id equals the slot. Slots with no
    // name, or with only blanks, are left out of the legend.
    for (int slot = 0; slot <= 9; ++slot) {
        QString name;
        for (const Thwname &n : names) {
            if (n.id == slot) {
                name = n.name;
                break;
            }
        }
        if (TrimEntry(name).isEmpty())
            continue;
        // Pads short names with full-width spaces until gbk::length reaches 8, so the entries line
        // up.
        while (gbk::length(name) < 8)
            name += QStringLiteral("　");
        line += QString::number(slot) + u'=' + name;
        // A line is closed as soon as its gbk::length passes 20. The entry that passes 20 stays on
        // that line, and the last partial line is added after the loop.
        if (gbk::length(line) > 20) {
            lines << line;
            line.clear();
        }
    }
    if (!line.isEmpty())
        lines << line;
    return lines;
}

QString ApplyQuickCode(const QString &text, const std::vector<Thwname> &names, bool *replaced)
{
    bool ok = false;
    // Surrounding blanks are ignored. For example, " 3 " selects slot 3.
    const int slot = TrimBlank(text).toInt(&ok);
    // A single slot number is always consumed. It becomes that slot's name, or empty text when the
    // slot has no name. replaced is set true in both cases.
    if (ok && slot >= 0 && slot <= 9) {
        if (replaced)
            *replaced = true;
        for (const Thwname &n : names) {
            if (n.id == slot)
                return n.name;
        }
        return {};
    }
    if (replaced)
        *replaced = false;
    // Any other text, such as "12" or "box", comes back unchanged with replaced set false.
    return text;
}

// ---------------------------------------------------------------- lookups

MemberRow FindMember(db::Connection &c, const QString &vipno)
{
    // With several rows for one number, the one with the lowest id is used.
    db::Query q(c, QStringLiteral("select vipno,vipname,vipmobile,id,vippra from t_vip where vipno=:no order by id"));
    q.bind(QStringLiteral("no"), TrimEntry(vipno));
    q.open();
    MemberRow m;
    if (q.isEmpty())
        return m;
    m.found = true;
    m.id = q.toInt(QStringLiteral("id"));
    m.vipno = q.str(QStringLiteral("vipno"));
    m.vipname = q.str(QStringLiteral("vipname"));
    m.vipmobile = q.str(QStringLiteral("vipmobile"));
    m.vippra = q.toInt(QStringLiteral("vippra"));
    return m;
}

bool MemberAlwaysWantsReceipt(db::Connection &c, const QString &vipno)
{
    db::Query q(c, QStringLiteral("select vippra from t_vip where vipno=:no"));
    q.bind(QStringLiteral("no"), TrimEntry(vipno));
    q.open();
    // The member counts only when the trimmed number matches exactly one row and that row has the
    // receipt bit set.
    return q.recordCount() == 1 && (q.toInt(QStringLiteral("vippra")) & MemberFlags::AlwaysRequireReceipt);
}

QString FindReceiverName(db::Connection &c, const QString &mobile, bool *found)
{
    // With several entries for one phone number, the earliest stored row gives the name. found
    // must point to a bool, since it is always written.
    db::Query q(c, QStringLiteral("select name from t_shrinfo where mobile=:m order by rowid limit 1"));
    q.bind(QStringLiteral("m"), TrimEntry(mobile));
    q.open();
    *found = !q.isEmpty();
    return *found ? q.str(QStringLiteral("name")) : QString();
}

} // namespace intake
