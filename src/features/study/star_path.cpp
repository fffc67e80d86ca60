/*
 * Computes a star's position, turn, size and opacity purely from its progress, so any frame can be
 * drawn without the ones before it. Rise and rotation share one easing, drift and scale each have
 * their own, and opacity follows plain time.
 */
#include "features/study/star_path.h"

#include <QEasingCurve>

#include <algorithm>
#include <numbers>

namespace StarPath {

namespace {

double lerp(double from, double to, double f)
{
    return from + (to - from) * f;
}

// Fast at first, then slowing: t = 0.5 gives 1 - 0.125 = 0.875, which puts the star 70 of its 80
// px up.
double easeOutCubic(double t)
{
    const double u = 1 - t;
    return 1 - u * u * u;
}

// The usual cubic-Bézier forms of ease-in-out (0.42, 0, 0.58, 1) and ease-out (0, 0, 0.58, 1).
double bezier(double x1, double y1, double x2, double y2, double t)
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1, 1));
    return curve.valueForProgress(t);
}

} // namespace

Frame at(bool isKnow, QPointF start, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    const double s = isKnow ? 1.0 : -1.0;
    const double rise = easeOutCubic(t);

    // The splits of the drift and the scale lie on the curved progress, not on clock time.
    const double d = bezier(0.42, 0, 0.58, 1, t);
    // The sideways drift overshoots to 15 px at half the curved progress, then settles back to 8.
    const double drift = d < 0.5 ? lerp(0, 15 * s, d / 0.5) : lerp(15 * s, 8 * s, (d - 0.5) / 0.5);
    const double e = bezier(0, 0, 0.58, 1, t);
    const double scale = e < 0.3 ? lerp(0.5, 1.1, e / 0.3) : lerp(1.1, 0.7, (e - 0.3) / 0.7);
    double opacity = 1;
    // Fades in over the first fifth and out over the last three tenths: t = 0.1 and t = 0.85 both
    // give about 0.5.
    if (t < 0.2)
        opacity = t / 0.2;
    else if (t > 0.7)
        opacity = 1 - (t - 0.7) / 0.3;

    Frame frame;
    frame.centre = QPointF(start.x() + drift, start.y() - 80 * rise);
    frame.rotation = s * std::numbers::pi / 2 * rise;
    frame.scale = scale;
    frame.opacity = std::clamp(opacity, 0.0, 1.0);
    return frame;
}

QPointF choiceOrigin(QSizeF screen)
{
    return QPointF(screen.width() * 0.5, screen.height() * 0.55);
}

} // namespace StarPath
