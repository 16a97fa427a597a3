/*
 * Lists the waybills whose ids the opener put in RE_list, shows their count and summed ysje, and
 * posts them as one freight settlement. Each show and each removal reloads the grid through
 * FreightPostingQuery and rebuilds m_lines from the shown rows, so "结算" hands
 * PostFreightSettlement exactly what the grid displayed. The posting runs through
 * RunSettlementPosting with the hidden custype and cusid edits, RE_list and m_lines, and is given
 * a callback that prints the slip at once. The grid's menu removes a waybill, offers the current
 * row's operations and queries, and prints or exports the list. Right-clicking 打印 previews or
 * designs the slip.
 */
#include "freight/settlement/Vipjsover.h"

#include "freight/settlement/SettlementPosting.h"
#include "freight/settlement/VipjsOps.h"
#include "freight/common/Dm.h"
#include "freight/common/Globe.h"
#include "freight/common/Lookups.h"
#include "freight/common/Messages.h"
#include "freight/common/RelatedDocuments.h"
#include "freight/common/Print.h"
#include "platform/text/Dates.h"
#include "platform/text/Gbk.h"
#include "platform/ui/ListFrame.h"
#include "platform/ui/ListGrid.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

using namespace text;

using namespace common;

using namespace settlement;

namespace {

// Columns of the posting grid: tydh's footer reads "合计", huono's footer counts the rows, the fees
// and hwnum sum, and stsstr and laiyuan are computed from each row rather than read from a field.
std::vector<ui::GridColumn> PostingColumns()
{
    const QString money = QStringLiteral("0.00");
    // Every fee column shares the 0.00 format and a sum footer; w defaults to 62 pixels, and the
    // narrower fees pass 50.
    auto fee = [&](const char *field, const QString &title, int w = 62) {
        return ui::GridColumn(QString::fromLatin1(field), title, w).withFormat(money).sumFooter();
    };
    return {
        ui::GridColumn(QStringLiteral("tydh"), QStringLiteral("托运单号"), 100).textFooter(QStringLiteral("合计")),
        ui::GridColumn(QStringLiteral("huono"), QStringLiteral("货号"), 80).countFooter(),
        ui::GridColumn(QStringLiteral("stsstr"), QStringLiteral("货物状态"), 130)
            .computed([](const ui::GridRow &r) -> QVariant { return WaybillStatusText(r); }),
        ui::GridColumn(QStringLiteral("ysje"), QStringLiteral("应收金额"), 70)
            .withFormat(money).sumFooter().colored(Qt::red, true),
        ui::GridColumn(QStringLiteral("fyffs"), QStringLiteral("付运费方式"), 70),
        fee("dshk", QStringLiteral("代收货款")),
        fee("sxf", QStringLiteral("手续费"), 50),
        fee("sendyf", QStringLiteral("现付运费")),
        fee("recyf", QStringLiteral("提付运费")),
        fee("bzf", QStringLiteral("保值费"), 50),
        fee("zzfy", QStringLiteral("中转费"), 50),
        fee("sendfy", QStringLiteral("送货费"), 50),
        ui::GridColumn(QStringLiteral("sendnet"), QStringLiteral("发货网点"), 64),
        ui::GridColumn(QStringLiteral("recnet"), QStringLiteral("到货网点"), 64),
        ui::GridColumn(QStringLiteral("vipname"), QStringLiteral("发货人"), 64),
        ui::GridColumn(QStringLiteral("vipmobile"), QStringLiteral("发货电话"), 90),
        ui::GridColumn(QStringLiteral("recname"), QStringLiteral("收货人"), 64),
        ui::GridColumn(QStringLiteral("recmobile"), QStringLiteral("收货电话"), 90),
        ui::GridColumn(QStringLiteral("laiyuan"), QStringLiteral("货物来源"), 64)
            .computed([](const ui::GridRow &r) -> QVariant { return WaybillSourceText(r); }),
        ui::GridColumn(QStringLiteral("hwname"), QStringLiteral("货物名称"), 70),
        ui::GridColumn(QStringLiteral("hwbz"), QStringLiteral("包装方式"), 60),
        ui::GridColumn(QStringLiteral("hwnum"), QStringLiteral("件数"), 44).sumFooter(),
        ui::GridColumn(QStringLiteral("getdatetime"), QStringLiteral("收货时间"), 110)
            .withFormat(QStringLiteral("yyyy年mm月dd日")),
        ui::GridColumn(QStringLiteral("opername"), QStringLiteral("操作员"), 64),
    };
}

} // namespace

