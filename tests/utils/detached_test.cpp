/*
 * Checks tasks that are started without anyone awaiting them. A failure has to end up in the log
 * under the caller's prefix, and the count of running tasks has to drop whether a task returns or
 * throws. Both tests use timers as gates, so they need the event loop to turn before anything
 * ends.
 */
#include "utils/detached.h"
#include "support/test_env.h"

#include <QPointer>
#include <QTimer>

#include <QCoroTimer>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// The guarded pointer turns null when the object is deleted, so the coroutine can tell after its
// wait that the screen is gone; a raw pointer would dangle.
QCoro::Task<> failLater(QPointer<QObject> screen, bool *touched)
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(10);
    co_await timer;
    if (!screen)
        throw std::runtime_error("screen gone");
    *touched = true;
}

} // namespace

TEST(DetachedTest, FailureAfterTheScreenClosedIsLoggedAndTouchesNothing)
{
    DiagCapture log;
    bool touched = false;
    auto *screen = new QObject;
    Detached::start(failLater(screen, &touched), QStringLiteral("[Test] "));
    // The task has run only as far as its timer wait, and no event loop turns before this line, so
    // the screen is always gone when it resumes.
    delete screen;
    ASSERT_TRUE(TestEnv::waitUntil([&] { return log.contains(QStringLiteral("[Test] unhandled failure: screen gone")); }));
    EXPECT_FALSE(touched);
}

namespace {

// Ends, failing or not, once `gate` fires: the test decides when, so a slow machine cannot
// end both tasks between two of its looks at the count.
QCoro::Task<> endWhen(QTimer &gate, bool fail)
{
    co_await gate;
    if (fail)
        throw std::runtime_error("failed late");
}

} // namespace

TEST(DetachedTest, RunningCountsTasksUntilTheyEndEitherWay)
{
    QTimer first, second;
    for (QTimer *gate : {&first, &second}) {
        // The gates must be running before they are awaited, since QCoro does not suspend on an
        // inactive timer. An hour keeps them from firing by themselves.
        gate->setSingleShot(true);
        gate->start(std::chrono::hours(1));
    }
    // Tasks left over from earlier tests may still be counted, so the checks are relative to this
    // number.
    const int before = Detached::running();
    Detached::start(endWhen(first, false), QStringLiteral("[Test] "));
    Detached::start(endWhen(second, true), QStringLiteral("[Test] "));
    EXPECT_EQ(Detached::running(), before + 2);
    // Restarting with zero replaces the hour and opens the gate on the next turn of the loop.
    first.start(0);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return Detached::running() == before + 1; }));
    second.start(0);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return Detached::running() == before; }));
}
