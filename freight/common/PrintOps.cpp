/*
 * Builds the SQL and bound values of each host print, the header texts put into its named memos,
 * and the calculated fields of each dataset row from the fee rules. Query builders return a
 * ReportQuery that OpenReportQuery sets on a CalcQuery and opens. Memo builders read one header
 * row through the given connection and return nothing when the id matches no row. Id lists go
 * through ParseIdList into one bound array, and a waybill list's order tail is matched against a
 * fixed set, so no caller text is pasted into the SQL. The calc-field functions read one row and
 * set fields under the names the templates use.
 */
#include "freight/common/PrintOps.h"

#include "freight/common/Codes.h"
#include "freight/common/FeeRules.h"
#include "freight/common/Globe.h"
#include "platform/text/Dates.h"
#include "platform/text/Gbk.h"

#include <QStringList>

using namespace text;

namespace common {

namespace {

// An invalid date gives empty text, so the memo stays blank rather than showing a malformed date.
QString ChineseDate(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("yyyy年MM月dd日")) : QString();
}

} // namespace

// Splitting "7,9," gives "7", "9" and an empty last piece, which is skipped after TrimBlank. A
// piece such as "x" fails toLongLong and is dropped, so "7, x,9" yields [7, 9].
QList<qint64> ParseIdList(const QString &list)
{
    QList<qint64> ids;
    for (const QString &piece : list.split(u',')) {
        const QString t = TrimBlank(piece);
        if (t.isEmpty())
            continue;
        bool ok = false;
        const qint64 id = t.toLongLong(&ok);
        if (ok)
            ids << id;
    }
    return ids;
}

// Columns are listed by name rather than with a.* so that ifjs can be replaced by the constant in
// its slot. With alias "a" the text starts "a.id,a.tydh," and holds "0 as ifjs" without a prefix,
// keeping the array's order.
QString WaybillColumnsReadOpen(const QString &alias)
{
    static const char *const columns[] = {
        "id", "tydh", "huono", "sendnet", "recnet", "vipno", "vipname", "vipmobile", "recname", "recmobile", "fyffs",
        "sendyf", "recyf", "dshk", "smbz", "bzf", "bzfl", "ifsend", "sendfy", "getclass", "sendfytotel", "hwstatus",
        "hwname", "hwbz", "hwnum", "hwcontent", "hwclass", "getdatetime", "operid", "optime", "ifdel", "zzwd", "zzfy",
        "gztotel", "ifjs", "opername", "send2", "ifsel", "jsdate", "overtime", "sxf"};
    // An empty alias gives bare column names.
    const QString prefix = alias.isEmpty() ? QString() : alias + u'.';
    QStringList out;
    for (const char *c : columns) {
        const QString name = QString::fromLatin1(c);
        out << (name == QStringLiteral("ifjs") ? QStringLiteral("0 as ifjs") : prefix + name);
    }
    return out.join(u',');
}


void OpenReportQuery(report::CalcQuery &dataset, const ReportQuery &q)
{
    // Every pair in q.params is bound by name after the SQL is set, then the dataset is opened.
    dataset.setSql(q.sql);
    for (const auto &[name, value] : q.params)
        dataset.bind(name, value);
    dataset.open();
}

ReportQuery WaybillByNumberQuery(const QString &tydh)
{
    // coalesce counts a null ifdel as 0 (live), so live rows sort first, then the lowest id, and
    // limit 1 keeps one row. For example, rows with id 5 and ifdel 1 and id 8 and a null ifdel
    // give id 8.
    return {QStringLiteral("select * from t_tyd where tydh=:tydh order by coalesce(ifdel,0), id limit 1"),
            {{QStringLiteral("tydh"), tydh}}};
}

ReportQuery WaybillByIdQuery(qint64 id)
{
    return {QStringLiteral("select * from t_tyd where id=:id"), {{QStringLiteral("id"), QVariant(id)}}};
}

bool WaybillIdExists(db::Connection &c, qint64 id)
{
    db::Query q(c, QStringLiteral("select tydh from t_tyd where id=:id"));
    q.bind(QStringLiteral("id"), id);
    q.open();
    // Only exactly one row counts; no row gives false.
    return q.recordCount() == 1;
}

ReportQuery LoadingListWaybillsQuery(qint64 zcdId)
{
    // Ordering by b.id, the t_zcdmx row, gives the order in which the waybills were added to the
    // list.
    return {QStringLiteral("select a.* from t_tyd a,t_zcdmx b where b.tydid=a.id and b.zcdid=:id order by b.id"),
            {{QStringLiteral("id"), QVariant(zcdId)}}};
}

