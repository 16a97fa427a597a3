/*
 * Builds the widgets, layouts and signal wiring shared by the daily, monthly and yearly business
 * report dialogs. Each derived constructor calls the building steps in order and adds its own
 * period controls, columns and series in between. On the first show, FormShow colours the panels,
 * has the report fill its period controls, selects the first chart style, sets m_shown and
 * rebuilds once. The change handlers of the period controls and the style combo do nothing until
 * m_shown is set, so filling the controls never runs a query. Resize events of the chart and the
 * bottom panel go through eventFilter to FormResize, which places the buttons and shows or hides
 * the pie's legend.
 */
#include "freight/queries/RptCommon.h"

#include "freight/common/Codes.h"
#include "freight/common/Globe.h"
#include "platform/ui/Chart.h"
#include "platform/ui/ListGrid.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

using namespace common;

using namespace queries;

namespace {

// Every report's first series is the pie.
constexpr int PieSeries = 0;

} // namespace

void TRptForm::addTopPanel()
{
    // Parented to the form but not yet in a layout; addBottomPanel stacks it with the other two
    // panels.
    RzPanel1 = new QWidget(this);
    RzPanel1->setObjectName(QStringLiteral("RzPanel1"));
    // Each report makes Label1 the buddy of its own first period control.
    Label1 = new QLabel(QStringLiteral("收款日期"), RzPanel1);
    Label1->setObjectName(QStringLiteral("Label1"));
}

void TRptForm::addFilterControls(const QStringList &styles, int styleMinWidth)
{
    RzCheckBox1 = new QCheckBox(QStringLiteral("已交款收入"), RzPanel1);
    RzCheckBox1->setObjectName(QStringLiteral("RzCheckBox1"));
    Label2 = new QLabel(QStringLiteral("图形样式"), RzPanel1);
    Label2->setObjectName(QStringLiteral("Label2"));
    RzComboBox1 = new QComboBox(RzPanel1);
    RzComboBox1->setObjectName(QStringLiteral("RzComboBox1"));
    RzComboBox1->addItems(styles);
    // A width of 0 leaves the combo at its natural size: the daily report passes 0, the monthly
    // and yearly reports pass 100.
    if (styleMinWidth > 0)
        RzComboBox1->setMinimumWidth(styleMinWidth);
    Label2->setBuddy(RzComboBox1);

    RzGroupBox1 = new QGroupBox(QStringLiteral("操作选择"), RzPanel1);
    RzGroupBox1->setObjectName(QStringLiteral("RzGroupBox1"));
    auto *gl = new QGridLayout(RzGroupBox1);
    gl->setContentsMargins(8, 4, 8, 4);
    gl->setHorizontalSpacing(10);
    gl->setVerticalSpacing(2);
    // Captions fill a grid of eight columns, at row i/8 and column i%8. For example, index 8 (the
    // ninth caption) goes to row 1, column 0. Object names run from RzCheckBox2 upward because
    // RzCheckBox1 is the hand-in box.
    const QStringList captions = ItemBoxCaptions();
    for (int i = 0; i < captions.size(); ++i) {
        auto *b = new QCheckBox(captions.at(i), RzGroupBox1);
        b->setObjectName(QStringLiteral("RzCheckBox%1").arg(i + 2));
        gl->addWidget(b, i / 8, i % 8);
        // ItemBoxes keeps the caption order, and both filter() and itemBox() walk it in that
        // order.
        ItemBoxes << b;
    }
}

void TRptForm::layOutTopPanel(const QList<QWidget *> &periodControls)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    row->addWidget(Label1);
    for (QWidget *w : periodControls)
        row->addWidget(w);
    row->addSpacing(12);
    row->addWidget(RzCheckBox1);
    row->addSpacing(12);
    row->addWidget(Label2);
    row->addWidget(RzComboBox1);
    row->addStretch();
    // Uses Label2, RzComboBox1 and RzGroupBox1, so it must run after addFilterControls, and only
    // once, since it installs RzPanel1's layout.
    auto *tl = new QVBoxLayout(RzPanel1);
    tl->setContentsMargins(8, 6, 8, 4);
    tl->setSpacing(4);
    tl->addLayout(row);
    tl->addWidget(RzGroupBox1);
}

void TRptForm::addGrid()
{
    RzPanel2 = new QWidget(this);
    RzPanel2->setObjectName(QStringLiteral("RzPanel2"));
    Splitter1 = new QSplitter(Qt::Horizontal, RzPanel2);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    // Created with the splitter as parent; finishGridAndChart adds it again explicitly so the grid
    // sits at splitter index 0.
    DBGridEh1 = new ui::ListGrid(Splitter1);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
}

void TRptForm::addChart()
{
    // Needs Splitter1, so addGrid must come first.
    DBChart1 = new ui::Chart(Splitter1);
    DBChart1->setObjectName(QStringLiteral("DBChart1"));
}

void TRptForm::finishGridAndChart(int gridStretch, const QList<int> &sizes)
{
    // Lets a chart resize reach FormResize through eventFilter.
    DBChart1->installEventFilter(this);
    Splitter1->addWidget(DBGridEh1);
    Splitter1->addWidget(DBChart1);
    // The daily report passes 0, so extra width goes to the chart and the grid keeps its width;
    // the monthly and yearly reports pass 1, so both panes grow alike.
    Splitter1->setStretchFactor(0, gridStretch);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes(sizes);
    auto *ml = new QVBoxLayout(RzPanel2);
    ml->setContentsMargins(0, 0, 0, 0);
    ml->addWidget(Splitter1);
}

