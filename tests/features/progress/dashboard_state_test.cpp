// When the dashboard loads: one load at a time with one plain rerun, 60 seconds of reuse
// counted from the last load the server answered, one retry two seconds after a load without
// server data, and the cache shown first only on the first load.
#include "features/progress/dashboard_state.h"

#include "support/fake_clock.h"
#include "support/run_task.h"
#include "support/test_env.h"

#include <QJsonArray>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// The loads the state asked for; each network load waits until the test answers it.
struct Loads {
    // Both counters go up when a load starts, so a test can see that a request was made while its
    // answer is still open.
    int cacheCalls = 0;
    int networkCalls = 0;
    DashboardData cached;
    // One entry per network load, in the order they began; the last is the newest. A load told to
    // fail adds none.
    QList<Completer<DashboardData>> network;
    bool networkFails = false;
};

// This coroutine never suspends, so it is finished by the time the call returns. That is why the
// tests can look at the cached record right after `start()`.
QCoro::Task<DashboardData> cacheLoad(Loads *loads)
{
    ++loads->cacheCalls;
    co_return loads->cached;
}

QCoro::Task<DashboardData> networkLoad(Loads *loads)
{
    ++loads->networkCalls;
    if (loads->networkFails)
        throw std::runtime_error("no network");
    Completer<DashboardData> answer;
    // The list keeps a copy that shares its state with the local one, so completing the copy wakes
    // the wait below.
    loads->network.append(answer);
    const DashboardData data = co_await answer.wait();
    co_return data;
}

// The leaderboard and the flags are set separately because a record can show server parts that did
// not arrive in this load.
DashboardData withServerData(int stars)
{
    DashboardData d;
    d.stars = stars;
    d.leaderboard = QJsonObject{{"topUsers", QJsonArray{}}};
    d.fetched.leaderboard = true;
    d.fetched.stars = true;
    return d;
}

// Stars alone, with no leaderboard and no flag set, count as a load without server data.
DashboardData withoutServerData(int stars)
{
    DashboardData d;
    d.stars = stars;
    return d;
}

class DashboardStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The loaders capture the fixture and write into `loads`, so the state must not outlive
        // it.
        state = std::make_unique<DashboardState>(nullptr, DashboardState::Loaders{[this] { return cacheLoad(&loads); },
                                                                                  [this] { return networkLoad(&loads); }});
    }
    // Loads the test left waiting end, after the tab went.
    void TearDown() override
    {
        // The state goes first so that ending the leftover loads cannot start anything new in it.
        // The pump then lets those coroutines finish while `loads` still exists.
        state.reset();
        for (Completer<DashboardData> &c : loads.network)
            c.complete(DashboardData{});
        TestEnv::pump(20);
    }
    // Answers the newest network load and lets what follows run.
    void answer(DashboardData data)
    {
        // `last()` needs an entry. A failed ASSERT leaves just this helper, not the test that
        // called it.
        ASSERT_FALSE(loads.network.isEmpty());
        loads.network.last().complete(std::move(data));
        TestEnv::pump(20);
    }

    // Members are destroyed in reverse order, so the state goes before the loads and the clock it
    // works with.
    FakeClock clock;
    Loads loads;
    std::unique_ptr<DashboardState> state;
};

} // namespace

TEST_F(DashboardStateTest, TwoTicksAndAResumeDuringALoadMakeOnePlainRerun)
{
    state->start();
    ASSERT_EQ(loads.networkCalls, 1);
    // Three triggers arrive while the first load waits, and they must fold into one rerun instead
    // of queueing three.
    state->onRefreshTick();
    state->onRefreshTick();
    state->onResumed();
    TestEnv::pump(20);
    EXPECT_EQ(loads.networkCalls, 1);
    EXPECT_EQ(loads.cacheCalls, 1);

    answer(withServerData(3));
    TestEnv::pump(20);
    EXPECT_EQ(loads.networkCalls, 1) << "the rerun is plain: the fresh load is reused";
    EXPECT_EQ(loads.cacheCalls, 2) << "one rerun, from the cache";
    EXPECT_FALSE(state->isLoadRunning());
}

TEST_F(DashboardStateTest, APullDuringALoadForcesNothingAndEndsWithTheRunningLoad)
{
    state->start();
    auto pull = RunTask::startTask(state->pullToRefresh());
    TestEnv::pump(20);
    EXPECT_FALSE(pull->done);
    EXPECT_EQ(loads.networkCalls, 1);

    answer(withServerData(3));
    ASSERT_TRUE(RunTask::waitFor(pull));
    TestEnv::pump(20);
    EXPECT_EQ(loads.networkCalls, 1) << "no forced load followed";
    EXPECT_EQ(loads.cacheCalls, 2) << "one plain load followed";

    // A pull with nothing running goes to the network, whatever the reuse rule says.
    auto second = RunTask::startTask(state->pullToRefresh());
    TestEnv::pump(20);
    EXPECT_EQ(loads.networkCalls, 2);
    answer(withServerData(4));
    EXPECT_TRUE(RunTask::waitFor(second));
    EXPECT_EQ(state->data().stars, 4);
}

