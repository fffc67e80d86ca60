/*
 * Paints data sets as polygons over rings and spokes, with one spoke for each axis. A value
 * becomes a share of the maximum and that share a distance from the centre, so maxOf, axisCount
 * and radiusIn settle the geometry before anything is drawn. As in the line chart, setSpec keeps
 * the values on screen as the start of the next change, and paint blends from them.
 */
#include "widgets/common/charts/radar_chart.h"

#include "widgets/common/charts/chart_geometry.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

RadarChart::RadarChart(QWidget *parent)
    : ChartView(parent)
{
    // There is no indexAt here, so no item could be picked and following the pointer would be of
    // no use.
    setInteractive(false);
}

void RadarChart::setSpec(RadarChartSpec spec)
{
    // Must run before m_from and m_spec are replaced and before dataChanged resets the progress,
    // since it reads all three.
    QList<QList<double>> shown;
    for (qsizetype i = 0; i < m_spec.sets.size(); ++i)
        shown.append(ChartGeometry::between(i < m_from.size() ? m_from.at(i) : QList<double>{}, m_spec.sets.at(i).values,
                                            changeProgress()));
    m_from = shown;
    m_spec = std::move(spec);
    dataChanged();
}

double RadarChart::maxOf(const RadarChartSpec &spec)
{
    // A given maximum of zero or less is passed over and the largest value is used instead.
    if (spec.max && *spec.max > 0)
        return *spec.max;
    double max = 0;
    for (const RadarDataSet &s : spec.sets) {
        for (const double v : s.values)
            max = std::max(max, v);
    }
    // Paint divides by this, so sets that are empty or hold nothing above zero get 1.
    return max > 0 ? max : 1;
}

int RadarChart::axisCount(const RadarChartSpec &spec)
{
    // A set with more values than there are titles adds spokes without a title.
    int count = int(spec.axes.size());
    for (const RadarDataSet &s : spec.sets)
        count = std::max(count, int(s.values.size()));
    return count;
}

double RadarChart::radiusIn(const QRectF &area, const RadarChartSpec &spec, const QFont &font)
{
    const QFontMetricsF fm(font);
    double widest = 0;
    for (const QString &title : spec.axes)
        widest = std::max(widest, fm.horizontalAdvance(title));
    const double room = spec.axes.isEmpty() ? 2 : std::max(fm.height(), widest / 2) + 6;
    // Long titles may take at most a quarter of the width on each side, so they cannot squeeze the
    // rings away. In 300 by 200 with a widest title of 60 and a text height of 14, the width
    // allows 150 - 60 - 6 = 84 and the height 100 - 36 = 64, so the radius is 64.
    return std::max(0.0, std::min(area.width() / 2 - std::min(widest, area.width() / 4) - 6, area.height() / 2 - room));
}

void RadarChart::paint(QPainter &p, const QRectF &area, const RadarChartSpec &spec, const ChartPaint &c,
                       const QList<QList<double>> &from)
{
    const int axes = axisCount(spec);
    // Fewer than three axes enclose no area. Returning before save keeps save and restore paired.
    if (axes < 3)
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(c.font);
    const QFontMetricsF fm(c.font);
    const QPointF centre = area.center();
    const double radius = radiusIn(area, spec, c.font);
    const double max = maxOf(spec);

    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(c.palette.grid, 1));
    const int ticks = std::max(0, spec.ticks);
    // Starting at 1 leaves out a ring of no size, and with 0 ticks the division is never reached.
    // A maximum of 100 with 4 ticks labels the rings 25, 50, 75 and 100.
    for (int k = 1; k <= ticks; ++k) {
        const double r = radius * k / ticks;
        p.drawEllipse(centre, r, r);
        if (spec.tickLabels) {
            p.setPen(c.palette.faintText);
            p.drawText(QPointF(centre.x() + 3, centre.y() - r - 2), QLocale::c().toString(max * k / ticks, 'g', 3));
            // The label changed the pen, and the next ring and the spokes need the grid's.
            p.setPen(QPen(c.palette.grid, 1));
        }
    }
    for (int a = 0; a < axes; ++a)
        p.drawLine(centre, ChartGeometry::radarPoint(centre, radius, a, axes, 1, c.direction));
    if (spec.border) {
        p.setPen(QPen(c.palette.faintText, 1.5));
        p.drawEllipse(centre, radius, radius);
    }

    for (qsizetype si = 0; si < spec.sets.size(); ++si) {
        const RadarDataSet &s = spec.sets.at(si);
        const QList<double> values = ChartGeometry::between(si < from.size() ? from.at(si) : QList<double>{}, s.values,
                                                            from.isEmpty() ? 1.0 : c.progress);
        QPolygonF shape;
        // A missing value counts as 0, which keeps one corner on each spoke. The clamp holds the
        // shape inside the rings: with a maximum of 50, 20 lies at 0.4, 60 at the rim and -5 at
        // the centre.
        for (int a = 0; a < axes; ++a)
            shape << ChartGeometry::radarPoint(centre, radius, a, axes, std::clamp(values.value(a) / max, 0.0, 1.0), c.direction);
        const QColor colour = c.palette.seriesColor(int(si), s.color);
        QColor fill = colour;
        fill.setAlphaF(colour.alphaF() * s.fillOpacity);
        p.setBrush(s.fillOpacity > 0 ? QBrush(fill) : QBrush(Qt::NoBrush));
        p.setPen(s.width > 0 ? QPen(colour, s.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin) : QPen(Qt::NoPen));
        p.drawPolygon(shape);
    }

    p.setPen(c.palette.text);
    // There may be fewer titles than spokes, so the loop stops at the shorter of the two.
    for (int a = 0; a < std::min(axes, int(spec.axes.size())); ++a) {
        const QString &title = spec.axes.at(a);
        const QPointF at = ChartGeometry::radarPoint(centre, radius + 6, a, axes, 1, c.direction);
        const double w = fm.horizontalAdvance(title);
        const double dx = at.x() - centre.x();
        // Titles lean away from the centre: left of a spoke on the left, right of one on the right.
        const double left = std::abs(dx) < 1 ? at.x() - w / 2 : (dx < 0 ? at.x() - w : at.x());
        const double dy = at.y() - centre.y();
        // On a nearly upright spoke the title goes wholly above or below the point; elsewhere it
        // is centred on the point's height. The tolerance of 1 absorbs rounding in the computed x.
        const double top = std::abs(dx) < 1 ? (dy < 0 ? at.y() - fm.height() : at.y()) : at.y() - fm.height() / 2;
        p.drawText(QRectF(left, top, w + 1, fm.height()), Qt::AlignCenter, title);
    }
    p.restore();
}

void RadarChart::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paint(p, QRectF(rect()), m_spec, paintContext(), m_from);
}
