/*
 * Checks the wrapper that gives a task a time limit. Small coroutines sleep on the fake clock and
 * then return, throw or just end, and each test starts some that beat the limit and some that miss
 * it. Advancing the clock past the limit, and then past the late task's own end, shows that the
 * caller is answered at the deadline and hears nothing more afterwards.
 */
#include "utils/deadline.h"

#include "support/fake_clock.h"
#include "support/qt_printers.h"
#include "support/run_task.h"
#include "utils/detached.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

QCoro::Task<int> valueAfter(qint64 ms, int value)
{
    co_await ClockUtil::sleep(ms);
    co_return value;
}

// Throws only after the sleep, so the failure arrives from a resumed coroutine and not from the
// starting call.
QCoro::Task<int> failureAfter(qint64 ms)
{
    co_await ClockUtil::sleep(ms);
    throw std::runtime_error("store locked");
}

QCoro::Task<> endAfter(qint64 ms)
{
    co_await ClockUtil::sleep(ms);
}

} // namespace

TEST(DeadlineTest, ValueInTimeIsAnsweredAndALateOneIsDroppedAtTheDeadline)
{
    FakeClock clock;
    auto inTime = RunTask::startTask(Deadline::within(500, valueAfter(200, 7)));
    auto late = RunTask::startTask(Deadline::within(500, valueAfter(900, 8)));

    clock.advance(200);
    ASSERT_TRUE(inTime->done);
    // Two optionals are nested here: the outer one is filled once the wrapped task has returned,
    // the inner one is empty when the deadline came first.
    ASSERT_TRUE(inTime->value);
    EXPECT_EQ(*inTime->value, std::optional<int>(7));
    EXPECT_FALSE(late->done) << "the deadline has not passed yet";

    // 200 + 300 = 500 reaches the deadline itself, while the task still has 400 to sleep.
    clock.advance(300);
    ASSERT_TRUE(late->done);
    ASSERT_TRUE(late->value);
    EXPECT_EQ(*late->value, std::nullopt);

    // The task itself runs on; its result goes nowhere.
    clock.advance(400);
    EXPECT_EQ(*late->value, std::nullopt);
    // By now both sleeps are over, and the deadline of the task that ended early must not have
    // left a timer behind either.
    EXPECT_EQ(clock.activeTimers(), 0);
}

TEST(DeadlineTest, FailureInTimeReachesTheCallerAndALateOneDoesNot)
{
    FakeClock clock;
    auto inTime = RunTask::startTask(Deadline::within(500, failureAfter(100)));
    auto late = RunTask::startTask(Deadline::within(500, failureAfter(800)));

    // A single jump passes the first failure at 100 and the deadline at 500; the second failure is
    // due only at 800.
    clock.advance(500);
    ASSERT_TRUE(inTime->done);
    EXPECT_EQ(Detached::describe(inTime->error), QStringLiteral("store locked"));
    ASSERT_TRUE(late->done);
    EXPECT_FALSE(late->error);
    ASSERT_TRUE(late->value);
    EXPECT_EQ(*late->value, std::nullopt);

    clock.advance(300);
    EXPECT_FALSE(late->error);
}

TEST(DeadlineTest, TaskWithoutValueAnswersWhetherItEndedInTime)
{
    FakeClock clock;
    // The limits are probed from both sides: 499 still counts as in time for a deadline of 500,
    // and 501 does not.
    auto alreadyDone = RunTask::startTask(Deadline::within(500, endAfter(0)));
    auto inTime = RunTask::startTask(Deadline::within(500, endAfter(499)));
    auto late = RunTask::startTask(Deadline::within(500, endAfter(501)));

    clock.advance(500);
    for (const auto &o : {alreadyDone, inTime, late})
        ASSERT_TRUE(o->done);
    EXPECT_EQ(alreadyDone->value, std::optional<bool>(true));
    EXPECT_EQ(inTime->value, std::optional<bool>(true));
    EXPECT_EQ(late->value, std::optional<bool>(false));
    clock.advance(1); // the late task ends before its clock goes
}
