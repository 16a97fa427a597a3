/*
 * Prints, previews or designs the freight reports through one hidden host widget that holds a
 * report engine and three queries for waybills, loading lists and payment details, each wrapped in
 * a named report dataset whose entries map columns to captions. PrintHost makes the host on first
 * use unless Frm_print was already set. Each Print function loads a template with BeginRun, which
 * attaches exactly one dataset and closes its query, then sets and opens that query's SQL, fills
 * memo texts from a header row where needed, and ends with FinishRun. Per-row handlers fill the
 * calculated fields as the engine reads rows. The functions return 0 on success and small error
 * codes otherwise.
 */
#include "freight/shell/Print.h"

#include "freight/shell/Codes.h"
#include "freight/shell/Dm.h"
#include "freight/shell/FeeRules.h"
#include "freight/shell/Globe.h"
#include "freight/shell/Messages.h"
#include "platform/text/Dates.h"
#include "platform/text/Gbk.h"

#include <QDate>
#include <QFile>
#include <QCoreApplication>
#include <memory>

// The print host in use; PrintHost fills it only when it is null, so a host set here beforehand is
// used instead.
TFrm_print *Frm_print = nullptr;

using report::FieldType;

namespace {

const QString kMissingTemplate = QStringLiteral("报表不存在，请重新安装软件！");

QString ChineseDate(const QDate &d)
{
    // A valid date is formatted with Chinese year, month and day characters; an invalid one gives
    // an empty string.
    return d.isValid() ? d.toString(QStringLiteral("yyyy年MM月dd日")) : QString();
}

db::Connection *Connection()
{
    // Null while the data module does not exist yet; queries built then are reconnected by
    // connectQueries at each run.
    return frm_dm ? &frm_dm->ADOC : nullptr;
}

} // namespace