TEST_F(DashboardStateTest, ANetworkLoadIsReusedForSixtySecondsThroughTheCache)
{
    // The cache says 8 and the network 9, so the stars show which source was used last.
    loads.cached = withServerData(8);
    state->start();
    answer(withServerData(9));
    ASSERT_EQ(state->data().stars, 9);

    clock.advance(30'000);
    state->onRefreshTick();
    TestEnv::pump(20);
    EXPECT_EQ(loads.networkCalls, 1) << "back after 30 s: no request";
    EXPECT_EQ(loads.cacheCalls, 2);
    EXPECT_EQ(state->data().stars, 8) << "the cache held server data, so it shows";

    // A cache without server data leaves what is shown.
    loads.cached = withoutServerData(1);
    state->onResumed();
    TestEnv::pump(20);
    EXPECT_EQ(state->data().stars, 8);

    // 30 s and 30 s make exactly 60, and the reuse has ended by then. The cache load halfway did
    // not start the period again.
    clock.advance(30'000);
    state->onRefreshTick();
    TestEnv::pump(20);
    EXPECT_EQ(loads.networkCalls, 2) << "60 s on, the network again";
}

TEST_F(DashboardStateTest, OneRetryTwoSecondsAfterAnEmptyResultAndATickArmsAnother)
{
    state->start();
    answer(withoutServerData(0));
    // 1,999 ms and 1 ms pin the delay to exactly two seconds.
    clock.advance(1'999);
    EXPECT_EQ(loads.networkCalls, 1);
    clock.advance(1);
    ASSERT_EQ(loads.networkCalls, 2) << "the retry";
    answer(withoutServerData(0));
    clock.advance(10'000);
    EXPECT_EQ(loads.networkCalls, 2) << "only one retry";

    state->onRefreshTick();
    TestEnv::pump(20);
    ASSERT_EQ(loads.networkCalls, 3) << "no load brought server data, so the tick goes to the network";
    answer(withoutServerData(0));
    clock.advance(2'000);
    EXPECT_EQ(loads.networkCalls, 4) << "the tick re-armed the retry";
}

TEST_F(DashboardStateTest, PartsShownFromTheCacheDoNotCountAsTheServerAnswering)
{
    state->start();
    answer(withServerData(5));
    clock.advance(61'000);
    state->onRefreshTick();
    TestEnv::pump(20);
    ASSERT_EQ(loads.networkCalls, 2);

    // Offline: the leaderboard is there, but from the cache; nothing came now.
    DashboardData offline = withServerData(5);
    offline.fetched = {};
    answer(offline);
    // The time stays that of the first load, 09:00:00, although the second one ended 61 s later.
    EXPECT_EQ(state->lastNetworkLoad(), std::optional<QDateTime>(QDateTime(QDate(2026, 3, 2), QTime(9, 0))));
    clock.advance(2'000);
    EXPECT_EQ(loads.networkCalls, 3) << "retried, since the server sent nothing";
    // The retry ends at 63 s, again with nothing from the server, so the resume finds the reuse
    // period over.
    answer(offline);
    state->onResumed();
    TestEnv::pump(20);
    EXPECT_EQ(loads.networkCalls, 4) << "the last load the server answered is past 60 s, so the network again";
}

TEST_F(DashboardStateTest, TheFirstLoadShowsTheCacheThenLaterLoadsWaitForTheNetwork)
{
    // On the first load even a cache without server data is shown. Later loads leave the shown
    // record alone in that case.
    loads.cached = withoutServerData(5);
    EXPECT_TRUE(state->loading());
    EXPECT_EQ(state->data().stars, 0) << "the empty record before anything loaded";
    state->start();
    EXPECT_FALSE(state->loading()) << "the cache ends the loading view";
    EXPECT_EQ(state->data().stars, 5);
    answer(withServerData(9));
    EXPECT_EQ(state->data().stars, 9);

    // If the pull showed the cache first, the stars would drop from 9 to 1 in between.
    loads.cached = withServerData(1);
    auto pull = RunTask::startTask(state->pullToRefresh());
    TestEnv::pump(20);
    EXPECT_EQ(state->data().stars, 9) << "a later load keeps the shown record until the network answers";
    answer(withServerData(10));
    ASSERT_TRUE(RunTask::waitFor(pull));
    EXPECT_EQ(state->data().stars, 10);
}

TEST_F(DashboardStateTest, AFailedNetworkLoadEndsTheLoadingViewAndKeepsWhatIsShown)
{
    loads.networkFails = true;
    // The unreachable `co_return` makes the lambda a coroutine, so the exception is kept in the
    // task and surfaces when it is awaited, not at the call.
    DashboardState::Loaders failingCache{[]() -> QCoro::Task<DashboardData> {
                                             throw std::runtime_error("no cache");
                                             co_return DashboardData{};
                                         },
                                         [this] { return networkLoad(&loads); }};
    DashboardState fresh(nullptr, failingCache);
    fresh.start();
    TestEnv::pump(20);
    EXPECT_FALSE(fresh.loading());
    EXPECT_FALSE(fresh.hasData());
    EXPECT_FALSE(fresh.isLoadRunning());
}

TEST_F(DashboardStateTest, ALoadThatEndsAfterTheTabWentChangesNothing)
{
    state->start();
    // The pull and the tick are both pending when the state goes: the pull must still end, while
    // the rerun must not happen.
    auto pull = RunTask::startTask(state->pullToRefresh());
    state->onRefreshTick();
    state.reset();
    loads.network.last().complete(withServerData(2));
    EXPECT_TRUE(RunTask::waitFor(pull)) << "the pull's indicator still ends";
    TestEnv::pump(20);
    EXPECT_EQ(loads.cacheCalls, 1) << "no rerun for a tab that went";
}
