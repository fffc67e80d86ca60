#include "utils/deadline.h"

#include "support/fake_clock.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

QCoro::Task<int> valueAfter(qint64 ms, int value)
{
    co_await ClockUtil::sleep(ms);
    co_return value;
}

QCoro::Task<int> failureAfter(qint64 ms)
{
    co_await ClockUtil::sleep(ms);
    throw std::runtime_error("store locked");
}

QCoro::Task<> endAfter(qint64 ms)
{
    co_await ClockUtil::sleep(ms);
}

// What a caller awaiting `task` got so far, while the test moves the clock.
template<typename T>
struct Outcome {
    bool done = false;
    std::optional<T> value;
    QString error;
};

template<typename T>
std::shared_ptr<Outcome<T>> awaitInBackground(QCoro::Task<T> task)
{
    auto outcome = std::make_shared<Outcome<T>>();
    [](QCoro::Task<T> t, std::shared_ptr<Outcome<T>> out) -> QCoro::Task<> {
        try {
            out->value = co_await std::move(t);
        } catch (const std::exception &e) {
            out->error = QString::fromUtf8(e.what());
        }
        out->done = true;
    }(std::move(task), outcome);
    return outcome;
}

} // namespace

TEST(DeadlineTest, ValueInTimeIsAnsweredAndALateOneIsDroppedAtTheDeadline)
{
    FakeClock clock;
    auto inTime = awaitInBackground(Deadline::within(500, valueAfter(200, 7)));
    auto late = awaitInBackground(Deadline::within(500, valueAfter(900, 8)));

    clock.advance(200);
    ASSERT_TRUE(inTime->done);
    ASSERT_TRUE(inTime->value);
    EXPECT_EQ(*inTime->value, std::optional<int>(7));
    EXPECT_FALSE(late->done) << "the deadline has not passed yet";

    clock.advance(300);
    ASSERT_TRUE(late->done);
    ASSERT_TRUE(late->value);
    EXPECT_EQ(*late->value, std::nullopt);

    // The task itself runs on; its result goes nowhere.
    clock.advance(400);
    EXPECT_EQ(*late->value, std::nullopt);
    EXPECT_EQ(clock.activeTimers(), 0);
}

TEST(DeadlineTest, FailureInTimeReachesTheCallerAndALateOneDoesNot)
{
    FakeClock clock;
    auto inTime = awaitInBackground(Deadline::within(500, failureAfter(100)));
    auto late = awaitInBackground(Deadline::within(500, failureAfter(800)));

    clock.advance(500);
    ASSERT_TRUE(inTime->done);
    EXPECT_EQ(inTime->error, QStringLiteral("store locked"));
    ASSERT_TRUE(late->done);
    EXPECT_TRUE(late->error.isEmpty());
    ASSERT_TRUE(late->value);
    EXPECT_EQ(*late->value, std::nullopt);

    clock.advance(300);
    EXPECT_TRUE(late->error.isEmpty());
}

TEST(DeadlineTest, TaskWithoutValueAnswersWhetherItEndedInTime)
{
    FakeClock clock;
    auto alreadyDone = awaitInBackground(Deadline::within(500, endAfter(0)));
    auto inTime = awaitInBackground(Deadline::within(500, endAfter(499)));
    auto late = awaitInBackground(Deadline::within(500, endAfter(501)));

    clock.advance(500);
    for (const auto &o : {alreadyDone, inTime, late})
        ASSERT_TRUE(o->done);
    EXPECT_EQ(alreadyDone->value, std::optional<bool>(true));
    EXPECT_EQ(inTime->value, std::optional<bool>(true));
    EXPECT_EQ(late->value, std::optional<bool>(false));
    clock.advance(1); // the late task ends before its clock goes
}