// Each dataset pairs a query with its report name and a list of column=caption entries; the body
// declares the fields those entries name, stored columns first, then calculated fields and their
// handler.
TFrm_print::TFrm_print(QWidget *parent)
    : QWidget(parent),
      frxReport1(this),
      AQ_tyd(Connection()),
      AQ_zcd(Connection()),
      AQ_jkd(Connection()),
      frx_tyd(&AQ_tyd, QStringLiteral("frxtyddataset"),
              {QStringLiteral("-id=id"), QStringLiteral("tydh=托运单号"), QStringLiteral("huono=货号"),
               QStringLiteral("sendnet=发货网点"), QStringLiteral("recnet=到货网点"), QStringLiteral("vipno=客户编号"),
               QStringLiteral("vipname=发货人"), QStringLiteral("vipmobile=发货电话"), QStringLiteral("recname=收货人"),
               QStringLiteral("recmobile=收货电话"), QStringLiteral("fyffs=付运费方式"), QStringLiteral("sendyf=现付运费"),
               QStringLiteral("recyf=提付运费"), QStringLiteral("dshk=代收货款"), QStringLiteral("smbz=声明保值"),
               QStringLiteral("bzf=保值费"), QStringLiteral("bzfl=保值费率"), QStringLiteral("ifsend=ifsend"),
               QStringLiteral("sendfy=送货费"), QStringLiteral("getclass=getclass"),
               QStringLiteral("sendfytotel=发货方付总费用"), QStringLiteral("hwstatus=hwstatus"),
               QStringLiteral("hwname=货物名称"), QStringLiteral("hwbz=货物包装"), QStringLiteral("hwnum=货物件数"),
               QStringLiteral("hwcontent=备注"), QStringLiteral("hwclass=hwclass"), QStringLiteral("getdatetime=发货时间"),
               QStringLiteral("operid=operid"), QStringLiteral("optime=收货时间"), QStringLiteral("ifdel=ifdel"),
               QStringLiteral("zzwd=转货地"), QStringLiteral("zzfy=中转费"), QStringLiteral("ifjs=ifjs"),
               QStringLiteral("opername=操作员"), QStringLiteral("send2=send2"), QStringLiteral("ifsel=ifsel"),
               QStringLiteral("保值字符串=保值字符串"), QStringLiteral("送货字符串=送货字符串"), QStringLiteral("总运费=总运费"),
               QStringLiteral("合计=合计"), QStringLiteral("货物来源=货物来源"), QStringLiteral("费用大写=费用大写"),
               QStringLiteral("等通知=等通知"), QStringLiteral("回单=回单"), QStringLiteral("提货送货费=提货送货费"),
               QStringLiteral("送货送货费=送货送货费"), QStringLiteral("提货小计=提货小计"), QStringLiteral("送货小计=送货小计"),
               QStringLiteral("结算托运费=结算托运费"), QStringLiteral("结算保值费=结算保值费"),
               QStringLiteral("结算中转费=结算中转费"), QStringLiteral("结算送货费=结算送货费"),
               QStringLiteral("结算小计=结算小计"), QStringLiteral("代收款手续费=代收款手续费"),
               QStringLiteral("应发金额=应发金额"), QStringLiteral("返款金额=返款金额"), QStringLiteral("其他=其他"),
               QStringLiteral("是否送货=是否送货"), QStringLiteral("是否中转=是否中转"), QStringLiteral("jsdate=jsdate"),
               QStringLiteral("overtime=overtime"), QStringLiteral("sxf=sxf"), QStringLiteral("hxtotel=核销合计")}),
      frx_zcd(&AQ_zcd, QStringLiteral("frxzcddataset"),
              {QStringLiteral("-id=id"), QStringLiteral("zcdh=装车单号"), QStringLiteral("zcwd=装车网点"),
               QStringLiteral("dhwd=到货网点"), QStringLiteral("vin=车牌号"), QStringLiteral("siji=司机"),
               QStringLiteral("dhr=点货人"), QStringLiteral("totelnum=总件数"), QStringLiteral("totelhs=总票数"),
               QStringLiteral("zcfff=装车方付费"), QStringLiteral("recff=接车方付费"), QStringLiteral("-status=status"),
               QStringLiteral("-clid=clid"), QStringLiteral("-ifjs=ifjs"), QStringLiteral("-jsdate=jsdate"),
               QStringLiteral("-operid=operid"), QStringLiteral("optime=装车时间"), QStringLiteral("-opername=opername"),
               QStringLiteral("-ifsel=ifsel"), QStringLiteral("结算运费=结算运费"), QStringLiteral("结算状态=结算状态")}),
      frx_jkd(&AQ_jkd, QStringLiteral("frxjkddataset"),
              {QStringLiteral("-id=id"), QStringLiteral("-paymentid=paymentid"), QStringLiteral("-xgid=xgid"),
               QStringLiteral("xgtype=相关类型"), QStringLiteral("-outgoings=outgoings"), QStringLiteral("-operid=operid"),
               QStringLiteral("optime=操作时间"), QStringLiteral("jkcontent=备注"), QStringLiteral("payje=收支数值"),
               QStringLiteral("fyname=费用名称"), QStringLiteral("opername=操作员"), QStringLiteral("收支类型=收支类型"),
               QStringLiteral("收支金额=收支金额")})
{
    setObjectName(QStringLiteral("Frm_print"));
    // The host only carries the report engine and is never shown.
    hide();
    frxReport1.setObjectName(QStringLiteral("frxReport1"));

    const QList<std::pair<const char *, FieldType>> tyd = {
        {"id", FieldType::Integer}, {"tydh", FieldType::Text}, {"huono", FieldType::Text},
        {"sendnet", FieldType::Text}, {"recnet", FieldType::Text}, {"vipno", FieldType::Text},
        {"vipname", FieldType::Text}, {"vipmobile", FieldType::Text}, {"recname", FieldType::Text},
        {"recmobile", FieldType::Text}, {"fyffs", FieldType::Text}, {"sendyf", FieldType::Money},
        {"recyf", FieldType::Money}, {"dshk", FieldType::Money}, {"smbz", FieldType::Money},
        {"bzf", FieldType::Money}, {"bzfl", FieldType::Integer}, {"ifsend", FieldType::Bool},
        {"sendfy", FieldType::Money}, {"getclass", FieldType::Integer}, {"sendfytotel", FieldType::Money},
        {"hwstatus", FieldType::Integer}, {"hwname", FieldType::Text}, {"hwbz", FieldType::Text},
        {"hwnum", FieldType::Integer}, {"hwcontent", FieldType::Text}, {"hwclass", FieldType::Integer},
        {"getdatetime", FieldType::DateTime}, {"operid", FieldType::Integer}, {"optime", FieldType::DateTime},
        {"ifdel", FieldType::Bool}, {"zzwd", FieldType::Text}, {"zzfy", FieldType::Money},
        {"ifjs", FieldType::Bool}, {"opername", FieldType::Text}, {"send2", FieldType::Money},
        {"ifsel", FieldType::Text}, {"jsdate", FieldType::Text}, {"overtime", FieldType::Text},
        {"sxf", FieldType::Money}};
    // Stored waybill columns are declared by name and type; the names are ASCII, hence fromLatin1.
    for (const auto &[name, type] : tyd)
        AQ_tyd.addField(QString::fromLatin1(name), type);
    // Money is exact in every calculated field; the capital-money text needs
    // 40 bytes ("壹万贰仟叁佰肆拾伍元整" is 22), and so does the valuation
    // text: at the money ceiling and the greatest rate it is
    // "99999999.99×2097151‰=99999999.99", 34 bytes, which must never lose the
    // end of the fee.
    const QList<std::tuple<QString, FieldType, int>> tydCalc = {
        {QStringLiteral("保值字符串"), FieldType::Text, 40}, {QStringLiteral("送货字符串"), FieldType::Text, 20},
        {QStringLiteral("总运费"), FieldType::Money, 0}, {QStringLiteral("合计"), FieldType::Money, 0},
        {QStringLiteral("货物来源"), FieldType::Text, 20}, {QStringLiteral("费用大写"), FieldType::Text, 40},
        {QStringLiteral("等通知"), FieldType::Text, 20}, {QStringLiteral("回单"), FieldType::Text, 20},
        {QStringLiteral("提货送货费"), FieldType::Money, 0}, {QStringLiteral("送货送货费"), FieldType::Money, 0},
        {QStringLiteral("提货小计"), FieldType::Money, 0}, {QStringLiteral("送货小计"), FieldType::Money, 0},
        {QStringLiteral("结算托运费"), FieldType::Money, 0}, {QStringLiteral("结算保值费"), FieldType::Money, 0},
        {QStringLiteral("结算中转费"), FieldType::Money, 0}, {QStringLiteral("结算送货费"), FieldType::Money, 0},
        {QStringLiteral("结算小计"), FieldType::Money, 0}, {QStringLiteral("代收款手续费"), FieldType::Money, 0},
        {QStringLiteral("应发金额"), FieldType::Money, 0}, {QStringLiteral("返款金额"), FieldType::Money, 0},
        {QStringLiteral("其他"), FieldType::Text, 20}, {QStringLiteral("是否送货"), FieldType::Text, 20},
        {QStringLiteral("是否中转"), FieldType::Text, 2}, {QStringLiteral("hxtotel"), FieldType::Money, 0}};
    // Only text calculated fields carry a size; money fields pass 0.
    for (const auto &[name, type, size] : tydCalc)
        AQ_tyd.addCalcField(name, type, size);
    // The handler runs for each row to fill the calculated fields declared above.
    AQ_tyd.setHandler(&TFrm_print::AQ_tydCalcFields);

    const QList<std::pair<const char *, FieldType>> zcd = {
        {"id", FieldType::Integer}, {"zcdh", FieldType::Text}, {"zcwd", FieldType::Text},
        {"dhwd", FieldType::Text}, {"vin", FieldType::Text}, {"siji", FieldType::Text},
        {"dhr", FieldType::Text}, {"totelnum", FieldType::Integer}, {"totelhs", FieldType::Integer},
        {"zcfff", FieldType::Money}, {"recff", FieldType::Money}, {"status", FieldType::Integer},
        {"clid", FieldType::Integer}, {"ifjs", FieldType::Bool}, {"jsdate", FieldType::Text},
        {"operid", FieldType::Integer}, {"optime", FieldType::DateTime}, {"opername", FieldType::Text},
        {"ifsel", FieldType::Text}};
    for (const auto &[name, type] : zcd)
        AQ_zcd.addField(QString::fromLatin1(name), type);
    // The settlement freight is declared Integer because its handler stores money rounded to whole
    // yuan.
    AQ_zcd.addCalcField(QStringLiteral("结算运费"), FieldType::Integer);
    AQ_zcd.addCalcField(QStringLiteral("结算状态"), FieldType::Text, 20);
    AQ_zcd.setHandler(&TFrm_print::AQ_zcdCalcFields);

    const QList<std::pair<const char *, FieldType>> jkd = {
        {"id", FieldType::Integer}, {"paymentid", FieldType::Integer}, {"xgid", FieldType::Integer},
        {"xgtype", FieldType::Text}, {"outgoings", FieldType::Integer}, {"operid", FieldType::Integer},
        {"optime", FieldType::DateTime}, {"jkcontent", FieldType::Text}, {"payje", FieldType::Money},
        {"fyname", FieldType::Text}, {"opername", FieldType::Text}};
    for (const auto &[name, type] : jkd)
        AQ_jkd.addField(QString::fromLatin1(name), type);
    AQ_jkd.addCalcField(QStringLiteral("收支类型"), FieldType::Text, 20);
    AQ_jkd.addCalcField(QStringLiteral("收支金额"), FieldType::Money);
    AQ_jkd.setHandler(&TFrm_print::AQ_jkdCalcFields);
}

