/*
 * Drives the sync runner on a fake clock with a scripted operation, so the debounce, back-off and
 * retry delays can be checked to the millisecond. Each pass takes its outcome from a queue, and a
 * held pass stops at a gate while the test adds triggers, resets or disposes the runner. Where a
 * timer should start a pass, the test advances the clock and then pumps events, so that the
 * coroutine gets its turn.
 */
#include "features/productivity/common/sync_runner.h"

#include "support/fake_clock.h"
#include "support/qt_printers.h"
#include "support/run_task.h"
#include "support/test_env.h"
#include "utils/completer.h"
#include "utils/detached.h"

#include <QList>

#include <gtest/gtest.h>

#include <deque>
#include <stdexcept>

namespace {

// A sync operation the test scripts: each pass takes the next outcome (ok when none is left)
// and, while `hold` is set, waits for the test to release it.
class ScriptedSync
{
public:
    // The lambda is no coroutine itself; it only calls pass(), whose frame refers to this object
    // and not to the closure. This object must therefore outlive the runner that holds the
    // operation.
    SyncRunner::Sync operation()
    {
        return [this]() -> QCoro::Task<SyncOutcome> { return pass(); };
    }

    // The pass is counted and timed before the gate, so a held pass already shows in `passes`. Its
    // outcome is picked after the gate, and a throwing pass leaves the queue as it was.
    QCoro::Task<SyncOutcome> pass()
    {
        ++passes;
        passTimes << clock->nowMs();
        if (hold) {
            Completer<bool> gate;
            // The list keeps a copy that shares its state with the local gate, so completing the
            // copy resumes this pass.
            gates << gate;
            co_await gate.wait();
        }
        if (throwNext) {
            throwNext = false;
            throw std::runtime_error("broken pass");
        }
        if (outcomes.empty())
            co_return SyncOutcome::ok;
        const SyncOutcome next = outcomes.front();
        outcomes.pop_front();
        co_return next;
    }

    void releaseAll()
    {
        // Completing a gate may resume the loop and start another pass, which appends to `gates`
        // if `hold` is still set. Working on a copy keeps that from changing the list under the
        // iteration. Tests clear `hold` first, or the next pass would stop at a new gate.
        QList<Completer<bool>> open = gates;
        gates.clear();
        for (Completer<bool> &g : open)
            g.complete(true);
        TestEnv::pump();
    }

    // pass() uses it unchecked, so it must be set before the first pass; SetUp does that.
    FakeClock *clock = nullptr;
    int passes = 0;
    QList<qint64> passTimes;
    std::deque<SyncOutcome> outcomes;
    bool hold = false;
    bool throwNext = false;
    QList<Completer<bool>> gates;
};

class SyncRunnerTest : public ::testing::Test
{
protected:
    void SetUp() override { sync.clock = &clock; }

    // A trigger started and left to run; answers whether it ended.
    std::shared_ptr<RunTask::State<void>> trigger(bool force = false)
    {
        auto state = RunTask::startTask(runner.trigger(force));
        TestEnv::pump();
        return state;
    }

    FakeClock clock;
    ScriptedSync sync;
    // Declared last, so it is built after `sync`, which its operation points to, and destroyed
    // before it.
    SyncRunner runner{sync.operation()};
};

} // namespace

TEST_F(SyncRunnerTest, SchedulesWithinTheDebounceStartOnePassAfterTheLast)
{
    for (int i = 0; i < 10; ++i) {
        runner.schedule();
        clock.advance(100);
    }
    // The loop moves the clock 100 ms after its last schedule(), so that call lies 100 ms back.
    // Adding 1399 gives 1499, one short of the debounce of 1500, and the next millisecond
    // completes it.
    const qint64 lastCall = clock.nowMs() - 100;
    EXPECT_EQ(sync.passes, 0);
    clock.advance(1399);
    EXPECT_EQ(sync.passes, 0);
    clock.advance(1);
    TestEnv::pump();
    EXPECT_EQ(sync.passes, 1);
    EXPECT_EQ(sync.passTimes.value(0), lastCall + 1500);
    clock.advance(10000);
    EXPECT_EQ(sync.passes, 1);
}

