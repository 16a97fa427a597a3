/*
 * Turns waybill rows into the goods-status form's box texts and colours, works out what each side
 * still owes, and builds the grid queries and columns for the waybill search, the history and the
 * cash book. A row, read through db::Query or a value callback, passes through ReadStatusWaybill
 * into a StatusWaybill. WaybillDetails then overlays that waybill on ClearedDetails and calls
 * SenderReceivable and ReceiverReceivable to set the owed amounts and which fee boxes to
 * highlight. The search needs LongEnoughToSearch first; GoodsStatusSearchQuery then pairs a LIKE
 * condition with an optional full-text prefilter from SubstringIndexPhrase. Only constant box
 * names and colours are shared.
 */
#include "freight/queries/HwstatusOps.h"

#include "freight/common/Codes.h"
#include "platform/db/Db.h"
#include "platform/text/Dates.h"
#include "platform/text/Gbk.h"

using namespace text;

using namespace common;

namespace queries {

namespace {

// Black resets the fee boxes, PureRed marks what the sender side owes (and RzEdit26), PureBlue
// marks what the receiver side owes.
const QColor Black(0, 0, 0);
const QColor PureRed(255, 0, 0);
const QColor PureBlue(0, 0, 255);

// The boxes of the sender row's fees.
const QString TotalFreightBox = QStringLiteral("RzEdit21");    // 总运费
const QString ValuationBox = QStringLiteral("RzEdit14");       // 保值费
const QString TransferBox = QStringLiteral("RzEdit20");        // 中转费
const QString SenderDeliveryBox = QStringLiteral("RzEdit35");  // 发方付费
// The boxes of the receiver row's fees.
const QString CodBox = QStringLiteral("RzEdit13");             // 代收货款
const QString PickupFreightBox = QStringLiteral("RzEdit27");   // 提付运费
const QString ReceiverDeliveryBox = QStringLiteral("RzEdit24");   // 提方付费

// Money as shown in the boxes, always with two decimals.
QString money(Currency c)
{
    return c.toString(2);
}

// Raw column values by name read as a row: text, whole numbers, flags and
// exact money (Currency::fromVariant, rounded to four decimals).
class ValueRow {
public:
    // Only the reference to the callback is kept, so a ValueRow must not outlive the function it
    // was built from; StatusWaybillFrom uses it only for the one call.
    explicit ValueRow(const std::function<QVariant(const QString &)> &value) : m_value(value) {}
    QString str(const QString &f) const
    {
        const QVariant v = m_value(f);
        // A null column gives an empty string, not whatever a null QVariant converts to.
        return v.isNull() ? QString() : v.toString();
    }
    QVariant value(const QString &f) const { return m_value(f); }
    qint64 toInt(const QString &f) const { return m_value(f).toLongLong(); }
    // Same as toInt, so ValueRow offers the same readers as db::Query for the ReadStatusWaybill
    // template.
    qint64 toInt64(const QString &f) const { return toInt(f); }
    // Any nonzero value counts as true.
    bool toBool(const QString &f) const { return toInt(f) != 0; }
    Currency money(const QString &f) const { return Currency::fromVariant(m_value(f)); }
private:
    const std::function<QVariant(const QString &)> &m_value;
};

// The amounts and flags through the fee rules' one reader of a waybill row,
// the other columns beside it.
template <class Row>
StatusWaybill ReadStatusWaybill(const Row &row)
{
    // Both lambdas take a Latin-1 column name; num narrows the 64-bit value to int.
    auto str = [&](const char *f) { return row.str(QString::fromLatin1(f)); };
    auto num = [&](const char *f) { return int(row.toInt64(QString::fromLatin1(f))); };
    // The fee fields and flags come from WaybillAmounts::fromRow, so they are read exactly as the
    // fee rules read them; smbz and send2 are read directly below.
    const WaybillAmounts a = WaybillAmounts::fromRow(row);
    StatusWaybill w;
    w.id = row.toInt64(QStringLiteral("id"));
    w.tydh = str("tydh");
    w.huono = str("huono");
    w.optime = str("optime");
    w.sendnet = a.sendnet;
    w.recnet = a.recnet;
    w.vipno = str("vipno");
    w.vipname = str("vipname");
    w.vipmobile = str("vipmobile");
    w.recname = str("recname");
    w.recmobile = str("recmobile");
    w.hwname = str("hwname");
    w.hwbz = str("hwbz");
    w.hwcontent = str("hwcontent");
    w.fyffs = a.fyffs;
    w.zzwd = str("zzwd");
    w.hwnum = num("hwnum");
    w.hwstatus = a.hwstatus;
    w.hwclass = a.hwclass;
    w.getclass = num("getclass");
    w.bzfl = num("bzfl");
    w.ifdel = row.toBool(QStringLiteral("ifdel"));
    w.ifjs = a.ifjs;
    w.ifsend = a.ifsend;
    w.sendyf = a.sendyf;
    w.recyf = a.recyf;
    w.dshk = a.dshk;
    w.smbz = row.money(QStringLiteral("smbz"));
    w.bzf = a.bzf;
    w.sendfy = a.sendfy;
    w.send2 = row.money(QStringLiteral("send2"));
    w.zzfy = a.zzfy;
    w.sxf = a.sxf;
    return w;
}

} // namespace

// Callback entry point: each column value is fetched by name through the callback.
StatusWaybill StatusWaybillFrom(const std::function<QVariant(const QString &)> &value)
{
    return ReadStatusWaybill(ValueRow(value));
}

// Query entry point: reads the current row of the query directly.
StatusWaybill StatusWaybillFrom(const db::Query &row)
{
    return ReadStatusWaybill(row);
}

// Rebuilds the fee rules' amounts from the copied fields, so SenderReceivable applies the rule to
// the same values fromRow produced.
WaybillAmounts AmountsOf(const StatusWaybill &w)
{
    WaybillAmounts a;
    a.sendnet = w.sendnet;
    a.recnet = w.recnet;
    a.fyffs = w.fyffs;
    a.ifjs = w.ifjs;
    a.ifsend = w.ifsend;
    a.hwclass = w.hwclass;
    a.hwstatus = w.hwstatus;
    a.sendyf = w.sendyf;
    a.recyf = w.recyf;
    a.dshk = w.dshk;
    a.bzf = w.bzf;
    a.zzfy = w.zzfy;
    a.sendfy = w.sendfy;
    a.sxf = w.sxf;
    return a;
}

// The amount and item text come straight from the fee rule; each fee part it names is mapped to
// the box that shows that fee, and those boxes are painted red by WaybillDetails.
Receivable SenderReceivable(const StatusWaybill &w, const QString &localNet)
{
    const ReceivableAmount rule = GoodsStatusSenderReceivable(AmountsOf(w), localNet);
    Receivable r;
    r.amount = rule.amount;
    r.items = rule.items;
    for (FeePart part : rule.parts) {
        switch (part) {
        case FeePart::Freight: r.highlighted << TotalFreightBox; break;
        case FeePart::Valuation: r.highlighted << ValuationBox; break;
        case FeePart::Transfer: r.highlighted << TransferBox; break;
        case FeePart::Delivery: r.highlighted << SenderDeliveryBox; break;
        }
    }
    return r;
}

Receivable ReceiverReceivable(const StatusWaybill &w)
{
    Receivable r;
    // ReceiverSideCleared is compared as a whole mask, so every one of its bits must be set; a
    // single bit alone does not count as cleared.
    const bool receiverCleared = (w.hwclass & WaybillFlags::ReceiverSideCleared) == WaybillFlags::ReceiverSideCleared;
    // Returned to origin or cleared: the default Receivable, with no items and no highlighted
    // boxes.
    if ((w.hwclass & WaybillFlags::ReturnToOrigin) || receiverCleared)
        return r;
    // Worked example: dshk 100, recyf 20, send2 5 gives 125, items "代收货款；提付运费；", with the COD and
    // pickup-freight boxes highlighted; send2 adds to the amount only.
    r.amount = w.dshk + w.recyf + w.send2;
    if (w.dshk > Currency()) {
        r.items += QStringLiteral("代收货款；");
        r.highlighted << CodBox;
    }
    if (w.recyf > Currency()) {
        r.items += QStringLiteral("提付运费；");
        r.highlighted << PickupFreightBox;
    }
    return r;
}

QString OnAccountItems(const StatusWaybill &w)
{
    // Empty unless the payment method defers freight; otherwise four entries, one per flag, each
    // saying whether that fee is on account.
    if (!PaymentMethod::DefersFreight(w.fyffs))
        return {};
    QString s = QStringLiteral("运费挂账;");
    s += (w.hwclass & WaybillFlags::ValuationFeeOnAccount) ? QStringLiteral("保值费挂账;") : QStringLiteral("保值费不挂账;");
    s += (w.hwclass & WaybillFlags::TransferFeeOnAccount) ? QStringLiteral("中转费挂账;") : QStringLiteral("中转费不挂账;");
    s += (w.hwclass & WaybillFlags::DeliveryFeeOnAccount) ? QStringLiteral("送货费挂账;") : QStringLiteral("送货费不挂账;");
    return s;
}

StatusDetails ClearedDetails()
{
    StatusDetails d;
    // These boxes hold text and are blanked; the next list holds money and amount boxes, which
    // show "0" when nothing is chosen.
    const int emptied[] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 15, 16, 17, 18, 19, 22, 28, 29, 30, 31, 32, 33};
    for (int n : emptied)
        d.text.insert(QStringLiteral("RzEdit%1").arg(n), QString());
    const int zeroed[] = {13, 14, 20, 21, 23, 24, 25, 26, 27, 34, 35};
    for (int n : zeroed)
        d.text.insert(QStringLiteral("RzEdit%1").arg(n), QStringLiteral("0"));
    for (int n : {13, 14, 15, 20, 21, 27})
        d.color.insert(QStringLiteral("RzEdit%1").arg(n), Black);
    d.color.insert(QStringLiteral("RzEdit26"), PureRed);
    return d;
}