// Called by each BeginRun so that the queries use the data module's connection even when the host
// was built before it existed.
void TFrm_print::connectQueries()
{
    db::Connection *c = Connection();
    AQ_tyd.setConnection(c);
    AQ_zcd.setConnection(c);
    AQ_jkd.setConnection(c);
}

void TFrm_print::SetReportMemoText(const QString &name, const QString &text)
{
    frxReport1.SetMemoText(name, text);
}

QString TFrm_print::TemplatePath(const QString &templateName)
{
    return AppDir + QStringLiteral("report/") + templateName;
}

bool TFrm_print::BeginRun(const QString &templateName, report::DBDataset &dataset)
{
    const QString path = TemplatePath(templateName);
    // A missing template fails with a message before the report is touched.
    if (!QFile::exists(path)) {
        ErrorBox(kMissingTemplate);
        return false;
    }
    connectQueries();
    frxReport1.Clear();
    frxReport1.LoadFromFile(path);
    // Only the given dataset stays attached, so a template sees one data source per run; its query
    // is closed so the caller sets new SQL and parameters before opening it.
    frxReport1.DataSets().Clear();
    frxReport1.DataSets().Add(&dataset);
    dataset.query()->close();
    return true;
}

bool TFrm_print::FinishRun(int action)
{
    // The report is prepared for every action, so Print and Preview fail when preparation fails.
    const bool prepared = frxReport1.PrepareReport(true);
    switch (action) {
    case ReportAction::Print:
        return prepared && frxReport1.Print();
    case ReportAction::Preview:
        if (prepared)
            frxReport1.ShowReport(true);
        return prepared;
    case ReportAction::Design:
        // The designer opens even when the template refers to a missing
        // field, so that it can be mended there.
        frxReport1.DesignReport();
        return true;
    // Any other action only prepares and returns whether that worked.
    default:
        return prepared;
    }
}

