/*
 * Checks the fake clock that lets tests control time: single shots, repeating timers and awaited
 * sleeps move on only when advance() is called. ClockUtil is never handed the clock, so creating a
 * FakeClock is what puts it in force, and it has to exist before any timer or sleep is started.
 */
#include "utils/clock.h"
#include "support/fake_clock.h"
#include "support/run_task.h"

#include <QPointer>

#include <gtest/gtest.h>

TEST(FakeClockTest, TimersFireInTimeOrderOnlyWhenTimeAdvances)
{
    FakeClock clock;
    QObject owner;
    QStringList fired;
    ClockUtil::singleShot(300, &owner, [&] { fired << QStringLiteral("late"); });
    ClockUtil::singleShot(100, &owner, [&] { fired << QStringLiteral("early"); });

    // The steps of 99 and 1 pin the boundary: a timer of 100 fires at exactly 100, not before.
    clock.advance(99);
    EXPECT_TRUE(fired.isEmpty());
    clock.advance(1);
    EXPECT_EQ(fired, QStringList{QStringLiteral("early")});
    clock.advance(1000);
    EXPECT_EQ(fired, (QStringList{QStringLiteral("early"), QStringLiteral("late")}));
}

TEST(FakeClockTest, RepeatingTimerTicksOncePerInterval)
{
    FakeClock clock;
    QObject owner;
    ClockTimer *tick = clock.createTimer(&owner);
    int ticks = 0;
    QObject::connect(tick, &ClockTimer::timeout, [&] { ++ticks; });
    tick->start(20000);
    // One jump across several intervals still gives each tick: 60000 / 20000 = 3, with the one due
    // exactly at the end included.
    clock.advance(60000);
    EXPECT_EQ(ticks, 3);
}

TEST(FakeClockTest, DestroyedContextCancelsItsTimer)
{
    FakeClock clock;
    bool fired = false;
    {
        // The owner dies with this inner scope, before time moves, so its pending callback must
        // never run.
        QObject owner;
        ClockUtil::singleShot(10, &owner, [&] { fired = true; });
    }
    clock.advance(100);
    EXPECT_FALSE(fired);
}

TEST(FakeClockTest, SleepEndsWhenTheClockPassesIt)
{
    FakeClock clock;
    auto sleep = RunTask::startTask(ClockUtil::sleep(800));
    clock.advance(799);
    EXPECT_FALSE(sleep->done);
    clock.advance(1);
    EXPECT_TRUE(sleep->done);
}
