#include "freight/queries/Rptmonth.h"

#include "freight/shell/Codes.h"
#include "freight/shell/Dm.h"
#include "freight/shell/Globe.h"
#include "freight/shell/Lookups.h"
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
#include <algorithm>

using namespace reports;

namespace {

const QString FieldTotal = QStringLiteral("金额合计");

} // namespace

TFrm_rptmonth::TFrm_rptmonth(Period period, QWidget *parent) : ui::Dialog(parent), m_period(period)
{
    const bool yearly = period == Period::Year;
    setObjectName(yearly ? QStringLiteral("Frm_rptyear") : QStringLiteral("Frm_rptmonth"));
    setWindowTitle(yearly ? QStringLiteral("营业年报") : QStringLiteral("营业月报"));
    setSizeGripEnabled(true);
    setMinimumWidth(575);
    resize(1000, 640);

    // --- top panel ---
    RzPanel1 = new QWidget(this);
    RzPanel1->setObjectName(QStringLiteral("RzPanel1"));
    Label1 = new QLabel(QStringLiteral("收款日期"), RzPanel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    RzComboBox2 = new QComboBox(RzPanel1);
    RzComboBox2->setObjectName(QStringLiteral("RzComboBox2"));
    RzComboBox2->setMinimumWidth(80);
    Label1->setBuddy(RzComboBox2);
    if (!yearly) {
        RzComboBox3 = new QComboBox(RzPanel1);
        RzComboBox3->setObjectName(QStringLiteral("RzComboBox3"));
        RzComboBox3->setMinimumWidth(64);
    }
    RzCheckBox1 = new QCheckBox(QStringLiteral("已交款收入"), RzPanel1);
    RzCheckBox1->setObjectName(QStringLiteral("RzCheckBox1"));
    Label2 = new QLabel(QStringLiteral("图形样式"), RzPanel1);
    Label2->setObjectName(QStringLiteral("Label2"));
    RzComboBox1 = new QComboBox(RzPanel1);
    RzComboBox1->setObjectName(QStringLiteral("RzComboBox1"));
    RzComboBox1->addItems(PeriodStyles());
    RzComboBox1->setMinimumWidth(100);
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
    row->addWidget(RzComboBox2);
    if (RzComboBox3)
        row->addWidget(RzComboBox3);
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

    // --- grid, splitter and chart ---
    RzPanel2 = new QWidget(this);
    RzPanel2->setObjectName(QStringLiteral("RzPanel2"));
    Splitter1 = new QSplitter(Qt::Horizontal, RzPanel2);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    DBGridEh1 = new ui::ListGrid(Splitter1);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    setColumns({});
    DBChart1 = new ui::Chart(Splitter1);
    DBChart1->setObjectName(QStringLiteral("DBChart1"));
    DBChart1->addSeries(ui::ChartSeriesKind::Pie, QStringLiteral("Series1"));
    DBChart1->addSeries(ui::ChartSeriesKind::Bar, QStringLiteral("Series2"));
    DBChart1->addSeries(ui::ChartSeriesKind::Line, QStringLiteral("Series3"));
    // The pie by day (month); bars and line take its points and stand at the
    // day (month) on the fixed bottom axis 0 to 31.
    DBChart1->bindToData(Series1, periodField(), FieldTotal, periodField());
    DBChart1->bindToSeries(Series2, Series1);
    DBChart1->bindToSeries(Series4, Series1);
    DBChart1->setMarksVisible(Series1, true);
    DBChart1->setMarksVisible(Series2, true);
    DBChart1->setMarksVisible(Series4, false);
    DBChart1->setPointSymbols(Series4, false);
    DBChart1->setShowInLegend(Series1, false);
    DBChart1->setShowInLegend(Series2, false);
    DBChart1->setShowInLegend(Series4, true);
    DBChart1->setBottomAxisFixed(0, 31, 1);
    DBChart1->setActive(Series1, true);
    DBChart1->installEventFilter(this);
    Splitter1->addWidget(DBGridEh1);
    Splitter1->addWidget(DBChart1);
    Splitter1->setStretchFactor(0, 1);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({480, 520});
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
    connect(N14, &QAction::triggered, this, &TFrm_rptmonth::N14Click);

    // Enter: the year, (the month,) "已交款收入", the style, the first item box;
    // from the box "装车单结算" back to the year; elsewhere on to the next control.
    if (RzComboBox3) {
        setEnterTarget(RzComboBox2, RzComboBox3);
        setEnterTarget(RzComboBox3, RzCheckBox1);
    } else {
        setEnterTarget(RzComboBox2, RzCheckBox1);
    }
    setEnterTarget(RzCheckBox1, RzComboBox1);
    setEnterTarget(RzComboBox1, itemBox(CashBookItem::CollectGoods));
    setEnterTarget(itemBox(CashBookItem::SettleLoadingList), RzComboBox2);

    connect(RzBitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    connect(RzComboBox2, &QComboBox::currentIndexChanged, this, [this] { if (m_shown) RzComboBox2Change(); });
    if (RzComboBox3)
        connect(RzComboBox3, &QComboBox::currentIndexChanged, this, [this] { if (m_shown) RzComboBox2Change(); });
    connect(RzCheckBox1, &QCheckBox::clicked, this, &TFrm_rptmonth::RzComboBox2Change);
    for (QCheckBox *b : ItemBoxes)
        connect(b, &QCheckBox::clicked, this, &TFrm_rptmonth::RzComboBox2Change);
    connect(RzComboBox1, &QComboBox::currentIndexChanged, this, [this] { if (m_shown) RzComboBox1Change(); });
}

QString TFrm_rptmonth::periodField() const
{
    return m_period == Period::Year ? QStringLiteral("月份") : QStringLiteral("日期");
}

QCheckBox *TFrm_rptmonth::itemBox(const QString &caption) const
{
    for (QCheckBox *b : ItemBoxes)
        if (b->text() == caption)
            return b;
    return nullptr;
}

void TFrm_rptmonth::setColumns(const PeriodTotals &totals)
{
    std::vector<ui::GridColumn> cols;
    cols.push_back(ui::GridColumn(periodField(), periodField(), 44).textFooter(QStringLiteral("合计")));
    for (const QString &item : CashBookItem::All())
        cols.push_back(ui::GridColumn(item, item, 80).withFormat(QStringLiteral("0.00")).sumFooter(QStringLiteral("0.00")));
    // The sum column's footer reads "00.00": at least two digits before the point.
    cols.push_back(ui::GridColumn(FieldTotal, FieldTotal, 90)
                       .withFormat(QStringLiteral("0.00"))
                       .textFooter(FormatTwoIntegerDigits(totals.total))
                       .footerAligned(Qt::AlignRight | Qt::AlignVCenter));
    DBGridEh1->setColumns(std::move(cols));
}

void TFrm_rptmonth::showEvent(QShowEvent *e)
{
    ui::Dialog::showEvent(e);
    if (!m_shown)
        FormShow();
}

void TFrm_rptmonth::FormShow()
{
    const QString colour = CurrentStyleColor();
    colourPanel(RzPanel1, colour);
    colourPanel(RzPanel2, colour);
    colourPanel(RzPanel3, colour);
    DBChart1->setBackground(QColor(colour));
    const QDate today = QDate::currentDate();
    const QStringList years = ReportYears(frm_dm->ADOC);
    RzComboBox2->clear();
    RzComboBox2->addItems(years);
    RzComboBox2->setCurrentIndex(CurrentYearIndex(years, today));
    if (RzComboBox3) {
        RzComboBox3->clear();
        RzComboBox3->addItems(MonthItems());
        RzComboBox3->setCurrentIndex(today.month() - 1);
    }
    RzComboBox1->setCurrentIndex(0);
    m_shown = true;
    RzComboBox2Change();
    FormResize();
}

ReportFilter TFrm_rptmonth::filter() const
{
    ReportFilter f;
    f.handedInOnly = RzCheckBox1->isChecked();
    for (QCheckBox *b : ItemBoxes)
        if (b->isChecked())
            f.items << b->text();
    return f;
}

void TFrm_rptmonth::RzComboBox2Change()
{
    // Without a year (an empty cash book) no period can be formed: the
    // report stays empty.
    m_rows.clear();
    const std::optional<int> year = ParseYear(RzComboBox2->currentText());
    if (year) {
        if (m_period == Period::Year) {
            m_rows = YearlyRows(frm_dm->ADOC, *year, filter());
        } else if (const std::optional<int> month = ParseMonth(RzComboBox3->currentText())) {
            m_rows = MonthlyRows(frm_dm->ADOC, *year, *month, filter());
        }
    }
    QStringList fields{periodField()};
    fields << CashBookItem::All() << FieldTotal;
    std::vector<std::vector<QVariant>> rows;
    rows.reserve(m_rows.size());
    for (const PeriodRow &r : m_rows) {
        std::vector<QVariant> v;
        v.reserve(size_t(fields.size()));
        v.push_back(r.period);
        for (const Currency &c : r.items)
            v.push_back(QVariant::fromValue(c));
        v.push_back(QVariant::fromValue(r.total()));
        rows.push_back(std::move(v));
    }
    setColumns(SumOfRows(m_rows));
    DBGridEh1->setRows(fields, rows, periodField());
    DBChart1->setData({fields, std::move(rows)});
    RzComboBox1Change();
}

QString TFrm_rptmonth::titleText() const
{
    if (m_period == Period::Year)
        return YearlyExportName(RzComboBox2->currentText());
    return MonthlyExportName(RzComboBox2->currentText(), RzComboBox3->currentText());
}

void TFrm_rptmonth::RzComboBox1Change()
{
    const int style = std::max(0, RzComboBox1->currentIndex());
    DBChart1->setActive(Series1, style == 0);
    DBChart1->setActive(Series2, style == 1);
    DBChart1->setActive(Series4, style == 2);
    DBChart1->setTitle(titleText() + RzComboBox1->itemText(style));
}

void TFrm_rptmonth::N14Click()
{
    ExportGrid(DBGridEh1, titleText());
}

bool TFrm_rptmonth::eventFilter(QObject *obj, QEvent *ev)
{
    if (ev->type() == QEvent::Resize && (obj == DBChart1 || obj == RzPanel3))
        FormResize();
    return ui::Dialog::eventFilter(obj, ev);
}

void TFrm_rptmonth::FormResize()
{
    if (!RzPanel3 || !DBChart1)
        return;
    RzBitBtn1->move(RzPanel3->width() - 81, RzBitBtn1->y());
    RzBitBtn2->move(RzBitBtn1->x() - 88, RzBitBtn2->y());
    // The pie's legend only where the chart is wide enough beside it.
    DBChart1->setShowInLegend(Series1, DBChart1->width() - DBChart1->height() > 160);
}

void OpenMonthlyReport(QWidget *parent)
{
    TFrm_rptmonth f(parent);
    f.exec();
}

void OpenYearlyReport(QWidget *parent)
{
    TFrm_rptyear f(parent);
    f.exec();
}