void TFrm_print::AQ_tydCalcFields(const db::Query &row, report::CalcRow &calc)
{
    // open is true while ifjs is clear, and local means the waybill was sent from this network;
    // both gate the settlement and refund amounts below.
    const int F = row.toInt(QStringLiteral("hwclass"));
    const QString M = TrimBlank(row.str(QStringLiteral("fyffs")));
    const bool local = row.str(QStringLiteral("sendnet")) == LocalNetName;
    const bool open = !row.toBool(QStringLiteral("ifjs"));
    const Currency sendyf = row.money(QStringLiteral("sendyf"));
    const Currency recyf = row.money(QStringLiteral("recyf"));
    const Currency dshk = row.money(QStringLiteral("dshk"));
    const Currency smbz = row.money(QStringLiteral("smbz"));
    const Currency bzf = row.money(QStringLiteral("bzf"));
    const Currency zzfy = row.money(QStringLiteral("zzfy"));
    const Currency sendfy = row.money(QStringLiteral("sendfy"));
    const Currency send2 = row.money(QStringLiteral("send2"));
    const Currency sxf = row.money(QStringLiteral("sxf"));
    const Currency sendfytotel = row.money(QStringLiteral("sendfytotel"));
    const bool ifsend = row.toBool(QStringLiteral("ifsend"));
    const auto money = [](Currency c) { return QVariant::fromValue(c); };

    // A zero declared value gives the fixed no-valuation text; otherwise declared value, rate with
    // the per-mille sign and fee are joined.
    if (smbz.isZero())
        calc.set(QStringLiteral("保值字符串"), QStringLiteral("不保值"));
    else
        calc.set(QStringLiteral("保值字符串"), smbz.toPlainString() + QStringLiteral("×")
                                                + QString::number(row.toInt(QStringLiteral("bzfl")))
                                                + QStringLiteral("‰=") + bzf.toPlainString());
    calc.set(QStringLiteral("是否送货"), ifsend ? QStringLiteral("√") : QString());
    // The delivery text is set only when ifsend is true; otherwise it is left unset.
    if (ifsend)
        calc.set(QStringLiteral("送货字符串"), QStringLiteral("送货") + sendfy.toString(2));
    // A blank transfer point leaves the transfer mark empty.
    calc.set(QStringLiteral("是否中转"), row.str(QStringLiteral("zzwd")).isEmpty() ? QString() : QStringLiteral("√"));
    calc.set(QStringLiteral("总运费"), money(sendyf + recyf));
    calc.set(QStringLiteral("货物来源"), GoodsSourceText(row));
    calc.set(QStringLiteral("费用大写"), AmountToChineseCapital(sendfytotel));
    QString notice;
    // Both flags are concatenated without a separator, giving 等通知已收到 when both are set.
    if (F & WaybillFlags::WaitForNotice)
        notice += QStringLiteral("等通知");
    if (F & WaybillFlags::NoticeReceived)
        notice += QStringLiteral("已收到");
    calc.set(QStringLiteral("等通知"), notice);
    calc.set(QStringLiteral("回单"), ReceiptText(row));
    calc.set(QStringLiteral("代收款手续费"), money(sxf));

    // Origin-side settlement amounts.
    Currency freight, valuation, transfer, delivery;
    // Settlement amounts are filled only for an open waybill sent from this network; otherwise all
    // four stay zero. Example with return to origin and pay on pickup, sendyf 10, recyf 20, bzf 3,
    // zzfy 5, sendfy 4: freight 10 + 20×2 = 50, valuation 3, transfer 5, delivery −4, subtotal 54.
    if ((F & WaybillFlags::ReturnToOrigin) && local && open) {
        if (M == PaymentMethod::PayNow) {
            freight = sendyf;
            valuation = bzf;
            transfer = zzfy;
            // A positive delivery fee enters negated; zero or negative leaves delivery at zero.
            if (sendfy > Currency())
                delivery = -sendfy;
        } else if (M == PaymentMethod::PayOnPickup || M == PaymentMethod::SplitPay) {
            freight = sendyf + recyf * 2;
            valuation = bzf;
            transfer = zzfy;
            if (sendfy > Currency())
                delivery = -sendfy;
        } else if (M == PaymentMethod::DeductFromCod || M == PaymentMethod::OnAccount || M == PaymentMethod::PayOnReturn) {
            freight = sendyf * 2 + recyf * 2;
            // Each fee marked on account counts twice, and a delivery fee on account is left out
            // instead of entering negated.
            valuation = (F & WaybillFlags::ValuationFeeOnAccount) ? bzf * 2 : bzf;
            transfer = (F & WaybillFlags::TransferFeeOnAccount) ? zzfy * 2 : zzfy;
            if (!(F & WaybillFlags::DeliveryFeeOnAccount) && sendfy > Currency())
                delivery = -sendfy;
        }
    } else if (!(F & WaybillFlags::ReturnToOrigin) && local && open
               && (M == PaymentMethod::PayOnReturn || M == PaymentMethod::OnAccount)) {
        // Without return to origin, only pay-on-return and on-account waybills settle here:
        // freight is sendyf + recyf, and each fee enters, positive, only when its on-account flag
        // is set.
        freight = sendyf + recyf;
        if (F & WaybillFlags::ValuationFeeOnAccount)
            valuation = bzf;
        if (F & WaybillFlags::TransferFeeOnAccount)
            transfer = zzfy;
        if (F & WaybillFlags::DeliveryFeeOnAccount)
            delivery = sendfy;
    }
    calc.set(QStringLiteral("结算托运费"), money(freight));
    calc.set(QStringLiteral("结算保值费"), money(valuation));
    calc.set(QStringLiteral("结算中转费"), money(transfer));
    calc.set(QStringLiteral("结算送货费"), money(delivery));
    calc.set(QStringLiteral("结算小计"), money(freight + valuation + transfer + delivery));

    // The cash on delivery to pay out.
    Currency payOut = dshk - sxf;
    // Example: dshk 500, sxf 5, deduct-from-COD with sendyf 30, and valuation on account with bzf
    // 2 give 500 − 5 − 30 − 2 = 463; on-account fees are subtracted only when positive.
    if (M == PaymentMethod::DeductFromCod)
        payOut -= sendyf;
    if ((F & WaybillFlags::ValuationFeeOnAccount) && bzf > Currency())
        payOut -= bzf;
    if ((F & WaybillFlags::TransferFeeOnAccount) && zzfy > Currency())
        payOut -= zzfy;
    if ((F & WaybillFlags::DeliveryFeeOnAccount) && sendfy > Currency())
        payOut -= sendfy;
    calc.set(QStringLiteral("应发金额"), money(payOut));

    // recyf + dshk, plus send2 only when positive; recyf 20, dshk 500, send2 10 give 530.
    Currency written = recyf + dshk;
    if (send2 > Currency())
        written += send2;
    calc.set(QStringLiteral("hxtotel"), money(written));
    // The refund amount comes from CodRefundAmount only for waybills sent from this network;
    // others get zero.
    calc.set(QStringLiteral("返款金额"), money(local ? CodRefundAmount(row) : Currency()));

    QStringList other;
    if (F & WaybillFlags::WaitForNotice)
        other << QStringLiteral("等通知");
    if (F & WaybillFlags::MustPayOnPickup)
        other << QStringLiteral("提必付");
    if (F & WaybillFlags::ReceiptRequired)
        other << QStringLiteral("回单");
    // Marks are joined with a full-width semicolon; no flag gives an empty text.
    calc.set(QStringLiteral("其他"), other.join(QStringLiteral("；")));
}

