/*
 * Checks the functions that turn a card drag into a decision and its animation, mostly with tables
 * of inputs and expected numbers. A threshold taken from the width governs both the progress of a
 * drag and the decision at its release; the fly-out then gets its target, duration, drift and
 * tilt. HapticLatch keeps state between calls, so it is armed first and then fed its progress
 * values in order.
 */
#include "features/study/swipe_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using SwipeMath::Decision;

TEST(SwipeMath, TheCommitDistanceIsAQuarterOfTheWidthBetween80And160)
{
    // A quarter of 1000 is 250, cut to 160; a quarter of 200 is 50, raised to 80. Infinity gives
    // 80 and not 160, so it counts as no width.
    const struct {
        double width;
        double threshold;
    } cases[] = {{400, 100}, {1000, 160}, {200, 80}, {0, 80}, {std::numeric_limits<double>::infinity(), 80},
                 {std::numeric_limits<double>::quiet_NaN(), 80}};
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(SwipeMath::commitThreshold(c.width), c.threshold) << c.width;
}

TEST(SwipeMath, ProgressReachesOneAtTheThresholdAndStaysZeroWithoutAWidth)
{
    EXPECT_DOUBLE_EQ(SwipeMath::progress(400, 50), 0.5);
    EXPECT_DOUBLE_EQ(SwipeMath::progress(400, -100), 1);
    EXPECT_DOUBLE_EQ(SwipeMath::progress(400, 250), 1);
    // The threshold without a width is still 80, so dividing by it would give full progress here;
    // the zero is a case of its own.
    EXPECT_DOUBLE_EQ(SwipeMath::progress(0, 250), 0);
    EXPECT_DOUBLE_EQ(SwipeMath::progress(std::numeric_limits<double>::infinity(), 250), 0);
}

TEST(SwipeMath, AReleaseDecidesByItsProjectionBeyondTheThreshold)
{
    const struct {
        const char *what;
        double x;
        double velocity;
        Decision decision;
    } cases[] = {
        {"exactly at the threshold springs back", 100, 0, Decision::none},
        {"one past it commits know", 101, 0, Decision::know},
        {"one past it to the left commits don't know", -101, 0, Decision::dontKnow},
        {"a short drag carried by a fling", 60, 400, Decision::know},
        {"a fast flick against the drag wins", 100, -2000, Decision::dontKnow},
        {"a fling that ends short", 20, 300, Decision::none},
    };
    // decide takes the velocity before x, the reverse of the table's order. Both are doubles, so a
    // swap would compile.
    for (const auto &c : cases)
        EXPECT_EQ(SwipeMath::decide(400, c.velocity, c.x), c.decision) << c.what;
}

TEST(SwipeMath, TheRubberBandTendsTo80WithItsSlopeAndInverse)
{
    // The value fits 80 * 0.55x / (80 + 0.55x): for 200 that is 8800 / 190, about 46.3.
    EXPECT_NEAR(SwipeMath::rubberBand(200), 46.3, 0.05);
    EXPECT_NEAR(SwipeMath::rubberBand(-200), -46.3, 0.05);
    EXPECT_DOUBLE_EQ(SwipeMath::rubberBand(0), 0);
    EXPECT_LT(SwipeMath::rubberBand(1e9), 80);
    EXPECT_DOUBLE_EQ(SwipeMath::rubberBandSlope(0), 0.55);
    // The slope is the band's derivative.
    const double h = 1e-4;
    EXPECT_NEAR(SwipeMath::rubberBandSlope(120), (SwipeMath::rubberBand(120 + h) - SwipeMath::rubberBand(120 - h)) / (2 * h), 1e-6);
    for (double raw : {-300.0, -20.0, 0.0, 35.0, 200.0})
        EXPECT_NEAR(SwipeMath::rubberBandInverse(SwipeMath::rubberBand(raw)), raw, 1e-6) << raw;
    EXPECT_DOUBLE_EQ(SwipeMath::rubberBandInverse(0), 0);
    // Past 95 % of the limit the inverse stops growing instead of running to infinity.
    EXPECT_DOUBLE_EQ(SwipeMath::rubberBandInverse(79.9), SwipeMath::rubberBandInverse(76));
}

TEST(SwipeMath, TheFlyOutTakesItsTimeFromDistanceAndSpeed)
{
    // Over the distance of 410, a speed of 5000 gives 3 * 410 / 5000 s, or 246 ms. The same sum
    // gives 410 ms at 3000 and 123 ms at 10000, held to 300 and 160. The speeds below 300 and the
    // negative one get 260.
    const struct {
        double velocity;
        int ms;
    } cases[] = {{250, 260}, {3000, 300}, {5000, 246}, {10000, 160}, {299.9, 260}, {-2000, 260}};
    const double distance = std::abs(SwipeMath::flyOutTarget(400, true) - 150);
    EXPECT_DOUBLE_EQ(distance, 410);
    for (const auto &c : cases)
        EXPECT_EQ(SwipeMath::flyOutDuration(distance, c.velocity), c.ms) << c.velocity;
    EXPECT_DOUBLE_EQ(SwipeMath::flyOutTarget(0, false), -560) << "no layout flies out over 400";
    EXPECT_DOUBLE_EQ(SwipeMath::flyOutDrift(1000, 260), 1000 * 260 / 3000.0);
    // -5000 * 300 / 3000 would be -500; the drift is held to -120.
    EXPECT_DOUBLE_EQ(SwipeMath::flyOutDrift(-5000, 300), -120);
    EXPECT_NEAR(SwipeMath::tilt(400, 560), 0.308, 1e-9);
    EXPECT_DOUBLE_EQ(SwipeMath::tilt(0, 560), 0);
}

TEST(SwipeMath, TheStarStartsNearTheSideTheCardWentTo)
{
    EXPECT_EQ(SwipeMath::starPoint(QSizeF(400, 500), true), QPointF(360, 200));
    EXPECT_EQ(SwipeMath::starPoint(QSizeF(400, 500), false), QPointF(40, 200));
    // A default QSizeF is invalid, so there is no point to start from.
    EXPECT_FALSE(SwipeMath::starPoint(QSizeF(), true).has_value());
}

TEST(SwipeMath, TheHapticTicksOncePerCrossingAndRearmsBelow85Percent)
{
    SwipeMath::HapticLatch latch;
    latch.arm(0);
    int ticks = 0;
    // The 0.84 rearms without a tick of its own and 0.95 stays silent, so the second tick comes at
    // the last 1.0. The gap between 0.85 and 1 keeps a finger trembling at the threshold from
    // ticking again and again.
    for (double p : {0.5, 0.99, 1.0, 1.0, 0.9, 1.0, 0.84, 0.95, 1.0})
        ticks += latch.update(p) ? 1 : 0;
    EXPECT_EQ(ticks, 2) << "over, back to 0.9 (still disarmed), over again: one; below 0.85 and over: two";

    // A drag that starts beyond the threshold ticks only after going back below 0.85.
    latch.arm(1.0);
    EXPECT_FALSE(latch.update(1.0));
    EXPECT_FALSE(latch.update(0.8));
    EXPECT_TRUE(latch.update(1.0));
}
