#pragma once

#include "widgets/common/charts/chart_geometry.h"
#include "widgets/common/charts/chart_view.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// One series of bars: a value per category, its colour (the palette's when invalid), and per
// bar an optional colour and opacity (1 when missing), so a chart can fade the bars it does not
// stress.
struct BarSeries {
    QString name;
    QList<double> values;
    QColor color;
    QList<QColor> barColors;
    QList<double> opacities;
};

struct BarChartSpec {
    enum class ValueLabels { none, onHover, always };

    QStringList labels; // under each category
    QList<BarSeries> series;
    ValueLabels valueLabels = ValueLabels::onHover;
    // The text of a value label; the number with no trailing zeros when none is given.
    std::function<QString(double)> valueText;
    double cornerRadius = 6;
    double barRatio = 0.6; // the share of a category's slot its bars take
    // A fixed width per bar instead of the ratio (kept within the slot).
    std::optional<double> barWidth;
    // The value axis; from 0 to a round value above the largest when none is given.
    std::optional<ChartScale> scale;
    bool grid = true;
    bool scaleLabels = false; // the grid lines' values at the reading start
};

// Vertical bars with rounded ends, in reading order (the first category at the right in a
// right-to-left layout). The category under the pointer is the hovered item.
class BarChart : public ChartView
{
    Q_OBJECT
public:
    explicit BarChart(QWidget *parent = nullptr);

    void setSpec(BarChartSpec spec);
    const BarChartSpec &spec() const { return m_spec; }

    // Where the bars stand inside `area`, leaving room for the labels.
    static QRectF plotRect(const QRectF &area, const BarChartSpec &spec, const QFont &font, Qt::LayoutDirection direction);
    static ChartScale scaleOf(const BarChartSpec &spec);
    static QString valueTextOf(const BarChartSpec &spec, double value);
    // Draws the chart into `area`; `from` holds the values each series comes from while a
    // change runs (empty: drawn as they are).
    static void paint(QPainter &p, const QRectF &area, const BarChartSpec &spec, const ChartPaint &c,
                      const QList<QList<double>> &from = {});

protected:
    int indexAt(const QPointF &point) const override;
    void paintEvent(QPaintEvent *event) override;

private:
    BarChartSpec m_spec;
    QList<QList<double>> m_from;
};
