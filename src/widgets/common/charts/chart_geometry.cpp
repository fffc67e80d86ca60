/*
 * Turns chart values into scales, rectangles, points and paths, and points back into indexes.
 * Nothing is kept between calls: a caller passes the plot, counts and direction each time, and
 * must pass the same ones for drawing and for hit tests. Reading direction enters through
 * visualIndex() for things laid out in a row and through the sense of turning for spokes. Ring
 * slices come from sliceAngles() first, then go to slicePath() for drawing and sliceAt() for hit
 * tests.
 */
#include "widgets/common/charts/chart_geometry.h"

#include <QtMath>

#include <algorithm>
#include <cmath>

ChartScale ChartScale::nice(double lo, double hi, int targetTicks)
{
    // NaN, infinite or equal bounds take the fallback, which also keeps log10() below from getting
    // 0.
    if (!std::isfinite(lo) || !std::isfinite(hi) || hi <= lo)
        return stepped(0, 1, 0.25);
    const double raw = (hi - lo) / std::max(1, targetTicks);
    // From 0 to 7 with 4 ticks: raw is 1.75, magnitude 1, the first factor that reaches it is 2,
    // and the range becomes 0 to 8.
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    double step = magnitude * 10;
    for (const double m : {1.0, 2.0, 2.5, 5.0, 10.0}) {
        if (raw <= m * magnitude * (1 + 1e-9)) {
            step = m * magnitude;
            break;
        }
    }
    // The small slack absorbs rounding: 0.3 / 0.1 comes out just under 3, and a bare floor would
    // start the axis one step too low.
    const double min = std::floor(lo / step + 1e-9) * step;
    const double max = std::ceil(hi / step - 1e-9) * step;
    return stepped(min, max, step);
}

ChartScale ChartScale::stepped(double lo, double hi, double step)
{
    ChartScale s;
    s.min = lo;
    // Keeps max above min, as ratio() divides by the difference.
    s.max = hi > lo ? hi : lo + 1;
    if (step > 0) {
        for (int i = 0;; ++i) {
            // Multiplied out rather than summed, so errors do not pile up; the slack in the next
            // test keeps the last tick.
            const double v = lo + i * step;
            if (v > s.max + step * 1e-9)
                break;
            // -0.3 plus 3 steps of 0.1 leaves a tiny remainder, which would show up in a tick's
            // label.
            s.ticks.append(std::abs(v) < step * 1e-9 ? 0.0 : v);
        }
    }
    return s;
}

double ChartScale::ratio(double value) const
{
    return (value - min) / (max - min);
}

