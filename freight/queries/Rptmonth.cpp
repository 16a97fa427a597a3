/*
 * The monthly and yearly business report dialogs share one class, and m_period picks the period
 * field, the windows and the titles. The constructor uses the shared building steps with a year
 * combo and, for the monthly report only, a month combo. RzComboBox2Change parses the combos,
 * reads one row per day or month, rebuilds the grid columns so that the total footer shows the new
 * sum, and feeds the same rows to the grid and the chart. Later code tests RzComboBox3 for null to
 * tell the two reports apart.
 */
#include "freight/queries/Rptmonth.h"

#include "freight/common/Codes.h"
#include "freight/common/Dm.h"
#include "freight/common/Lookups.h"
#include "platform/ui/Chart.h"
#include "platform/ui/ListGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <algorithm>

using namespace text;

using namespace common;

using namespace queries;

namespace {

// Here this is the signed sum of the items in each row, so unlike the daily report's field of the
// same name it can be negative.
const QString FieldTotal = QStringLiteral("金额合计");

} // namespace

TFrm_rptmonth::TFrm_rptmonth(Period period, QWidget *parent) : TRptForm(parent), m_period(period)
{
    const bool yearly = period == Period::Year;
    setObjectName(yearly ? QStringLiteral("Frm_rptyear") : QStringLiteral("Frm_rptmonth"));
    setWindowTitle(yearly ? QStringLiteral("营业年报") : QStringLiteral("营业月报"));
    setSizeGripEnabled(true);
    setMinimumWidth(575);
    resize(1000, 640);

    // --- top panel ---
    addTopPanel();
    RzComboBox2 = new QComboBox(RzPanel1);
    RzComboBox2->setObjectName(QStringLiteral("RzComboBox2"));
    RzComboBox2->setMinimumWidth(80);
    Label1->setBuddy(RzComboBox2);
    // Only the monthly report gets a month combo; in the yearly report RzComboBox3 stays nullptr.
    if (!yearly) {
        RzComboBox3 = new QComboBox(RzPanel1);
        RzComboBox3->setObjectName(QStringLiteral("RzComboBox3"));
        RzComboBox3->setMinimumWidth(64);
    }
    addFilterControls(PeriodStyles(), 100);
    if (RzComboBox3)
        layOutTopPanel({RzComboBox2, RzComboBox3});
    else
        layOutTopPanel({RzComboBox2});

    // --- grid, splitter and chart ---
    addGrid();
    // Builds the columns with a zero total footer until the first query brings real totals.
    setColumns({});
    addChart();
    DBChart1->addSeries(ui::ChartSeriesKind::Pie, QStringLiteral("Series1"));
    DBChart1->addSeries(ui::ChartSeriesKind::Bar, QStringLiteral("Series2"));
    DBChart1->addSeries(ui::ChartSeriesKind::Line, QStringLiteral("Series3"));
    // The pie by day (month); bars and line take its points and stand at the
    // day (month) on the fixed bottom axis 0 to 31.
    DBChart1->bindToData(Series1, periodField(), FieldTotal, periodField());
    DBChart1->bindToSeries(Series2, Series1);
    // Series4 is index 2, the line series added third.
    DBChart1->bindToSeries(Series4, Series1);
    DBChart1->setMarksVisible(Series1, true);
    DBChart1->setMarksVisible(Series2, true);
    // The line draws without marks or point symbols.
    DBChart1->setMarksVisible(Series4, false);
    DBChart1->setPointSymbols(Series4, false);
    DBChart1->setShowInLegend(Series1, false);
    DBChart1->setShowInLegend(Series2, false);
    DBChart1->setShowInLegend(Series4, true);
    // The legend names what the bars or the line show, not the series.
    DBChart1->setLegendText(Series4, FieldTotal);
    // A fixed range keeps the axis from rescaling with each data set, so day 31 always fits.
    DBChart1->setBottomAxisFixed(0, 31, 1);
    DBChart1->setActive(Series1, true);
    // A grid stretch of 1 with initial sizes of 480 for the grid and 520 for the chart.
    finishGridAndChart(1, {480, 520});

    // --- bottom panel; Enter: the year, (the month,) "已交款收入"; from the
    // box "装车单结算" back to the year ---
    addBottomPanel(RzComboBox2);
    if (RzComboBox3) {
        // Enter runs from the year to the month to the hand-in box; the yearly report skips the
        // month.
        setEnterTarget(RzComboBox2, RzComboBox3);
        setEnterTarget(RzComboBox3, RzCheckBox1);
    } else {
        setEnterTarget(RzComboBox2, RzCheckBox1);
    }
    // The year and month combos share one handler, so changing either one reruns the query.
    connect(RzComboBox2, &QComboBox::currentIndexChanged, this, [this] { if (m_shown) RzComboBox2Change(); });
    if (RzComboBox3)
        connect(RzComboBox3, &QComboBox::currentIndexChanged, this, [this] { if (m_shown) RzComboBox2Change(); });
}

QString TFrm_rptmonth::periodField() const
{
    return m_period == Period::Year ? QStringLiteral("月份") : QStringLiteral("日期");
}

// Called on every query because the total column's footer is a fixed text made from the totals,
// not a summing footer. The item columns sum their own footers.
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

void TFrm_rptmonth::setUpPeriod()
{
    const QDate today = QDate::currentDate();
    const QStringList years = ReportYears(frm_dm->ADOC);
    RzComboBox2->clear();
    RzComboBox2->addItems(years);
    // With no years the index is -1, so currentText is empty and ParseYear rejects it, which
    // leaves the report empty.
    RzComboBox2->setCurrentIndex(CurrentYearIndex(years, today));
    if (RzComboBox3) {
        RzComboBox3->clear();
        RzComboBox3->addItems(MonthItems());
        // Example: in May this selects index 4, the entry "5月".
        RzComboBox3->setCurrentIndex(today.month() - 1);
    }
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
    // The field order is the period, then the sixteen items in CashBookItem::All() order, then the
    // total; that is the order readPeriodRows fills r.items in, so values line up with their
    // names.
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
    // The columns are set before the rows so that the footer carries the new totals.
    setColumns(SumOfRows(m_rows));
    DBGridEh1->setRows(fields, rows, periodField());
    DBChart1->setData({fields, std::move(rows)});
    RzComboBox1Change();
}

QString TFrm_rptmonth::titleText() const
{
    // Examples: "2012年营业年报" for the yearly report, "2012年5月营业月报" for the monthly one.
    if (m_period == Period::Year)
        return YearlyExportName(RzComboBox2->currentText());
    return MonthlyExportName(RzComboBox2->currentText(), RzComboBox3->currentText());
}

void TFrm_rptmonth::RzComboBox1Change()
{
    // Clamps an index of -1 to the pie.
    const int style = std::max(0, RzComboBox1->currentIndex());
    DBChart1->setActive(Series1, style == 0);
    DBChart1->setActive(Series2, style == 1);
    DBChart1->setActive(Series4, style == 2);
    // Example: "2012年5月营业月报柱状图".
    DBChart1->setTitle(titleText() + RzComboBox1->itemText(style));
}

void TFrm_rptmonth::N14Click()
{
    ExportGrid(DBGridEh1, titleText());
}

void OpenMonthlyReport(QWidget *parent)
{
    TFrm_rptmonth f(parent);
    f.exec();
}

void OpenYearlyReport(QWidget *parent)
{
    // Opens the yearly report, the same class with Period::Year.
    TFrm_rptyear f(parent);
    f.exec();
}
