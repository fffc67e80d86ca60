/*
 * Draws the slices of a ring or pie and tells which slice lies under a point. Painting and hit
 * testing both go through layoutOf and anglesOf, so the picture and the hover share one geometry.
 * setSpec keeps the values reached so far in m_from, and paint blends from them to the new spec's
 * values by the progress in its ChartPaint. paint is static and takes its state as arguments;
 * paintEvent just hands over the widget's own.
 */
#include "widgets/common/charts/ring_chart.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

QList<double> valuesOf(const RingChartSpec &spec)
{
    QList<double> values;
    for (const RingSlice &s : spec.slices)
        values.append(s.value);
    return values;
}

} // namespace

RingChart::RingChart(QWidget *parent)
    : ChartView(parent)
{
}

void RingChart::setSpec(RingChartSpec spec)
{
    // Must run before m_spec is replaced, since it blends towards the old spec's values. A change
    // that comes in mid-animation then goes on from the values in between instead of jumping.
    m_from = ChartGeometry::between(m_from, valuesOf(m_spec), changeProgress());
    m_spec = std::move(spec);
    dataChanged();
}

RingChart::Layout RingChart::layoutOf(const QRectF &area, const RingChartSpec &spec)
{
    Layout l;
    l.centre = area.center();
    // Room for the hovered slice to stand out.
    l.outer = std::max(0.0, std::min(area.width(), area.height()) / 2 - std::max(0.0, spec.hoverGrow));
    // In a 200 by 100 area with a hoverGrow of 6, outer is 50 - 6 = 44, and a holeRatio of 0.6
    // makes inner 26.4. The upper limit leaves at least 5% of the radius as ring.
    l.inner = l.outer * std::clamp(spec.holeRatio, 0.0, 0.95);
    return l;
}

QList<ChartGeometry::SliceAngles> RingChart::anglesOf(const RingChartSpec &spec, const QList<double> &values)
{
    return ChartGeometry::sliceAngles(values, spec.startDegrees, spec.gapDegrees, spec.total);
}

QString RingChart::shareText(const RingChartSpec &spec, int index)
{
    if (index < 0 || index >= spec.slices.size())
        return {};
    double sum = 0;
    for (const RingSlice &s : spec.slices)
        sum += std::max(0.0, s.value);
    // A total below the sum is raised to it, so no share passes 100%: slices of 30 and 50 with a
    // total of 60 are measured against 80 and give 38% and 63%. A total of zero or less counts as
    // none.
    const double whole = spec.total && *spec.total > 0 ? std::max(*spec.total, sum) : sum;
    if (whole <= 0)
        return QStringLiteral("0%");
    return QString::number(std::lround(100.0 * std::max(0.0, spec.slices.at(index).value) / whole)) + QLatin1Char('%');
}

void RingChart::paint(QPainter &p, const QRectF &area, const RingChartSpec &spec, const ChartPaint &c, const QList<double> &from)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const Layout l = layoutOf(area, spec);
    const double thickness = l.outer - l.inner;
    const QList<double> values = from.isEmpty() ? valuesOf(spec) : ChartGeometry::between(from, valuesOf(spec), c.progress);
    const QList<ChartGeometry::SliceAngles> angles = anglesOf(spec, values);

    if (spec.total) {
        p.setPen(Qt::NoPen);
        p.setBrush(c.palette.track);
        // The full track goes down first; the slices then cover it, and what stays visible is the
        // unfilled part of the total.
        p.drawPath(ChartGeometry::slicePath(l.centre, l.outer, l.inner, {0, 360}));
    }
    for (int i = 0; i < angles.size(); ++i) {
        const ChartGeometry::SliceAngles &a = angles.at(i);
        // An empty slice is skipped but keeps its index, so the palette colours of the slices
        // after it do not shift.
        if (a.span <= 0)
            continue;
        const QColor colour = c.palette.seriesColor(i, spec.slices.at(i).color);
        const double grow = c.hovered == i ? spec.hoverGrow : 0;
        // Round ends need a band to stroke and an arc that is open, so a pie and a full circle
        // fall through to the filled path.
        if (spec.roundCaps && l.inner > 0 && a.span < 360) {
            // A stroked arc along the ring's middle, with round ends.
            const double mid = (l.outer + l.inner) / 2;
            const QRectF box(l.centre.x() - mid, l.centre.y() - mid, 2 * mid, 2 * mid);
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(colour, thickness + grow, Qt::SolidLine, Qt::RoundCap));
            // QPainter counts in sixteenths of a degree, counter-clockwise from three o'clock,
            // while slices run clockwise from twelve. A slice that starts at 90 and spans 45
            // becomes a start of 0 and a span of -720.
            p.drawArc(box, qRound((90 - a.start) * 16), -qRound(a.span * 16));
            continue;
        }
        p.setPen(spec.gapDegrees <= 0 && angles.size() > 1 ? QPen(c.palette.separator, 1) : Qt::NoPen);
        p.setBrush(colour);
        p.drawPath(ChartGeometry::slicePath(l.centre, l.outer + grow, l.inner, a));
    }

    QString text = spec.centreText;
    QString subtext = spec.centreSubtext;
    if (spec.centreShowsHovered && c.hovered >= 0 && c.hovered < spec.slices.size()) {
        text = shareText(spec, c.hovered);
        subtext = spec.slices.at(c.hovered).label;
    }
    if (l.inner > 0 && (!text.isEmpty() || !subtext.isEmpty())) {
        QFont big = c.font;
        // The centre text grows with the hole: an inner radius of 40 gives 18 pixels, and a small
        // hole stops at 10.
        big.setPixelSize(std::max(10, int(l.inner * 0.45)));
        big.setWeight(QFont::Bold);
        const QFontMetricsF bigMetrics(big);
        const QFontMetricsF smallMetrics(c.font);
        const double height = (text.isEmpty() ? 0 : bigMetrics.height()) + (subtext.isEmpty() ? 0 : smallMetrics.height());
        // Both lines are centred as one block. An empty line adds no height, so the other one sits
        // in the middle alone.
        double y = l.centre.y() - height / 2;
        const double width = 2 * l.inner * 0.85;
        if (!text.isEmpty()) {
            p.setFont(big);
            p.setPen(c.palette.text);
            p.drawText(QRectF(l.centre.x() - width / 2, y, width, bigMetrics.height()), Qt::AlignCenter,
                       bigMetrics.elidedText(text, Qt::ElideRight, width));
            y += bigMetrics.height();
        }
        if (!subtext.isEmpty()) {
            p.setFont(c.font);
            p.setPen(c.palette.faintText);
            p.drawText(QRectF(l.centre.x() - width / 2, y, width, smallMetrics.height()), Qt::AlignCenter,
                       smallMetrics.elidedText(subtext, Qt::ElideRight, width));
        }
    }
    p.restore();
}

// Tests against the spec's final values, not the blended ones that paint draws while a change
// runs.
int RingChart::indexAt(const QPointF &point) const
{
    const Layout l = layoutOf(QRectF(rect()), m_spec);
    // The slice under the pointer stands out, so it stays hovered out to its grown edge.
    return ChartGeometry::sliceAt(point, l.centre, l.outer + m_spec.hoverGrow, l.inner, anglesOf(m_spec, valuesOf(m_spec)));
}

void RingChart::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paint(p, QRectF(rect()), m_spec, paintContext(), m_from);
}
