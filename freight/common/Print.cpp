/*
 * Prints waybills, loading lists, waybill lists, payment lists and customer settlements from
 * template files in AppDir "report/" through one host object. The host holds the report and three
 * queries; each query is wrapped in a named dataset, and the constructor declares its stored
 * fields, its calculated fields and the handler that fills them. Every print follows one path:
 * PrintHost returns or makes the host, then BeginRun checks the template, binds the queries to the
 * current connection, loads the template and attaches one dataset. Next the matching query is
 * opened, sometimes under a check that the on-screen list still matches the database, memo texts
 * are set where needed, and FinishRun prints, previews or opens the designer. Results are returned
 * as small integer codes, with 0 meaning the run went ahead.
 */
#include "freight/common/Print.h"

#include "freight/common/Codes.h"
#include "freight/common/Dm.h"
#include "freight/common/Globe.h"
#include "freight/common/Messages.h"
#include "freight/common/WaybillRows.h"
#include "platform/ui/ListGrid.h"

#include <QDate>
#include <QFile>
#include <QCoreApplication>
#include <memory>

using namespace common;

// This is the host every print uses. PrintHost makes one when it is null, and DeleteOwnHost clears
// it only while it still points at that host, so a host set from elsewhere is neither replaced nor
// deleted in this file.
TFrm_print *Frm_print = nullptr;

using report::FieldType;

namespace {

// Shown both by BeginRun and by the file check in RunWaybill.
const QString kMissingTemplate = QStringLiteral("报表不存在，请重新安装软件！");

// Returns null while frm_dm does not exist. The queries built in the constructor get whatever this
// returns at that moment, and connectQueries binds them again before each run.
db::Connection *Connection()
{
    return frm_dm ? &frm_dm->ADOC : nullptr;
}

} // namespace

// Each dataset wraps one query under the name a template looks it up by, together with a list of
// "field=label" texts covering that query's stored and calculated fields. Each stored name
// declared in the body below also appears in its dataset's list.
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
    // The host only carries the report and its queries and is never shown itself.
    hide();
    frxReport1.setObjectName(QStringLiteral("frxReport1"));

    // These are the waybill query's stored fields, by name and type.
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
    // The names are plain ASCII literals, so fromLatin1 reads them unchanged.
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
    // The third value is the text length; Money fields pass 0.
    for (const auto &[name, type, size] : tydCalc)
        AQ_tyd.addCalcField(name, type, size);
    // For each row, WaybillCalcFields fills the fields listed in tydCalc; the two other queries
    // get their own handlers below in the same way.
    AQ_tyd.setHandler(&common::WaybillCalcFields);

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
    // This field is declared without a length, unlike 结算状态 with 20.
    AQ_zcd.addCalcField(QStringLiteral("结算运费"), FieldType::Integer);
    AQ_zcd.addCalcField(QStringLiteral("结算状态"), FieldType::Text, 20);
    AQ_zcd.setHandler(&common::LoadingListCalcFields);

    const QList<std::pair<const char *, FieldType>> jkd = {
        {"id", FieldType::Integer}, {"paymentid", FieldType::Integer}, {"xgid", FieldType::Integer},
        {"xgtype", FieldType::Text}, {"outgoings", FieldType::Integer}, {"operid", FieldType::Integer},
        {"optime", FieldType::DateTime}, {"jkcontent", FieldType::Text}, {"payje", FieldType::Money},
        {"fyname", FieldType::Text}, {"opername", FieldType::Text}};
    for (const auto &[name, type] : jkd)
        AQ_jkd.addField(QString::fromLatin1(name), type);
    AQ_jkd.addCalcField(QStringLiteral("收支类型"), FieldType::Text, 20);
    AQ_jkd.addCalcField(QStringLiteral("收支金额"), FieldType::Money);
    AQ_jkd.setHandler(&common::CashBookCalcFields);
}

// Runs at the start of every BeginRun, so each print uses the connection frm_dm holds at that
// moment, even when the host was built before frm_dm existed.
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

void TFrm_print::SetReportMemoTexts(const common::MemoTexts &memos)
{
    for (const auto &[name, text] : memos)
        SetReportMemoText(name, text);
}

// AppDir is joined without a separator, so it must end with one for the path to reach the "report"
// folder.
QString TFrm_print::TemplatePath(const QString &templateName)
{
    return AppDir + QStringLiteral("report/") + templateName;
}

bool TFrm_print::BeginRun(const QString &templateName, report::DBDataset &dataset)
{
    const QString path = TemplatePath(templateName);
    // The file is checked before the report is cleared, so a missing template returns false and
    // leaves the report and its datasets as they were.
    if (!QFile::exists(path)) {
        ErrorBox(kMissingTemplate);
        return false;
    }
    connectQueries();
    // Clear comes before LoadFromFile so that nothing from the previous template remains in the
    // report.
    frxReport1.Clear();
    frxReport1.LoadFromFile(path);
    // Only the dataset passed in stays attached, so each run gives the template exactly one data
    // source.
    frxReport1.DataSets().Clear();
    frxReport1.DataSets().Add(&dataset);
    // The query is closed so that the caller's OpenReportQuery opens it again with the new query;
    // the report must not be run before that.
    dataset.query()->close();
    return true;
}

