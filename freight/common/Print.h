#pragma once
// The hidden report host: owns the report engine, the three queries with
// their calculated fields and the report datasets over them, and the print
// functions every screen calls.
//
// A screen that drives the host itself (the loading list, the settlement
// slips) runs the same sequence as the print functions:
//   if (!Frm_print->BeginRun(QStringLiteral("装车单.fr3"), Frm_print->frx_tyd)) return;
//   common::OpenReportQuery(Frm_print->AQ_tyd, <its query from PrintOps>);
//   Frm_print->SetReportMemoText(QStringLiteral("Memo_zcwd"), ...);
//   Frm_print->FinishRun(action);
#include "freight/common/PrintOps.h"
#include "platform/report/Report.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>


namespace common {

// What a print call does with the prepared report.
namespace ReportAction {
constexpr int Print = 1;     // to the printer at once, no dialog
constexpr int Preview = 2;
constexpr int Design = 3;
} // namespace ReportAction

} // namespace common

class TFrm_print : public QWidget {
    Q_OBJECT
public:
    explicit TFrm_print(QWidget *parent = nullptr);

    report::Report frxReport1;
    // Waybill rows (t_tyd or v_tyd), loading lists (t_zcd), cash-book rows (t_paymentdetail).
    report::CalcQuery AQ_tyd, AQ_zcd, AQ_jkd;
    // "frxtyddataset", "frxzcddataset", "frxjkddataset".
    report::DBDataset frx_tyd, frx_zcd, frx_jkd;

    // Replaces the text of the memo called name; a name the template lacks is skipped.
    void SetReportMemoText(const QString &name, const QString &text);
    // Sets every memo of a print header, in order.
    void SetReportMemoTexts(const common::MemoTexts &memos);

    // The path of a template in the program's report folder.
    static QString TemplatePath(const QString &templateName);
    // Starts a run: refuses a missing template with "报表不存在，请重新安装软件！"
    // (false); otherwise clears the report, loads the template, makes the
    // dataset the report's only one and closes its query.
    bool BeginRun(const QString &templateName, report::DBDataset &dataset);
    // Prepares the report, then prints at once (1), previews (2) or opens the
    // designer (3); any other action only prepares. False when the report
    // could not be prepared or, for 1, not printed.
    bool FinishRun(int action);

private:
    void connectQueries();
};

extern TFrm_print *Frm_print;

namespace ui { class ListGrid; }

namespace common {

// The host, created on first use when start-up has not made one.
TFrm_print &PrintHost();

// The template of a waybill layout (0, 1, 2, 7); empty for any other value.
QString WaybillTemplateName(int layout);

// 0 done, 1 layout not 0/1/2/7, 2 template missing, 3 no waybill of that
// number. 1 to 3 are shown to the operator. When several waybills share the
// number, a live one is printed before a deleted one, then the lowest id.
int PrintWaybill(const QString &tydh, int layout, int action);
// The waybill of that id: as PrintWaybill, and 4 (no message) when no such row.
int PrintWaybillById(qint64 id, int layout, int action);
// 0 done, 2 template missing, 4 no loading list of that id (no message),
// 5 the report could not be prepared or printed (the engine has told why).
int PrintLoadingList(qint64 zcdId, int action);
// The v_tyd rows of the id list; orderTail is "order by optime" (with or
// without a leading blank) or empty. 0 done, 2 template missing.
int PrintWaybillList(const QString &idList, int action, const QString &orderTail);
// The t_paymentdetail rows of the id list. 0 done, 2 template missing.
int PrintPaymentList(const QString &idList, int action);

// ---- Prints of what the operator sees ----
//
// A print of a list or a dialog prints what the screen shows. Its rows are
// read by the keys the screen holds, in one read transaction together with
// a check that those rows still hold what the screen shows (for a list,
// ui::ListGrid::confirmShown; for a dialog, its own figures); so the print,
// its totals and the screen agree. When the check fails the operator is
// told so and nothing is printed.

// The refusal of a list print whose rows changed since they were shown.
QString ListChangedText();   // "列表已被修改，请刷新后再打印！"
// Opens the print's query on the dataset and runs `asShown` in the same
// read transaction. False, with `changedText` shown and the dataset closed,
// when `asShown` says the screen no longer shows what the database holds.
bool OpenAsShown(report::CalcQuery &dataset, const ReportQuery &query, const std::function<bool()> &asShown,
                 const QString &changedText);
// What a print function returns when it refused a changed list.
constexpr int PrintRefusedChanged = 6;

// The waybills a list shows (its kept keys), as PrintWaybillList; refused
// (PrintRefusedChanged) when a row is gone or changed since it was shown.
int PrintWaybillList(const ui::ListGrid &list, int action, const QString &orderTail,
                     const QString &changedText = ListChangedText());
// The cash-book rows a list shows, as PrintPaymentList; refused likewise.
int PrintPaymentList(const ui::ListGrid &list, int action, const QString &changedText = ListChangedText());

// The customer settlement slip of a t_calculate row. 0 done, 2 template
// missing, 4 no settlement of that id (no message).
int PrintCustomerSettlement(qint64 calculateId, int action);
// The same slip, its waybills checked against the list that shows them;
// refused (PrintRefusedChanged, `changedText` shown) when one changed since.
int PrintCustomerSettlement(qint64 calculateId, int action, const ui::ListGrid &list, const QString &changedText);

} // namespace common