void TFrm_print::AQ_zcdCalcFields(const db::Query &row, report::CalcRow &calc)
{
    const bool settled = row.toBool(QStringLiteral("ifjs"));
    calc.set(QStringLiteral("结算状态"), settled ? QStringLiteral("已结算") : QStringLiteral("未结算"));
    // The lists of a vehicle settlement slip (marked by the column slipline)
    // show the amount they are settled for also once the settlement is
    // posted; elsewhere a settled list has nothing left to settle.
    const bool open = !settled || (row.hasField(QStringLiteral("slipline")) && row.toBool(QStringLiteral("slipline")));
    qint64 amount = 0;
    // The loading network's fee is tested first, so a list both loaded and received here settles
    // zcfff; a settled list outside a slip gives 0. Money is rounded to whole yuan for the Integer
    // field.
    if (row.str(QStringLiteral("zcwd")) == LocalNetName && open)
        amount = row.money(QStringLiteral("zcfff")).roundedYuan();
    else if (row.str(QStringLiteral("dhwd")) == LocalNetName && open)
        amount = row.money(QStringLiteral("recff")).roundedYuan();
    calc.set(QStringLiteral("结算运费"), amount);
}

void TFrm_print::AQ_jkdCalcFields(const db::Query &row, report::CalcRow &calc)
{
    const int outgoings = row.toInt(QStringLiteral("outgoings"));
    calc.set(QStringLiteral("收支类型"), CashDirectionName(outgoings));
    // The amount is signed by outgoings: payje 50 with outgoings −1 gives −50, and with 0 gives 0.
    calc.set(QStringLiteral("收支金额"), QVariant::fromValue(row.money(QStringLiteral("payje")) * outgoings));
}

