#pragma once

// What the focus state's tests share: a signed-in server model with the focus part, the test
// clock, a recorded native alert side, and a focus state made against them.
#include "features/productivity/common/sync_runner.h"
#include "features/productivity/focus/focus_alerts.h"
#include "features/productivity/focus/focus_provider.h"
#include "features/productivity/focus/focus_repository.h"
#include "server/model/focus_part.h"
#include "server/model/server_model.h"
#include "support/fake_clock.h"
#include "support/recording_native_side.h"
#include "support/run_task.h"
#include "support/signed_in_server_test.h"
#include "support/test_env.h"

#include <QJsonArray>

#include <memory>

namespace FocusKit {

constexpr qint64 kMinute = 60000;

inline QStringList idsOf(const QList<FocusTimer> &timers)
{
    QStringList out;
    for (const FocusTimer &t : timers)
        out << t.timerUgid;
    return out;
}

inline QStringList namesOf(const QList<FocusTimer> &timers)
{
    QStringList out;
    for (const FocusTimer &t : timers)
        out << t.name;
    return out;
}

inline QStringList idsOf(const QList<FocusSession> &sessions)
{
    QStringList out;
    for (const FocusSession &s : sessions)
        out << s.sessionUgid;
    return out;
}

inline QStringList idsOf(const QList<QJsonObject> &records, const char *key)
{
    QStringList out;
    for (const QJsonObject &r : records)
        out << r.value(QLatin1String(key)).toString();
    return out;
}

class FocusStateTest : public SignedInServerTest
{
protected:
    void SetUp() override
    {
        SignedInServerTest::SetUp();
        // Each token is its account's, as the real server reads it.
        model.setTokenCheck([](const QString &token) {
            return ServerModel::Verdict{ServerModel::Verdict::accepted, SessionCleanupService::ownerOf(token).value_or(QString())};
        });
        MethodChannel::registerNativeSide(FocusAlerts::kChannel, alerts);
        model.setRetryAfterSeconds(1);
        model.setTimeoutDelayMs(300);
    }
    void TearDown() override
    {
        if (focus)
            focus->dispose();
        settle();
        MethodChannel::unregisterNativeSide(FocusAlerts::kChannel);
        SignedInServerTest::TearDown();
    }

    // A focus state as the app makes it, loaded.
    FocusProvider &make()
    {
        focus = std::make_unique<FocusProvider>();
        runTask(focus->initialize());
        settle();
        return *focus;
    }
    // Another state over the same store, as the app's next start would make it.
    FocusProvider &restart()
    {
        if (focus) {
            runTask(focus->persisted());
            focus->dispose();
            settle();
            focus.reset();
        }
        return make();
    }

    // Replies on their way arrive and what they started ends; the store has written it all.
    void settle()
    {
        for (int i = 0; i < 3; ++i) {
            TestEnv::pump(5);
            TestEnv::waitUntil([this] { return clock.repliesUnderway() == 0; }, 5000);
            TestEnv::finishDetached(2000);
        }
        runTask(FocusRepository::flush());
    }
    // Moves the test clock from one due timer to the next, letting what each starts (a request
    // and its reply) finish before the clock moves on.
    void advance(qint64 ms)
    {
        for (int guard = 0; ms > 0 && guard < 100000; ++guard) {
            const qint64 next = clock.nextDueIn();
            const qint64 step = next < 0 || next > ms ? ms : std::max<qint64>(next, 1);
            clock.advance(step);
            ms -= step;
            settle();
        }
    }
    // Until `condition` holds, as the runner's retries and back-offs play out.
    bool advanceUntil(const std::function<bool()> &condition, qint64 step = 1000, int steps = 200)
    {
        for (int i = 0; i < steps; ++i) {
            settle();
            if (condition())
                return true;
            advance(step);
        }
        settle();
        return condition();
    }

    FocusTimer created(QString name, FocusTimerOptions options = {}, QString emoji = {})
    {
        const std::optional<FocusTimer> t = runTask(focus->createTimer(std::move(emoji), std::move(name), options));
        EXPECT_TRUE(t);
        return t.value_or(FocusTimer{});
    }
    FocusTimer now(const QString &id) const { return focus->timerById(id).value_or(FocusTimer{}); }

    QList<QJsonObject> serverTimers() const { return part.timers(kAccount); }
    QList<QJsonObject> serverSessions() const { return part.sessions(kAccount); }

    FakeClock clock;
    ServerModel model{server};
    FocusPart &part = model.use<FocusPart>();
    std::shared_ptr<RecordingNativeSide> alerts = std::make_shared<RecordingNativeSide>();
    std::unique_ptr<FocusProvider> focus;
};

} // namespace FocusKit
