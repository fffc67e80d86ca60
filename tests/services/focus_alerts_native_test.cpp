// The Linux side of the focus alerts against a notification service on the session bus: an
// alert is shown at its wall-clock time through the notification plan, a cancelled one never
// is, and a click on a shown alert is handed to the app once however often the service repeats it.
#include "features/productivity/focus/focus_alerts.h"
#include "services/focus_alerts_native.h"
#include "services/notification_scheduler.h"
#include "support/fake_clock.h"
#include "support/fake_notification_service.h"
#include "support/fake_process_runner.h"
#include "support/qt_printers.h"
#include "support/run_task.h"
#include "support/test_env.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Time moves on from here only through clock.advance, so 25 minutes pass without waiting.
const QDateTime kStart(QDate(2026, 3, 2), QTime(9, 0));
constexpr qint64 kMinute = 60000;

class FocusAlertsNativeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Skipping here keeps the test body from running, but TearDown still runs, with nothing
        // installed.
        if (!notifications.isServing())
            GTEST_SKIP() << "no session bus";
        scheduler = std::make_shared<NotificationScheduler>(dir.filePath(QStringLiteral("plan.json")), QStringLiteral("/opt/tavora"));
        side = FocusAlertsNativeSide::install(scheduler);
    }
    // The registration belongs to the channel and not to the fixture, so it is taken back before
    // the next test installs its own side.
    void TearDown() override { MethodChannel::unregisterNativeSide(FocusAlerts::kChannel); }

    qint64 nowMs() const { return clock.now().toMSecsSinceEpoch(); }
    // Waits until the scheduler has worked through its requests. Call it before advancing the
    // clock, or the time could pass before a schedule or cancel has taken effect.
    void settle() { runTask(scheduler->settled()); }

    // Members are destroyed in reverse order, so the clock, the fake service and the folder
    // holding plan.json outlive the fixture's hold on the scheduler.
    FakeClock clock{kStart};
    FakeProcessRunner processes;
    FakeNotificationService notifications;
    QTemporaryDir dir;
    std::shared_ptr<NotificationScheduler> scheduler;
    std::shared_ptr<FocusAlertsNativeSide> side;
    FocusAlerts alerts;
};

} // namespace

TEST_F(FocusAlertsNativeTest, AnAlertShowsAtItsTimeACancelledOneNeverAndEachClickIsTakenOnce)
{
    const FocusAlertSpec due{QStringLiteral("timer-a_1"), nowMs() + 25 * kMinute, QStringLiteral("🐝 Busy Bee"),
                             QStringLiteral("Nice work! Time for a break."), FocusAlertKind::alarm};
    // Due five minutes before the other alert, so there is a moment when this one would have shown
    // and the other not yet.
    const FocusAlertSpec dropped{QStringLiteral("timer-b_1"), nowMs() + 20 * kMinute, QStringLiteral("B"), QStringLiteral("Gone"),
                                 FocusAlertKind::alarm};
    ASSERT_TRUE(runTask(alerts.schedule(due)));
    ASSERT_TRUE(runTask(alerts.schedule(dropped)));
    runTask(alerts.cancel(dropped.id));
    settle();

    // Stops one second short of the due time: 1,499,000 of 1,500,000 ms. An alert shown early
    // would be caught here.
    clock.advance(25 * kMinute - 1000);
    TestEnv::pump(50);
    EXPECT_TRUE(notifications.shown.isEmpty()) << "the cancelled one, five minutes earlier, did not show";
    // Set up before the last second passes, so the signal cannot be missed.
    QSignalSpy told(scheduler.get(), &NotificationScheduler::alertShown);
    clock.advance(1000);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return notifications.shown.size() == 1; }));
    // The service's number for it is known once its answer is back; a click comes after that.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return told.size() == 1; }));
    TestEnv::pump(50);
    EXPECT_EQ(notifications.shown[0].summary, due.title);
    EXPECT_EQ(notifications.shown[0].body, due.body);

    EXPECT_EQ(runTask(alerts.takeTap()), std::nullopt) << "nothing clicked yet";
    notifications.click(1);
    notifications.click(1);
    std::optional<QString> tap;
    // The click arrives asynchronously, so it is polled for. Taking a tap also removes it, which
    // is why the lambda stores the result outside; asking again after the wait would find nothing.
    ASSERT_TRUE(TestEnv::waitUntil([&] {
        tap = runTask(alerts.takeTap());
        return tap.has_value();
    }));
    EXPECT_EQ(tap, due.id);
    // Gives the second click signal time to arrive before checking that it left no second tap.
    TestEnv::pump(50);
    EXPECT_EQ(runTask(alerts.takeTap()), std::nullopt) << "the repeated signal is the same click";
}

TEST_F(FocusAlertsNativeTest, BadArgumentsAreRefusedAndCancelAllEmptiesThePlan)
{
    // The empty id is what gets this one refused; the call below differs in having an id and
    // succeeds.
    EXPECT_FALSE(runTask(alerts.schedule(FocusAlertSpec{QString(), nowMs() + kMinute, QStringLiteral("T"), QStringLiteral("B")})));
    ASSERT_TRUE(runTask(alerts.schedule(FocusAlertSpec{QStringLiteral("a_1"), nowMs() + kMinute, QStringLiteral("T"), QStringLiteral("B")})));
    runTask(alerts.cancelAll());
    settle();
    // Goes a full minute past the time a_1 was due, so silence means it was cancelled and not
    // merely pending.
    clock.advance(2 * kMinute);
    TestEnv::pump(100);
    EXPECT_TRUE(notifications.shown.isEmpty());
}