void TRptForm::addBottomPanel(QWidget *first)
{
    // "关闭" 81 pixels left of the right edge, "查看" 88 left of it.
    RzPanel3 = new QWidget(this);
    RzPanel3->setObjectName(QStringLiteral("RzPanel3"));
    // The fixed height of 41 leaves room for buttons at y 8 with height 25.
    RzPanel3->setFixedHeight(41);
    RzBitBtn1 = new QPushButton(QStringLiteral("关闭"), RzPanel3);
    RzBitBtn1->setObjectName(QStringLiteral("RzBitBtn1"));
    RzBitBtn2 = new QPushButton(QStringLiteral("查看"), RzPanel3);
    RzBitBtn2->setObjectName(QStringLiteral("RzBitBtn2"));
    for (QPushButton *b : {RzBitBtn1, RzBitBtn2}) {
        b->setAutoDefault(false);
        // RzPanel3 gets no layout, so these manual positions hold; only the x coordinate is
        // changed later, by FormResize.
        b->setGeometry(0, 8, 75, 25);
    }
    RzBitBtn2->hide();
    RzPanel3->installEventFilter(this);

    // The form's main layout, which needs all three panels to exist; only the middle panel gets
    // the stretch.
    auto *vl = new QVBoxLayout(this);
    vl->setContentsMargins(0, 0, 0, 0);
    vl->setSpacing(0);
    vl->addWidget(RzPanel1);
    vl->addWidget(RzPanel2, 1);
    vl->addWidget(RzPanel3);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    N14 = PopupMenu1->addAction(QStringLiteral("导出..."));
    N14->setObjectName(QStringLiteral("N14"));
    DBGridEh1->setPopupMenu(PopupMenu1);
    // Calls the report's override of the pure virtual N14Click.
    connect(N14, &QAction::triggered, this, [this] { N14Click(); });

    // Enter: "已交款收入", the style, the first item box; from the box
    // "装车单结算" back to the first control; elsewhere on to the next control.
    setEnterTarget(RzCheckBox1, RzComboBox1);
    setEnterTarget(RzComboBox1, itemBox(CashBookItem::CollectGoods));
    setEnterTarget(itemBox(CashBookItem::SettleLoadingList), first);

    connect(RzBitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    // QCheckBox::clicked is emitted by user clicks and not by setChecked, so these connections
    // need no m_shown gate.
    connect(RzCheckBox1, &QCheckBox::clicked, this, [this] { rebuild(); });
    for (QCheckBox *b : ItemBoxes)
        connect(b, &QCheckBox::clicked, this, [this] { rebuild(); });
    // currentIndexChanged also fires from addItems and from FormShow's setCurrentIndex(0); the
    // gate keeps those from switching the chart before the first rebuild.
    connect(RzComboBox1, &QComboBox::currentIndexChanged, this, [this] { if (m_shown) RzComboBox1Change(); });
}

// Linear search by caption text that returns the first match, or nullptr when no box carries that
// caption.
QCheckBox *TRptForm::itemBox(const QString &caption) const
{
    for (QCheckBox *b : ItemBoxes)
        if (b->text() == caption)
            return b;
    return nullptr;
}

ReportFilter TRptForm::filter() const
{
    // With no box ticked, items stays empty, which the queries read as every item.
    ReportFilter f;
    f.handedInOnly = RzCheckBox1->isChecked();
    for (QCheckBox *b : ItemBoxes)
        if (b->isChecked())
            f.items << b->text();
    return f;
}

void TRptForm::showEvent(QShowEvent *e)
{
    ui::Dialog::showEvent(e);
    // showEvent runs on every show, but the setup runs only the first time, while m_shown is still
    // false.
    if (!m_shown)
        FormShow();
}

void TRptForm::FormShow()
{
    const QString colour = CurrentStyleColor();
    colourPanel(RzPanel1, colour);
    colourPanel(RzPanel2, colour);
    colourPanel(RzPanel3, colour);
    DBChart1->setBackground(QColor(colour));
    setUpPeriod();
    // Selects the pie, and happens before m_shown is set, so the style handler stays silent.
    RzComboBox1->setCurrentIndex(0);
    // Set only after setUpPeriod and the style reset, so that rebuild() below is the single query
    // of the first show.
    m_shown = true;
    rebuild();
    // Places the buttons for the widths the form now has.
    FormResize();
}

bool TRptForm::eventFilter(QObject *obj, QEvent *ev)
{
    if (ev->type() == QEvent::Resize && (obj == DBChart1 || obj == RzPanel3))
        FormResize();
    return ui::Dialog::eventFilter(obj, ev);
}

// Example: with RzPanel3 900 pixels wide, "关闭" moves to x 819 and "查看" to x 731. A chart of
// 700×500 gives 200 > 160, so the legend shows; a chart of 640×500 gives 140, so it hides.
void TRptForm::FormResize()
{
    // The chart's filter is installed in finishGridAndChart, before addBottomPanel creates
    // RzPanel3, so an early chart resize lands here with RzPanel3 still null.
    if (!RzPanel3 || !DBChart1)
        return;
    RzBitBtn1->move(RzPanel3->width() - 81, RzBitBtn1->y());
    RzBitBtn2->move(RzBitBtn1->x() - 88, RzBitBtn2->y());
    // The pie's legend only where the chart is wide enough beside it.
    DBChart1->setShowInLegend(PieSeries, DBChart1->width() - DBChart1->height() > 160);
}