TEST_F(SyncRunnerTest, TriggersDuringAPassJoinItAndCauseExactlyOneMore)
{
    for (const SyncOutcome first : {SyncOutcome::ok, SyncOutcome::skipped}) {
        sync.passes = 0;
        // Only the first pass is scripted; the extra one finds the queue empty and ends ok, which
        // stops the loop.
        sync.outcomes = {first};
        sync.hold = true;
        auto started = trigger();
        ASSERT_EQ(sync.passes, 1);
        EXPECT_TRUE(runner.isRunning());
        auto joined = trigger();
        auto forced = trigger(true);
        runner.schedule();
        EXPECT_FALSE(joined->done);
        sync.hold = false;
        sync.releaseAll();
        ASSERT_TRUE(RunTask::waitFor(started));
        TestEnv::pump();
        EXPECT_TRUE(joined->done && forced->done) << "joined triggers complete with the loop they joined";
        // Two triggers and one schedule() arrived during the first pass, yet they share a single
        // further pass.
        EXPECT_EQ(sync.passes, 2);
        clock.advance(5000);
        EXPECT_EQ(sync.passes, 2) << "the debounce armed during the pass is absorbed by the next";
        EXPECT_FALSE(runner.isRunning());
    }
}

TEST_F(SyncRunnerTest, ACutBatchRunsTheNextPassAtOnce)
{
    sync.outcomes = {SyncOutcome::more, SyncOutcome::more, SyncOutcome::ok};
    auto done = trigger();
    ASSERT_TRUE(RunTask::waitFor(done));
    EXPECT_EQ(sync.passes, 3);
    // The clock is not advanced in this test, so equal times show that no delay lies between the
    // passes.
    EXPECT_EQ(sync.passTimes, (QList<qint64>{clock.nowMs(), clock.nowMs(), clock.nowMs()}));
}

TEST_F(SyncRunnerTest, FailuresBackOffTwiceAsLongUpToThirtySecondsAndAnOkPassResetsThem)
{
    // The delay starts at 2000 and doubles with each failure in a row; the fifth would be 32000
    // and is cut to 30000. The triggers are forced, since an unforced one during a back-off would
    // only arm the retry.
    const QList<qint64> expected{2000, 4000, 8000, 16000, 30000, 30000};
    for (int i = 0; i < expected.size(); ++i) {
        sync.outcomes = {SyncOutcome::retriable};
        auto done = trigger(true);
        ASSERT_TRUE(RunTask::waitFor(done));
        EXPECT_EQ(runner.failures(), i + 1);
        EXPECT_EQ(runner.notBeforeMs() - clock.nowMs(), expected[i]) << "failure " << i + 1;
    }
    // A thrown pass counts as retriable too.
    sync.throwNext = true;
    ASSERT_TRUE(RunTask::waitFor(trigger(true)));
    EXPECT_EQ(runner.failures(), 7);

    // The queue is empty, so this pass ends ok and clears both the count and the back-off. The
    // next failure starts again at 2000.
    ASSERT_TRUE(RunTask::waitFor(trigger(true)));
    EXPECT_EQ(runner.failures(), 0);
    EXPECT_EQ(runner.notBeforeMs(), 0);
    sync.outcomes = {SyncOutcome::retriable};
    ASSERT_TRUE(RunTask::waitFor(trigger(true)));
    EXPECT_EQ(runner.notBeforeMs() - clock.nowMs(), 2000);

    EXPECT_EQ(runner.backoffFor(0), 0);
    EXPECT_EQ(runner.backoffFor(-3), 0);
    // Doubling a thousand times would overflow the integer, so the cap has to hold for any count,
    // however large.
    EXPECT_EQ(runner.backoffFor(1000), 30000);
}

TEST_F(SyncRunnerTest, DuringABackOffAnUnforcedTriggerOnlyArmsTheRetryAndAForcedOneRuns)
{
    sync.outcomes = {SyncOutcome::rejected};
    ASSERT_TRUE(RunTask::waitFor(trigger(true)));
    // A refusal waits the full 30 seconds from the first time on, unlike a retriable failure,
    // which begins with 2.
    EXPECT_EQ(runner.notBeforeMs() - clock.nowMs(), 30000);
    EXPECT_FALSE(runner.isRetryArmed()) << "a refusal arms no retry by itself";

    clock.advance(10000);
    auto unforced = trigger();
    EXPECT_TRUE(unforced->done) << "completes at once";
    EXPECT_EQ(sync.passes, 1);
    EXPECT_TRUE(runner.isRetryArmed());
    // A second trigger must not push the armed retry back: 10000 of the 30000 have passed, so it
    // is still due after another 20000, reached below as 19999 and 1.
    trigger();
    clock.advance(19999);
    EXPECT_EQ(sync.passes, 1);
    clock.advance(1);
    TestEnv::pump();
    EXPECT_EQ(sync.passes, 2) << "the retry timer runs the pass once the back-off is over";

    sync.outcomes = {SyncOutcome::rejected};
    ASSERT_TRUE(RunTask::waitFor(trigger(true)));
    ASSERT_EQ(sync.passes, 3);
    ASSERT_TRUE(RunTask::waitFor(trigger(true)));
    EXPECT_EQ(sync.passes, 4) << "forced: at once, whatever the back-off";
}

