#pragma once

#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>

#include <optional>

// The value axis of a chart: its range and the values its grid lines stand at.
struct ChartScale {
    double min = 0;
    double max = 1;
    QList<double> ticks;

    // A range from `lo` to `hi` widened to round steps (1, 2, 2.5 or 5 times a power of ten),
    // about `targetTicks` of them; an empty or reversed range becomes 0 to 1.
    static ChartScale nice(double lo, double hi, int targetTicks = 4);
    // The range as given, with a tick every `step` from `lo` (none for a step of 0).
    static ChartScale stepped(double lo, double hi, double step);

    // Where `value` falls in the range, 0 at min and 1 at max (not clamped).
    double ratio(double value) const;
};

// The geometry every chart shares, apart from any widget: where categories, bars, points,
// slices and spokes fall in a rectangle, in either reading direction, and what lies under a
// point. Angles are in degrees clockwise from twelve o'clock.
namespace ChartGeometry {

// The place of item `index` of `count` counted from the left: reversed right to left.
int visualIndex(int index, int count, Qt::LayoutDirection direction);

// The slot of category `index` of `count` across `plot`, in reading order.
QRectF slotRect(const QRectF &plot, int index, int count, Qt::LayoutDirection direction);

// A bar of series `series` of `seriesCount` inside category `index`'s slot: the bars of a
// category share `barRatio` of its slot side by side, in reading order. It stands on the
// scale's baseline (0, or the edge of the range nearest it) and reaches `value`.
QRectF barRect(const QRectF &plot, int index, int count, int series, int seriesCount, double value, const ChartScale &scale,
               double barRatio, Qt::LayoutDirection direction);
// A bar outline with its end away from the baseline rounded by `radius` (kept within the bar).
QPainterPath roundedBar(const QRectF &bar, double radius, bool downward);

// Point `index` of `count` along `plot` at `value`: the first at the reading start, the last
// at the end; a lone point in the middle.
QPointF linePoint(const QRectF &plot, int index, int count, double value, const ChartScale &scale,
                  Qt::LayoutDirection direction);
// The point of `count` nearest to `x` across `plot`; -1 for none.
int nearestIndex(const QRectF &plot, double x, int count, Qt::LayoutDirection direction);

struct SliceAngles {
    double start = 0;
    double span = 0;
};
// The slices of a ring in order from `startDegrees`, each sized by its share of `total`
// (the values' sum when none is given); values of 0 or less take no room. `gapDegrees` is
// left between slices when there are two or more.
QList<SliceAngles> sliceAngles(const QList<double> &values, double startDegrees = 0, double gapDegrees = 0,
                               std::optional<double> total = std::nullopt);
// The slice under `point`, -1 in the hole, outside the ring or in a gap.
int sliceAt(const QPointF &point, const QPointF &centre, double outer, double inner, const QList<SliceAngles> &slices);
// The outline of a slice; a full circle when it spans 360 degrees; `inner` 0 makes a pie wedge.
QPainterPath slicePath(const QPointF &centre, double outer, double inner, const SliceAngles &slice);
// The point at `radius` from `centre` in direction `degrees`.
QPointF polar(const QPointF &centre, double radius, double degrees);

// Spoke `axis` of `axes` at `ratio` of `radius`: the first straight up, the rest clockwise
// (counter-clockwise right to left).
QPointF radarPoint(const QPointF &centre, double radius, int axis, int axes, double ratio, Qt::LayoutDirection direction);

// Values on their way from `from` to `to` at `t` (0 to 1): as long as `to`, a missing value
// coming from 0.
QList<double> between(const QList<double> &from, const QList<double> &to, double t);

} // namespace ChartGeometry