namespace {
TFrm_print *g_ownHost = nullptr;

// The host made on first use goes with the application object, while
// widgets may still be deleted.
void DeleteOwnHost()
{
    // Frm_print is cleared only if it still points at the host made here; a host set elsewhere
    // stays in Frm_print.
    if (Frm_print == g_ownHost)
        Frm_print = nullptr;
    delete g_ownHost;
    g_ownHost = nullptr;
}
} // namespace

TFrm_print &PrintHost()
{
    // A host is created only when none is set; later calls return the same one.
    if (!Frm_print) {
        g_ownHost = new TFrm_print;
        Frm_print = g_ownHost;
        // Deletion waits until the application object shuts down, through the post routine.
        qAddPostRoutine(DeleteOwnHost);
    }
    return *Frm_print;
}

QString WaybillTemplateName(int layout)
{
    switch (layout) {
    case int(WaybillLayout::PrePrinted): return QStringLiteral("托运单套打.fr3");
    case int(WaybillLayout::Plain): return QStringLiteral("托运单平打.fr3");
    case int(WaybillLayout::Label): return QStringLiteral("托运单标签.fr3");
    case int(WaybillLayout::Barcode): return QStringLiteral("托运单条码.fr3");
    // Any other layout gives an empty name, which RunWaybill reports as code 1.
    default: return {};
    }
}

