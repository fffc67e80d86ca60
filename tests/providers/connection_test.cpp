/*
 * Runs the connection probe, and the provider that repeats it, against a fake server and checks
 * what is sent and when. A test sets the answer for GET /, sets off a probe by a direct check, by
 * monitoring, by user input or by a return from the background, and usually waits for it with
 * settle(). It then compares the request count, the online state, the changed signal and the
 * callbacks that ran. Tests about ticks create the FakeClock before the provider and move it by
 * hand, so the number of ticks is exact.
 */
#include "providers/connection.h"

#include "platform/app_config.h"
#include "platform/app_lifecycle.h"
#include "services/connection.h"
#include "services/session.h"
#include "support/fake_clock.h"
#include "support/fake_server.h"
#include "support/run_task.h"
#include "support/test_env.h"
#include "utils/detached.h"
#include "utils/idle_gate.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using Response = FakeServer::Response;

class ConnectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AppConfig::overrideValue(QStringLiteral("base_url"), server.baseUrl());
        answer(200);
    }

    // Replaces the answer set before, so a test can switch the server from 503 to 200 midway. A
    // delay keeps the probe in flight while the test acts.
    void answer(int status, int delayMs = 0)
    {
        Response r = Response::text("ok", status);
        r.delayMs = delayMs;
        server.on(QStringLiteral("GET"), QStringLiteral("/"), r);
    }
    int probes() const { return server.count(QStringLiteral("GET"), QStringLiteral("/")); }
    // Lets a probe that was started come back and be applied.
    void settle(ConnectionProvider &provider)
    {
        // Returns at once when no probe is running, so it does not prove that one was started; the
        // callers compare probes() for that. A failed ASSERT leaves this helper only, and the
        // calling test goes on.
        ASSERT_TRUE(TestEnv::waitUntil([&] { return !provider.probeRunning(); }));
    }

    FakeServer server;
};

} // namespace

TEST_F(ConnectionTest, ProbeIsABareGetOfTheBaseUrlThatMustAnswerExactly200)
{
    struct Case {
        const char *name;
        Response response;
        bool online;
    };
    // Nothing in this test releases the held answer, so the probe for it can end only by its own
    // deadline.
    const Response late = Response::held(Response::text("ok", 200));
    const Case cases[] = {
        {"200", Response::text("ok", 200), true},
        {"204", Response::text("", 204), false},
        {"503", Response::text("busy", 503), false},
        {"301 elsewhere", [] {
             Response r = Response::text("", 301);
             r.headers = {{QStringLiteral("Location"), QStringLiteral("/login")}};
             return r;
         }(), false},
        {"dropped", Response::dropped(), false},
        {"answer after the 5 s deadline", late, false},
    };
    // A probe that followed the redirect would end at this 200 and report online. The count at the
    // end of the loop shows that it does not come here.
    server.on(QStringLiteral("GET"), QStringLiteral("/login"), Response::text("ok", 200));
    // With a session in place, the empty Authorization header below means that the probe leaves
    // the token out, not that there was none to send.
    Session::set(QStringLiteral("tok"), QStringLiteral("dev"));
    FakeClock clock;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, the request of the previous case would already satisfy the wait for one
        // request, and the count would be 2.
        server.clearLog();
        server.on(QStringLiteral("GET"), QStringLiteral("/"), c.response);
        auto check = RunTask::startTask(ConnectionService::isOnline());
        ASSERT_TRUE(server.waitForRequests(QStringLiteral("GET"), QStringLiteral("/"), 1));
        // One millisecond short of the deadline, the answers that were sent still decide the
        // result. The held case cannot finish by an answer, so heldBy ends the next wait for it,
        // and the last millisecond then brings the timeout.
        clock.advance(ConnectionService::kProbeTimeoutMs - 1);
        ASSERT_TRUE(TestEnv::waitUntil([&] { return check->done || c.response.heldBy; }));
        if (!check->done) {
            clock.advance(1);
            ASSERT_TRUE(RunTask::waitFor(check, 1000));
        }
        EXPECT_EQ(check->value, c.online);
        const auto sent = server.requestsTo(QStringLiteral("GET"), QStringLiteral("/"));
        ASSERT_EQ(sent.size(), 1);
        EXPECT_TRUE(sent[0].header(QStringLiteral("Authorization")).isEmpty());
        EXPECT_TRUE(sent[0].header(QStringLiteral("Cache-Control")).isEmpty());
        EXPECT_NE(sent[0].header(QStringLiteral("Accept")), QStringLiteral("application/json"));
        EXPECT_EQ(server.count(QStringLiteral("GET"), QStringLiteral("/login")), 0);
    }
}