std::optional<MemoTexts> LoadingListMemos(db::Connection &c, qint64 zcdId, const QDate &today)
{
    db::Query z(c, QStringLiteral("select * from t_zcd where id=:id"));
    z.bind(QStringLiteral("id"), zcdId);
    z.open();
    // No row, or more than one, gives nullopt, so the caller treats it as no loading list.
    if (z.recordCount() != 1)
        return std::nullopt;
    // The pairs are set in this order. Memo_zcff reads column zcfff and Memo_totelps reads
    // totelhs. Both money memos have two decimals. The print date is today, and the loading date
    // is the date part of the stored optime text.
    return MemoTexts{
        {QStringLiteral("Memo_zcwd"), z.str(QStringLiteral("zcwd"))},
        {QStringLiteral("Memo_dhwd"), z.str(QStringLiteral("dhwd"))},
        {QStringLiteral("Memo_dhr"), z.str(QStringLiteral("dhr"))},
        {QStringLiteral("Memo_vin"), z.str(QStringLiteral("vin"))},
        {QStringLiteral("Memo_siji"), z.str(QStringLiteral("siji"))},
        {QStringLiteral("Memo_totelnum"), z.str(QStringLiteral("totelnum"))},
        {QStringLiteral("Memo_zcff"), z.money(QStringLiteral("zcfff")).toString(2)},
        {QStringLiteral("Memo_dhff"), z.money(QStringLiteral("recff")).toString(2)},
        {QStringLiteral("Memo_totelps"), z.str(QStringLiteral("totelhs"))},
        {QStringLiteral("Memo_zcdh"), z.str(QStringLiteral("zcdh"))},
        {QStringLiteral("Memo_ptime"), ChineseDate(today)},
        {QStringLiteral("Memo_zctime"), ChineseDate(dates::fromDb(z.str(QStringLiteral("optime"))).date())},
    };
}

ReportQuery WaybillListQuery(const QString &idList, const QString &orderTail)
{
    // Only the fixed orders the callers use; any other tail is not SQL we run.
    static const QStringList allowed = {
        QStringLiteral("order by optime"),
        QStringLiteral("order by sendnet,recnet,getdatetime"),
        QStringLiteral("order by sendnet,recnet,getdatetime desc"),
        QStringLiteral("order by sendnet,recnet,overtime"),
        QStringLiteral("order by sendnet,recnet,overtime desc"),
    };
    // The tail stays empty when orderTail matches none of the allowed texts, so the rows come
    // unordered. Matching ignores case after trimming, so " ORDER BY optime" becomes " order by
    // optime", with one leading blank.
    QString tail;
    for (const QString &a : allowed)
        if (TrimBlank(orderTail).compare(a, Qt::CaseInsensitive) == 0)
            tail = QStringLiteral(" ") + a;
    // The ids are bound as one array parameter through IdInCondition. An empty or fully invalid
    // list binds an empty array.
    return {QStringLiteral("select * from v_tyd where ") + db::IdInCondition(QStringLiteral("id"), QStringLiteral("ids"))
                + tail,
            {{QStringLiteral("ids"), db::IdArray(ParseIdList(idList))}}};
}

ReportQuery PaymentListQuery(const QString &idList)
{
    return {QStringLiteral("select * from t_paymentdetail where ")
                + db::IdInCondition(QStringLiteral("id"), QStringLiteral("ids")),
            {{QStringLiteral("ids"), db::IdArray(ParseIdList(idList))}}};
}

ReportQuery CustomerSettlementQuery(qint64 calculateId)
{
    // Reads ifjs as 0 through WaybillColumnsReadOpen and matches only settlements with jsdtype 1.
    // Rows follow the settlement's detail rows by b.id.
    return {QStringLiteral("select ") + WaybillColumnsReadOpen(QStringLiteral("a"))
                + QStringLiteral(" from t_tyd a,t_calculatemx b,t_calculate c where b.jscusid=a.id "
                                 "and c.jsdtype=1 and b.jsdid=:id and c.id=b.jsdid order by b.id"),
            {{QStringLiteral("id"), QVariant(calculateId)}}};
}

std::optional<MemoTexts> CustomerSettlementMemos(db::Connection &c, qint64 calculateId, const QDate &today)
{
    db::Query q(c, QStringLiteral("select * from t_calculate where id=:id"));
    q.bind(QStringLiteral("id"), calculateId);
    q.open();
    // No row, or more than one, gives nullopt.
    if (q.recordCount() != 1)
        return std::nullopt;
    // memo_gz is always set to empty text, replacing whatever the template holds there.
    return MemoTexts{
        {QStringLiteral("memo_ysje"), q.money(QStringLiteral("jsje")).toString(2)},
        {QStringLiteral("memo_gz"), QString()},
        {QStringLiteral("Date"), ChineseDate(today)},
        // The settlement time is a stored date-time; it is read as one.
        {QStringLiteral("memo_jstime"), ChineseDate(q.dateTime(QStringLiteral("optime")).date())},
    };
}