TFrm_vipjsover::TFrm_vipjsover(QWidget *parent) : ui::Dialog(parent)
{
    setObjectName(QStringLiteral("Frm_vipjsover"));
    setWindowTitle(QStringLiteral("运费结算(托运单结算)"));
    setSizeGripEnabled(true);
    resize(1060, 560);

    // The shared panel supplies the grid and the two hidden edits for the counterpart kind and id
    // that the opener fills before showing.
    const settlement::PostingListPanel top = settlement::AddPostingListPanel(this, PostingColumns());
    RzPanel1 = top.panel;
    DBGridEh1 = top.grid;
    RzNumericEdit3 = top.custype;
    RzNumericEdit4 = top.cusid;

    // The count and the amount receivable, read-only.
    RzPanel2 = new QWidget(this);
    RzPanel2->setObjectName(QStringLiteral("RzPanel2"));
    RzNumericEdit1 = new ui::NumericEdit(RzPanel2, 0);
    RzNumericEdit1->setObjectName(QStringLiteral("RzNumericEdit1"));
    RzNumericEdit2 = new ui::NumericEdit(RzPanel2, 2);
    RzNumericEdit2->setObjectName(QStringLiteral("RzNumericEdit2"));
    // Both edits only display what LoadSettlementList computes, so they take neither input nor
    // focus.
    for (ui::NumericEdit *e : {RzNumericEdit1, RzNumericEdit2}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        e->setFixedWidth(130);
    }
    RzNumericEdit2->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    auto *countLabel = new QLabel(QStringLiteral("总  票  数"), RzPanel2);
    countLabel->setBuddy(RzNumericEdit1);
    auto *amountLabel = new QLabel(QStringLiteral("应收金额"), RzPanel2);
    amountLabel->setBuddy(RzNumericEdit2);
    auto *l2 = new QHBoxLayout(RzPanel2);
    l2->setContentsMargins(10, 6, 10, 6);
    l2->addWidget(countLabel);
    l2->addWidget(RzNumericEdit1);
    l2->addSpacing(24);
    l2->addWidget(amountLabel);
    l2->addWidget(RzNumericEdit2);
    l2->addStretch();

    // Buttons, right-aligned 81 pixels apart.
    RzPanel3 = new QWidget(this);
    RzPanel3->setObjectName(QStringLiteral("RzPanel3"));
    // The indices below follow the order of the list passed in: 打印, 结算, 关闭.
    const QList<QPushButton *> buttons = ui::AddPanelButtons(
        RzPanel3, {{"RzBitBtn3", QStringLiteral("打印")}, {"RzBitBtn2", QStringLiteral("结算")},
                   {"RzBitBtn1", QStringLiteral("关闭")}});
    RzBitBtn3 = buttons[0];
    RzBitBtn2 = buttons[1];
    RzBitBtn1 = buttons[2];

    settlement::StackPostingPanels(this, RzPanel1, RzPanel2, RzPanel3);

    // Binds the dialog as owner so each menu entry is created with a name, a text and its handler
    // in one call.
    auto action = [this](QMenu *menu, const char *name, const QString &text, std::function<void()> fn) {
        return settlement::AddMenuAction(this, menu, name, text, std::move(fn));
    };
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    action(PopupMenu1, "N1", QStringLiteral("删除"), [this] { RemoveCurrent(); });
    PopupMenu1->addSeparator();
    N3 = PopupMenu1->addMenu(QStringLiteral("相关操作"));
    N3->setObjectName(QStringLiteral("N3"));
    N4 = PopupMenu1->addMenu(QStringLiteral("相关查询"));
    N4->setObjectName(QStringLiteral("N4"));
    PopupMenu1->addSeparator();
    action(PopupMenu1, "N5", QStringLiteral("设计列表"), [this] { PrintList(ReportAction::Design); });
    action(PopupMenu1, "N6", QStringLiteral("打印列表"), [this] { PrintList(ReportAction::Preview); });
    action(PopupMenu1, "N7", QStringLiteral("导出..."), [this] { ExportList(); });
    DBGridEh1->setPopupMenu(PopupMenu1);
    // The waybill submenus are filled for the row the menu opens on.
    connect(PopupMenu1, &QMenu::aboutToShow, this, [this] {
        // With a closed or empty grid, or no current row, N3 and N4 are not rebuilt and keep
        // whatever they last held.
        if (!DBGridEh1->isOpen() || DBGridEh1->isEmpty() || DBGridEh1->currentRow() < 0)
            return;
        BuildWaybillOperationsMenu(N3, DBGridEh1->currentId());
        BuildWaybillQueriesMenu(N4, DBGridEh1->currentId());
    });
    // The clicked row index is ignored; the goods status shown is that of the current row's id.
    connect(DBGridEh1, &ui::ListGrid::rowDoubleClicked, this, [this](int) {
        if (DBGridEh1->isOpen() && !DBGridEh1->isEmpty() && DBGridEh1->currentRow() >= 0)
            ShowGoodsStatus(DBGridEh1->currentId());
    });

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    action(PopupMenu2, "N11", QStringLiteral("打印结算单"), [this] { PrintSettlementSlip(ReportAction::Preview); });
    action(PopupMenu2, "N12", QStringLiteral("设计结算单"), [this] { PrintSettlementSlip(ReportAction::Design); });
    // Right-click opens PopupMenu2 at the click point mapped to screen coordinates, while a plain
    // click previews the slip.
    RzBitBtn3->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(RzBitBtn3, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopupMenu2->popup(RzBitBtn3->mapToGlobal(p)); });

    connect(RzBitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    connect(RzBitBtn2, &QPushButton::clicked, this, &TFrm_vipjsover::RzBitBtn2Click);
    connect(RzBitBtn3, &QPushButton::clicked, this, [this] { PrintSettlementSlip(ReportAction::Preview); });
}

