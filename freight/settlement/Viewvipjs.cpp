/*
 * Shows one settlement read-only: a header of six fields, the waybills or loading lists it
 * settled, close and view buttons, and a popup menu on the waybill grid. The constructor builds
 * every widget with all three grids hidden. Each show runs FormShow, which reads the settlement by
 * settlementId, fills the header, stores the kind in kindTag, and opens and shows only the grid of
 * that kind. ViewCurrent, the menu and PrintSlip act on what FormShow set up; DBGridEh3 is laid
 * out but never opened.
 */
#include "freight/settlement/Viewvipjs.h"

#include "freight/settlement/VipjsOps.h"
#include "freight/common/Codes.h"
#include "freight/common/Dm.h"
#include "freight/common/Globe.h"
#include "freight/common/Lookups.h"
#include "freight/common/RelatedDocuments.h"
#include "freight/common/Print.h"
#include "platform/ui/ListGrid.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace common;

using namespace settlement;

namespace {

// Defines the columns of the settled waybills. fee gives a money column with the 0.00 format and a
// summed footer, 62 pixels wide unless a width is passed. The status and source columns are
// computed from each row by WaybillStatusText and WaybillSourceText rather than read from a field.
std::vector<ui::GridColumn> WaybillColumns()
{
    const QString money = QStringLiteral("0.00");
    auto fee = [&](const char *field, const QString &title, int w = 62) {
        return ui::GridColumn(QString::fromLatin1(field), title, w).withFormat(money).sumFooter();
    };
    // The first column's footer is a fixed caption and the second's is a row count; the money and
    // piece columns are summed.
    return {
        ui::GridColumn(QStringLiteral("tydh"), QStringLiteral("托运单号"), 100).textFooter(QStringLiteral("合计")),
        ui::GridColumn(QStringLiteral("huono"), QStringLiteral("货号"), 80).countFooter(),
        ui::GridColumn(QStringLiteral("stsstr"), QStringLiteral("货物状态"), 130)
            .computed([](const ui::GridRow &r) -> QVariant { return WaybillStatusText(r); }),
        ui::GridColumn(QStringLiteral("ysje"), QStringLiteral("应收金额"), 70).withFormat(money).sumFooter(),
        ui::GridColumn(QStringLiteral("sendnet"), QStringLiteral("发货网点"), 64),
        ui::GridColumn(QStringLiteral("recnet"), QStringLiteral("到货网点"), 64),
        ui::GridColumn(QStringLiteral("vipname"), QStringLiteral("发货人"), 64),
        ui::GridColumn(QStringLiteral("vipmobile"), QStringLiteral("发货电话"), 90),
        ui::GridColumn(QStringLiteral("recname"), QStringLiteral("收货人"), 64),
        ui::GridColumn(QStringLiteral("recmobile"), QStringLiteral("收货电话"), 90),
        ui::GridColumn(QStringLiteral("fyffs"), QStringLiteral("付运费方式"), 70),
        fee("sendyf", QStringLiteral("现付运费")),
        fee("recyf", QStringLiteral("提付运费")),
        fee("dshk", QStringLiteral("代收货款")),
        fee("bzf", QStringLiteral("保值费"), 50),
        fee("zzfy", QStringLiteral("中转费"), 50),
        ui::GridColumn(QStringLiteral("shfy"), QStringLiteral("送货费用"), 62).withFormat(money).sumFooter(),
        fee("sxf", QStringLiteral("手续费"), 50),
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

// Defines the columns of the settled loading lists with the same footer pattern: a caption under
// the number, a row count under the loading point, and sums under the money and count columns.
std::vector<ui::GridColumn> LoadingListColumns()
{
    const QString money = QStringLiteral("0.00");
    return {
        ui::GridColumn(QStringLiteral("zcdh"), QStringLiteral("装车单号"), 110).textFooter(QStringLiteral("合计")),
        ui::GridColumn(QStringLiteral("zcwd"), QStringLiteral("装车网点"), 70).countFooter(),
        ui::GridColumn(QStringLiteral("dhwd"), QStringLiteral("到货网点"), 70),
        ui::GridColumn(QStringLiteral("ysfy"), QStringLiteral("应付金额"), 70).withFormat(money).sumFooter(),
        ui::GridColumn(QStringLiteral("vin"), QStringLiteral("车牌照"), 80),
        ui::GridColumn(QStringLiteral("siji"), QStringLiteral("司机"), 60),
        ui::GridColumn(QStringLiteral("dhr"), QStringLiteral("点货人"), 60),
        ui::GridColumn(QStringLiteral("totelnum"), QStringLiteral("总件数"), 54).sumFooter(),
        ui::GridColumn(QStringLiteral("totelhs"), QStringLiteral("总票数"), 54).sumFooter(),
        ui::GridColumn(QStringLiteral("zcfff"), QStringLiteral("装车方付费"), 74).withFormat(money).sumFooter(),
        ui::GridColumn(QStringLiteral("recff"), QStringLiteral("卸车方付费"), 74).withFormat(money).sumFooter(),
        ui::GridColumn(QStringLiteral("optime"), QStringLiteral("装车时间"), 110)
            .withFormat(QStringLiteral("mm月dd日hh时nn分")),
        ui::GridColumn(QStringLiteral("opername"), QStringLiteral("操作员"), 64),
        ui::GridColumn(QStringLiteral("ncontent"), QStringLiteral("备注"), 120),
    };
}

} // namespace

TFrm_viewvipjs::TFrm_viewvipjs(QWidget *parent) : ui::Dialog(parent)
{
    setObjectName(QStringLiteral("Frm_viewvipjs"));
    setWindowTitle(QStringLiteral("结算单查看"));
    setSizeGripEnabled(true);
    resize(1000, 560);

    // The header, read-only (shown in full colour, never focused).
    RzPanel1 = new QWidget(this);
    RzPanel1->setObjectName(QStringLiteral("RzPanel1"));
    auto *header = new QWidget(RzPanel1);
    header->setObjectName(QStringLiteral("RzPanel3"));
    auto *g = new QGridLayout(header);
    g->setContentsMargins(10, 8, 10, 8);
    g->setHorizontalSpacing(8);
    // Each field takes two grid cells: a right-aligned label at column col*2 and the edit at
    // col*2+1, spanning span*2-1 columns. For RzEdit2 (row 0, col 1, span 2) the label sits in
    // column 2 and the edit covers columns 3 to 5, above RzEdit4's edit and RzEdit5's label and
    // edit.
    auto field = [&](const char *name, const QString &caption, int row, int col, int span = 1) {
        auto *e = new QLineEdit(header);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        auto *l = new QLabel(caption, header);
        l->setBuddy(e);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        g->addWidget(l, row, col * 2);
        g->addWidget(e, row, col * 2 + 1, 1, span * 2 - 1);
        return e;
    };
    RzEdit1 = field("RzEdit1", QStringLiteral("单据类型"), 0, 0);
    RzEdit2 = field("RzEdit2", QStringLiteral("结算对象"), 0, 1, 2);
    RzEdit3 = field("RzEdit3", QStringLiteral("托运单数"), 1, 0);
    RzEdit4 = field("RzEdit4", QStringLiteral("结算金额"), 1, 1);
    RzEdit4->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    RzEdit5 = field("RzEdit5", QStringLiteral("结算时间"), 1, 2);
    RzEdit6 = field("RzEdit6", QStringLiteral("操  作  员"), 2, 0);
    // Only the edit columns stretch; the label columns keep their natural width.
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    g->setColumnStretch(5, 1);
    auto *hl = new QVBoxLayout(RzPanel1);
    hl->setContentsMargins(0, 0, 0, 0);
    hl->addWidget(header);

    DBGridEh1 = new ui::ListGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setColumns(WaybillColumns());
    DBGridEh2 = new ui::ListGrid(this);
    DBGridEh2->setObjectName(QStringLiteral("DBGridEh2"));
    DBGridEh2->setColumns(LoadingListColumns());
    DBGridEh3 = new ui::ListGrid(this);
    DBGridEh3->setObjectName(QStringLiteral("DBGridEh3"));
    // All grids start hidden; FormShow decides which one, if any, is shown.
    for (ui::ListGrid *grid : {DBGridEh1, DBGridEh2, DBGridEh3})
        grid->hide();

    RzPanel2 = new QWidget(this);
    RzPanel2->setObjectName(QStringLiteral("RzPanel2"));
    RzBitBtn2 = new QPushButton(QStringLiteral("查看"), RzPanel2);
    RzBitBtn2->setObjectName(QStringLiteral("RzBitBtn2"));
    RzBitBtn1 = new QPushButton(QStringLiteral("关闭"), RzPanel2);
    RzBitBtn1->setObjectName(QStringLiteral("RzBitBtn1"));
    auto *bl = new QHBoxLayout(RzPanel2);
    bl->setContentsMargins(10, 8, 10, 8);
    bl->setSpacing(6);
    bl->addStretch();
    for (QPushButton *b : {RzBitBtn2, RzBitBtn1}) {
        b->setFixedSize(75, 25);
        b->setAutoDefault(false);
        bl->addWidget(b);
    }

    auto *vl = new QVBoxLayout(this);
    vl->setContentsMargins(0, 0, 0, 0);
    vl->setSpacing(0);
    vl->addWidget(RzPanel1);
    // Each grid gets stretch 1. FormShow shows at most one grid, so that grid takes the free
    // height between the header and the buttons.
    vl->addWidget(DBGridEh1, 1);
    vl->addWidget(DBGridEh2, 1);
    vl->addWidget(DBGridEh3, 1);
    vl->addStretch(0);
    vl->addWidget(RzPanel2);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    N1 = PopupMenu1->addMenu(QStringLiteral("相关操作"));
    N1->setObjectName(QStringLiteral("N1"));
    N2 = PopupMenu1->addMenu(QStringLiteral("查看相关单据"));
    N2->setObjectName(QStringLiteral("N2"));
    PopupMenu1->addSeparator();
    auto action = [this](const char *name, const QString &text, std::function<void()> fn) {
        QAction *a = PopupMenu1->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, std::move(fn));
        return a;
    };
    action("N3", QStringLiteral("导出"), [this] { ExportList(); });
    PopupMenu1->addSeparator();
    action("N4", QStringLiteral("设计结算单"), [this] { PrintSlip(ReportAction::Design); });
    action("N5", QStringLiteral("打印计算单"), [this] { PrintSlip(ReportAction::Preview); });
    // The menu is attached to the waybill grid only; the loading-list grid has none.
    DBGridEh1->setPopupMenu(PopupMenu1);
    // The waybill submenus are filled for the row the menu opens on.
    connect(PopupMenu1, &QMenu::aboutToShow, this, [this] {
        // When the grid is closed, empty or has no current row, the submenus are not rebuilt.
        // Otherwise both are filled for the current row's id each time the menu is about to open.
        if (!DBGridEh1->isOpen() || DBGridEh1->isEmpty() || DBGridEh1->currentRow() < 0)
            return;
        BuildWaybillOperationsMenu(N1, DBGridEh1->currentId());
        BuildWaybillQueriesMenu(N2, DBGridEh1->currentId());
    });

    // The close button rejects the dialog. The view button and a double-click on either grid go
    // through ViewCurrent, which checks the kind and the row itself.
    connect(RzBitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    connect(RzBitBtn2, &QPushButton::clicked, this, &TFrm_viewvipjs::ViewCurrent);
    connect(DBGridEh1, &ui::ListGrid::rowDoubleClicked, this, [this](int) { ViewCurrent(); });
    connect(DBGridEh2, &ui::ListGrid::rowDoubleClicked, this, [this](int) { ViewCurrent(); });
}

void TFrm_viewvipjs::showEvent(QShowEvent *e)
{
    // FormShow runs on every show, after the base class, so a view shown again rereads its
    // settlement.
    ui::Dialog::showEvent(e);
    FormShow();
}

void TFrm_viewvipjs::FormShow()
{
    const QString colour = CurrentStyleColor();
    colourPanel(RzPanel1, colour);
    colourPanel(RzPanel2, colour);
    // The view is read and the header filled before the id is checked, so an id below 1 still
    // fills the header from whatever ReadSettlementView returns for it.
    const SettlementView v = ReadSettlementView(frm_dm->ADOC, settlementId);
    kindTag = v.kind;
    RzEdit1->setText(v.kindText);
    RzEdit2->setText(v.counterpart);
    RzEdit3->setText(v.count);
    RzEdit4->setText(v.amount);
    RzEdit5->setText(v.time);
    RzEdit6->setText(v.operatorName);
    // Every grid is hidden and closed first, so nothing from an earlier showing stays visible when
    // the kind differs or no grid applies.
    for (ui::ListGrid *grid : {DBGridEh1, DBGridEh2, DBGridEh3}) {
        grid->hide();
        grid->close();
    }
    if (settlementId < 1) {
        // A zero timer defers the reject to the event loop, so the dialog closes after its show
        // has finished rather than from inside showEvent.
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    // Only the two known kinds open a grid; any other kind leaves the header on screen with every
    // grid hidden.
    if (v.kind == int(SettlementKind::WaybillSettlement)) {
        DBGridEh1->open(frm_dm->ADOC, SettledWaybillsQuery(settlementId));
        DBGridEh1->show();
    } else if (v.kind == int(SettlementKind::LoadingListSettlement)) {
        DBGridEh2->open(frm_dm->ADOC, SettledLoadingListsQuery(settlementId));
        DBGridEh2->show();
    }
}

void TFrm_viewvipjs::ViewCurrent()
{
    // The action follows kindTag, not which grid was clicked. It needs that grid open, non-empty
    // and on a row; otherwise nothing happens.
    if (kindTag == int(SettlementKind::WaybillSettlement) && DBGridEh1->isOpen() && !DBGridEh1->isEmpty()
        && DBGridEh1->currentRow() >= 0)
        ShowGoodsStatus(DBGridEh1->currentId());
    else if (kindTag == int(SettlementKind::LoadingListSettlement) && DBGridEh2->isOpen() && !DBGridEh2->isEmpty()
             && DBGridEh2->currentRow() >= 0)
        ShowLoadingList(DBGridEh2->currentId());
}

void TFrm_viewvipjs::PrintSlip(int action)
{
    // Nothing prints without a positive id. For a waybill settlement with its grid open, the grid
    // and the message about modified waybills are passed to PrintCustomerSettlement; for other
    // kinds, or a closed grid, only the id and action are passed.
    if (settlementId <= 0)
        return;
    // The slip prints the waybills the view lists, as it lists them.
    if (kindTag == int(SettlementKind::WaybillSettlement) && DBGridEh1->isOpen())
        PrintCustomerSettlement(settlementId, action, *DBGridEh1,
                                QStringLiteral("结算单的托运单已被修改，请重新打开结算单后再打印！"));
    else
        PrintCustomerSettlement(settlementId, action);
}

void TFrm_viewvipjs::ExportList()
{
    // Exports the waybill grid DBGridEh1 under the title given here.
    ExportGrid(DBGridEh1, QStringLiteral("托运单结算单"));
}

// Runs the view as a modal stack dialog. settlementId is set before exec, so the FormShow
// triggered by the show already sees it, and the view is destroyed when exec returns.
void ShowCustomerSettlement(QWidget *parent, qint64 calculateId)
{
    TFrm_viewvipjs f(parent);
    f.settlementId = calculateId;
    f.exec();
}
