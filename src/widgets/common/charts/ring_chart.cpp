#include "widgets/common/charts/ring_chart.h"

#include "toolkit/paint_effects.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kMarker = 4;

QList<double> valuesOf(const RingChartSpec &spec)
{
    QList<double> values;
    for (const RingSlice &s : spec.slices)
        values.append(s.value);
    return values;
}

QFont badgeFont(const QFont &base)
{
    QFont f = base;
    f.setWeight(QFont::Bold);
    return f;
}

double outerOf(const RingChart::Layout &l, const RingChartSpec &spec, int index, int hovered)
{
    return l.outer + (index == hovered ? std::max(0.0, spec.hoverGrow) : 0.0);
}

} // namespace

RingChart::RingChart(QWidget *parent)
    : ChartView(parent)
{
}

void RingChart::setSpec(RingChartSpec spec)
{
    m_from = ChartGeometry::between(m_from, valuesOf(m_spec), changeProgress());
    m_spec = std::move(spec);
    dataChanged();
}

RingChart::Layout RingChart::layoutOf(const QRectF &area, const RingChartSpec &spec)
{
    Layout l;
    l.centre = area.center();
    // Room for the hovered slice to stand out.
    l.outer = spec.outerRadius ? std::max(0.0, *spec.outerRadius)
                               : std::max(0.0, std::min(area.width(), area.height()) / 2 - std::max(0.0, spec.hoverGrow));
    l.inner = l.outer * std::clamp(spec.holeRatio, 0.0, 0.95);
    return l;
}

QList<ChartGeometry::SliceAngles> RingChart::anglesOf(const RingChartSpec &spec, const QList<double> &values)
{
    return ChartGeometry::sliceAngles(values, spec.startDegrees, spec.gapDegrees, spec.total);
}

int RingChart::sliceAt(const QRectF &area, const RingChartSpec &spec, const QPointF &point, int hovered)
{
    const Layout l = layoutOf(area, spec);
    const QList<ChartGeometry::SliceAngles> angles = anglesOf(spec, valuesOf(spec));
    const int found = ChartGeometry::sliceAt(point, l.centre, l.outer + std::max(0.0, spec.hoverGrow), l.inner, angles);
    // Beyond the rim only the slice that stands out reaches.
    if (found >= 0 && found != hovered) {
        const QPointF d = point - l.centre;
        if (std::hypot(d.x(), d.y()) > l.outer)
            return -1;
    }
    return found;
}

QPointF RingChart::sliceMiddle(const QRectF &area, const RingChartSpec &spec, int index, int hovered)
{
    const Layout l = layoutOf(area, spec);
    const QList<ChartGeometry::SliceAngles> angles = anglesOf(spec, valuesOf(spec));
    if (index < 0 || index >= angles.size() || angles.at(index).span <= 0)
        return l.centre;
    const ChartGeometry::SliceAngles &a = angles.at(index);
    return ChartGeometry::polar(l.centre, (l.inner + outerOf(l, spec, index, hovered)) / 2, a.start + a.span / 2);
}

QRectF RingChart::badgeRect(const QRectF &area, const RingChartSpec &spec, int index, const QFont &font)
{
    if (index < 0 || index >= spec.slices.size() || spec.slices.at(index).badge.isEmpty())
        return {};
    const Layout l = layoutOf(area, spec);
    const QList<ChartGeometry::SliceAngles> angles = anglesOf(spec, valuesOf(spec));
    const ChartGeometry::SliceAngles &a = angles.at(index);
    if (a.span <= 0)
        return {};
    const double thickness = outerOf(l, spec, index, index) - l.inner;
    const QPointF at = ChartGeometry::polar(l.centre, l.inner + thickness * spec.badgeOffset, a.start + a.span / 2);
    const QFontMetricsF fm(badgeFont(font));
    const QSizeF size(fm.horizontalAdvance(spec.slices.at(index).badge) + 12, fm.height() + 6);
    return QRectF(at - QPointF(size.width() / 2, size.height() / 2), size);
}

