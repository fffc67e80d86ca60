/*
 * Checks the motion maths by known numbers: springs as pure functions of time, an animated value
 * that runs on curves or springs, and a velocity estimate from timed positions. The animation is
 * stepped by a fake clock, so its values at a given millisecond are exact.
 */
#include "toolkit/curves.h"
#include "toolkit/damped_spring.h"
#include "toolkit/unbounded_animation.h"
#include "toolkit/velocity_tracker.h"

#include "support/animation_clock.h"
#include "support/fake_clock.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>

TEST(DampedSpring, EachDampingStartsWhereItIsAsFastAsItMovesAndSettlesAtItsEnd)
{
    // The numbers are mass, stiffness and damping; the ratio is damping / (2 * sqrt(mass *
    // stiffness)). For the wobble that is 12 / (2 * sqrt(180)) = 0.447, for the last case 40 / 20
    // = 2.
    const struct {
        const char *what;
        SpringDescription spring;
    } cases[] = {
        {"the card's snap (ratio 0.78)", {1, 420, 31.970486389793948}},
        {"the button's wobble (ratio 0.447)", {1, 180, 12}},
        {"critical", SpringDescription::withDampingRatio(1, 100, 1)},
        {"over-damped", {1, 100, 40}},
    };
    for (const auto &c : cases) {
        const DampedSpring s(c.spring, 120, 0, -800, {0.5, 0.001, 10});
        EXPECT_NEAR(s.x(0), 120, 1e-9) << c.what;
        EXPECT_NEAR(s.dx(0), -800, 1e-6) << c.what;
        // The velocity is the position's derivative.
        EXPECT_NEAR(s.dx(0.05), (s.x(0.0501) - s.x(0.0499)) / 0.0002, 1e-2) << c.what;
        const int ms = s.settleMs();
        EXPECT_LT(ms, 3000) << c.what;
        EXPECT_TRUE(s.isDone(ms / 1000.0)) << c.what;
        EXPECT_FALSE(s.isDone(0)) << c.what;
    }
    EXPECT_NEAR((SpringDescription{1, 420, 31.970486389793948}).dampingRatio(), 0.78, 1e-9);
}

TEST(DampedSpring, AnUnderDampedReleaseOvershootsItsRest)
{
    // Released at 1 towards 0 with a ratio of 0.447, it swings to about -0.21, well beyond the
    // bound checked below.
    const DampedSpring wobble({1, 180, 12}, 1, 0, 0);
    double lowest = 1;
    for (int ms = 0; ms < 1000; ms += 5)
        lowest = std::min(lowest, wobble.x(ms / 1000.0));
    EXPECT_LT(lowest, -0.1) << "a released jelly button goes narrower and taller before it settles";
    // With a ratio above 1 the spring never crosses its end; the tiny negative bound allows for
    // rounding.
    const DampedSpring firm(SpringDescription::withDampingRatio(1, 180, 1.2), 1, 0, 0);
    for (int ms = 0; ms < 1000; ms += 5)
        EXPECT_GE(firm.x(ms / 1000.0), -1e-9);
}

TEST(UnboundedAnimation, RunsOnCurvesAndSpringsAndTellsHowEachRunEnded)
{
    FakeClock clock;
    QObject scope;
    UnboundedAnimation value(&scope, 10);
    AnimationClock frames(clock, &scope);
    QSignalSpy completed(&value, &UnboundedAnimation::completed);
    QSignalSpy ended(&value, &UnboundedAnimation::ended);

    value.animateTo(110, 200);
    frames.run(100);
    // Halfway from 10 to 110 on a straight line; 100 units in 0.2 s make a velocity of 500 per
    // second.
    EXPECT_DOUBLE_EQ(value.value(), 60);
    EXPECT_NEAR(value.velocity(), 500, 1);
    frames.run(100);
    EXPECT_DOUBLE_EQ(value.value(), 110);
    EXPECT_EQ(completed.count(), 1);
    EXPECT_EQ(ended.count(), 1);

    value.animateWith({1, 420, 31.970486389793948}, 0, 0, {0.5, 0.001, 10});
    frames.run(30);
    // Stopping emits ended but not completed, so the two counts part from here on.
    value.stop();
    EXPECT_GT(value.value(), 0) << "a stopped run stays where it was";
    EXPECT_EQ(completed.count(), 1);
    EXPECT_EQ(ended.count(), 2);

    value.animateWith({1, 180, 12}, -5, 0);
    frames.run(5000);
    EXPECT_DOUBLE_EQ(value.value(), -5) << "a spring ends exactly at its end, below zero too";
    EXPECT_EQ(completed.count(), 2);

    value.setValue(3);
    EXPECT_FALSE(value.isAnimating());
    value.animateTo(50, 100, Curves::easeOutCubic());
    frames.run(50);
    // Halfway between 3 and 50 is 26.5.
    EXPECT_GT(value.value(), 3 + 47 * 0.5) << "ease-out covers more than half in half the time";
}

TEST(VelocityTracker, FitsTheRecentSamplesAndForgetsAPause)
{
    VelocityTracker t;
    EXPECT_FALSE(t.velocity().has_value());
    // Steps of 10 and -5 every 16 ms are 625 and -312.5 per second.
    for (int i = 0; i <= 6; ++i)
        t.addPosition(1000 + 16 * i, QPointF(10 * i, -5 * i));
    const QPointF v = *t.velocity();
    EXPECT_NEAR(v.x(), 625, 1);
    EXPECT_NEAR(v.y(), -312.5, 1);

    // A stop before the release: the finger stood still.
    t.addPosition(1200, QPointF(60, -30));
    // The last moving sample was at 1096 ms, so the pause of 104 ms leaves the earlier movement
    // out.
    EXPECT_NEAR(t.velocity()->x(), 0, 1e-9);

    // Still up to 320 ms, then 8 every 16 ms, or 500 per second, until 464 ms. The last 100 ms lie
    // wholly in the moving part; counting older samples would pull the result down.
    VelocityTracker old;
    for (int i = 0; i < 30; ++i)
        old.addPosition(16 * i, QPointF(i < 20 ? 0 : 8 * (i - 20), 0));
    EXPECT_NEAR(old.velocity()->x(), 500, 1) << "only the last 100 ms count";
}