void WaybillCalcFields(const db::Query &row, report::CalcRow &calc)
{
    const WaybillAmounts w = WaybillAmounts::fromRow(row);
    // F is the hwclass bit set, tested below against the WaybillFlags bits.
    const int F = w.hwclass;
    const bool local = w.sendnet == LocalNetName;
    const Currency smbz = row.money(QStringLiteral("smbz"));
    const Currency send2 = row.money(QStringLiteral("send2"));
    const Currency sendfytotel = row.money(QStringLiteral("sendfytotel"));
    const auto money = [](Currency c) { return QVariant::fromValue(c); };

    // A zero declared value prints 不保值. Otherwise the text reads value × rate ‰ = fee, taken from
    // smbz, bzfl and bzf.
    if (smbz.isZero())
        calc.set(QStringLiteral("保值字符串"), QStringLiteral("不保值"));
    else
        calc.set(QStringLiteral("保值字符串"), smbz.toPlainString() + QStringLiteral("×")
                                                + QString::number(row.toInt(QStringLiteral("bzfl")))
                                                + QStringLiteral("‰=") + w.bzf.toPlainString());
    calc.set(QStringLiteral("是否送货"), w.ifsend ? QStringLiteral("√") : QString());
    // 送货字符串 is set only for waybills with delivery; otherwise it is not set at all.
    if (w.ifsend)
        calc.set(QStringLiteral("送货字符串"), QStringLiteral("送货") + w.sendfy.toString(2));
    calc.set(QStringLiteral("是否中转"), row.str(QStringLiteral("zzwd")).isEmpty() ? QString() : QStringLiteral("√"));
    calc.set(QStringLiteral("总运费"), money(w.sendyf + w.recyf));
    calc.set(QStringLiteral("货物来源"), GoodsSourceText(row));
    calc.set(QStringLiteral("费用大写"), AmountToChineseCapital(sendfytotel));
    QString notice;
    // With both notice bits set, the text is "等通知已收到", joined without a separator.
    if (F & WaybillFlags::WaitForNotice)
        notice += QStringLiteral("等通知");
    if (F & WaybillFlags::NoticeReceived)
        notice += QStringLiteral("已收到");
    calc.set(QStringLiteral("等通知"), notice);
    calc.set(QStringLiteral("回单"), ReceiptText(row));
    calc.set(QStringLiteral("代收款手续费"), money(w.sxf));

    // What the sender still owes, by fee.
    const SettlementSplit split = PrintedSettlementSplit(w);
    calc.set(QStringLiteral("结算托运费"), money(split.freight));
    calc.set(QStringLiteral("结算保值费"), money(split.valuation));
    calc.set(QStringLiteral("结算中转费"), money(split.transfer));
    calc.set(QStringLiteral("结算送货费"), money(split.delivery));
    calc.set(QStringLiteral("结算小计"), money(split.total()));

    calc.set(QStringLiteral("应发金额"), money(CodPayOutAmount(w)));

    // hxtotel is recyf plus dshk, plus send2 only when send2 is above zero. For example, recyf 20,
    // dshk 100 and send2 -5 give 120.
    Currency written = w.recyf + w.dshk;
    if (send2 > Currency())
        written += send2;
    calc.set(QStringLiteral("hxtotel"), money(written));
    // A refund is shown only for waybills whose sendnet is LocalNetName; any other waybill shows
    // zero.
    calc.set(QStringLiteral("返款金额"), money(local ? CodRefundAmount(w) : Currency()));

    // The marks are joined with a full-width semicolon. For example, WaitForNotice and
    // ReceiptRequired give "等通知；回单".
    QStringList other;
    if (F & WaybillFlags::WaitForNotice)
        other << QStringLiteral("等通知");
    if (F & WaybillFlags::MustPayOnPickup)
        other << QStringLiteral("提必付");
    if (F & WaybillFlags::ReceiptRequired)
        other << QStringLiteral("回单");
    calc.set(QStringLiteral("其他"), other.join(QStringLiteral("；")));
}

void LoadingListCalcFields(const db::Query &row, report::CalcRow &calc)
{
    const bool settled = row.toBool(QStringLiteral("ifjs"));
    calc.set(QStringLiteral("结算状态"), settled ? QStringLiteral("已结算") : QStringLiteral("未结算"));
    // The lists of a vehicle settlement slip (marked by the column slipline)
    // show the amount they are settled for also once the settlement is
    // posted; elsewhere a settled list has nothing left to settle.
    const bool open = !settled || (row.hasField(QStringLiteral("slipline")) && row.toBool(QStringLiteral("slipline")));
    // hasField lets rows without a slipline column fall back to ifjs alone. An open list's payable
    // is rounded to whole yuan, and a closed one gives 0.
    const qint64 amount = open ? LoadingListPayable(row.str(QStringLiteral("zcwd")), row.str(QStringLiteral("dhwd")),
                                                    row.money(QStringLiteral("zcfff")), row.money(QStringLiteral("recff")))
                                     .roundedYuan()
                               : 0;
    calc.set(QStringLiteral("结算运费"), amount);
}

void CashBookCalcFields(const db::Query &row, report::CalcRow &calc)
{
    // outgoings chooses both the direction name and the sign applied to payje.
    const int outgoings = row.toInt(QStringLiteral("outgoings"));
    calc.set(QStringLiteral("收支类型"), CashDirectionName(outgoings));
    calc.set(QStringLiteral("收支金额"), QVariant::fromValue(SignedCashAmount(row.money(QStringLiteral("payje")), outgoings)));
}

} // namespace common
