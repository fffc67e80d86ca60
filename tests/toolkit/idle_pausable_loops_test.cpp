/*
 * Checks that animation loops registered with an idle gate come to rest when the user goes idle
 * and run again at the next input. The gate reads a fake clock, so a test turns it idle by
 * advancing that clock, while the animations themselves run in real time and are waited for or
 * pumped. Registering a loop hands over a controller, a start function and optionally a rest
 * value; the tests count the start calls and read the controllers' values. The last test leaves
 * the gate aside and hides widgets instead.
 */
#include "toolkit/idle_pausable_loops.h"
#include "toolkit/animation_controller.h"

#include "support/fake_clock.h"
#include "support/qt_printers.h"
#include "support/test_env.h"
#include "utils/idle_gate.h"

#include <QElapsedTimer>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

class IdlePausableLoopsTest : public ::testing::Test
{
protected:
    // The user goes away (the gate turns idle at its second check) or comes back.
    void gateTurns(bool active)
    {
        if (active) {
            IdleGate::poke();
        } else {
            clock.advance(2 * IdleGate::kCheckPeriodMs);
            // A failed ASSERT returns from this helper alone; the calling test carries on after
            // it.
            ASSERT_FALSE(IdleGate::isActive());
        }
    }

    void SetUp() override
    {
        // Each test has to begin with an active gate, because a loop registered while it is idle
        // is parked instead of started.
        IdleGate::poke();
        screen.resize(100, 100);
        screen.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    }
    void TearDown() override
    {
        // The loops' start functions refer to the test's locals.
        qDeleteAll(screen.findChildren<QObject *>(Qt::FindDirectChildrenOnly));
        // The gate's check runs on the test clock, which goes with the fixture.
        TestEnv::resetAll();
    }

    // Declared before the screen, so it is destroyed after it.
    FakeClock clock;
    QWidget screen;
};

} // namespace

TEST_F(IdlePausableLoopsTest, IdleSettlesOrStopsEachLoopAndInputStartsThemAgain)
{
    auto *pulse = new AnimationController(&screen, 1200);
    auto *spin = new AnimationController(&screen, 4000);
    auto *loops = new IdlePausableLoops(&screen);
    int pulseStarts = 0, spinStarts = 0;
    // With a rest value the loop runs on to 0.5 when idle; the spin below has none and stops
    // wherever it is.
    loops->idleLoop(pulse, [&] { ++pulseStarts; pulse->repeat(true); }, 0.5);
    loops->idleLoop(spin, [&] { ++spinStarts; spin->repeat(); });
    EXPECT_EQ(pulseStarts, 1);
    EXPECT_TRUE(pulse->isAnimating());

    // Well away from the rest value of 0.5, so that settling has a distance to cover and its
    // duration can be measured.
    pulse->setValue(0.9);
    QElapsedTimer settling;
    settling.start();
    gateTurns(false);
    EXPECT_FALSE(spin->isAnimating());
    const double spinAt = spin->value();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !pulse->isAnimating(); }));
    // A busy machine only makes the run longer, so a lower bound holds every time.
    EXPECT_GE(settling.elapsed(), IdlePausableLoops::kSettleMs / 2) << "settles over 300 ms, not at once";
    EXPECT_DOUBLE_EQ(pulse->value(), 0.5);
    // Time for a loop that had not really stopped to move its value; both must still read the same
    // afterwards.
    TestEnv::pump(100);
    EXPECT_DOUBLE_EQ(pulse->value(), 0.5);
    EXPECT_DOUBLE_EQ(spin->value(), spinAt);

    gateTurns(true);
    EXPECT_EQ(pulseStarts, 2);
    EXPECT_EQ(spinStarts, 2);
    EXPECT_TRUE(pulse->isAnimating());
    EXPECT_TRUE(spin->isAnimating());
}

TEST_F(IdlePausableLoopsTest, LaterRegistrationReplacesAndCancelledLoopsAreLeftAlone)
{
    auto *c = new AnimationController(&screen, 500);
    auto *loops = new IdlePausableLoops(&screen);
    QStringList starts;
    loops->idleLoop(c, [&] { starts << QStringLiteral("old"); });
    // Same controller as the line above. Both start functions run once on being registered, and
    // the wake-up calls just the newer one, which gives old, new, new.
    loops->idleLoop(c, [&] { starts << QStringLiteral("new"); c->repeat(); }, 0.0);
    gateTurns(false);
    gateTurns(true);
    EXPECT_EQ(starts, (QStringList{QStringLiteral("old"), QStringLiteral("new"), QStringLiteral("new")}));

    loops->cancelIdleLoop(c);
    gateTurns(false);
    EXPECT_TRUE(c->isAnimating()) << "a cancelled loop belongs to its screen again";
}

TEST_F(IdlePausableLoopsTest, LoopRegisteredWhileIdleParksAtOnceAndStartsAtTheNextInput)
{
    gateTurns(false);
    auto *glow = new AnimationController(&screen, 800);
    auto *ring = new AnimationController(&screen, 800);
    // Registered below without a rest value, so parking must leave it at 0.3.
    ring->setValue(0.3);
    auto *loops = new IdlePausableLoops(&screen);
    int glowStarts = 0;
    loops->idleLoop(glow, [&] { ++glowStarts; glow->repeat(true); }, 1.0);
    loops->idleLoop(ring, [&] { ring->repeat(); });
    EXPECT_EQ(glowStarts, 0);
    EXPECT_DOUBLE_EQ(glow->value(), 1.0) << "jumps to its rest value, no animation";
    EXPECT_FALSE(glow->isAnimating());
    EXPECT_DOUBLE_EQ(ring->value(), 0.3);
    EXPECT_FALSE(ring->isAnimating());

    gateTurns(true);
    EXPECT_EQ(glowStarts, 1);
    EXPECT_TRUE(ring->isAnimating());
}

TEST_F(IdlePausableLoopsTest, HiddenScreenHoldsItsAnimationsStill)
{
    auto *tab = new QWidget(&screen);
    tab->resize(50, 50);
    tab->show();
    auto *c = new AnimationController(tab, 400);
    c->repeat();
    // The value has to leave 0 first, or holding still could not be told from never having
    // started.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return c->value() > 0.0; }));

    tab->hide();
    const double at = c->value();
    TestEnv::pump(120);
    EXPECT_TRUE(c->isMuted());
    EXPECT_DOUBLE_EQ(c->value(), at);

    tab->show();
    EXPECT_FALSE(c->isMuted());
    // Compared for difference, not for growth, since a repeating run can wrap round to a smaller
    // value.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return c->value() != at; }, 1000));

    // A loop started while its screen is out of sight waits for it.
    auto *hidden = new QWidget(&screen);
    // Its widget was created after the parent was shown and never shown itself, so it is still
    // invisible here.
    auto *later = new AnimationController(hidden, 400);
    later->repeat();
    TestEnv::pump(80);
    EXPECT_TRUE(later->isMuted());
    EXPECT_DOUBLE_EQ(later->value(), 0.0);
}