// Runs on every show: the panels take the current style colour, then the list is reloaded, so the
// RE_list set before showing takes effect.
void TFrm_vipjsover::showEvent(QShowEvent *e)
{
    ui::Dialog::showEvent(e);
    const QString colour = CurrentStyleColor();
    for (QWidget *p : {RzPanel1, RzPanel2, RzPanel3})
        colourPanel(p, colour);
    LoadSettlementList();
}

// m_lines is cleared first so lines from an earlier load never survive. With an empty RE_list the
// grid is closed, 结算 disabled and both figures zeroed without a query. Otherwise m_lines follows
// the grid row by row. Example: three ids chosen, one since deleted: FreightLinesCondition drops
// it, so the grid and m_lines hold two while RE_list still holds three, and the posting then
// refuses with CountText.
void TFrm_vipjsover::LoadSettlementList()
{
    m_lines.clear();
    if (RE_list.isEmpty()) {
        DBGridEh1->close();
        RzBitBtn2->setEnabled(false);
        RzNumericEdit1->setIntValue(0);
        RzNumericEdit2->setValue(Currency());
        return;
    }
    DBGridEh1->close();
    DBGridEh1->open(frm_dm->ADOC, FreightPostingQuery(RE_list));
    // What the posting writes is exactly what the grid shows.
    DBGridEh1->forEachRow([this](int, const ui::GridRow &r) {
        m_lines.push_back(FreightLine::fromRow(r));
        return true;
    });
    // 结算 is enabled only when a row is listed; the count is the row count and the amount the ysje
    // footer sum.
    RzBitBtn2->setEnabled(!DBGridEh1->isEmpty());
    RzNumericEdit1->setIntValue(DBGridEh1->rowCount());
    RzNumericEdit2->setValue(DBGridEh1->footerSum(QStringLiteral("ysje")));
}

