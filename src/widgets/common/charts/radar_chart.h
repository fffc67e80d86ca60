#pragma once

#include "widgets/common/charts/chart_view.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct RadarDataSet {
    QString name;
    QList<double> values; // one per axis
    QColor color;         // the palette's when invalid
    double width = 2;
    double fillOpacity = 0;
};

struct RadarChartSpec {
    QStringList axes; // titles, the first straight up
    QList<RadarDataSet> sets;
    int ticks = 2; // rings inside the outer edge
    bool tickLabels = false;
    bool border = false; // the outer ring
    // The value at the outer edge; the largest value when none is given.
    std::optional<double> max;
};

// A radar of several data sets over the same axes. Axes run clockwise, counter-clockwise in a
// right-to-left layout.
class RadarChart : public ChartView
{
    Q_OBJECT
public:
    explicit RadarChart(QWidget *parent = nullptr);

    void setSpec(RadarChartSpec spec);
    const RadarChartSpec &spec() const { return m_spec; }

    static double maxOf(const RadarChartSpec &spec);
    static int axisCount(const RadarChartSpec &spec);
    // The radius the spokes take inside `area`, leaving room for the titles.
    static double radiusIn(const QRectF &area, const RadarChartSpec &spec, const QFont &font);
    static void paint(QPainter &p, const QRectF &area, const RadarChartSpec &spec, const ChartPaint &c,
                      const QList<QList<double>> &from = {});

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    RadarChartSpec m_spec;
    QList<QList<double>> m_from;
};