bool TFrm_print::FinishRun(int action)
{
    // The report is prepared once. Print returns true only if both preparing and printing succeed,
    // Preview shows only a prepared report, and any other action value just prepares and returns
    // the result.
    const bool prepared = frxReport1.PrepareReport();
    switch (action) {
    case ReportAction::Print:
        return prepared && frxReport1.Print();
    case ReportAction::Preview:
        if (prepared)
            frxReport1.ShowReport();
        return prepared;
    case ReportAction::Design:
        // The designer opens even when the template refers to a missing
        // field, so that it can be mended there.
        frxReport1.DesignReport();
        return true;
    default:
        return prepared;
    }
}

namespace common {

namespace {
// Holds only the host that PrintHost made; a host stored in Frm_print from elsewhere is never held
// here.
TFrm_print *g_ownHost = nullptr;

// The host made on first use goes with the application object, while
// widgets may still be deleted.
void DeleteOwnHost()
{
    // Registered with qAddPostRoutine, this runs while QCoreApplication is being destroyed.
    if (Frm_print == g_ownHost)
        Frm_print = nullptr;
    delete g_ownHost;
    g_ownHost = nullptr;
}
} // namespace

TFrm_print &PrintHost()
{
    // Makes a host without a parent only when none exists, and registers DeleteOwnHost in the same
    // step, once for each host made here.
    if (!Frm_print) {
        g_ownHost = new TFrm_print;
        Frm_print = g_ownHost;
        qAddPostRoutine(DeleteOwnHost);
    }
    return *Frm_print;
}

QString WaybillTemplateName(int layout)
{
    // A layout value outside the four WaybillLayout cases gives empty text, which RunWaybill
    // reports as code 1.
    switch (layout) {
    case int(WaybillLayout::PrePrinted): return QStringLiteral("托运单套打.fr3");
    case int(WaybillLayout::Plain): return QStringLiteral("托运单平打.fr3");
    case int(WaybillLayout::Label): return QStringLiteral("托运单标签.fr3");
    case int(WaybillLayout::Barcode): return QStringLiteral("托运单条码.fr3");
    default: return {};
    }
}

namespace {

// The waybill run of both PrintWaybill forms; the row is chosen by the query.
int RunWaybill(int layout, int action, const common::ReportQuery &query)
{
    // The name and the file are checked before PrintHost, so these two failures (codes 1 and 2) do
    // not create the host.
    const QString name = WaybillTemplateName(layout);
    if (name.isEmpty()) {
        ErrorBox(QStringLiteral("打印方式错误，请重装软件！"));
        return 1;
    }
    if (!QFile::exists(TFrm_print::TemplatePath(name))) {
        ErrorBox(kMissingTemplate);
        return 2;
    }
    TFrm_print &h = PrintHost();
    h.BeginRun(name, h.frx_tyd);
    common::OpenReportQuery(h.AQ_tyd, query);
    // Exactly one row is required. Zero or several rows return 3 with the template loaded and the
    // query open, but the report is not run.
    if (h.AQ_tyd.recordCount() != 1) {
        ErrorBox(QStringLiteral("托运单不止一个或者不存在！"));
        return 3;
    }
    // Returns 0 whatever FinishRun reports.
    h.FinishRun(action);
    return 0;
}

} // namespace

int PrintWaybill(const QString &tydh, int layout, int action)
{
    return RunWaybill(layout, action, common::WaybillByNumberQuery(tydh));
}

int PrintWaybillById(qint64 id, int layout, int action)
{
    // Makes the host first, then asks the database whether the id exists. An unknown id returns 4
    // before the layout or the template is looked at.
    PrintHost();
    if (!common::WaybillIdExists(frm_dm->ADOC, id))
        return 4;
    return RunWaybill(layout, action, common::WaybillByIdQuery(id));
}

int PrintLoadingList(qint64 zcdId, int action)
{
    TFrm_print &h = PrintHost();
    // A loading list prints through the waybill dataset: the rows are the list's waybills, and the
    // list's own header texts arrive as memos.
    if (!h.BeginRun(QStringLiteral("装车单.fr3"), h.frx_tyd))
        return 2;
    common::OpenReportQuery(h.AQ_tyd, common::LoadingListWaybillsQuery(zcdId));
    const std::optional<common::MemoTexts> memos = common::LoadingListMemos(frm_dm->ADOC, zcdId, QDate::currentDate());
    // Without memos the call returns 4 after the rows are open, and the report is not run.
    // Otherwise it returns 0, or 5 when FinishRun returns false.
    if (!memos)
        return 4;
    h.SetReportMemoTexts(*memos);
    return h.FinishRun(action) ? 0 : 5;
}

int PrintWaybillList(const QString &idList, int action, const QString &orderTail)
{
    TFrm_print &h = PrintHost();
    if (!h.BeginRun(QStringLiteral("托运单列表.fr3"), h.frx_tyd))
        return 2;
    // idList and orderTail are passed to WaybillListQuery exactly as given.
    common::OpenReportQuery(h.AQ_tyd, common::WaybillListQuery(idList, orderTail));
    h.FinishRun(action);
    return 0;
}

int PrintPaymentList(const QString &idList, int action)
{
    TFrm_print &h = PrintHost();
    if (!h.BeginRun(QStringLiteral("交款清单.fr3"), h.frx_jkd))
        return 2;
    common::OpenReportQuery(h.AQ_jkd, common::PaymentListQuery(idList));
    h.FinishRun(action);
    return 0;
}

// The default text that callers pass as changedText.
QString ListChangedText()
{
    return QStringLiteral("列表已被修改，请刷新后再打印！");
}

bool OpenAsShown(report::CalcQuery &dataset, const ReportQuery &query, const std::function<bool()> &asShown,
                 const QString &changedText)
{
    // Returns whether asShown accepted the rows that were just opened.
    bool same = false;
    {
        // One state of the database for the rows printed and the check; the
        // transaction ends before a preview or the designer opens.
        db::ReadTransaction read(frm_dm->ADOC);
        // The rows and the check both run inside the braces, so the transaction ends at the
        // closing brace, after the check and before any report window opens.
        OpenReportQuery(dataset, query);
        same = asShown();
    }
    // On a mismatch the dataset is closed so that it holds none of the rows just read, and the
    // message is shown here. Callers return PrintRefusedChanged without running the report.
    if (!same) {
        dataset.close();
        ErrorBox(changedText);
    }
    return same;
}

namespace {

// A list print: the template, then the list's rows by its kept keys under
// the list's check, then the run.
int RunShownList(const QString &templateName, report::DBDataset &dataset, report::CalcQuery &query,
                 const ReportQuery &rows, const ui::ListGrid &list, int action, const QString &changedText)
{
    TFrm_print &h = PrintHost();
    if (!h.BeginRun(templateName, dataset))
        return 2;
    // The template is already loaded at this point; a changed list stops the run before FinishRun.
    if (!OpenAsShown(query, rows, [&list] { return list.confirmShown(); }, changedText))
        return PrintRefusedChanged;
    h.FinishRun(action);
    return 0;
}

} // namespace

int PrintWaybillList(const ui::ListGrid &list, int action, const QString &orderTail, const QString &changedText)
{
    TFrm_print &h = PrintHost();
    // The keys the list holds now are read and formatted into the query before BeginRun; the check
    // that they still match the database runs later, inside OpenAsShown.
    return RunShownList(QStringLiteral("托运单列表.fr3"), h.frx_tyd, h.AQ_tyd,
                        common::WaybillListQuery(FormatIdList(list.shownKeys()), orderTail), list, action, changedText);
}

int PrintPaymentList(const ui::ListGrid &list, int action, const QString &changedText)
{
    TFrm_print &h = PrintHost();
    return RunShownList(QStringLiteral("交款清单.fr3"), h.frx_jkd, h.AQ_jkd,
                        common::PaymentListQuery(FormatIdList(list.shownKeys())), list, action, changedText);
}

namespace {

int RunCustomerSettlement(qint64 calculateId, int action, const ui::ListGrid *list, const QString &changedText)
{
    TFrm_print &h = PrintHost();
    if (!h.BeginRun(QStringLiteral("客户结算单.fr3"), h.frx_tyd))
        return 2;
    const ReportQuery rows = common::CustomerSettlementQuery(calculateId);
    // Without a list, the rows open with no check. With a list, they open under OpenAsShown, and a
    // changed list returns PrintRefusedChanged.
    if (!list)
        common::OpenReportQuery(h.AQ_tyd, rows);
    else if (!OpenAsShown(h.AQ_tyd, rows, [list] { return list->confirmShown(); }, changedText))
        return PrintRefusedChanged;
    // The memo texts are read after the rows and outside any read transaction. Without them the
    // call returns 4 and the report is not run.
    const std::optional<common::MemoTexts> memos =
        common::CustomerSettlementMemos(frm_dm->ADOC, calculateId, QDate::currentDate());
    if (!memos)
        return 4;
    h.SetReportMemoTexts(*memos);
    h.FinishRun(action);
    return 0;
}

} // namespace

int PrintCustomerSettlement(qint64 calculateId, int action)
{
    // Opens the rows directly, with no list check and an empty change text.
    return RunCustomerSettlement(calculateId, action, nullptr, {});
}

int PrintCustomerSettlement(qint64 calculateId, int action, const ui::ListGrid &list, const QString &changedText)
{
    // Refuses to print when the settlement rows no longer match what the list shows.
    return RunCustomerSettlement(calculateId, action, &list, changedText);
}

} // namespace common