// Nothing happens without a current row or when the operator declines; on yes the id leaves
// RE_list and the reload updates the grid, both figures and m_lines.
void TFrm_vipjsover::RemoveCurrent()
{
    if (!DBGridEh1->isOpen() || DBGridEh1->isEmpty() || DBGridEh1->currentRow() < 0)
        return;
    const QString tydh = DBGridEh1->currentValue(QStringLiteral("tydh")).toString();
    if (ConfirmBox(QStringLiteral("托运单号为") + tydh + QStringLiteral("的托运单确认暂不结算吗？")) != ui::IdYes)
        return;
    // removeOne drops only the first occurrence of the id.
    RE_list.removeOne(DBGridEh1->currentId());
    LoadSettlementList();
}

// A FreightSettlementRefused thrown while posting is handled by RunSettlementPosting; the message
// pair covers a full success and a saved settlement whose slip failed to print.
void TFrm_vipjsover::RzBitBtn2Click()
{
    settlement::RunSettlementPosting<FreightSettlementRefused>(
        this, RzBitBtn2, DBGridEh1,
        {QStringLiteral("操作成功！"), QStringLiteral("结算已保存，结算单打印失败！")},
        AutoPrintWaybillSettlement,
        [this](const QDateTime &time) {
            // The time comes from RunSettlementPosting; chosen carries the opener's ids and lines
            // the rows shown, which the posting compares against each other.
            FreightSettlementInput in;
            in.custype = int(RzNumericEdit3->intValue());
            in.cusid = RzNumericEdit4->intValue();
            in.chosen = RE_list;
            in.lines = m_lines;
            in.time = time;
            PostFreightSettlement(frm_dm->ADOC, in);
        },
        [this] { return PrintSettlementSlip(ReportAction::Print); });
}

// Returns false when the report run cannot begin or the list is empty; otherwise the result of
// FinishRun for the given action.
bool TFrm_vipjsover::PrintSettlementSlip(int action)
{
    TFrm_print &host = PrintHost();
    if (!host.BeginRun(QStringLiteral("客户结算单.fr3"), host.frx_tyd))
        return false;
    if (RE_list.isEmpty())
        return false;
    // The waybills the list shows, read as open (see WaybillColumnsReadOpen).
    common::OpenReportQuery(host.AQ_tyd, FreightSlipQuery(RE_list));
    // The slip's amount is the figure in RzNumericEdit2, the summed ysje of the last load, dated
    // today.
    host.SetReportMemoTexts(FreightSlipMemos(RzNumericEdit2->value(), QDate::currentDate()));
    return host.FinishRun(action);
}

void TFrm_vipjsover::PrintList(int action)
{
    // A closed grid prints nothing silently; an open but empty one reports that no waybill is
    // chosen.
    if (!DBGridEh1->isOpen())
        return;
    if (DBGridEh1->isEmpty()) {
        ErrorBox(QStringLiteral("没有选择托运单！"));
        return;
    }
    // The waybills as the list shows them.
    PrintWaybillList(*DBGridEh1, action, common::OrderByEntryTime);
}

void TFrm_vipjsover::ExportList()
{
    // The file name is today's date in Chinese form followed by 客户待结算明细.
    if (!DBGridEh1->isOpen() || DBGridEh1->isEmpty())
        return;
    ExportGrid(DBGridEh1, dates::toChineseDate(QDate::currentDate()) + QStringLiteral("客户待结算明细"));
}
