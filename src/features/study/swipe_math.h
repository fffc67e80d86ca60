#pragma once

#include <QPointF>
#include <QSizeF>

#include <optional>

// The numbers of the test card's swipe: how far a card must go to count, what a release
// decides, the vertical rubber band, the fly-out's length, where the star starts, and the
// haptic tick's latch. Pure, so every figure is tested without a window.
namespace SwipeMath {

enum class Decision { none, know, dontKnow };

constexpr double kRubberLimit = 80;
constexpr double kRubberSlope = 0.55;
constexpr double kProjectionSeconds = 0.15;
constexpr double kRearmProgress = 0.85;
constexpr double kFlyOutWidths = 1.4;
constexpr double kFallbackWidth = 400;
constexpr double kTiltPerWidth = 0.22;

// A width that is not finite counts as 0.
double usableWidth(double width);
double commitThreshold(double width);
double progress(double width, double x);
Decision decide(double width, double velocityX, double x);

double rubberBand(double raw);
double rubberBandSlope(double raw);
double rubberBandInverse(double shown);

// Whole milliseconds of the fly-out over `distance` at `velocity` (outward positive).
int flyOutDuration(double distance, double velocity);
// Where a committed card flies to and the vertical drift on the way.
double flyOutTarget(double width, bool know);
double flyOutDrift(double velocityY, int durationMs);
// Radians the card leans at x, before the tilt's sign.
double tilt(double width, double x);
// Where the star starts, in the card area's own coordinates; none before a layout.
std::optional<QPointF> starPoint(QSizeF area, bool know);

// One tick each time the progress reaches the threshold; armed again below 0.85.
class HapticLatch
{
public:
    // Starts armed unless the drag begins beyond the threshold.
    void arm(double progress) { m_armed = progress < 1; }
    // True when this change of progress gives the tick.
    bool update(double progress);
    bool armed() const { return m_armed; }

private:
    bool m_armed = true;
};

} // namespace SwipeMath
