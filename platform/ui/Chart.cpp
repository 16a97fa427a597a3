/*
 * Turns a table of rows into Qt Charts series. Each Series entry is a description of fields, a
 * source series and flags. rebuild() throws away every drawn series, axis and mark item, then
 * draws the active series again from pointsOf(). Each setter that changes what is drawn calls
 * rebuild(). placeMarks() then positions the value marks, fits pie sizes and thins fixed-axis
 * labels, and it runs again on each plot-area change. Mark items, boxes and anchors are three
 * index-aligned vectors per series: rebuild() fills them and placeMarks() reads them.
 */
#include "platform/ui/Chart.h"

#include "platform/text/Currency.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QBrush>
#include <QChart>
#include <QChartView>
#include <QFontMetrics>
#include <QGraphicsRectItem>
#include <QGraphicsSimpleTextItem>
#include <QHorizontalBarSeries>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPen>
#include <QPieSeries>
#include <QPieSlice>
#include <QValueAxis>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

using namespace text;

namespace ui {

namespace {

// Case-insensitive lookup of a field name. It returns -1 when the name is absent, and callers read
// that as an empty cell.
int fieldIndex(const QStringList &fields, const QString &name)
{
    for (int i = 0; i < fields.size(); ++i)
        if (fields.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool isCurrency(const QVariant &v)
{
    return v.metaType() == QMetaType::fromType<Currency>();
}

double numberOf(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return 0;
    if (isCurrency(v))
        return v.value<Currency>().toDouble();
    return v.toDouble();
}

// Doubles get Currency's plain formatting; integers, text and other types use QVariant's own
// string.
QString labelOf(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return {};
    if (isCurrency(v))
        return v.value<Currency>().toPlainString();
    if (v.typeId() == QMetaType::Double)
        return Currency::fromDouble(v.toDouble()).toPlainString();
    return v.toString();
}

// A value axis from lo to hi with some room above the highest bar for its mark.
QValueAxis *valueAxis(double lo, double hi)
{
    // The range always takes in 0, so bars grow from the axis line, and all-zero values give 0..1.
    // Example: values 0..100 give room 12, so the range is 0..112 before applyNiceNumbers rounds
    // the ends.
    lo = std::min(lo, 0.0);
    hi = std::max(hi, 0.0);
    if (hi - lo < 1e-9)
        hi = lo + 1;
    const double room = (hi - lo) * 0.12;
    if (hi > 0)
        hi += room;
    if (lo < 0)
        lo -= room;
    auto *a = new QValueAxis;
    a->setRange(lo, hi);
    a->applyNiceNumbers();
    a->setLabelFormat(QStringLiteral("%.0f"));
    return a;
}

// Distinct colours for the slices of a pie, one per point in turn.
QColor sliceColor(int i)
{
    static const QColor colours[] = {
        QColor(0xe6, 0x4b, 0x3c), QColor(0x3c, 0x8d, 0xd8), QColor(0xf3, 0x9c, 0x12), QColor(0x2e, 0xcc, 0x71),
        QColor(0x9b, 0x59, 0xb6), QColor(0x1a, 0xbc, 0x9c), QColor(0xf1, 0xc4, 0x0f), QColor(0x34, 0x49, 0x5e),
        QColor(0xe9, 0x1e, 0x63), QColor(0x79, 0x55, 0x48), QColor(0x8b, 0xc3, 0x4a), QColor(0x00, 0x96, 0x88),
        QColor(0xff, 0x57, 0x22), QColor(0x60, 0x7d, 0x8b), QColor(0x67, 0x3a, 0xb7), QColor(0xcd, 0xdc, 0x39),
    };
    constexpr int n = int(sizeof(colours) / sizeof(colours[0]));
    // The double modulo keeps negative indices inside the table; past the table's end the colours
    // repeat.
    return colours[((i % n) + n) % n];
}

// The pie's diameter as a share of the plot area's shorter side.
constexpr qreal MaxPieSize = 0.62;
constexpr qreal MinPieSize = 0.2;

} // namespace

Chart::Chart(QWidget *parent) : QWidget(parent)
{
    m_chart = new QChart;
    m_chart->setAnimationOptions(QChart::NoAnimation);
    m_chart->setMargins(QMargins(4, 4, 4, 4));
    m_chart->legend()->setAlignment(Qt::AlignRight);
    m_chart->legend()->setVisible(false);
    m_view = new QChartView(m_chart, this);
    m_view->setObjectName(QStringLiteral("ChartView"));
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setFrameShape(QFrame::NoFrame);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(m_view);
    // Marks are placed in chart coordinates, so each plot-area change, such as a resize, moves
    // them again.
    connect(m_chart, &QChart::plotAreaChanged, this, [this](const QRectF &) { placeMarks(); });
}

Chart::~Chart() = default;

const Chart::Series &Chart::at(int i) const
{
    // Callers must pass an index returned by addSeries.
    Q_ASSERT(i >= 0 && i < int(m_series.size()));
    return m_series[size_t(i)];
}

Chart::Series &Chart::at(int i)
{
    Q_ASSERT(i >= 0 && i < int(m_series.size()));
    return m_series[size_t(i)];
}

int Chart::addSeries(ChartSeriesKind kind, const QString &title)
{
    // No rebuild is needed, because a new series is inactive and draws nothing.
    Series s;
    s.kind = kind;
    s.title = title;
    m_series.push_back(std::move(s));
    return int(m_series.size()) - 1;
}

ChartSeriesKind Chart::kind(int series) const { return at(series).kind; }
QString Chart::seriesTitle(int series) const { return at(series).title; }

void Chart::bindToData(int series, const QString &labelField, const QString &valueField, const QString &xField)
{
    Series &s = at(series);
    s.labelField = labelField;
    s.valueField = valueField;
    s.xField = xField;
    // Binding to data ends any binding to another series.
    s.source = -1;
    rebuild();
}

void Chart::bindToSeries(int series, int source)
{
    // A self-link or an out-of-range source is ignored without a rebuild; a longer cycle is caught
    // in pointsOf.
    if (source == series || source < 0 || source >= seriesCount())
        return;
    at(series).source = source;
    rebuild();
}

void Chart::setData(ChartData data)
{
    m_data = std::move(data);
    rebuild();
}

void Chart::setActive(int series, bool on)
{
    // An unchanged setting returns early to skip a full rebuild.
    if (at(series).active == on)
        return;
    at(series).active = on;
    rebuild();
}

bool Chart::isActive(int series) const { return at(series).active; }

void Chart::setShowInLegend(int series, bool on)
{
    if (at(series).inLegend == on)
        return;
    at(series).inLegend = on;
    rebuild();
}

bool Chart::showsInLegend(int series) const { return at(series).inLegend; }

void Chart::setLegendText(int series, const QString &text)
{
    at(series).legendText = text;
    rebuild();
}

QString Chart::legendText(int series) const { return at(series).legendName(); }

void Chart::setMarksVisible(int series, bool on)
{
    at(series).marks = on;
    rebuild();
}

void Chart::setPointSymbols(int series, bool on)
{
    at(series).pointSymbols = on;
    rebuild();
}

void Chart::setTitle(const QString &text)
{
    // One line: a line break would make a second one.
    QString t = text;
    // Example: "a\r\nb" becomes "a b".
    t.replace(u'\n', u' ').remove(u'\r');
    m_title = t;
    m_chart->setTitle(t);
}

void Chart::setBottomAxisFixed(double min, double max, double step)
{
    // A zero or negative step, or an empty range, turns the fixed axis off while still storing the
    // values; for example (0, 0, 1) goes back to automatic axes.
    m_fixedBottom = step > 0 && max > min;
    m_bottomMin = min;
    m_bottomMax = max;
    m_bottomStep = step;
    rebuild();
}

void Chart::setBackground(const QColor &c)
{
    // Sets both brushes. No rebuild is needed because neither object is recreated.
    m_chart->setBackgroundBrush(c);
    m_view->setBackgroundBrush(c);
}

QString Chart::valueText(const QVariant &v) const
{
    // Both paths format with ValueDecimals; a null value is formatted as 0.
    if (isCurrency(v))
        return v.value<Currency>().toString(ValueDecimals);
    return Currency::fromDouble(numberOf(v)).toString(ValueDecimals);
}

std::vector<ChartPoint> Chart::pointsOf(const Series &s, int depth) const
{
    // A series bound to another reads that series' points, and depth counts the links followed. A
    // chain longer than the number of series can only be a cycle, so it yields no points.
    if (s.source >= 0) {
        if (depth > seriesCount())
            return {};
        return pointsOf(at(s.source), depth + 1);
    }
    std::vector<ChartPoint> out;
    const int li = fieldIndex(m_data.fields, s.labelField);
    const int vi = fieldIndex(m_data.fields, s.valueField);
    const int xi = s.xField.isEmpty() ? -1 : fieldIndex(m_data.fields, s.xField);
    // Without a value field there are no points; a missing label field only leaves the labels
    // empty.
    if (vi < 0)
        return out;
    out.reserve(m_data.rows.size());
    int index = 0;
    for (const auto &row : m_data.rows) {
        // A row shorter than the field list gives an invalid QVariant, which reads as 0 or as an
        // empty label.
        auto cell = [&row](int i) { return i >= 0 && size_t(i) < row.size() ? row[size_t(i)] : QVariant(); };
        ChartPoint p;
        p.label = labelOf(cell(li));
        p.value = numberOf(cell(vi));
        p.valueText = valueText(cell(vi));
        // Without an x field the row index is the position: rows 0, 1 and 2 sit at x 0, 1 and 2.
        p.x = xi >= 0 ? numberOf(cell(xi)) : double(index);
        out.push_back(p);
        ++index;
    }
    return out;
}

std::vector<ChartPoint> Chart::points(int series) const
{
    return pointsOf(at(series), 0);
}

QAbstractSeries *Chart::drawnSeries(int series) const { return at(series).drawn; }

QStringList Chart::markTexts(int series) const
{
    QStringList out;
    const Series &s = at(series);
    if (!s.drawn || !s.marks)
        return out;
    // Pie marks are the slice labels ("label: value"), counted only where visible, so zero slices
    // are left out.
    if (s.kind == ChartSeriesKind::Pie) {
        for (QPieSlice *slice : static_cast<QPieSeries *>(s.drawn)->slices())
            if (slice->isLabelVisible())
                out << slice->label();
        return out;
    }
    for (const QGraphicsSimpleTextItem *t : s.markItems)
        out << t->text();
    return out;
}

bool Chart::legendShows(int series) const
{
    // The markers' own visibility settles only at the legend's next layout,
    // so this reads what was asked of the legend.
    const Series &s = at(series);
    // Needs four things: the series drawn, its own legend flag, the legend on, and at least one
    // marker for the series.
    return s.drawn && s.inLegend && m_chart->legend()->isVisible()
           && !m_chart->legend()->markers(s.drawn).isEmpty();
}

void Chart::rebuild()
{
    // Mark items and boxes are children of the chart item, so they are deleted by hand. The drawn
    // pointers are reset because removeAllSeries takes their series away.
    for (Series &s : m_series) {
        for (auto *t : s.markItems)
            delete t;
        for (auto *b : s.markBoxes)
            delete b;
        s.markItems.clear();
        s.markBoxes.clear();
        s.markAnchors.clear();
        s.drawn = nullptr;
    }
    m_chart->removeAllSeries();
    m_fixedAxes.clear();
    // Qt Charts leaves a removed axis's labels and grid lines drawn unless
    // the axis is hidden first.
    for (QAbstractAxis *a : m_chart->axes()) {
        a->hide();
        m_chart->removeAxis(a);
        delete a;
    }

    bool anyLegend = false;
    // Makes a value axis for the fixed range with a tick at every step: 0..10 by 2 gives lround(5)
    // + 1 = 6 ticks. Labels are whole numbers (%d) only when both the step and the minimum are
    // whole; otherwise they show two decimals. The axis is recorded so that placeMarks can thin
    // its labels.
    auto fixedAxis = [this] {
        auto *a = new QValueAxis;
        a->setRange(m_bottomMin, m_bottomMax);
        a->setTickCount(int(std::lround((m_bottomMax - m_bottomMin) / m_bottomStep)) + 1);
        const bool whole = std::fabs(m_bottomStep - std::round(m_bottomStep)) < 1e-9
                           && std::fabs(m_bottomMin - std::round(m_bottomMin)) < 1e-9;
        a->setLabelFormat(whole ? QStringLiteral("%d") : QStringLiteral("%.2f"));
        QFont f = a->labelsFont();
        f.setPointSizeF(std::max(6.0, f.pointSizeF() - 2));
        a->setLabelsFont(f);
        m_fixedAxes.push_back(a);
        return a;
    };

    for (Series &s : m_series) {
        if (!s.active)
            continue;
        const std::vector<ChartPoint> pts = pointsOf(s, 0);
        // lo and hi start at 0, so the value axis spans at least 0..max or min..0.
        double lo = 0, hi = 0;
        for (const ChartPoint &p : pts) {
            lo = std::min(lo, p.value);
            hi = std::max(hi, p.value);
        }
        switch (s.kind) {
        case ChartSeriesKind::Pie: {
            auto *pie = new QPieSeries;
            pie->setName(s.legendName());
            pie->setPieSize(MaxPieSize);
            int n = 0;
            for (const ChartPoint &p : pts) {
                // Slices take the absolute value, while the label still shows the signed value
                // text.
                QPieSlice *slice = pie->append(p.label + QStringLiteral(": ") + p.valueText, std::fabs(p.value));
                slice->setColor(sliceColor(n++));
                // Zero slices get no label.
                slice->setLabelVisible(s.marks && p.value != 0);
                slice->setLabelPosition(QPieSlice::LabelOutside);
            }
            m_chart->addSeries(pie);
            s.drawn = pie;
            break;
        }
        case ChartSeriesKind::Bar:
        case ChartSeriesKind::HorizontalBar: {
            const bool horizontal = s.kind == ChartSeriesKind::HorizontalBar;
            auto *set = new QBarSet(s.legendName());
            QAbstractBarSeries *bars = horizontal ? static_cast<QAbstractBarSeries *>(new QHorizontalBarSeries)
                                                  : static_cast<QAbstractBarSeries *>(new QBarSeries);
            bars->setName(s.legendName());
            // On a fixed bottom axis the vertical bars stand at their x position:
            // one slot per whole step, empty slots of height 0.
            const bool placed = !horizontal && m_fixedBottom;
            std::vector<QPointF> anchors;
            if (placed) {
                // Slot i holds the summed values of every point whose x rounds to i, and there are
                // always enough slots to reach the axis maximum. Example: max 10 with points at x
                // 3.4 and 2.6 gives 11 slots, and both values are added into slot 3. Points whose
                // rounded x is negative are left out of the bars.
                int slotCount = int(std::lround(m_bottomMax)) + 1;
                for (const ChartPoint &p : pts)
                    slotCount = std::max(slotCount, int(std::lround(p.x)) + 1);
                std::vector<double> values(size_t(std::max(slotCount, 0)), 0.0);
                for (const ChartPoint &p : pts) {
                    const long i = std::lround(p.x);
                    if (i >= 0 && size_t(i) < values.size())
                        values[size_t(i)] += p.value;
                }
                for (double v : values)
                    set->append(v);
                // Anchors keep each point's own value, so two points sharing a slot get marks at
                // their own heights, not at the sum.
                for (const ChartPoint &p : pts)
                    anchors.push_back(QPointF(double(std::lround(p.x)), p.value));
            } else {
                for (size_t i = 0; i < pts.size(); ++i) {
                    set->append(pts[i].value);
                    // Anchors are in the series' value coordinates, so horizontal bars swap them
                    // to (value, index).
                    anchors.push_back(horizontal ? QPointF(pts[i].value, double(i)) : QPointF(double(i), pts[i].value));
                }
            }
            bars->append(set);
            bars->setBarWidth(placed ? 0.7 : 0.6);
            m_chart->addSeries(bars);

            QAbstractAxis *cat = nullptr;
            if (placed) {
                cat = fixedAxis();
            } else {
                auto *c = new QBarCategoryAxis;
                QStringList used;
                for (const ChartPoint &p : pts) {
                    // Category names must differ; a repeated label gets a trailing space.
                    QString l = p.label;
                    // Example: labels a, a, a become "a", "a " and "a  ".
                    while (used.contains(l))
                        l += u' ';
                    used << l;
                    c->append(l);
                }
                cat = c;
            }
            // A horizontal bar series lays its values along the bottom, so the fixed axis takes
            // the place of its value axis, not of its categories.
            QAbstractAxis *val = (horizontal && m_fixedBottom) ? static_cast<QAbstractAxis *>(fixedAxis())
                                                               : static_cast<QAbstractAxis *>(valueAxis(lo, hi));
            m_chart->addAxis(cat, horizontal ? Qt::AlignLeft : Qt::AlignBottom);
            m_chart->addAxis(val, horizontal ? Qt::AlignBottom : Qt::AlignLeft);
            bars->attachAxis(cat);
            bars->attachAxis(val);
            s.drawn = bars;
            if (s.marks) {
                for (size_t i = 0; i < pts.size(); ++i) {
                    // Each mark has a box under its text (z 10 below z 11); placeMarks sizes and
                    // places both.
                    auto *box = new QGraphicsRectItem(m_chart);
                    box->setBrush(QColor(255, 255, 225));
                    box->setPen(QPen(QColor(128, 128, 128), 0));
                    box->setZValue(10);
                    auto *t = new QGraphicsSimpleTextItem(pts[i].valueText, m_chart);
                    QFont f = t->font();
                    f.setPointSizeF(std::max(6.0, f.pointSizeF() - 1));
                    t->setFont(f);
                    t->setZValue(11);
                    s.markBoxes.push_back(box);
                    s.markItems.push_back(t);
                    s.markAnchors.push_back(anchors[i]);
                }
            }
            break;
        }
        case ChartSeriesKind::Line: {
            auto *line = new QLineSeries;
            line->setName(s.legendName());
            line->setPointsVisible(s.pointSymbols);
            for (const ChartPoint &p : pts)
                line->append(p.x, p.value);
            m_chart->addSeries(line);
            QAbstractAxis *bottom = nullptr;
            if (m_fixedBottom) {
                bottom = fixedAxis();
            } else {
                auto *a = new QValueAxis;
                // The bottom range spans the points' x values; a single x value, or no points at
                // all, gives a width of 1.
                double x0 = 0, x1 = 1;
                if (!pts.empty()) {
                    x0 = pts.front().x;
                    x1 = pts.front().x;
                    for (const ChartPoint &p : pts) {
                        x0 = std::min(x0, p.x);
                        x1 = std::max(x1, p.x);
                    }
                    if (x1 - x0 < 1e-9)
                        x1 = x0 + 1;
                }
                a->setRange(x0, x1);
                bottom = a;
            }
            QAbstractAxis *val = valueAxis(lo, hi);
            m_chart->addAxis(bottom, Qt::AlignBottom);
            m_chart->addAxis(val, Qt::AlignLeft);
            line->attachAxis(bottom);
            line->attachAxis(val);
            s.drawn = line;
            if (s.marks) {
                for (const ChartPoint &p : pts) {
                    auto *t = new QGraphicsSimpleTextItem(p.valueText, m_chart);
                    t->setZValue(11);
                    s.markItems.push_back(t);
                    // A null box keeps markBoxes aligned with markItems, which placeMarks indexes
                    // together.
                    s.markBoxes.push_back(nullptr);
                    s.markAnchors.push_back(QPointF(p.x, p.value));
                }
            }
            break;
        }
        }
        if (s.drawn) {
            // A series left out of the legend has its markers hidden. The legend as a whole shows
            // only when some series has a shown marker.
            for (QLegendMarker *m : m_chart->legend()->markers(s.drawn)) {
                m->setVisible(s.inLegend);
                anyLegend = anyLegend || s.inLegend;
            }
        }
    }
    m_chart->legend()->setVisible(anyLegend);
    // Marks need the new axes to map their anchors, so they are placed again right away.
    placeMarks();
}

void Chart::setLabelStep(QValueAxis *a, int every)
{
    // Every step is labelled: fixed ticks and no minor grid. Settings are written only when they
    // differ, since this runs on each plot-area change.
    if (every <= 1) {
        if (a->tickType() != QValueAxis::TicksFixed || a->minorTickCount() != 0) {
            a->setTickType(QValueAxis::TicksFixed);
            a->setMinorTickCount(0);
        }
    } else if (a->tickType() != QValueAxis::TicksDynamic || a->tickInterval() != m_bottomStep * every) {
        a->setTickType(QValueAxis::TicksDynamic);
        a->setTickAnchor(m_bottomMin);
        a->setTickInterval(m_bottomStep * every);
        a->setMinorTickCount(every - 1);
    }
    m_labelStep = every;
}

void Chart::fitPie(QPieSeries *pie, const QRectF &plot)
{
    // The labels stand outside the pie at the end of their arms; Qt cuts a
    // label short ("装车单结算: 800....") where it would leave the chart. So
    // the pie is made smaller until the widest label fits beside it.
    qreal widest = 0, tallest = 0;
    // This is the arm factor when no slice shows a label; otherwise the last visible slice's
    // factor stands for all of them.
    qreal arm = 0.15;
    for (const QPieSlice *slice : pie->slices()) {
        if (!slice->isLabelVisible())
            continue;
        const QFontMetricsF fm(slice->labelFont());
        widest = std::max(widest, fm.horizontalAdvance(slice->label()));
        tallest = std::max(tallest, fm.height());
        arm = slice->labelArmLengthFactor();
    }
    const qreal side = std::min(plot.width(), plot.height());
    if (side <= 0)
        return;
    // The start radius is MaxPieSize of half the shorter side. The radius is then cut so that the
    // arm plus the widest label and a 12 px gap fit in half the width, and likewise for height.
    // Example: plot 400x300, widest label 100, tallest 16, arm 0.15. Width allows (200 - 100 - 12)
    // / 1.15 ≈ 76.5, height ≈ 106, and the start is 93, so size ≈ 153 / 300 ≈ 0.51.
    qreal r = MaxPieSize * side / 2;
    if (widest > 0) {
        const qreal gap = 12;
        r = std::min(r, (plot.width() / 2 - widest - gap) / (1 + arm));
        r = std::min(r, (plot.height() / 2 - tallest - gap) / (1 + arm));
    }
    const qreal size = std::clamp(2 * r / side, MinPieSize, MaxPieSize);
    // An unchanged size is not written again, since this runs on every plot-area change.
    if (std::fabs(pie->pieSize() - size) > 1e-3)
        pie->setPieSize(size);
}

void Chart::placeMarks()
{
    const QRectF plot = m_chart->plotArea();
    // A fixed axis has a grid line at every step; its labels stand at every
    // step where they fit side by side, else at every 2nd, 5th or 10th step
    // with the steps between as minor grid lines.
    for (QValueAxis *a : m_fixedAxes) {
        const double steps = (m_bottomMax - m_bottomMin) / m_bottomStep;
        if (steps <= 0 || !plot.isValid())
            continue;
        const QFontMetrics fm(a->labelsFont());
        // The widest label is estimated from the maximum, in the axis's own format, and from the
        // minimum as a whole number.
        const int widest = std::max(fm.horizontalAdvance(a->labelFormat().contains(u'd')
                                                            ? QString::number(qint64(m_bottomMax))
                                                            : QString::number(m_bottomMax, 'f', 2)),
                                    fm.horizontalAdvance(QString::number(qint64(m_bottomMin))));
        // A vertical axis counts three times the plot height. Example: width 400 and 50 steps give
        // 8 px per step. With 30 px labels, k needs 8k ≥ 46, so every 10th step is labelled.
        const double room = (a->orientation() == Qt::Horizontal ? plot.width() : plot.height() * 3) / steps;
        int every = 10;
        for (int k : {1, 2, 5, 10})
            if (room * k >= widest + 16) {
                every = k;
                break;
            }
        setLabelStep(a, every);
    }
    for (Series &s : m_series) {
        if (s.drawn && s.kind == ChartSeriesKind::Pie && plot.isValid())
            fitPie(static_cast<QPieSeries *>(s.drawn), plot);
    }
    for (Series &s : m_series) {
        if (!s.drawn)
            continue;
        const bool horizontal = s.kind == ChartSeriesKind::HorizontalBar;
        for (size_t i = 0; i < s.markItems.size(); ++i) {
            QGraphicsSimpleTextItem *t = s.markItems[i];
            const QPointF anchor = s.markAnchors[i];
            // mapToPosition turns the anchor from value coordinates into chart pixels on this
            // series' axes.
            const QPointF at = m_chart->mapToPosition(anchor, s.drawn);
            const QRectF r = t->boundingRect();
            QPointF pos;
            if (horizontal) {
                const bool negative = anchor.x() < 0;
                // Horizontal bars: the mark sits 6 px past the bar's end, to the left for negative
                // values, and is centred on the bar vertically.
                pos = QPointF(negative ? at.x() - r.width() - 6 : at.x() + 6, at.y() - r.height() / 2);
            } else {
                const bool negative = anchor.y() < 0;
                // Vertical bars and lines: the mark is centred 5 px above the point, or below it
                // for negative values.
                pos = QPointF(at.x() - r.width() / 2, negative ? at.y() + 5 : at.y() - r.height() - 5);
            }
            // Keep the mark inside the plot area where it fits.
            if (plot.isValid()) {
                // Where a mark is wider or taller than the plot, the max keeps the upper bound at
                // the plot's left or top edge, so the mark starts there.
                pos.setX(std::clamp(pos.x(), plot.left(), std::max(plot.left(), plot.right() - r.width())));
                pos.setY(std::clamp(pos.y(), plot.top(), std::max(plot.top(), plot.bottom() - r.height())));
            }
            t->setPos(pos);
            if (QGraphicsRectItem *b = s.markBoxes[i])
                b->setRect(QRectF(pos, r.size()).adjusted(-2, -1, 2, 1));
        }
    }
}

} // namespace ui
