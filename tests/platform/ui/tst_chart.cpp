// The chart layer the business reports draw with: series bound to rows,
// series taking the points of another, active and inactive series, the
// legend, marks and the fixed bottom axis.
#include "platform/text/Currency.h"
#include "platform/ui/Chart.h"
#include "tests/support/Events.h"

#include <QAbstractSeries>
#include <QApplication>
#include <QBarSet>
#include <QBarSeries>
#include <QChart>
#include <QDir>
#include <QHorizontalBarSeries>
#include <QLineSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QTest>
#include <QValueAxis>

using namespace text;


using ui::Chart;
using ui::ChartSeriesKind;

namespace {

// Builds a shots folder next to the application's own folder and creates it if absent; the
// trailing slash lets callers append a bare file name such as chart-fixed-bar.png.
QString shotDir()
{
    const QString d = QCoreApplication::applicationDirPath() + QStringLiteral("/../shots");
    QDir().mkpath(d);
    return d + u'/';
}

// Three rows under the fields day, name and amount: two amounts are Currency values and one a
// plain double, so the tests see both kinds turned into two-decimal text (12.3456 becomes "12.35",
// -50.1 becomes "-50.10"). The days 3, 7 and 31 all lie inside the fixed bottom axis of 0 to 31.
ui::ChartData sample()
{
    ui::ChartData d;
    d.fields = QStringList{"day", "name", "amount"};
    d.rows = {
        {3, QStringLiteral("收取货物"), QVariant::fromValue(Currency::fromString(QStringLiteral("120.75")))},
        {7, QStringLiteral("货物装车"), QVariant::fromValue(Currency::fromString(QStringLiteral("-50.1")))},
        {31, QStringLiteral("运费结算"), 12.3456},
    };
    return d;
}

// Returns the first attached axis with the given alignment, cast to QValueAxis; it returns null
// when no axis has that alignment or when the matching axis is not a value axis.
QValueAxis *axisAt(QAbstractSeries *s, Qt::Alignment a)
{
    for (QAbstractAxis *x : s->attachedAxes())
        if (x->alignment() == a)
            return qobject_cast<QValueAxis *>(x);
    return nullptr;
}

// A grid line at every whole step from 0 to 31: 32 fixed ticks, or labelled
// ticks every k steps with k - 1 minor ticks between.
bool gridEveryStep(const QValueAxis *a)
{
    if (a->min() != 0.0 || a->max() != 31.0)
        return false;
    // With fixed ticks, 32 ticks over 0 to 31 land on every whole number.
    if (a->tickType() == QValueAxis::TicksFixed)
        return a->tickCount() == 32 && a->minorTickCount() == 0;
    // With dynamic ticks, an anchor at 0 and an interval of minor ticks plus one still puts a line
    // on every whole step; for example, interval 5 with 4 minor ticks gives lines at 0, 1, 2 and
    // so on.
    return a->tickAnchor() == 0.0 && a->tickInterval() == double(a->minorTickCount() + 1);
}

} // namespace

class TestChart : public QObject {
    Q_OBJECT
private slots:
    // One application font is set before any chart is built, so the label widths and the
    // screenshots in every slot rest on the same font.
    void initTestCase() { QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 9)); }
    void boundPoints();
    void activeSeriesDrawn();
    void legendAndMarks();
    void fixedBottomAxis();
    void titleOneLine();
};

void TestChart::boundPoints()
{
    Chart c;
    const int pie = c.addSeries(ChartSeriesKind::Pie, QStringLiteral("Series1"));
    const int bar = c.addSeries(ChartSeriesKind::Bar, QStringLiteral("Series2"));
    // The label field is given as "NAME" while the data has "name"; the labels below still
    // resolve, so the field lookup does not depend on case.
    c.bindToData(pie, QStringLiteral("NAME"), QStringLiteral("amount"));
    c.bindToSeries(bar, pie);
    c.setData(sample());
    auto pts = c.points(pie);
    QCOMPARE(pts.size(), size_t(3));
    QCOMPARE(pts[0].label, QStringLiteral("收取货物"));
    QCOMPARE(pts[0].valueText, QStringLiteral("120.75"));
    QCOMPARE(pts[1].value, -50.1);
    QCOMPARE(pts[1].valueText, QStringLiteral("-50.10"));
    QCOMPARE(pts[2].valueText, QStringLiteral("12.35"));
    QCOMPARE(pts[2].x, 2.0);                      // without an x field: the row index
    // The bars follow the pie's points, also after new data.
    QCOMPARE(c.points(bar).size(), size_t(3));
    ui::ChartData d = sample();
    // Dropping the last row leaves two rows, and the bound bar series must follow with two points.
    d.rows.pop_back();
    c.setData(d);
    QCOMPARE(c.points(bar).size(), size_t(2));
    c.clearData();
    QVERIFY(c.points(bar).empty());
    // A series never takes its points from itself.
    c.bindToSeries(bar, bar);
    QVERIFY(c.points(bar).empty());
}