StatusDetails WaybillDetails(const StatusWaybill &w, const QString &localNet)
{
    // Starting from the cleared set means any box not set below still shows a blank, "0" or the
    // reset colour.
    StatusDetails d = ClearedDetails();
    auto set = [&d](const char *box, const QString &text) { d.text.insert(QString::fromLatin1(box), text); };

    // Goods.
    set("RzEdit2", w.tydh);
    set("RzEdit3", w.huono);
    // An optime that does not parse leaves the entry date blank.
    const QDateTime entered = dates::fromDb(w.optime);
    set("RzEdit4", entered.isValid() ? dates::toChineseDate(entered.date()) : QString());
    set("RzEdit6", w.sendnet);
    set("RzEdit10", w.recnet);
    set("RzEdit5", GoodsSourceText(w.getclass));
    set("RzEdit17", w.hwname);
    set("RzEdit7", w.vipname);
    set("RzEdit8", w.vipmobile);
    set("RzEdit18", w.hwbz);
    set("RzEdit11", w.recname);
    set("RzEdit12", w.recmobile);
    set("RzEdit19", QString::number(w.hwnum));
    set("RzEdit29", GoodsStatusText(w.ifdel, w.hwstatus, w.hwclass));
    set("RzEdit30", w.hwcontent);

    // Plain money.
    set("RzEdit22", w.fyffs);
    set("RzEdit21", money(w.sendyf + w.recyf));
    set("RzEdit23", money(w.sendyf));
    set("RzEdit27", money(w.recyf));
    set("RzEdit20", w.zzwd.isEmpty() ? QString() : w.zzwd + w.zzfy.toPlainString());
    set("RzEdit14", money(w.smbz) + QStringLiteral("×") + QString::number(w.bzfl) + QStringLiteral("‰＝") + money(w.bzf));
    set("RzEdit13", money(w.dshk));
    set("RzEdit28", w.ifjs ? QStringLiteral("发货方已结算") : QStringLiteral("发货方未结算"));
    set("RzEdit34", money(w.sxf));

    // The member number shows on the side of the branch that holds the member.
    const QString member = w.vipno == QLatin1String("0") ? QString() : w.vipno;
    // The member number goes to RzEdit9 when the waybill was sent from the local branch, else to
    // RzEdit32 when it is received here, else nowhere; a vipno of "0" shows blank.
    if (w.sendnet == localNet)
        set("RzEdit9", member);
    else if (w.recnet == localNet)
        set("RzEdit32", member);

    // Delivery.
    if (w.ifsend) {
        set("RzEdit15", QStringLiteral("送货上门"));
        set("RzEdit35", money(w.sendfy));
        set("RzEdit24", money(w.send2));
    } else if (w.send2 > Currency()) {
        set("RzEdit15", QStringLiteral("送货上门"));
        set("RzEdit35", money(Currency()));
        set("RzEdit24", money(w.send2));
    } else {
        set("RzEdit15", QStringLiteral("客户提货"));
        set("RzEdit35", money(Currency()));
        set("RzEdit24", money(Currency()));
    }

    set("RzEdit31", OnAccountItems(w));

    // What each side still owes.
    for (const QString &box : {TotalFreightBox, ValuationBox, TransferBox, SenderDeliveryBox})
        d.color.insert(box, Black);
    // The four sender fee boxes were reset to black just above, so only the boxes the rule lists
    // end up red.
    const Receivable sender = SenderReceivable(w, localNet);
    for (const QString &box : sender.highlighted)
        d.color.insert(box, PureRed);
    d.senderReceivable = sender.amount;
    set("RzEdit26", money(sender.amount));
    set("RzEdit16", sender.items);

    // Same reset for the receiver's boxes before the owed ones turn blue.
    for (const QString &box : {CodBox, PickupFreightBox, ReceiverDeliveryBox})
        d.color.insert(box, Black);
    const Receivable receiver = ReceiverReceivable(w);
    for (const QString &box : receiver.highlighted)
        d.color.insert(box, PureBlue);
    d.receiverReceivable = receiver.amount;
    set("RzEdit25", money(receiver.amount));
    set("RzEdit33", receiver.items);
    return d;
}

