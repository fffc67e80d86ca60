/*
 * Checks waiting on the event loop: a wait ends when an event arrives, handles follow-up events in
 * the same call, and sleeps when nothing comes. Elapsed time shows whether a wait ended early or
 * lasted its time, and the thread's processor time shows whether it slept or spun. The last test
 * checks the same for the work that must finish before the program quits.
 */
#include "utils/event_wait.h"
#include "utils/quit_work.h"

#include <gtest/gtest.h>

#include <QCoroFuture>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include <ctime>
#include <functional>
#include <thread>

namespace {

// Processor time the calling thread has used, in milliseconds.
double threadCpuMs()
{
    // This clock counts only the time the calling thread actually runs, so sleeping and the work
    // of other threads add nothing to it.
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// Blocks a pool thread and not the caller. The capturing lambda is named first because written
// directly into the awaited call it would be a form the coroutine lint flags.
QCoro::Task<> sleepOnAWorker(int ms)
{
    auto sleep = [ms] { QThread::msleep(ms); };
    co_await QtConcurrent::run(sleep);
}

} // namespace

TEST(EventWaitTest, AnEventPostedFromAnotherThreadEndsTheWaitAndIsHandled)
{
    bool handled = false;
    QObject receiver;
    std::thread poster([&receiver, &handled] {
        QThread::msleep(50);
        // The receiver lives on the test's thread, so the queued call runs there and the plain
        // bool is touched by one thread only.
        QMetaObject::invokeMethod(&receiver, [&handled] { handled = true; }, Qt::QueuedConnection);
    });
    QElapsedTimer waited;
    waited.start();
    // Another event may end a wait first, so the loop goes on until the flag is set or five
    // seconds have passed.
    while (!handled && waited.elapsed() < 5000)
        EventWait::once(2000);
    // The thread refers to locals of this test, and destroying a std::thread that was not joined
    // would end the program.
    poster.join();
    EXPECT_TRUE(handled);
    // One wait of up to two seconds ended when the event came in.
    EXPECT_LT(waited.elapsed(), 1500);
}

TEST(EventWaitTest, WhatIsPendingIsHandledPassAfterPassWithoutASleep)
{
    // Each step posts the next, as a paint posts its after-frame work.
    int steps = 0;
    QObject receiver;
    std::function<void()> step = [&] {
        if (++steps < 3)
            QMetaObject::invokeMethod(&receiver, step, Qt::QueuedConnection);
    };
    QMetaObject::invokeMethod(&receiver, step, Qt::QueuedConnection);
    QElapsedTimer waited;
    waited.start();
    // One call must work through the whole chain of three, although only the first step is queued
    // when it begins.
    EventWait::once(2000);
    EXPECT_EQ(steps, 3);
    EXPECT_LT(waited.elapsed(), 1000);

    QMetaObject::invokeMethod(&receiver, [&steps] { steps = 0; }, Qt::QueuedConnection);
    // The result tells whether there was anything to handle: true for the queued reset, false once
    // the queue is empty.
    EXPECT_TRUE(EventWait::drain(10));
    EXPECT_EQ(steps, 0);
    EXPECT_FALSE(EventWait::drain(10));
}

TEST(EventWaitTest, WithNothingComingInItSleepsForItsTime)
{
    // Clears events left by earlier tests, which would otherwise cut the first waits short.
    QCoreApplication::processEvents();
    QElapsedTimer waited;
    waited.start();
    const double cpuBefore = threadCpuMs();
    for (int i = 0; i < 20; ++i)
        EventWait::once(10);
    const double cpu = threadCpuMs() - cpuBefore;
    // Twenty waits of 10 ms make about 200 ms; the lower bound of 150 leaves room for timers that
    // fire slightly early.
    EXPECT_GE(waited.elapsed(), 150);
    // A spin would use about the whole wall time.
    EXPECT_LT(cpu, waited.elapsed() / 4.0);
}

TEST(EventWaitTest, QuittingWaitsForWorkOnAnotherThreadWithoutHoldingAProcessor)
{
    QuitWork::start(sleepOnAWorker(300), QStringLiteral("[Test] "));
    QElapsedTimer waited;
    waited.start();
    const double cpuBefore = threadCpuMs();
    EXPECT_TRUE(QuitWork::finish(5000));
    const double cpu = threadCpuMs() - cpuBefore;
    // The stopwatch starts just after the 300 ms of work, so the bound sits a little lower.
    EXPECT_GE(waited.elapsed(), 250);
    EXPECT_LT(cpu, waited.elapsed() / 4.0);
    EXPECT_EQ(QuitWork::pending(), 0);
}