void TestChart::activeSeriesDrawn()
{
    Chart c;
    const int pie = c.addSeries(ChartSeriesKind::Pie, QStringLiteral("Series1"));
    const int bar = c.addSeries(ChartSeriesKind::Bar, QStringLiteral("Series2"));
    const int hbar = c.addSeries(ChartSeriesKind::HorizontalBar, QStringLiteral("Series3"));
    const int line = c.addSeries(ChartSeriesKind::Line, QStringLiteral("Series4"));
    c.bindToData(pie, QStringLiteral("name"), QStringLiteral("amount"));
    for (int s : {bar, hbar, line})
        c.bindToSeries(s, pie);
    c.setData(sample());
    // Binding and data alone draw nothing; a series reaches the QChart only once it is set active.
    QVERIFY(!c.drawnSeries(pie));
    QVERIFY(c.chart()->series().isEmpty());
    c.setActive(pie, true);
    QCOMPARE(c.chart()->series().size(), 1);
    auto *p = qobject_cast<QPieSeries *>(c.drawnSeries(pie));
    QVERIFY(p);
    // The pie draws the size of a negative value.
    QCOMPARE(p->slices().size(), 3);
    QCOMPARE(p->slices().at(1)->value(), 50.1);
    QVERIFY(c.chart()->axes().isEmpty());         // no axes under a pie
    c.setActive(pie, false);
    // The pie is switched off before the horizontal bars are switched on, and the chart still
    // holds one series, with the pie no longer drawn.
    c.setActive(hbar, true);
    QCOMPARE(c.chart()->series().size(), 1);
    auto *h = qobject_cast<QHorizontalBarSeries *>(c.drawnSeries(hbar));
    QVERIFY(h);
    QCOMPARE(h->barSets().first()->count(), 3);
    QCOMPARE(h->barSets().first()->at(1), -50.1);
    QVERIFY(!c.drawnSeries(pie));
    c.setActive(hbar, false);
    c.setActive(line, true);
    auto *l = qobject_cast<QLineSeries *>(c.drawnSeries(line));
    QVERIFY(l);
    QCOMPARE(l->count(), 3);
    // The line is drawn without point markers.
    QVERIFY(!l->pointsVisible());
    // Only one bottom and one left axis at a time.
    QCOMPARE(c.chart()->axes(Qt::Horizontal).size(), 1);
    QCOMPARE(c.chart()->axes(Qt::Vertical).size(), 1);
    QValueAxis *v = axisAt(l, Qt::AlignLeft);
    QVERIFY(v);
    // The left axis range has to take in both the lowest value (-50.1) and the highest (120.75).
    QVERIFY(v->min() <= -50.1);
    QVERIFY(v->max() >= 120.75);
}

void TestChart::legendAndMarks()
{
    Chart c;
    c.resize(700, 400);
    // The chart is sized and shown so that marks and legend belong to a laid-out widget.
    c.show();
    const int pie = c.addSeries(ChartSeriesKind::Pie, QStringLiteral("Series1"));
    const int bar = c.addSeries(ChartSeriesKind::Bar, QStringLiteral("Series2"));
    c.bindToData(pie, QStringLiteral("name"), QStringLiteral("amount"));
    c.bindToSeries(bar, pie);
    c.setMarksVisible(pie, true);
    c.setMarksVisible(bar, true);
    c.setData(sample());
    c.setActive(pie, true);
    c.setShowInLegend(pie, false);
    QVERIFY(!c.legendShows(pie));
    // Pie marks read "label: value text", while the bar marks below carry only the value text.
    QCOMPARE(c.markTexts(pie), (QStringList{"收取货物: 120.75", "货物装车: -50.10", "运费结算: 12.35"}));
    c.setShowInLegend(pie, true);
    QVERIFY(c.legendShows(pie));
    c.setActive(pie, false);
    c.setActive(bar, true);
    c.setShowInLegend(bar, false);
    QVERIFY(!c.legendShows(bar));
    QCOMPARE(c.markTexts(bar), (QStringList{"120.75", "-50.10", "12.35"}));
    c.setShowInLegend(bar, true);
    QVERIFY(c.legendShows(bar));
    // Hiding the marks empties markTexts for that series.
    c.setMarksVisible(bar, false);
    QVERIFY(c.markTexts(bar).isEmpty());
}