TEST_F(SyncRunnerTest, ARetriableFailureWithATriggerWaitingRetriesAfterItsDelay)
{
    sync.outcomes = {SyncOutcome::retriable};
    sync.hold = true;
    auto started = trigger();
    // This trigger waits on the held pass. As that pass fails, it becomes an armed retry instead
    // of an immediate second pass, so the loop ends after one.
    trigger();
    sync.hold = false;
    sync.releaseAll();
    ASSERT_TRUE(RunTask::waitFor(started));
    EXPECT_EQ(sync.passes, 1);
    EXPECT_TRUE(runner.isRetryArmed());
    clock.advance(2000);
    TestEnv::pump();
    EXPECT_EQ(sync.passes, 2);
}

TEST_F(SyncRunnerTest, OfflineAndAuthEndTheLoopAndKeepTheBackOff)
{
    for (const SyncOutcome outcome : {SyncOutcome::offline, SyncOutcome::auth}) {
        // Clears the failure left by the previous round, because each round expects a count of
        // exactly 1.
        runner.reset();
        sync.outcomes = {SyncOutcome::retriable};
        ASSERT_TRUE(RunTask::waitFor(trigger(true)));
        const qint64 notBefore = runner.notBeforeMs();
        sync.outcomes = {outcome};
        sync.hold = true;
        auto pass = trigger(true);
        // Collected during the pass and then dropped: after offline or auth no further pass runs
        // and no retry is armed.
        trigger();
        sync.hold = false;
        sync.releaseAll();
        ASSERT_TRUE(RunTask::waitFor(pass));
        EXPECT_EQ(runner.notBeforeMs(), notBefore);
        EXPECT_EQ(runner.failures(), 1);
        EXPECT_FALSE(runner.isRetryArmed());
        EXPECT_FALSE(runner.isRunning());
    }
}

TEST_F(SyncRunnerTest, ResetReturnsToIdleWithoutStoppingARunningPass)
{
    sync.outcomes = {SyncOutcome::retriable};
    ASSERT_TRUE(RunTask::waitFor(trigger(true)));
    // Inside the back-off this arms the retry timer, and schedule() adds the debounce, so both are
    // pending when reset() is called.
    trigger();
    runner.schedule();
    ASSERT_TRUE(runner.isRetryArmed() && runner.isDebouncing());
    runner.reset();
    EXPECT_FALSE(runner.isRetryArmed() || runner.isDebouncing());
    EXPECT_EQ(runner.failures(), 0);
    EXPECT_EQ(runner.notBeforeMs(), 0);

    sync.hold = true;
    auto running = trigger(true);
    trigger();
    runner.schedule();
    runner.reset();
    EXPECT_TRUE(runner.isRunning());
    sync.hold = false;
    sync.releaseAll();
    ASSERT_TRUE(RunTask::waitFor(running));
    // One pass failed at the start and one was held; a kept trigger would have made a third.
    EXPECT_EQ(sync.passes, 2) << "the pass under way ended; the trigger it had collected was forgotten";
    clock.advance(5000);
    EXPECT_EQ(sync.passes, 2);
}

TEST_F(SyncRunnerTest, ADisposedRunnerStartsNothingAndItsRunningLoopIgnoresTheOutcome)
{
    // `more` would normally start the next pass at once, which makes it the outcome that shows
    // whether dispose() is respected.
    sync.outcomes = {SyncOutcome::more};
    sync.hold = true;
    auto running = trigger();
    runner.dispose();
    sync.hold = false;
    sync.releaseAll();
    ASSERT_TRUE(RunTask::waitFor(running));
    EXPECT_EQ(sync.passes, 1) << "a 'more' after dispose starts no pass";
    EXPECT_FALSE(runner.isRunning());

    auto forced = trigger(true);
    // The task still completes, so a caller awaiting a disposed runner does not hang.
    EXPECT_TRUE(forced->done);
    runner.schedule();
    // Longer than the debounce and the longest back-off together, so a timer still armed would
    // have fired.
    clock.advance(60000);
    EXPECT_EQ(sync.passes, 1);
}
