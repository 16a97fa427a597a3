#include "freight/queries/Rptday.h"

#include "freight/shell/Codes.h"
#include "freight/shell/Dm.h"
#include "freight/shell/Globe.h"
#include "freight/shell/Lookups.h"
#include "platform/ui/Chart.h"
#include "platform/ui/ListGrid.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>
#include <algorithm>

using namespace reports;

namespace {

const QString FieldItem = QStringLiteral("费用类型");
const QString FieldTotal = QStringLiteral("总金额");
const QString FieldAbs = QStringLiteral("金额合计");

} // namespace

TFrm_rptday::TFrm_rptday(QWidget *parent) : ui::Dialog(parent)
{
    setObjectName(QStringLiteral("Frm_rptday"));
    setWindowTitle(QStringLiteral("营业日报"));
    setSizeGripEnabled(true);
    setMinimumWidth(575);
    resize(900, 600);

    // --- top panel ---
    RzPanel1 = new QWidget(this);
    RzPanel1->setObjectName(QStringLiteral("RzPanel1"));
    Label1 = new QLabel(QStringLiteral("收款日期"), RzPanel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    DateTimePicker1 = new QDateEdit(RzPanel1);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setDisplayFormat(QStringLiteral("yyyy年M月d日"));
    DateTimePicker1->setMinimumWidth(130);
    Label1->setBuddy(DateTimePicker1);
    RzCheckBox1 = new QCheckBox(QStringLiteral("已交款收入"), RzPanel1);
    RzCheckBox1->setObjectName(QStringLiteral("RzCheckBox1"));
    Label2 = new QLabel(QStringLiteral("图形样式"), RzPanel1);
    Label2->setObjectName(QStringLiteral("Label2"));
    RzComboBox1 = new QComboBox(RzPanel1);
    RzComboBox1->setObjectName(QStringLiteral("RzComboBox1"));
    RzComboBox1->addItems(DailyStyles());
    Label2->setBuddy(RzComboBox1);

    RzGroupBox1 = new QGroupBox(QStringLiteral("操作选择"), RzPanel1);
    RzGroupBox1->setObjectName(QStringLiteral("RzGroupBox1"));
    auto *gl = new QGridLayout(RzGroupBox1);
    gl->setContentsMargins(8, 4, 8, 4);
    gl->setHorizontalSpacing(10);
    gl->setVerticalSpacing(2);
    const QStringList captions = ItemBoxCaptions();
    for (int i = 0; i < captions.size(); ++i) {
        auto *b = new QCheckBox(captions.at(i), RzGroupBox1);
        b->setObjectName(QStringLiteral("RzCheckBox%1").arg(i + 2));
        gl->addWidget(b, i / 8, i % 8);
        ItemBoxes << b;
    }

    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    row->addWidget(Label1);
    row->addWidget(DateTimePicker1);
    row->addSpacing(12);
    row->addWidget(RzCheckBox1);
    row->addSpacing(12);
    row->addWidget(Label2);
    row->addWidget(RzComboBox1);
    row->addStretch();
    auto *tl = new QVBoxLayout(RzPanel1);
    tl->setContentsMargins(8, 6, 8, 4);
    tl->setSpacing(4);
    tl->addLayout(row);
    tl->addWidget(RzGroupBox1);

    // --- grid and chart ---
    RzPanel2 = new QWidget(this);
    RzPanel2->setObjectName(QStringLiteral("RzPanel2"));
    Splitter1 = new QSplitter(Qt::Horizontal, RzPanel2);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    DBGridEh1 = new ui::ListGrid(Splitter1);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setColumns({
        ui::GridColumn(FieldItem, FieldItem, 100).textFooter(QStringLiteral("合计")),
        ui::GridColumn(FieldTotal, FieldTotal, 100)
            .withFormat(QStringLiteral("0.00"))
            .colored(Qt::red, true)
            .sumFooter(QStringLiteral("0.00"))
            .footerStyle(Qt::red, true),
    });
    DBChart1 = new ui::Chart(Splitter1);
    DBChart1->setObjectName(QStringLiteral("DBChart1"));
    DBChart1->addSeries(ui::ChartSeriesKind::Pie, QStringLiteral("Series1"));
    DBChart1->addSeries(ui::ChartSeriesKind::Bar, QStringLiteral("Series2"));
    DBChart1->addSeries(ui::ChartSeriesKind::HorizontalBar, QStringLiteral("Series3"));
    DBChart1->bindToData(Series1, FieldItem, FieldAbs);
    DBChart1->bindToSeries(Series2, Series1);
    DBChart1->bindToSeries(Series3, Series1);
    DBChart1->setMarksVisible(Series1, true);
    DBChart1->setMarksVisible(Series2, true);
    DBChart1->setMarksVisible(Series3, true);
    DBChart1->setShowInLegend(Series1, false);
    DBChart1->setShowInLegend(Series2, false);
    DBChart1->setShowInLegend(Series3, true);
    DBChart1->setActive(Series1, true);
    DBChart1->installEventFilter(this);
    Splitter1->addWidget(DBGridEh1);
    Splitter1->addWidget(DBChart1);
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({240, 640});
    auto *ml = new QVBoxLayout(RzPanel2);
    ml->setContentsMargins(0, 0, 0, 0);
    ml->addWidget(Splitter1);

    // --- bottom panel: "关闭" 81 pixels left of the right edge, "查看" 88 left of it ---
    RzPanel3 = new QWidget(this);
    RzPanel3->setObjectName(QStringLiteral("RzPanel3"));
    RzPanel3->setFixedHeight(41);
    RzBitBtn1 = new QPushButton(QStringLiteral("关闭"), RzPanel3);
    RzBitBtn1->setObjectName(QStringLiteral("RzBitBtn1"));
    RzBitBtn2 = new QPushButton(QStringLiteral("查看"), RzPanel3);
    RzBitBtn2->setObjectName(QStringLiteral("RzBitBtn2"));
    for (QPushButton *b : {RzBitBtn1, RzBitBtn2}) {
        b->setAutoDefault(false);
        b->setGeometry(0, 8, 75, 25);
    }
    RzBitBtn2->hide();
    RzPanel3->installEventFilter(this);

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
    connect(N14, &QAction::triggered, this, &TFrm_rptday::N14Click);

    // Enter: the picker, "已交款收入", the style, the first item box; from the
    // box "装车单结算" back to the picker; elsewhere on to the next control.
    setEnterTarget(DateTimePicker1, RzCheckBox1);
    setEnterTarget(RzCheckBox1, RzComboBox1);
    setEnterTarget(RzComboBox1, itemBox(CashBookItem::CollectGoods));
    setEnterTarget(itemBox(CashBookItem::SettleLoadingList), DateTimePicker1);

    connect(RzBitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    connect(DateTimePicker1, &QDateEdit::dateChanged, this, [this] { if (m_shown) DateTimePicker1Change(); });
    connect(RzCheckBox1, &QCheckBox::clicked, this, &TFrm_rptday::DateTimePicker1Change);
    for (QCheckBox *b : ItemBoxes)
        connect(b, &QCheckBox::clicked, this, &TFrm_rptday::DateTimePicker1Change);
    connect(RzComboBox1, &QComboBox::currentIndexChanged, this, [this] { if (m_shown) RzComboBox1Change(); });
}

QCheckBox *TFrm_rptday::itemBox(const QString &caption) const
{
    for (QCheckBox *b : ItemBoxes)
        if (b->text() == caption)
            return b;
    return nullptr;
}

void TFrm_rptday::showEvent(QShowEvent *e)
{
    ui::Dialog::showEvent(e);
    if (!m_shown)
        FormShow();
}

void TFrm_rptday::FormShow()
{
    const QString colour = CurrentStyleColor();
    colourPanel(RzPanel1, colour);
    colourPanel(RzPanel2, colour);
    colourPanel(RzPanel3, colour);
    DBChart1->setBackground(QColor(colour));
    DateTimePicker1->setDate(QDate::currentDate());
    RzComboBox1->setCurrentIndex(0);
    m_shown = true;
    DateTimePicker1Change();
    FormResize();
}

ReportFilter TFrm_rptday::filter() const
{
    ReportFilter f;
    f.handedInOnly = RzCheckBox1->isChecked();
    for (QCheckBox *b : ItemBoxes)
        if (b->isChecked())
            f.items << b->text();
    return f;
}

void TFrm_rptday::DateTimePicker1Change()
{
    m_rows = DailyTotals(frm_dm->ADOC, DateTimePicker1->date(), filter());
    std::vector<std::vector<QVariant>> rows;
    rows.reserve(m_rows.size());
    for (const ItemTotal &r : m_rows)
        rows.push_back({r.fyname, QVariant::fromValue(r.total), QVariant::fromValue(r.absTotal())});
    const QStringList fields{FieldItem, FieldTotal, FieldAbs};
    DBGridEh1->setRows(fields, rows, FieldItem);
    DBChart1->setData({fields, std::move(rows)});
    RzComboBox1Change();
}

void TFrm_rptday::RzComboBox1Change()
{
    const int style = std::max(0, RzComboBox1->currentIndex());
    DBChart1->setActive(Series1, style == 0);
    DBChart1->setActive(Series2, style == 1);
    DBChart1->setActive(Series3, style == 2);
    DBChart1->setTitle(DailyTitle(DateTimePicker1->date(), RzComboBox1->itemText(style)));
}

void TFrm_rptday::N14Click()
{
    ExportGrid(DBGridEh1, DailyExportName(DateTimePicker1->date()));
}

bool TFrm_rptday::eventFilter(QObject *obj, QEvent *ev)
{
    if (ev->type() == QEvent::Resize && (obj == DBChart1 || obj == RzPanel3))
        FormResize();
    return ui::Dialog::eventFilter(obj, ev);
}

void TFrm_rptday::FormResize()
{
    if (!RzPanel3 || !DBChart1)
        return;
    RzBitBtn1->move(RzPanel3->width() - 81, RzBitBtn1->y());
    RzBitBtn2->move(RzBitBtn1->x() - 88, RzBitBtn2->y());
    // The pie's legend only where the chart is wide enough beside it.
    DBChart1->setShowInLegend(Series1, DBChart1->width() - DBChart1->height() > 160);
}

void OpenDailyReport(QWidget *parent)
{
    TFrm_rptday f(parent);
    f.exec();
}
