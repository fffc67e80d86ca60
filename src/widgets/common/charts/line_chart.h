#pragma once

#include "widgets/common/charts/chart_geometry.h"
#include "widgets/common/charts/chart_view.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

struct LineSeries {
    QString name;
    QList<double> values; // one point per value at x = 0, 1, 2 ...
    QColor color;         // the palette's when invalid
    double width = 2;
    double dotRadius = 0;   // 0: no dots
    double fillOpacity = 0; // the area under the line in the line's colour
    QList<qreal> dash;      // on, off, ... in line widths; empty: solid
    bool curved = false;
    // The fill fades from fillOpacity at the top of the plot to this at the baseline; even when none.
    std::optional<double> fillOpacityAtBase;
};

struct LineChartSpec {
    QStringList xLabels; // under x = 0, 1, 2 ...; none elsewhere
    QList<LineSeries> series;
    // The value axis; from 0 to a round value above the largest when none is given.
    std::optional<ChartScale> scale;
    bool horizontalGrid = true; // at the scale's ticks
    bool scaleLabels = false;   // the ticks' values at the reading start
    // A tick's label (an empty text shows none); the number with no trailing zeros when none is given.
    std::function<QString(double)> scaleText;
    bool verticalGrid = false;
    bool border = false;
    bool touch = true; // the point under the pointer shows its values
    // The text shown for the touched point; each series' value there when none is given.
    std::function<QString(int)> touchText;
    QColor touchTextColor; // the palette's when invalid
    // A sparkline: no labels, no grid, no touch, a line that fills its box.
    static LineChartSpec sparkline(QList<double> values, QColor color, double fillOpacity = 0.15);
};

// Lines and sparklines, in reading order (the first point at the right in a right-to-left
// layout). The x position under the pointer is the hovered item.
class LineChart : public ChartView
{
    Q_OBJECT
public:
    explicit LineChart(QWidget *parent = nullptr);

    void setSpec(LineChartSpec spec);
    const LineChartSpec &spec() const { return m_spec; }

    static ChartScale scaleOf(const LineChartSpec &spec);
    static QString scaleTextOf(const LineChartSpec &spec, double value);
    static QString touchTextOf(const LineChartSpec &spec, int index);
    static QRectF plotRect(const QRectF &area, const LineChartSpec &spec, const QFont &font,
                           Qt::LayoutDirection direction = Qt::LeftToRight);
    static int pointCount(const LineChartSpec &spec);
    static void paint(QPainter &p, const QRectF &area, const LineChartSpec &spec, const ChartPaint &c,
                      const QList<QList<double>> &from = {});

protected:
    int indexAt(const QPointF &point) const override;
    void paintEvent(QPaintEvent *event) override;

private:
    LineChartSpec m_spec;
    QList<QList<double>> m_from;
};
