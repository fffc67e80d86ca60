#include "utils/detached.h"
#include "support/test_env.h"

#include <QPointer>
#include <QTimer>

#include <QCoroTimer>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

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
    delete screen;
    ASSERT_TRUE(TestEnv::waitUntil([&] { return log.contains(QStringLiteral("[Test] unhandled failure: screen gone")); }));
    EXPECT_FALSE(touched);
}

namespace {

QCoro::Task<> endLater(int ms, bool fail)
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(ms);
    co_await timer;
    if (fail)
        throw std::runtime_error("failed late");
}

} // namespace

TEST(DetachedTest, RunningCountsTasksUntilTheyEndEitherWay)
{
    const int before = Detached::running();
    Detached::start(endLater(5, false), QStringLiteral("[Test] "));
    Detached::start(endLater(30, true), QStringLiteral("[Test] "));
    EXPECT_EQ(Detached::running(), before + 2);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return Detached::running() == before + 1; }));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return Detached::running() == before; }));
}