TEST_F(ConnectionTest, ReachableServerAtStartKeepsTheStateAndRunsNoCallback)
{
    FakeClock clock;
    ConnectionProvider provider;
    QSignalSpy changes(&provider, &ConnectionProvider::changed);
    int runs = 0;
    provider.addOnOnline([&runs]() -> QCoro::Task<> {
        ++runs;
        co_return;
    });
    // The second start must not add a probe: the count below stays 1. The provider begins as
    // online, so a 200 is no change, and callbacks wait for a move from offline to online.
    provider.startMonitoring();
    provider.startMonitoring();
    settle(provider);
    EXPECT_EQ(probes(), 1);
    EXPECT_TRUE(provider.isOnline());
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(runs, 0);
}

TEST_F(ConnectionTest, OfflineProbesEveryTickOnlineEveryThirdAndCallbacksRunOnceInOrder)
{
    DiagCapture log;
    FakeClock clock;
    answer(503);
    ConnectionProvider provider;
    QSignalSpy changes(&provider, &ConnectionProvider::changed);
    QStringList ran;
    provider.addOnOnline([&ran]() -> QCoro::Task<> {
        ran << QStringLiteral("queue");
        co_return;
    });
    // This lambda and the next contain no co_await or co_return, so they are plain functions: the
    // exception leaves the call itself, before there is a task to await. The provider has to log
    // it and go on to the next callback.
    provider.addOnOnline([&ran]() -> QCoro::Task<> {
        ran << QStringLiteral("throws");
        throw std::runtime_error("broken sync");
    });
    provider.addOnOnline([&ran]() -> QCoro::Task<> {
        ran << QStringLiteral("fails at once");
        throw std::runtime_error("not even a task");
    });
    // Adds to the callback list while the provider is going through it. The round must survive
    // that and must not include the newcomer.
    provider.addOnOnline([&ran, &provider]() -> QCoro::Task<> {
        ran << QStringLiteral("todo");
        provider.addOnOnline([&ran]() -> QCoro::Task<> {
            ran << QStringLiteral("added late");
            co_return;
        });
        co_return;
    });

    provider.startMonitoring();
    settle(provider);
    EXPECT_FALSE(provider.isOnline());
    EXPECT_EQ(changes.count(), 1);
    // The probe at the start counts as one, so the ticks bring the total to 2, 3 and 4. Each probe
    // has to settle first, because a check made while another runs sends nothing.
    for (int tick = 1; tick <= 3; ++tick) {
        clock.advance(ConnectionProvider::kTickMs);
        settle(provider);
        EXPECT_EQ(probes(), 1 + tick);
    }
    EXPECT_TRUE(ran.isEmpty());

    answer(200);
    clock.advance(ConnectionProvider::kTickMs);
    settle(provider);
    EXPECT_TRUE(provider.isOnline());
    EXPECT_EQ(changes.count(), 2);
    EXPECT_EQ(ran, (QStringList{QStringLiteral("queue"), QStringLiteral("throws"), QStringLiteral("fails at once"),
                                QStringLiteral("todo")}));
    EXPECT_EQ(log.count(QStringLiteral("[Connection] onOnline callback failed: broken sync")), 1);
    EXPECT_EQ(log.count(QStringLiteral("[Connection] onOnline callback failed: not even a task")), 1);

    // Online: two quiet ticks, then a probe on the third; the state holds and nothing reruns.
    const int before = probes();
    clock.advance(2 * ConnectionProvider::kTickMs);
    settle(provider);
    EXPECT_EQ(probes(), before);
    clock.advance(ConnectionProvider::kTickMs);
    settle(provider);
    EXPECT_EQ(probes(), before + 1);
    // Still four: the late callback was added during the move to online, and no second move has
    // followed.
    EXPECT_EQ(ran.size(), 4);
}

