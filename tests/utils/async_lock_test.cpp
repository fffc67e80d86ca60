/*
 * Checks that an async lock runs coroutine steps strictly one after another. A helper coroutine
 * logs its start and its end and parks on a completer in between, so the test alone decides when a
 * step may finish. Three steps are queued, the later two are released first, and the shared log
 * then shows the order in which they really ran.
 */
#include "utils/async_lock.h"

#include "support/qt_printers.h"
#include "support/run_task.h"
#include "support/test_env.h"
#include "utils/completer.h"
#include "utils/detached.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// A step that says when it starts and ends, and ends when the test lets it.
QCoro::Task<int> step(QStringList *log, QString name, Completer<bool> mayEnd, bool fails, int value)
{
    *log << name + QStringLiteral(" starts");
    // A completer that was completed earlier answers at once, so a step released before its turn
    // runs straight through when the lock starts it.
    co_await mayEnd.wait();
    *log << name + QStringLiteral(" ends");
    // The end is logged before the throw, so a failing step still leaves both of its entries in
    // the log.
    if (fails)
        throw std::runtime_error("disk full");
    co_return value;
}

} // namespace

TEST(AsyncLockTest, StepsRunOneAtATimeInTheOrderAskedAndAFailureStaysWithItsCaller)
{
    AsyncLock lock;
    QStringList log;
    Completer<bool> firstEnds, secondEnds, thirdEnds;
    // The lock is handed a callable and not a task: a QCoro task begins to run as soon as it is
    // created, so passing step(...) itself would log all three starts at once.
    auto first = RunTask::startTask(lock.run([&log, firstEnds] { return step(&log, QStringLiteral("first"), firstEnds, false, 1); }));
    auto second = RunTask::startTask(lock.run([&log, secondEnds] { return step(&log, QStringLiteral("second"), secondEnds, true, 2); }));
    auto third = RunTask::startTask(lock.run([&log, thirdEnds] { return step(&log, QStringLiteral("third"), thirdEnds, false, 3); }));
    TestEnv::pump();
    EXPECT_EQ(log, QStringList{QStringLiteral("first starts")});
    EXPECT_TRUE(lock.isHeld());

    // The later steps may be ready first; they still wait their turn.
    thirdEnds.complete(true);
    secondEnds.complete(true);
    TestEnv::pump();
    EXPECT_EQ(log, QStringList{QStringLiteral("first starts")});

    firstEnds.complete(true);
    // The third step runs last, so once it is done the other two are over as well.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return third->done; }));
    EXPECT_EQ(log, (QStringList{QStringLiteral("first starts"), QStringLiteral("first ends"), QStringLiteral("second starts"),
                                QStringLiteral("second ends"), QStringLiteral("third starts"), QStringLiteral("third ends")}));
    EXPECT_EQ(first->value, std::optional<int>(1));
    EXPECT_EQ(Detached::describe(second->error), QStringLiteral("disk full"));
    EXPECT_EQ(third->value, std::optional<int>(3));
    EXPECT_FALSE(lock.isHeld());
}
