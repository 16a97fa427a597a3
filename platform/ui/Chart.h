#pragma once
// A small data-bound chart over Qt Charts: series bound to rows by a label
// field and a value field (optionally an x field), series that take their
// points from another series, series switched active or inactive, a one-line
// title, per-series legend visibility, value marks and an optional fixed
// bottom axis. The chart is flat (no 3D view) and not animated.
//
// The drawn Qt series are rebuilt from this description whenever the data or
// a series setting changes; only active series are drawn, and axes are drawn
// only while a bar or line series is active.
#include <QColor>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <vector>

class QChart;
class QChartView;
class QAbstractSeries;
class QGraphicsSimpleTextItem;
class QGraphicsRectItem;
class QValueAxis;
class QPieSeries;
class QRectF;

namespace ui {

// The rows a chart draws from: field names and one value per field in each row.
// Values may be numbers, texts or Currency.
struct ChartData {
    QStringList fields;
    std::vector<std::vector<QVariant>> rows;
};

enum class ChartSeriesKind { Pie, Bar, HorizontalBar, Line };

// One point of a series as drawn.
struct ChartPoint {
    QString label;       // the label field's text
    double x = 0;        // position along the category axis: the x field, else the row index
    double value = 0;    // the value field (a pie draws its absolute value)
    QString valueText;   // the value as its mark shows it ("1234.50")
};

class Chart : public QWidget {
    Q_OBJECT
public:
    explicit Chart(QWidget *parent = nullptr);
    ~Chart() override;

    // Adds a series (inactive, in the legend, no marks) and returns its index.
    int addSeries(ChartSeriesKind kind, const QString &title);
    int seriesCount() const { return int(m_series.size()); }
    ChartSeriesKind kind(int series) const;
    QString seriesTitle(int series) const;

    // The series takes its points from the rows: labels from labelField, values
    // from valueField and, when xField is given, positions from xField.
    void bindToData(int series, const QString &labelField, const QString &valueField,
                    const QString &xField = {});
    // The series takes its points from another series (bound to data).
    void bindToSeries(int series, int source);
    // New rows: every series takes its points again.
    void setData(ChartData data);
    void clearData() { setData({}); }

    void setActive(int series, bool on);
    bool isActive(int series) const;
    void setShowInLegend(int series, bool on);
    bool showsInLegend(int series) const;
    // The name the legend shows for the series (default: its title).
    void setLegendText(int series, const QString &text);
    QString legendText(int series) const;
    void setMarksVisible(int series, bool on);
    void setPointSymbols(int series, bool on);   // line series: a dot on each point

    // One line of title; an empty text shows none.
    void setTitle(const QString &text);
    QString title() const { return m_title; }

    // The bottom axis fixed from min to max in steps of step (bar and line
    // series are placed on it at their x position).
    void setBottomAxisFixed(double min, double max, double step);
    // Every how many steps the fixed axis is labelled now (1 where every
    // label fits beside the next one).
    int fixedAxisLabelStep() const { return m_labelStep; }

    void setBackground(const QColor &c);

    // The points of a series as it would draw them (also while inactive).
    std::vector<ChartPoint> points(int series) const;
    // The Qt series drawn for a series; nullptr while it is inactive.
    QAbstractSeries *drawnSeries(int series) const;
    // The mark texts shown for a series (empty while inactive or without marks).
    QStringList markTexts(int series) const;
    // True when the legend shows at least one entry of the series.
    bool legendShows(int series) const;

    QChart *chart() const { return m_chart; }
    QChartView *view() const { return m_view; }

private:
    struct Series {
        ChartSeriesKind kind;
        QString title;
        QString labelField, valueField, xField;
        int source = -1;
        bool active = false;
        bool inLegend = true;
        bool marks = false;
        bool pointSymbols = false;
        QString legendText;
        QString legendName() const { return legendText.isEmpty() ? title : legendText; }
        QAbstractSeries *drawn = nullptr;
        std::vector<QGraphicsSimpleTextItem *> markItems;
        std::vector<QGraphicsRectItem *> markBoxes;
        std::vector<QPointF> markAnchors;      // in the series' value coordinates
    };
    const Series &at(int i) const;
    Series &at(int i);
    std::vector<ChartPoint> pointsOf(const Series &s, int depth) const;
    QString valueText(const QVariant &v) const;
    void rebuild();
    void placeMarks();
    void fitPie(QPieSeries *pie, const QRectF &plot);
    void setLabelStep(QValueAxis *a, int every);

    QChart *m_chart;
    QChartView *m_view;
    std::vector<Series> m_series;
    ChartData m_data;
    QString m_title;
    bool m_fixedBottom = false;
    double m_bottomMin = 0, m_bottomMax = 0, m_bottomStep = 1;
    static constexpr int ValueDecimals = 2;   // of the value marks
    std::vector<QValueAxis *> m_fixedAxes;     // the fixed axes drawn now
    int m_labelStep = 1;
};

} // namespace ui
