/*
 * Shows the payment slips that match the filter panel in a read-only grid. From the grid, one slip
 * opens in the payment list's slip view or its due-then view. BuildList reopens the grid whenever
 * the panel reports a number change or a filter click, and once on first show after the panel's
 * operator boxes are created. Opening a view and exporting act on the grid's current row.
 */
#include "freight/settlement/Jkcx.h"

#include "freight/settlement/Jkqd.h"
#include "freight/common/Dm.h"
#include "freight/common/Globe.h"
#include "freight/common/Lookups.h"
#include "platform/text/Dates.h"
#include "platform/ui/ListGrid.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

using namespace text;

using namespace common;

using namespace settlement;

TFrm_jkcx::TFrm_jkcx(QWidget *parent) : ui::Dialog(parent)
{
    setObjectName(QStringLiteral("Frm_jkcx"));
    setWindowTitle(QStringLiteral("交款查询"));
    setSizeGripEnabled(true);
    resize(960, 520);

    RzPanel2 = new SlipFilterPanel(this, true);
    DBGridEh1 = new ui::ListGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setColumns(SlipColumns(false));

    RzPanel1 = new QWidget(this);
    RzPanel1->setObjectName(QStringLiteral("RzPanel1"));
    RzBitBtn2 = new QPushButton(QStringLiteral("查看"), RzPanel1);
    RzBitBtn2->setObjectName(QStringLiteral("RzBitBtn2"));
    RzBitBtn1 = new QPushButton(QStringLiteral("关闭"), RzPanel1);
    RzBitBtn1->setObjectName(QStringLiteral("RzBitBtn1"));
    auto *bl = new QHBoxLayout(RzPanel1);
    bl->setContentsMargins(10, 8, 6, 8);
    bl->setSpacing(6);
    bl->addStretch();
    for (QPushButton *b : {RzBitBtn2, RzBitBtn1}) {
        b->setAutoDefault(false);
        b->setFixedWidth(75);
        bl->addWidget(b);
    }

    auto *vl = new QVBoxLayout(this);
    vl->setContentsMargins(0, 0, 0, 0);
    vl->setSpacing(0);
    vl->addWidget(RzPanel2);
    vl->addWidget(DBGridEh1, 1);
    vl->addWidget(RzPanel1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    N6 = PopupMenu1->addAction(QStringLiteral("查看交款单"));
    N6->setObjectName(QStringLiteral("N6"));
    N7 = PopupMenu1->addAction(QStringLiteral("当时应交"));
    N7->setObjectName(QStringLiteral("N7"));
    N14 = PopupMenu1->addSeparator();
    N14->setObjectName(QStringLiteral("N14"));
    N15 = PopupMenu1->addAction(QStringLiteral("导出..."));
    N15->setObjectName(QStringLiteral("N15"));
    DBGridEh1->setPopupMenu(PopupMenu1);
    connect(N6, &QAction::triggered, this, &TFrm_jkcx::N6Click);
    connect(N7, &QAction::triggered, this, &TFrm_jkcx::N7Click);
    connect(N15, &QAction::triggered, this, &TFrm_jkcx::N15Click);

    connect(RzBitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    connect(RzBitBtn2, &QPushButton::clicked, this, &TFrm_jkcx::N6Click);
    // Double-click, the 查看 button and the menu item all go through N6Click, so they share its
    // guards.
    connect(DBGridEh1, &ui::ListGrid::rowDoubleClicked, this, [this](int) { N6Click(); });
    connect(RzPanel2, &SlipFilterPanel::numberChanged, this, &TFrm_jkcx::BuildList);
    connect(RzPanel2, &SlipFilterPanel::filterClicked, this, &TFrm_jkcx::BuildList);
}

void TFrm_jkcx::showEvent(QShowEvent *e)
{
    ui::Dialog::showEvent(e);
    // m_shown makes FormShow run on the first show only; later shows keep the filter and the list
    // as they are.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TFrm_jkcx::FormShow()
{
    colourPanel(RzPanel1, CurrentStyleColor());
    colourPanel(RzPanel2, CurrentStyleColor());
    // The boxes are placed once, at opening.
    RzPanel2->createOperatorBoxes(frm_dm->ADOC);
    RzPanel2->layoutOperatorBoxes(false);
    // The filter is reset before the first BuildList, so the list opens on the panel's default
    // filter.
    RzPanel2->resetFilter();
    BuildList();
}

void TFrm_jkcx::BuildList()
{
    // Each call replaces the grid's rows with a fresh query over the panel's current filter.
    DBGridEh1->open(frm_dm->ADOC, PaymentQuerySlipsQuery(RzPanel2->filter()));
}

void TFrm_jkcx::N6Click()
{
    // Nothing opens on a closed or empty grid, or when there is no current row.
    if (!DBGridEh1->isOpen() || DBGridEh1->isEmpty() || DBGridEh1->currentRow() < 0)
        return;
    ShowPaymentList(this, DBGridEh1->currentId());
}

void TFrm_jkcx::N7Click()
{
    // On an empty list there is no slip whose dues could be shown.
    if (!DBGridEh1->isOpen() || DBGridEh1->currentRow() < 0)
        return;
    // The due-then view needs the slip's operator, id and time, all taken from the current row;
    // optime is stored as text and parsed by dates::fromDb.
    ShowPaymentDueThen(this, DBGridEh1->currentValue(QStringLiteral("operid")).toLongLong(), DBGridEh1->currentId(),
                       dates::fromDb(DBGridEh1->currentValue(QStringLiteral("optime")).toString()));
}

void TFrm_jkcx::N15Click()
{
    // The export name is today's date in yyMMdd form, then the operator's name, then the title.
    ExportGrid(DBGridEh1, QDateTime::currentDateTime().toString(QStringLiteral("yyMMdd")) + OperatorName
                              + QStringLiteral("交款确认单"));
}

void OpenPaymentQuery(QWidget *parent)
{
    // The dialog runs modally on the stack and is destroyed when exec returns.
    TFrm_jkcx f(parent);
    f.exec();
}