// Counts code points after TrimBlank, so a character outside the BMP counts once; "138 " trims to
// 3 characters and does not search.
bool LongEnoughToSearch(const QString &text)
{
    return TrimBlank(text).toUcs4().size() >= 4;
}

// The phrase is wrapped in double quotes with inner quotes doubled, so the full-text MATCH reads
// it as one literal phrase.
QString SubstringIndexPhrase(const QString &text)
{
    // The longest run of the text without a LIKE wildcard: every row the
    // pattern matches holds it in one of the columns.
    const QList<uint> chars = text.toUcs4();
    // best and bestLen track the longest run found so far; start is where the current run began.
    qsizetype best = 0, bestLen = 0, start = 0;
    // The loop reaches chars.size() so the final run is measured too; e.g. "ab%cde_f" gives runs
    // of 2, 3 and 1, and "cde" wins.
    for (qsizetype i = 0; i <= chars.size(); ++i) {
        if (i == chars.size() || chars.at(i) == u'%' || chars.at(i) == u'_') {
            if (i - start > bestLen) {
                best = start;
                bestLen = i - start;
            }
            start = i + 1;
        }
    }
    // Runs under 3 characters give no phrase, and the search then relies on LIKE alone.
    if (bestLen < 3)
        return {};
    // Rebuilds the chosen run from its UCS-4 code points.
    QString run = QString::fromUcs4(reinterpret_cast<const char32_t *>(chars.constData() + best), bestLen);
    run.replace(u'"', QStringLiteral("\"\""));
    return u'"' + run + u'"';
}

