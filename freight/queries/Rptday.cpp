/*
 * The daily business report dialog. It uses the shared building steps with a single date edit as
 * the period control, a two-column grid and three chart series bound to one data set.
 * DateTimePicker1Change queries DailyTotals for the chosen day and filters, feeds the same rows to
 * the grid and the chart, and then reapplies the chart style and title. rebuild() maps to it, so a
 * change in any filter control reruns the query.
 */
#include "freight/queries/Rptday.h"

#include "freight/common/Dm.h"
#include "freight/common/Lookups.h"
#include "platform/ui/Chart.h"
#include "platform/ui/ListGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QDateEdit>
#include <algorithm>

using namespace common;

using namespace queries;

namespace {

const QString FieldItem = QStringLiteral("费用类型");
const QString FieldTotal = QStringLiteral("总金额");
// A data field with no grid column: the pie draws its sizes from it, while the grid shows the
// signed total.
const QString FieldAbs = QStringLiteral("金额合计");

} // namespace

TFrm_rptday::TFrm_rptday(QWidget *parent) : TRptForm(parent)
{
    setObjectName(QStringLiteral("Frm_rptday"));
    setWindowTitle(QStringLiteral("营业日报"));
    setSizeGripEnabled(true);
    setMinimumWidth(575);
    resize(900, 600);

    // --- top panel ---
    addTopPanel();
    DateTimePicker1 = new QDateEdit(RzPanel1);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setCalendarPopup(true);
    // The picker shows the day unpadded, for example 2012年5月6日; titles and export names use the
    // zero-padded ChineseDayText form.
    DateTimePicker1->setDisplayFormat(QStringLiteral("yyyy年M月d日"));
    DateTimePicker1->setMinimumWidth(130);
    Label1->setBuddy(DateTimePicker1);
    // The style order matters: index 0, 1 and 2 select Series1, Series2 and Series3 in
    // RzComboBox1Change.
    addFilterControls(DailyStyles(), 0);
    layOutTopPanel({DateTimePicker1});

    // --- grid and chart ---
    addGrid();
    DBGridEh1->setColumns({
        ui::GridColumn(FieldItem, FieldItem, 100).textFooter(QStringLiteral("合计")),
        ui::GridColumn(FieldTotal, FieldTotal, 100)
            .withFormat(QStringLiteral("0.00"))
            .colored(Qt::red, true)
            .sumFooter(QStringLiteral("0.00"))
            .footerStyle(Qt::red, true),
    });
    addChart();
    DBChart1->addSeries(ui::ChartSeriesKind::Pie, QStringLiteral("Series1"));
    DBChart1->addSeries(ui::ChartSeriesKind::Bar, QStringLiteral("Series2"));
    DBChart1->addSeries(ui::ChartSeriesKind::HorizontalBar, QStringLiteral("Series3"));
    // The pie labels each slice by item and sizes it by the absolute total, so a total of -50.00
    // draws a slice of 50.00.
    DBChart1->bindToData(Series1, FieldItem, FieldAbs);
    // The bar series take their points from the pie and do not bind to the data themselves.
    DBChart1->bindToSeries(Series2, Series1);
    DBChart1->bindToSeries(Series3, Series1);
    DBChart1->setMarksVisible(Series1, true);
    DBChart1->setMarksVisible(Series2, true);
    DBChart1->setMarksVisible(Series3, true);
    DBChart1->setShowInLegend(Series1, false);
    DBChart1->setShowInLegend(Series2, false);
    DBChart1->setShowInLegend(Series3, true);
    // The legend names what the bars or the line show, not the series.
    DBChart1->setLegendText(Series3, FieldAbs);
    DBChart1->setActive(Series1, true);
    // A grid stretch of 0 with initial sizes of 240 for the grid and 640 for the chart.
    finishGridAndChart(0, {240, 640});

    // --- bottom panel; Enter from the picker to "已交款收入", from the box
    // "装车单结算" back to the picker ---
    addBottomPanel(DateTimePicker1);
    // addBottomPanel already wired Enter from "装车单结算" back to the picker; this closes the loop by
    // going from the picker to the hand-in box.
    setEnterTarget(DateTimePicker1, RzCheckBox1);
    connect(DateTimePicker1, &QDateEdit::dateChanged, this, [this] { if (m_shown) DateTimePicker1Change(); });
}

void TFrm_rptday::setUpPeriod()
{
    // Fires dateChanged, which does nothing yet because m_shown is still false.
    DateTimePicker1->setDate(QDate::currentDate());
}

void TFrm_rptday::DateTimePicker1Change()
{
    // Kept in m_rows so rows() can expose what is shown.
    m_rows = DailyTotals(frm_dm->ADOC, DateTimePicker1->date(), filter());
    std::vector<std::vector<QVariant>> rows;
    rows.reserve(m_rows.size());
    for (const ItemTotal &r : m_rows)
        rows.push_back({r.fyname, QVariant::fromValue(r.total), QVariant::fromValue(r.absTotal())});
    const QStringList fields{FieldItem, FieldTotal, FieldAbs};
    // Rows are keyed by the item name.
    DBGridEh1->setRows(fields, rows, FieldItem);
    DBChart1->setData({fields, std::move(rows)});
    // Retitles the chart for the new day and keeps the chosen style active.
    RzComboBox1Change();
}

void TFrm_rptday::RzComboBox1Change()
{
    // Clamps an index of -1 (no selection) to the pie.
    const int style = std::max(0, RzComboBox1->currentIndex());
    DBChart1->setActive(Series1, style == 0);
    DBChart1->setActive(Series2, style == 1);
    DBChart1->setActive(Series3, style == 2);
    // Example: 6 May 2012 with the pie style gives "2012年05月06日饼状图".
    DBChart1->setTitle(DailyTitle(DateTimePicker1->date(), RzComboBox1->itemText(style)));
}

void TFrm_rptday::N14Click()
{
    ExportGrid(DBGridEh1, DailyExportName(DateTimePicker1->date()));
}

void OpenDailyReport(QWidget *parent)
{
    // A modal dialog on the stack; exec() returns once it is closed.
    TFrm_rptday f(parent);
    f.exec();
}