QList<qint64> ParseIdList(const QString &list)
{
    QList<qint64> ids;
    // Pieces are trimmed, and empty or non-numeric ones skipped: " 3, ,x,5" gives 3 and 5.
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

QString IdListCondition(const QString &list, const QString &column)
{
    const QList<qint64> ids = ParseIdList(list);
    // No valid id gives a condition that matches nothing instead of an empty in-list; otherwise
    // the ids are written out as numbers, so "7, 9" with column a.id gives a.id in (7,9).
    if (ids.isEmpty())
        return QStringLiteral("0=1");
    QStringList parts;
    for (qint64 id : ids)
        parts << QString::number(id);
    return column + QStringLiteral(" in (") + parts.join(u',') + u')';
}

namespace {

// The waybill run of both PrintWaybill forms; the row is chosen by the SQL.
int RunWaybill(int layout, int action, const QString &sql, const QString &param, const QVariant &value)
{
    // Returns 1 for an unknown layout, 2 for a missing template, 3 when the query does not give
    // exactly one row, else 0; the result of FinishRun is not passed on.
    const QString name = WaybillTemplateName(layout);
    if (name.isEmpty()) {
        ErrorBox(QStringLiteral("打印方式错误，请重装软件！"));
        return 1;
    }
    // A missing template returns before PrintHost, so no host is created for it.
    if (!QFile::exists(TFrm_print::TemplatePath(name))) {
        ErrorBox(kMissingTemplate);
        return 2;
    }
    TFrm_print &h = PrintHost();
    h.BeginRun(name, h.frx_tyd);
    h.AQ_tyd.setSql(sql);
    h.AQ_tyd.bind(param, value);
    h.AQ_tyd.open();
    // Exactly one row is required, so one run prints one waybill.
    if (h.AQ_tyd.recordCount() != 1) {
        ErrorBox(QStringLiteral("托运单不止一个或者不存在！"));
        return 3;
    }
    h.FinishRun(action);
    return 0;
}

} // namespace

int PrintWaybill(const QString &tydh, int layout, int action)
{
    // Among rows with the same waybill number, one whose ifdel is null or 0 comes first, then the
    // lowest id; with limit 1, code 3 means no match.
    return RunWaybill(layout, action,
                      QStringLiteral("select * from t_tyd where tydh=:tydh order by coalesce(ifdel,0), id limit 1"),
                      QStringLiteral("tydh"), tydh);
}

int PrintWaybillById(qint64 id, int layout, int action)
{
    PrintHost();
    db::Query q(frm_dm->ADOC, QStringLiteral("select tydh from t_tyd where id=:id"));
    q.bind(QStringLiteral("id"), id);
    q.open();
    // Returns 4, without running the report, when no waybill has this id.
    if (q.recordCount() != 1)
        return 4;
    return RunWaybill(layout, action, QStringLiteral("select * from t_tyd where id=:id"), QStringLiteral("id"),
                      QVariant(id));
}

int PrintLoadingList(qint64 zcdId, int action)
{
    TFrm_print &h = PrintHost();
    // The loading list prints through the waybill dataset: its rows are the list's waybills in
    // line order, while the list's own header fills memo texts.
    if (!h.BeginRun(QStringLiteral("装车单.fr3"), h.frx_tyd))
        return 2;
    h.AQ_tyd.setSql(QStringLiteral("select a.* from t_tyd a,t_zcdmx b where b.tydid=a.id and b.zcdid=:id order by b.id"));
    h.AQ_tyd.bind(QStringLiteral("id"), QVariant(zcdId));
    h.AQ_tyd.open();
    db::Query z(frm_dm->ADOC, QStringLiteral("select * from t_zcd where id=:id"));
    z.bind(QStringLiteral("id"), zcdId);
    z.open();
    // A missing list header returns 4 after the template has been loaded and the waybill query
    // opened.
    if (z.recordCount() != 1)
        return 4;
    h.SetReportMemoText(QStringLiteral("Memo_zcwd"), z.str(QStringLiteral("zcwd")));
    h.SetReportMemoText(QStringLiteral("Memo_dhwd"), z.str(QStringLiteral("dhwd")));
    h.SetReportMemoText(QStringLiteral("Memo_dhr"), z.str(QStringLiteral("dhr")));
    h.SetReportMemoText(QStringLiteral("Memo_vin"), z.str(QStringLiteral("vin")));
    h.SetReportMemoText(QStringLiteral("Memo_siji"), z.str(QStringLiteral("siji")));
    h.SetReportMemoText(QStringLiteral("Memo_totelnum"), z.str(QStringLiteral("totelnum")));
    h.SetReportMemoText(QStringLiteral("Memo_zcff"), z.money(QStringLiteral("zcfff")).toString(2));
    h.SetReportMemoText(QStringLiteral("Memo_dhff"), z.money(QStringLiteral("recff")).toString(2));
    h.SetReportMemoText(QStringLiteral("Memo_totelps"), z.str(QStringLiteral("totelhs")));
    h.SetReportMemoText(QStringLiteral("Memo_zcdh"), z.str(QStringLiteral("zcdh")));
    // The print date is today's; the loading date comes from the stored optime text.
    h.SetReportMemoText(QStringLiteral("Memo_ptime"), ChineseDate(QDate::currentDate()));
    h.SetReportMemoText(QStringLiteral("Memo_zctime"), ChineseDate(dates::fromDb(z.str(QStringLiteral("optime"))).date()));
    // 5 when preparing or printing fails.
    return h.FinishRun(action) ? 0 : 5;
}

int PrintWaybillList(const QString &idList, int action, const QString &orderTail)
{
    TFrm_print &h = PrintHost();
    if (!h.BeginRun(QStringLiteral("托运单列表.fr3"), h.frx_tyd))
        return 2;
    // Only the fixed orders the callers use; any other tail is not SQL we run.
    static const QStringList allowed = {
        QStringLiteral("order by optime"),
        QStringLiteral("order by sendnet,recnet,getdatetime"),
        QStringLiteral("order by sendnet,recnet,getdatetime desc"),
        QStringLiteral("order by sendnet,recnet,overtime"),
        QStringLiteral("order by sendnet,recnet,overtime desc"),
    };
    QString tail;
    // The tail is trimmed and compared without regard to case, so " ORDER BY optime " is accepted;
    // no match leaves the rows without an order clause.
    for (const QString &a : allowed)
        if (TrimBlank(orderTail).compare(a, Qt::CaseInsensitive) == 0)
            tail = QStringLiteral(" ") + a;
    // The ids are bound as one array parameter rather than written into the SQL.
    h.AQ_tyd.setSql(QStringLiteral("select * from v_tyd where ")
                    + db::IdInCondition(QStringLiteral("id"), QStringLiteral("ids")) + tail);
    h.AQ_tyd.bind(QStringLiteral("ids"), db::IdArray(ParseIdList(idList)));
    h.AQ_tyd.open();
    h.FinishRun(action);
    return 0;
}

int PrintPaymentList(const QString &idList, int action)
{
    TFrm_print &h = PrintHost();
    if (!h.BeginRun(QStringLiteral("交款清单.fr3"), h.frx_jkd))
        return 2;
    // Same pattern as the waybill list, over payment detail rows and the payment dataset.
    h.AQ_jkd.setSql(QStringLiteral("select * from t_paymentdetail where ")
                    + db::IdInCondition(QStringLiteral("id"), QStringLiteral("ids")));
    h.AQ_jkd.bind(QStringLiteral("ids"), db::IdArray(ParseIdList(idList)));
    h.AQ_jkd.open();
    h.FinishRun(action);
    return 0;
}

// Lists the waybill columns, prefixed by the alias, with ifjs replaced by the constant 0;
// AQ_tydCalcFields then treats each row as open and fills the settlement amounts even for settled
// waybills. Alias a gives a.id,a.tydh,… with 0 as ifjs in its place.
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

int PrintCustomerSettlement(qint64 calculateId, int action)
{
    TFrm_print &h = PrintHost();
    if (!h.BeginRun(QStringLiteral("客户结算单.fr3"), h.frx_tyd))
        return 2;
    // The rows are the waybills on the lines of freight settlement calculateId (kind 1), in line
    // order.
    h.AQ_tyd.setSql(QStringLiteral("select ") + WaybillColumnsReadOpen(QStringLiteral("a"))
                    + QStringLiteral(" from t_tyd a,t_calculatemx b,t_calculate c where b.jscusid=a.id "
                                     "and c.jsdtype=1 and b.jsdid=:id and c.id=b.jsdid order by b.id"));
    h.AQ_tyd.bind(QStringLiteral("id"), QVariant(calculateId));
    h.AQ_tyd.open();
    db::Query c(frm_dm->ADOC, QStringLiteral("select * from t_calculate where id=:id"));
    c.bind(QStringLiteral("id"), calculateId);
    c.open();
    // No settlement header returns 4.
    if (c.recordCount() != 1)
        return 4;
    h.SetReportMemoText(QStringLiteral("memo_ysje"), c.money(QStringLiteral("jsje")).toString(2));
    // memo_gz is always printed empty.
    h.SetReportMemoText(QStringLiteral("memo_gz"), QString());
    h.SetReportMemoText(QStringLiteral("Date"), ChineseDate(QDate::currentDate()));
    // The settlement time is a stored date-time; it is read as one.
    h.SetReportMemoText(QStringLiteral("memo_jstime"), ChineseDate(c.dateTime(QStringLiteral("optime")).date()));
    h.FinishRun(action);
    return 0;
}