ui::GridQuery GoodsStatusSearchQuery(const QString &text)
{
    ui::GridQuery q;
    // The trimmed text goes into the pattern unescaped, so a typed % or _ acts as a wildcard; that
    // is why SubstringIndexPhrase skips them.
    const QString t = TrimBlank(text);
    q.select = QStringLiteral("select * from t_tyd");
    q.where = QStringLiteral("(tydh like :p or huono like :p or vipmobile like :p or recmobile like :p)");
    // One bound value, "%text%", serves all four LIKE columns.
    q.params.bind(QStringLiteral("p"), QStringLiteral("%") + t + QStringLiteral("%"));
    // The substring index names the candidates; the LIKE condition above
    // still decides which of them are listed.
    const QString phrase = SubstringIndexPhrase(t);
    if (!phrase.isEmpty()) {
        // The index condition is put in front and joined by "and", so it can only narrow the LIKE
        // result.
        q.where = QStringLiteral("id in (select rowid from t_tyd_find where t_tyd_find match :m) and ") + q.where;
        q.params.bind(QStringLiteral("m"), phrase);
    }
    return q;
}

// The single waybill asked for by id, as a list of one row, or none.
ui::GridQuery WaybillByIdQuery(qint64 id)
{
    ui::GridQuery q;
    q.select = QStringLiteral("select * from t_tyd");
    q.where = QStringLiteral("id=:id");
    q.params.bind(QStringLiteral("id"), id);
    return q;
}

// "1=2" is never true: an empty list that still has t_tyd's columns.
ui::GridQuery NoWaybillQuery()
{
    ui::GridQuery q;
    q.select = QStringLiteral("select * from t_tyd");
    q.where = QStringLiteral("ifdel=0 and 1=2");
    return q;
}