QString RingChart::shareText(const RingChartSpec &spec, int index)
{
    if (index < 0 || index >= spec.slices.size())
        return {};
    double sum = 0;
    for (const RingSlice &s : spec.slices)
        sum += std::max(0.0, s.value);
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
        p.drawPath(ChartGeometry::slicePath(l.centre, l.outer, l.inner, {0, 360}));
    }
    for (int i = 0; i < angles.size(); ++i) {
        const ChartGeometry::SliceAngles &a = angles.at(i);
        if (a.span <= 0)
            continue;
        const QColor colour = c.palette.seriesColor(i, spec.slices.at(i).color);
        const double grow = c.hovered == i ? spec.hoverGrow : 0;
        if (spec.roundCaps && l.inner > 0 && a.span < 360) {
            // A stroked arc along the ring's middle, with round ends.
            const double mid = (l.outer + l.inner) / 2;
            const QRectF box(l.centre.x() - mid, l.centre.y() - mid, 2 * mid, 2 * mid);
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(colour, thickness + grow, Qt::SolidLine, Qt::RoundCap));
            p.drawArc(box, qRound((90 - a.start) * 16), -qRound(a.span * 16));
            continue;
        }
        if (spec.outline) {
            QColor line = spec.outline->color.isValid() ? spec.outline->color : colour;
            line.setAlphaF(line.alphaF() * spec.outline->opacity);
            p.setPen(QPen(line, spec.outline->width));
        } else {
            p.setPen(spec.gapDegrees <= 0 && angles.size() > 1 ? QPen(c.palette.separator, 1) : Qt::NoPen);
        }
        p.setBrush(colour);
        p.drawPath(ChartGeometry::slicePath(l.centre, l.outer + grow, l.inner, a));
    }

    // The slices' own texts and marks, over every slice.
    for (int i = 0; i < angles.size(); ++i) {
        const ChartGeometry::SliceAngles &a = angles.at(i);
        const RingSlice &slice = spec.slices.at(i);
        if (a.span <= 0 || (slice.inner.isEmpty() && !slice.marker))
            continue;
        const double outer = outerOf(l, spec, i, c.hovered);
        const double mid = a.start + a.span / 2;
        if (!slice.inner.isEmpty()) {
            const QFont font = c.hovered == i && spec.hoveredInnerFont ? *spec.hoveredInnerFont : spec.innerFont.value_or(c.font);
            p.setFont(font);
            p.setPen(spec.innerColor.isValid() ? spec.innerColor : c.palette.text);
            const QPointF at = ChartGeometry::polar(l.centre, l.inner + (outer - l.inner) / 2, mid);
            const QFontMetricsF fm(font);
            const double w = fm.horizontalAdvance(slice.inner) + 4;
            p.drawText(QRectF(at.x() - w / 2, at.y() - fm.height() / 2, w, fm.height()), Qt::AlignCenter, slice.inner);
        }
        if (slice.marker) {
            const QPointF at = ChartGeometry::polar(l.centre, outer * 0.98, mid);
            const QRectF dot(at.x() - kMarker, at.y() - kMarker, 2 * kMarker, 2 * kMarker);
            PaintEffects::paintShadow(p, dot, kMarker, BoxShadow{QColor(255, 255, 255, 0x33), QPointF(), 4, 1});
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 255, 255, 0xCC));
            p.drawEllipse(dot);
        }
    }

    // The hovered slice's badge, outside the ring.
    const QRectF badge = badgeRect(area, spec, c.hovered, c.font);
    if (!badge.isEmpty()) {
        const QColor colour = c.palette.seriesColor(c.hovered, spec.slices.at(c.hovered).color);
        QColor glow = colour;
        glow.setAlphaF(0.5);
        PaintEffects::paintShadow(p, badge, 6, BoxShadow{glow, QPointF(0, 2), 6, 0});
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawRoundedRect(badge, 6, 6);
        p.setFont(badgeFont(c.font));
        p.setPen(Qt::white);
        p.drawText(badge, Qt::AlignCenter, spec.slices.at(c.hovered).badge);
    }

    QString text = spec.centreText;
    QString subtext = spec.centreSubtext;
    if (spec.centreShowsHovered && c.hovered >= 0 && c.hovered < spec.slices.size()) {
        text = shareText(spec, c.hovered);
        subtext = spec.slices.at(c.hovered).label;
    }
    if (l.inner > 0 && (!text.isEmpty() || !subtext.isEmpty())) {
        QFont big = c.font;
        big.setPixelSize(std::max(10, int(l.inner * 0.45)));
        big.setWeight(QFont::Bold);
        const QFontMetricsF bigMetrics(big);
        const QFontMetricsF smallMetrics(c.font);
        const double height = (text.isEmpty() ? 0 : bigMetrics.height()) + (subtext.isEmpty() ? 0 : smallMetrics.height());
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

int RingChart::indexAt(const QPointF &point) const
{
    return sliceAt(QRectF(rect()), m_spec, point, hoveredIndex());
}

void RingChart::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paint(p, QRectF(rect()), m_spec, paintContext(), m_from);
}