void TestChart::fixedBottomAxis()
{
    Chart c;
    c.resize(520, 360);
    c.show();
    const int pie = c.addSeries(ChartSeriesKind::Pie, QStringLiteral("Series1"));
    const int bar = c.addSeries(ChartSeriesKind::Bar, QStringLiteral("Series2"));
    const int line = c.addSeries(ChartSeriesKind::Line, QStringLiteral("Series3"));
    // The fourth argument names "day" as the x field, so the points take their x from the day and
    // not from the row index.
    c.bindToData(pie, QStringLiteral("day"), QStringLiteral("amount"), QStringLiteral("day"));
    c.bindToSeries(bar, pie);
    c.bindToSeries(line, pie);
    c.setMarksVisible(bar, true);
    // The bottom axis is pinned from 0 to 31 with a step of 1, whatever the data holds.
    c.setBottomAxisFixed(0, 31, 1);
    c.setData(sample());
    c.setActive(bar, true);
    // The bars stand at their day: one slot per day from 0 to 31.
    auto *b = qobject_cast<QBarSeries *>(c.drawnSeries(bar));
    QVERIFY(b);
    QBarSet *set = b->barSets().first();
    // One slot per day from 0 to 31 gives 32 values: each point sits at its day's index (3, 7,
    // 31), and days without a point hold 0, as index 4 shows.
    QCOMPARE(set->count(), 32);
    QCOMPARE(set->at(3), 120.75);
    QCOMPARE(set->at(7), -50.1);
    // The bar keeps the raw double 12.3456; only the mark text is rounded.
    QCOMPARE(set->at(31), 12.3456);
    QCOMPARE(set->at(4), 0.0);
    // Marks only for the points, not for the empty days.
    QCOMPARE(c.markTexts(bar).size(), 3);
    QValueAxis *x = axisAt(b, Qt::AlignBottom);
    QVERIFY(x);
    QCOMPARE(x->min(), 0.0);
    QCOMPARE(x->max(), 31.0);
    QVERIFY(gridEveryStep(x));
    // Pending layout and paint events are let through before the grab, so the saved picture shows
    // the finished chart.
    tevents::settle();
    QVERIFY(c.grab().save(shotDir() + QStringLiteral("chart-fixed-bar.png")));
    c.setActive(bar, false);
    c.setActive(line, true);
    auto *l = qobject_cast<QLineSeries *>(c.drawnSeries(line));
    QVERIFY(l);
    // The third point's x comes from its day, 31, and not from its row index, 2.
    QCOMPARE(l->at(2), QPointF(31, 12.3456));
    x = axisAt(l, Qt::AlignBottom);
    QVERIFY(x);
    QCOMPARE(x->min(), 0.0);
    QCOMPARE(x->max(), 31.0);
    QVERIFY(gridEveryStep(x));
    QCOMPARE(c.chart()->axes(Qt::Horizontal).size(), 1);
    tevents::settle();
    QVERIFY(c.grab().save(shotDir() + QStringLiteral("chart-fixed-line.png")));
    // Labels at every step where they fit, else thinned out; the grid stays.
    QVERIFY(c.fixedAxisLabelStep() > 1);
    c.resize(1800, 360);
    QTRY_COMPARE(c.fixedAxisLabelStep(), 1);
    x = axisAt(c.drawnSeries(line), Qt::AlignBottom);
    QVERIFY(gridEveryStep(x));
    QCOMPARE(x->tickType(), QValueAxis::TicksFixed);
}

void TestChart::titleOneLine()
{
    Chart c;
    // The line break in the title becomes a single space in both the wrapper and the QChart.
    c.setTitle(QStringLiteral("2012年5月营业月报\n饼状图"));
    QCOMPARE(c.title(), QStringLiteral("2012年5月营业月报 饼状图"));
    QCOMPARE(c.chart()->title(), c.title());
    // An empty title clears the QChart's title as well.
    c.setTitle(QString());
    QCOMPARE(c.chart()->title(), QString());
}

QTEST_MAIN(TestChart)
#include "tst_chart.moc"
