/*
 * Shows the loading lists chosen for one vehicle's settlement, totals what is payable, and posts
 * and prints that settlement. Each time the dialog is shown, LoadSettlementList reopens the grid
 * from RE_list, copies every row into m_lines and fills the count and amount boxes from the grid.
 * 删除 drops an id from RE_list and reloads. 结算 passes the hidden counterpart fields, RE_list and
 * m_lines to PostVehicleSettlement through RunSettlementPosting, together with a lambda that
 * prints the slip. The slip's ids also come from m_lines, so what is posted and printed is what
 * was last shown.
 */
#include "freight/settlement/Carjsover.h"

#include "freight/settlement/CarjsOps.h"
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
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

using namespace text;

using namespace common;

using namespace settlement;

namespace {

// The footers give the row count under 状态 and sums under the money and count columns; the ysje sum
// is what fills 总  金  额.
std::vector<ui::GridColumn> PostingColumns()
{
    const QString money = QStringLiteral("0.00");
    return {
        ui::GridColumn(QStringLiteral("zcdh"), QStringLiteral("装车单号"), 120).textFooter(QStringLiteral("合计")),
        ui::GridColumn(QStringLiteral("zcdsts"), QStringLiteral("状态"), 70)
            .computed([](const ui::GridRow &r) -> QVariant {
                // 状态 is not a stored column: each row's status number is turned into its text when
                // the grid draws it.
                return LoadingListStatusText(int(r.toInt(QStringLiteral("status"))));
            })
            .countFooter(),
        ui::GridColumn(QStringLiteral("ysje"), QStringLiteral("应付金额"), 80)
            .withFormat(money).sumFooter().colored(Qt::red, true).footerStyle(Qt::red, true),
        ui::GridColumn(QStringLiteral("zcwd"), QStringLiteral("装车网点"), 80),
        ui::GridColumn(QStringLiteral("dhwd"), QStringLiteral("到货网点"), 80),
        ui::GridColumn(QStringLiteral("dhr"), QStringLiteral("点货人"), 64),
        ui::GridColumn(QStringLiteral("totelnum"), QStringLiteral("总件数"), 56).sumFooter(),
        ui::GridColumn(QStringLiteral("totelhs"), QStringLiteral("总票数"), 56).sumFooter(),
        ui::GridColumn(QStringLiteral("zcfff"), QStringLiteral("装车方付费"), 76).withFormat(money).sumFooter(),
        ui::GridColumn(QStringLiteral("recff"), QStringLiteral("卸车方付费"), 76).withFormat(money).sumFooter(),
        ui::GridColumn(QStringLiteral("optime"), QStringLiteral("装车时间"), 110).withFormat(QStringLiteral("yyyy年mm月dd日")),
        ui::GridColumn(QStringLiteral("opername"), QStringLiteral("操作员"), 70),
    };
}

} // namespace