namespace ChartGeometry {

int visualIndex(int index, int count, Qt::LayoutDirection direction)
{
    // Its own inverse: of 5 items right to left, 0 maps to 4 and 4 to 0, which nearestIndex() uses
    // to go back.
    return direction == Qt::RightToLeft ? count - 1 - index : index;
}

QRectF slotRect(const QRectF &plot, int index, int count, Qt::LayoutDirection direction)
{
    if (count < 1)
        return {};
    const double w = plot.width() / count;
    return QRectF(plot.left() + visualIndex(index, count, direction) * w, plot.top(), w, plot.height());
}

QRectF barRect(const QRectF &plot, int index, int count, int series, int seriesCount, double value, const ChartScale &scale,
               double barRatio, Qt::LayoutDirection direction)
{
    const QRectF slot = slotRect(plot, index, count, direction);
    if (slot.isNull() || seriesCount < 1)
        return {};
    const double groupWidth = slot.width() * std::clamp(barRatio, 0.05, 1.0);
    const double barWidth = groupWidth / seriesCount;
    // A slot of 100 with ratio 0.6 and two series: the group takes 60, starts 20 in, and each bar
    // is 30 wide.
    const double left = slot.center().x() - groupWidth / 2 + visualIndex(series, seriesCount, direction) * barWidth;
    const auto yOf = [&](double v) { return plot.bottom() - std::clamp(scale.ratio(v), 0.0, 1.0) * plot.height(); };
    const double base = yOf(std::clamp(0.0, scale.min, scale.max));
    const double end = yOf(value);
    return QRectF(QPointF(left, std::min(base, end)), QPointF(left + barWidth, std::max(base, end)));
}

QPainterPath roundedBar(const QRectF &bar, double radius, bool downward)
{
    QPainterPath path;
    // Only one end is rounded, so the radius may use the full height but half the width: 6 on a
    // bar 10 wide and 3 high becomes 3.
    const double r = std::max(0.0, std::min({radius, bar.width() / 2, bar.height()}));
    if (r <= 0) {
        path.addRect(bar);
        return path;
    }
    if (!downward) {
        path.moveTo(bar.bottomLeft());
        path.lineTo(bar.left(), bar.top() + r);
        path.arcTo(QRectF(bar.left(), bar.top(), 2 * r, 2 * r), 180, -90);
        path.lineTo(bar.right() - r, bar.top());
        path.arcTo(QRectF(bar.right() - 2 * r, bar.top(), 2 * r, 2 * r), 90, -90);
        path.lineTo(bar.bottomRight());
    } else {
        path.moveTo(bar.topLeft());
        path.lineTo(bar.topRight());
        path.lineTo(bar.right(), bar.bottom() - r);
        path.arcTo(QRectF(bar.right() - 2 * r, bar.bottom() - 2 * r, 2 * r, 2 * r), 0, -90);
        path.lineTo(bar.left() + r, bar.bottom());
        path.arcTo(QRectF(bar.left(), bar.bottom() - 2 * r, 2 * r, 2 * r), 270, -90);
    }
    path.closeSubpath();
    return path;
}

QPointF linePoint(const QRectF &plot, int index, int count, double value, const ChartScale &scale,
                  Qt::LayoutDirection direction)
{
    const int place = visualIndex(index, count, direction);
    // Points stand on the plot's edges with count - 1 gaps, so 5 points over 100 are 25 apart; a
    // lone point would divide by 0.
    const double x = count <= 1 ? plot.center().x() : plot.left() + plot.width() * place / (count - 1);
    return QPointF(x, plot.bottom() - scale.ratio(value) * plot.height());
}

int nearestIndex(const QRectF &plot, double x, int count, Qt::LayoutDirection direction)
{
    if (count < 1 || plot.width() <= 0)
        return -1;
    if (count == 1)
        return 0;
    const double place = std::round((x - plot.left()) / plot.width() * (count - 1));
    return visualIndex(int(std::clamp(place, 0.0, double(count - 1))), count, direction);
}

QList<SliceAngles> sliceAngles(const QList<double> &values, double startDegrees, double gapDegrees, std::optional<double> total)
{
    double sum = 0;
    int shown = 0;
    for (const double v : values) {
        if (v > 0) {
            sum += v;
            ++shown;
        }
    }
    // A total below the sum is raised to it, so the slices never pass a full turn.
    const double whole = total && *total > 0 ? std::max(*total, sum) : sum;
    // A whole ring has a gap after every slice, a partial one only between them.
    const bool closed = sum >= whole;
    const int gaps = shown > 1 ? (closed ? shown : shown - 1) : 0;
    // Values 1 and 1 of a total of 4 with a gap of 2: half the ring less one gap is 178, so each
    // slice spans 89.
    const double room = whole > 0 ? std::max(0.0, 360.0 * sum / whole - gapDegrees * gaps) : 0.0;
    QList<SliceAngles> out;
    double at = startDegrees;
    for (const double v : values) {
        if (v <= 0 || whole <= 0) {
            // Kept as an empty slice so that indexes match those of the values.
            out.append({at, 0});
            continue;
        }
        const double span = room * v / sum;
        out.append({at, span});
        at += span + (shown > 1 ? gapDegrees : 0);
    }
    return out;
}

QPointF polar(const QPointF &centre, double radius, double degrees)
{
    const double rad = qDegreesToRadians(degrees);
    // Screen y grows downward, hence the minus: 0 degrees points up, 90 to the right.
    return centre + QPointF(radius * std::sin(rad), -radius * std::cos(rad));
}

int sliceAt(const QPointF &point, const QPointF &centre, double outer, double inner, const QList<SliceAngles> &slices)
{
    const QPointF d = point - centre;
    const double distance = std::hypot(d.x(), d.y());
    if (distance > outer || distance < inner)
        return -1;
    // Clockwise from twelve o'clock, as the slices are measured.
    const double angle = std::fmod(qRadiansToDegrees(std::atan2(d.x(), -d.y())) + 360.0, 360.0);
    for (int i = 0; i < slices.size(); ++i) {
        const SliceAngles &s = slices.at(i);
        if (s.span <= 0)
            continue;
        const double from = std::fmod(s.start + 3600.0, 360.0);
        // Counted from the slice's start, so one across twelve o'clock works: start 350, span 20
        // and angle 5 give 15, which is inside.
        const double into = std::fmod(angle - from + 360.0, 360.0);
        if (into <= s.span || s.span >= 360)
            return i;
    }
    return -1;
}

QPainterPath slicePath(const QPointF &centre, double outer, double inner, const SliceAngles &slice)
{
    QPainterPath path;
    const QRectF outerBox(centre.x() - outer, centre.y() - outer, 2 * outer, 2 * outer);
    const QRectF innerBox(centre.x() - inner, centre.y() - inner, 2 * inner, 2 * inner);
    // The second ellipse cuts the hole through the path's default odd-even fill.
    if (slice.span >= 360) {
        path.addEllipse(outerBox);
        if (inner > 0)
            path.addEllipse(innerBox);
        return path;
    }
    // Qt measures counter-clockwise from three o'clock.
    const double qtStart = 90 - slice.start;
    path.arcMoveTo(outerBox, qtStart);
    // Negative spans turn clockwise in Qt. The inner arc runs back the other way, and arcTo()
    // joins the two with a straight edge.
    path.arcTo(outerBox, qtStart, -slice.span);
    if (inner > 0)
        path.arcTo(innerBox, qtStart - slice.span, slice.span);
    else
        path.lineTo(centre);
    path.closeSubpath();
    return path;
}

QPointF radarPoint(const QPointF &centre, double radius, int axis, int axes, double ratio, Qt::LayoutDirection direction)
{
    if (axes < 1)
        return centre;
    const double step = 360.0 / axes * (direction == Qt::RightToLeft ? -1 : 1);
    return polar(centre, radius * ratio, axis * step);
}

QList<double> between(const QList<double> &from, const QList<double> &to, double t)
{
    QList<double> out;
    out.reserve(to.size());
    for (qsizetype i = 0; i < to.size(); ++i) {
        const double a = i < from.size() ? from.at(i) : 0.0;
        out.append(a + (to.at(i) - a) * t);
    }
    return out;
}

} // namespace ChartGeometry