// Newest first; id breaks ties between entries with the same time.
ui::GridQuery HistoryQuery(qint64 tydid)
{
    ui::GridQuery q;
    q.select = QStringLiteral("select id,tydid,operid,optime,status,xgid,xgtype,hscontent,opername from t_hwstatus");
    q.where = QStringLiteral("tydid=:tydid");
    q.orderBy = QStringLiteral("optime desc, id desc");
    q.params.bind(QStringLiteral("tydid"), tydid);
    return q;
}

// xgtype limits the rows to the waybill document type, since xgid alone is only an id.
ui::GridQuery CashBookQuery(qint64 tydid)
{
    ui::GridQuery q;
    q.select = QStringLiteral("select id,paymentid,xgid,xgtype,outgoings,operid,optime,jkcontent,payje,fyname,opername "
                              "from t_paymentdetail");
    q.where = QStringLiteral("xgid=:xgid and xgtype=:xgtype");
    q.orderBy = QStringLiteral("optime desc, id desc");
    q.params.bind(QStringLiteral("xgid"), tydid);
    q.params.bind(QStringLiteral("xgtype"), DocumentType::Waybill);
    return q;
}

// The paid amount times the integer in outgoings; e.g. payje 30 with outgoings -1 gives -30.
Currency SignedCashAmount(const ui::GridRow &r)
{
    return r.money(QStringLiteral("payje")) * r.toInt(QStringLiteral("outgoings"));
}

// The status column is computed per row through GoodsStatusText, like RzEdit29 in the details.
std::vector<ui::GridColumn> StatusWaybillColumns()
{
    return {
        ui::GridColumn(QStringLiteral("tydh"), QStringLiteral("托运单号"), 156).textFooter(QStringLiteral("合计")),
        ui::GridColumn(QStringLiteral("huono"), QStringLiteral("货号"), 90).countFooter(),
        ui::GridColumn(QStringLiteral("sts"), QStringLiteral("货物状态"), 150).computed([](const ui::GridRow &r) -> QVariant {
            return GoodsStatusText(r.toBool(QStringLiteral("ifdel")), int(r.toInt(QStringLiteral("hwstatus"))),
                                   int(r.toInt(QStringLiteral("hwclass"))));
        }),
        ui::GridColumn(QStringLiteral("vipname"), QStringLiteral("发货人"), 64),
        ui::GridColumn(QStringLiteral("vipmobile"), QStringLiteral("发货电话"), 96),
        ui::GridColumn(QStringLiteral("recname"), QStringLiteral("收货人"), 64),
        ui::GridColumn(QStringLiteral("recmobile"), QStringLiteral("收货电话"), 96),
    };
}

// The history grid shows operator, related type, action, time and remark.
std::vector<ui::GridColumn> HistoryColumns()
{
    return {
        ui::GridColumn(QStringLiteral("opername"), QStringLiteral("操作员"), 56),
        ui::GridColumn(QStringLiteral("xgtype"), QStringLiteral("相关类型"), 60),
        ui::GridColumn(QStringLiteral("status"), QStringLiteral("操作"), 76),
        ui::GridColumn(QStringLiteral("optime"), QStringLiteral("操作时间"), 108).withFormat(QStringLiteral("yyyy年mm月dd日")),
        ui::GridColumn(QStringLiteral("hscontent"), QStringLiteral("备注"), 110),
    };
}

// 实际收支 is the signed amount from SignedCashAmount, summed in a red footer.
std::vector<ui::GridColumn> CashBookColumns()
{
    return {
        ui::GridColumn(QStringLiteral("fyname"), QStringLiteral("相关操作"), 64).textFooter(QStringLiteral("合计")),
        ui::GridColumn(QStringLiteral("xgtype"), QStringLiteral("相关类型"), 56).countFooter(),
        ui::GridColumn(QStringLiteral("实际收支"), QStringLiteral("实际收支"), 64)
            .computed([](const ui::GridRow &r) -> QVariant { return QVariant::fromValue(SignedCashAmount(r)); })
            .withFormat(QStringLiteral("0.00"))
            .sumFooter(QStringLiteral("0.00"))
            .footerStyle(Qt::red, true),
        ui::GridColumn(QStringLiteral("optime"), QStringLiteral("操作时间"), 96).withFormat(QStringLiteral("mm月dd日hh时")),
        ui::GridColumn(QStringLiteral("opername"), QStringLiteral("操作员"), 56),
        ui::GridColumn(QStringLiteral("jkcontent"), QStringLiteral("备注"), 100),
    };
}

} // namespace queries