TFrm_carjsover::TFrm_carjsover(QWidget *parent) : ui::Dialog(parent)
{
    setObjectName(QStringLiteral("Frm_carjsover"));
    setWindowTitle(QStringLiteral("装车单结算"));
    setSizeGripEnabled(true);
    resize(960, 540);

    // The shared posting panel supplies the grid and the two hidden counterpart edits that the
    // opener fills before showing the dialog.
    const settlement::PostingListPanel top = settlement::AddPostingListPanel(this, PostingColumns());
    RzPanel1 = top.panel;
    DBGridEh1 = top.grid;
    RzNumericEdit3 = top.custype;
    RzNumericEdit4 = top.cusid;

    // The vehicle, the count, the amount and the settlement date, read-only.
    RzPanel2 = new QWidget(this);
    RzPanel2->setObjectName(QStringLiteral("RzPanel2"));
    RzEdit1 = new QLineEdit(RzPanel2);
    RzEdit1->setObjectName(QStringLiteral("RzEdit1"));
    RzNumericEdit1 = new ui::NumericEdit(RzPanel2, 0);
    RzNumericEdit1->setObjectName(QStringLiteral("RzNumericEdit1"));
    RzNumericEdit2 = new ui::NumericEdit(RzPanel2, 2);
    RzNumericEdit2->setObjectName(QStringLiteral("RzNumericEdit2"));
    RzNumericEdit2->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    RzEdit2 = new QLineEdit(RzPanel2);
    RzEdit2->setObjectName(QStringLiteral("RzEdit2"));
    auto *grid = new QGridLayout(RzPanel2);
    grid->setContentsMargins(10, 6, 10, 6);
    grid->setHorizontalSpacing(8);
    // Each field is a read-only, unfocusable box of fixed width with its label on the left: field
    // column col takes grid columns col*2 and col*2+1, so (0,1) lands in columns 2 and 3. The
    // NumericEdits pass here as QLineEdits.
    auto field = [&](QLineEdit *e, const QString &label, int row, int col) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        e->setFixedWidth(150);
        auto *l = new QLabel(label, RzPanel2);
        l->setBuddy(e);
        grid->addWidget(l, row, col * 2);
        grid->addWidget(e, row, col * 2 + 1);
    };
    field(RzEdit1, QStringLiteral("车  牌  号"), 0, 0);
    field(RzNumericEdit1, QStringLiteral("总  车  数"), 0, 1);
    field(RzNumericEdit2, QStringLiteral("总  金  额"), 1, 0);
    field(RzEdit2, QStringLiteral("结算日期"), 1, 1);
    // The empty column 4 takes any extra width, which keeps the four fields packed at the left.
    grid->setColumnStretch(4, 1);

    // Buttons, right-aligned 81 pixels apart.
    RzPanel3 = new QWidget(this);
    RzPanel3->setObjectName(QStringLiteral("RzPanel3"));
    const QList<QPushButton *> buttons = ui::AddPanelButtons(
        RzPanel3, {{"RzBitBtn3", QStringLiteral("打印")}, {"RzBitBtn2", QStringLiteral("结算")},
                   {"RzBitBtn1", QStringLiteral("关闭")}});
    // The buttons come back in the order they were given, so index 0 is 打印.
    RzBitBtn3 = buttons[0];
    RzBitBtn2 = buttons[1];
    RzBitBtn1 = buttons[2];

    settlement::StackPostingPanels(this, RzPanel1, RzPanel2, RzPanel3);

    auto action = [this](QMenu *menu, const char *name, const QString &text, std::function<void()> fn) {
        return settlement::AddMenuAction(this, menu, name, text, std::move(fn));
    };
    // The grid's menu: a list can be left out of this settlement.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    N1 = action(PopupMenu1, "N1", QStringLiteral("删除"), [this] { RemoveCurrent(); });
    N2 = action(PopupMenu1, "N2", QStringLiteral("装车单详情"), [this] { ShowCurrent(); });
    PopupMenu1->addSeparator();
    N7 = action(PopupMenu1, "N7", QStringLiteral("导出..."), [this] { ExportList(); });
    DBGridEh1->setPopupMenu(PopupMenu1);

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    N8 = action(PopupMenu2, "N8", QStringLiteral("打印车辆结算单"),
                [this] { PrintVehicleSettlementSlip(ReportAction::Preview); });
    N9 = action(PopupMenu2, "N9", QStringLiteral("设计车辆结算单"),
                [this] { PrintVehicleSettlementSlip(ReportAction::Design); });
    // A left click on 打印 previews the slip; a right click opens PopupMenu2 at the click point, for
    // printing or designing it.
    RzBitBtn3->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(RzBitBtn3, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopupMenu2->popup(RzBitBtn3->mapToGlobal(p)); });

    connect(RzBitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    connect(RzBitBtn2, &QPushButton::clicked, this, &TFrm_carjsover::RzBitBtn2Click);
    connect(RzBitBtn3, &QPushButton::clicked, this, [this] { PrintVehicleSettlementSlip(ReportAction::Preview); });
    connect(DBGridEh1, &ui::ListGrid::rowDoubleClicked, this, [this](int) { ShowCurrent(); });
}

void TFrm_carjsover::showEvent(QShowEvent *e)
{
    ui::Dialog::showEvent(e);
    // The panels are recoloured and the list reloaded on every show, so inputs the opener sets
    // before showing take effect.
    const QString colour = CurrentStyleColor();
    for (QWidget *p : {RzPanel1, RzPanel2, RzPanel3})
        colourPanel(p, colour);
    LoadSettlementList();
}

