/*
 * Turns drag distances and release velocities into the swipe's decision, resistance and fly-out
 * figures. Progress and decision share commitThreshold, so a card released at rest commits only
 * once its progress has reached 1. Only HapticLatch keeps state.
 */
#include "features/study/swipe_math.h"

#include <algorithm>
#include <cmath>

namespace SwipeMath {

double usableWidth(double width)
{
    return std::isfinite(width) ? width : 0;
}

double commitThreshold(double width)
{
    // A quarter of the width within limits: 400 gives 100, 200 gives 80 and 1000 gives 160.
    return std::clamp(0.25 * usableWidth(width), 80.0, 160.0);
}

double progress(double width, double x)
{
    if (usableWidth(width) <= 0)
        return 0;
    return std::clamp(std::abs(x) / commitThreshold(width), 0.0, 1.0);
}

Decision decide(double width, double velocityX, double x)
{
    // Judges where the card would be 0.15 s later: at width 400, x = 40 with velocity 500 projects
    // to 115, past 100, and counts as know.
    const double projected = x + kProjectionSeconds * velocityX;
    if (std::abs(projected) <= commitThreshold(width))
        return Decision::none;
    return projected > 0 ? Decision::know : Decision::dontKnow;
}

double rubberBand(double raw)
{
    const double sign = raw < 0 ? -1 : 1;
    // Approaches 80 without reaching it: a raw pull of 80 shows about 28.
    return sign * kRubberLimit * (1 - 1 / (kRubberSlope * std::abs(raw) / kRubberLimit + 1));
}

double rubberBandSlope(double raw)
{
    if (raw == 0)
        return kRubberSlope;
    const double d = kRubberSlope * std::abs(raw) / kRubberLimit + 1;
    return kRubberSlope / (d * d);
}

double rubberBandInverse(double shown)
{
    const double sign = shown < 0 ? -1 : 1;
    // The cap at 0.95 keeps 1 - b above zero, so a shown offset of 80 inverts to a finite pull.
    const double b = std::clamp(std::abs(shown) / kRubberLimit, 0.0, 0.95);
    return sign * (1 / (1 - b) - 1) * kRubberLimit / kRubberSlope;
}

int flyOutDuration(double distance, double velocity)
{
    // Slow, still or inward releases get a fixed time, which also keeps a zero velocity out of the
    // division.
    if (velocity < 300)
        return 260;
    return int(std::lround(std::clamp(distance * 3 / velocity * 1000, 160.0, 300.0)));
}

double flyOutTarget(double width, bool know)
{
    const double w = usableWidth(width) > 0 ? width : kFallbackWidth;
    return (know ? 1 : -1) * kFlyOutWidths * w;
}

double flyOutDrift(double velocityY, int durationMs)
{
    return std::clamp(velocityY * durationMs / 3000.0, -120.0, 120.0);
}

double tilt(double width, double x)
{
    return usableWidth(width) <= 0 ? 0 : kTiltPerWidth * x / width;
}

std::optional<QPointF> starPoint(QSizeF area, bool know)
{
    if (!area.isValid() || area.isEmpty())
        return std::nullopt;
    return QPointF(know ? area.width() - 40 : 40, 0.4 * area.height());
}

bool HapticLatch::update(double progress)
{
    if (m_armed && progress >= 1) {
        m_armed = false;
        return true;
    }
    // Between 0.85 and 1 the latch holds its state, so jitter around the threshold does not tick
    // repeatedly.
    if (!m_armed && progress < kRearmProgress)
        m_armed = true;
    return false;
}

} // namespace SwipeMath