TEST_F(ConnectionTest, IdleUserCausesNoProbesAndTheFirstInputProbesAtOnce)
{
    FakeClock clock;
    answer(503);
    ConnectionProvider provider;
    provider.startMonitoring();
    IdleGate::poke();
    settle(provider);
    // Ticks may still probe until the gate notices the idleness, so the reference count is taken
    // after this.
    clock.advance(2 * IdleGate::kCheckPeriodMs);
    ASSERT_FALSE(IdleGate::isActive());
    settle(provider);
    const int before = probes();

    clock.advance(10 * 60 * 1000);
    settle(provider);
    EXPECT_EQ(probes(), before);

    IdleGate::poke();
    // The clock has not moved since the input, so no tick can have started this probe.
    EXPECT_TRUE(provider.probeRunning());
    settle(provider);
    EXPECT_EQ(probes(), before + 1);
}

TEST_F(ConnectionTest, SecondCheckWhileOneRunsSendsNothing)
{
    answer(200, 300);
    ConnectionProvider provider;
    // A QCoro task runs at once up to its first pause, so the first probe is under way before the
    // second check is made. The answer takes 300 ms, which keeps it open.
    auto first = provider.checkNow();
    auto second = RunTask::startTask(provider.checkNow());
    EXPECT_TRUE(second->done) << "the second check ends at once";
    settle(provider);
    TestEnv::pump(100);
    EXPECT_EQ(probes(), 1);
}

TEST_F(ConnectionTest, BackgroundStopsTheTickAndTheReturnProbesAndStartsAFreshPeriod)
{
    FakeClock clock;
    answer(503);
    ConnectionProvider provider;
    provider.startMonitoring();
    settle(provider);
    // Uses up part of a tick period before the app leaves. If the old period simply went on after
    // the return, its tick would fall before the kTickMs - 1 checked below and the count would
    // reach 3 too early.
    clock.advance(10000);

    AppLifecycle::instance().report(AppLifecycleState::inactive);
    AppLifecycle::instance().report(AppLifecycleState::paused);
    clock.advance(5 * 60 * 1000);
    settle(provider);
    EXPECT_EQ(probes(), 1);

    AppLifecycle::instance().report(AppLifecycleState::resumed);
    settle(provider);
    EXPECT_EQ(probes(), 2);
    clock.advance(ConnectionProvider::kTickMs - 1);
    settle(provider);
    EXPECT_EQ(probes(), 2);
    clock.advance(1);
    settle(provider);
    EXPECT_EQ(probes(), 3);
}

TEST_F(ConnectionTest, ProviderGoneDuringAProbeIsLeftAlone)
{
    answer(200, 300);
    auto *provider = new ConnectionProvider;
    // From offline, a 200 would be a move to online and run the callback. Without this line, zero
    // runs would prove nothing.
    provider->setOnline(false);
    int runs = 0;
    provider->addOnOnline([&runs]() -> QCoro::Task<> {
        ++runs;
        co_return;
    });
    Detached::start(provider->checkNow(), QStringLiteral("[Test] "));
    // The check is suspended on its request when the provider goes, so it must notice this before
    // it touches the provider's state. The pump of 500 ms outlasts the 300 ms answer, which gives
    // that code its chance to run.
    delete provider;
    ASSERT_TRUE(server.waitForRequests(QStringLiteral("GET"), QStringLiteral("/"), 1));
    TestEnv::pump(500);
    EXPECT_EQ(runs, 0);
}