void TFrm_carjsover::LoadSettlementList()
{
    // m_lines is emptied first, so a reload, even one that finds nothing, never keeps lines from
    // an earlier load for posting.
    m_lines.clear();
    // With no chosen lists the grid is closed, 结算 is disabled and both totals are zeroed; the
    // settlement date box keeps whatever it held.
    if (RE_list.isEmpty()) {
        DBGridEh1->close();
        RzBitBtn2->setEnabled(false);
        RzNumericEdit1->setIntValue(0);
        RzNumericEdit2->setValue(Currency());
        return;
    }
    DBGridEh1->close();
    DBGridEh1->open(frm_dm->ADOC, VehicleSettlementLinesQuery(RE_list));
    // What the posting writes is exactly what the grid shows.
    DBGridEh1->forEachRow([this](int, const ui::GridRow &r) {
        m_lines.push_back(VehicleSettlementLine::fromRow(r));
        return true;
    });
    // 结算 is enabled only when the query found at least one row, and only then is today's date
    // written as the settlement date.
    const bool any = !DBGridEh1->isEmpty();
    RzBitBtn2->setEnabled(any);
    if (any)
        RzEdit2->setText(dates::toChineseDate(QDate::currentDate()));
    // Both totals come from the grid just loaded, so they match the lines now held in m_lines.
    RzNumericEdit1->setIntValue(DBGridEh1->rowCount());
    RzNumericEdit2->setValue(DBGridEh1->footerSum(QStringLiteral("ysje")));
}

void TFrm_carjsover::RzBitBtn2Click()
{
    // The two texts are the messages for a finished settlement and for one that was saved but
    // whose slip failed to print. The first lambda posts using the time it receives, and the
    // second prints the slip straight to the printer.
    settlement::RunSettlementPosting<VehicleSettlementRefused>(
        this, RzBitBtn2, DBGridEh1,
        {QStringLiteral("结算完毕！"), QStringLiteral("结算已保存，车辆结算单打印失败！")},
        AutoPrintLoadingListSettlement,
        [this](const QDateTime &time) {
            VehicleSettlementInput in;
            in.custype = int(RzNumericEdit3->intValue());
            in.cusid = RzNumericEdit4->intValue();
            // Both the chosen ids and the shown lines go into the input, so a chosen id missing
            // from the grid is still passed along.
            in.chosen = RE_list;
            in.lines = m_lines;
            in.time = time;
            PostVehicleSettlement(frm_dm->ADOC, in);
        },
        [this] { return PrintVehicleSettlementSlip(ReportAction::Print); });
}

bool TFrm_carjsover::PrintVehicleSettlementSlip(int action)
{
    // The lists the dialog shows, whose count and amount the slip carries
    // (a chosen list settled elsewhere before the dialog opened is not among
    // them); the slip needs at least one.
    QList<qint64> ids;
    for (const VehicleSettlementLine &l : m_lines)
        ids << l.id;
    if (ids.isEmpty())
        return false;
    TFrm_print &host = PrintHost();
    // The slip returns false when the report host cannot start the run for the report file.
    if (!host.BeginRun(QStringLiteral("车辆结算单.fr3"), host.frx_zcd))
        return false;
    // The lists of the settlement whether settled yet or not, with the
    // amounts they are settled for (the slip prints after the posting).
    common::OpenReportQuery(host.AQ_zcd, VehicleSlipQuery(ids));
    // The memo values come from the boxes as the last load filled them, with today's date.
    host.SetReportMemoTexts(
        VehicleSlipMemos(RzEdit1->text(), RzNumericEdit1->intValue(), RzNumericEdit2->value(), QDate::currentDate()));
    return host.FinishRun(action);
}

void TFrm_carjsover::RemoveCurrent()
{
    if (!DBGridEh1->isOpen() || DBGridEh1->isEmpty() || DBGridEh1->currentRow() < 0)
        return;
    const QString zcdh = DBGridEh1->currentValue(QStringLiteral("zcdh")).toString();
    // Only a Yes removes the list, and only from RE_list: nothing is written to t_zcd. The reload
    // recomputes the count and amount and disables 结算 once no row remains.
    if (ConfirmBox(QStringLiteral("装车单号为") + zcdh + QStringLiteral("的装车单暂不结算吗？")) != ui::IdYes)
        return;
    RE_list.removeOne(DBGridEh1->currentId());
    LoadSettlementList();
}

void TFrm_carjsover::ShowCurrent()
{
    if (!DBGridEh1->isOpen() || DBGridEh1->isEmpty() || DBGridEh1->currentRow() < 0)
        return;
    ShowLoadingList(DBGridEh1->currentId());
}

void TFrm_carjsover::ExportList()
{
    if (!DBGridEh1->isOpen())
        return;
    // The export file name is today's date as yyyy-MM-dd followed by 待结算装车单.
    ExportGrid(DBGridEh1, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("待结算装车单"));
}
