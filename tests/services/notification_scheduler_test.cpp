// The planned notifications: kept in a file, fired by the app's own timer while it runs, and
// by the systemd user timer (set to the next one) through a headless run while it is closed.
#include "services/notification_scheduler.h"

#include "platform/desktop_notifier.h"
#include "platform/method_channel.h"
#include "platform/systemd_user_timer.h"
#include "services/notification.h"
#include "services/notification_native.h"
#include "services/notification_plan.h"
#include "support/fake_clock.h"
#include "support/fake_notification_service.h"
#include "support/fake_process_runner.h"
#include "support/run_task.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QDateTime kStart(QDate(2026, 3, 2), QTime(9, 0));
// The space in the path is deliberate: the unit file must quote it, or systemd would split the
// command there.
const QString kProgram = QStringLiteral("/opt/Tavora Apps/tavora");
// Asks whether a systemd user manager answers; the commands below follow only if it does.
const QStringList kProbe = {QStringLiteral("systemctl --user show --property=Version")};
// The order matters: systemd must reload the rewritten unit before enabling it, and the restart
// makes a timer that is already running take up the new time.
const QStringList kArm = {QStringLiteral("systemctl --user daemon-reload"),
                          QStringLiteral("systemctl --user enable tavora-notify.timer"),
                          QStringLiteral("systemctl --user restart tavora-notify.timer")};
// With --now the timer is stopped at once, not just kept from starting at the next login.
const QStringList kDisarm = {QStringLiteral("systemctl --user disable --now tavora-notify.timer")};

// A local time in March 2026 as milliseconds since the epoch, the unit nextFireMs() uses.
qint64 at(int day, int hour, int minute)
{
    return QDateTime(QDate(2026, 3, day), QTime(hour, minute)).toMSecsSinceEpoch();
}

// A missing file and an empty one both read as an empty string, which the tests use to show that
// no unit was written.
QString readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QString timerFile()
{
    return readFile(QDir(SystemdUserTimer::unitFolder()).filePath(QStringLiteral("tavora-notify.timer")));
}

class NotificationSchedulerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A skip in SetUp leaves out the test body, but TearDown still runs, so it has to cope
        // with nothing having been installed.
        if (!notifications.isServing())
            GTEST_SKIP() << "no session bus";
        // The unit folder is not part of the test's own temporary folder, so units left by an
        // earlier test would otherwise be read as this test's result.
        QDir(SystemdUserTimer::unitFolder()).removeRecursively();
        install();
    }
    // Drops the channel's reference to the native side, so the scheduler ends with the fixture and
    // not after the fakes it uses.
    void TearDown() override { MethodChannel::unregisterNativeSide(NotificationNativeSide::kChannel); }

    // Builds a new scheduler on the same plan file and registers it on the channel. Calling it
    // again within a test acts as a restart of the app.
    void install()
    {
        side = std::make_shared<NotificationNativeSide>(std::make_shared<NotificationScheduler>(planPath(), kProgram));
        MethodChannel::registerNativeSide(NotificationNativeSide::kChannel, side);
    }
    QString planPath() const { return dir.filePath(QStringLiteral("plan.json")); }
    // Waits for the scheduler's outstanding changes, including its systemctl calls. Checks on
    // commands or unit files need this first, as the channel call may answer earlier.
    void settle() { runTask(side->scheduler().settled()); }
    // Reads the plan from disk, so it shows what a later start would find rather than what the
    // scheduler holds in memory.
    NotificationPlan storedPlan() const { return NotificationPlan::load(planPath()); }
    QStringList shownBodies() const
    {
        QStringList out;
        for (const auto &s : notifications.shown)
            out << s.body;
        return out;
    }

    FakeClock clock{kStart};
    FakeProcessRunner processes;
    FakeNotificationService notifications;
    QTemporaryDir dir;
    // Declared last and therefore destroyed first, while the clock, the process runner and the
    // plan's folder still exist.
    std::shared_ptr<NotificationNativeSide> side;
};

// Arguments as the channel expects them. The time is a day offset plus an hour: with the clock at
// 2 March, 0 days and hour 12 mean that day at 12:00.
QVariantMap reengagement(const char *body, int days, int hour, const char *icon)
{
    return {{"title", "Tavora"}, {"body", body},   {"daysFromNow", days}, {"hour", hour},
            {"minute", 0},       {"debugMode", false}, {"iconName", icon}};
}

} // namespace

TEST(NotificationPlanTest, DueEntriesShowUpToAnHourLateAndTheDailyReminderMovesOn)
{
    struct Case {
        const char *name;
        QDateTime now;
        QStringList shown;
        std::optional<qint64> next;
    };
    // A daily reminder at 21:30 (next: the 2nd) and one re-engagement notification on the 4th at 21:00.
    const Case cases[] = {
        {"before anything", QDateTime(QDate(2026, 3, 2), QTime(21, 29)), {}, at(2, 21, 30)},
        {"the reminder on time", QDateTime(QDate(2026, 3, 2), QTime(21, 30)), {"daily"}, at(3, 21, 30)},
        {"the reminder an hour late", QDateTime(QDate(2026, 3, 2), QTime(22, 30)), {"daily"}, at(3, 21, 30)},
        {"the reminder over an hour late is dropped", QDateTime(QDate(2026, 3, 2), QTime(22, 31)), {}, at(3, 21, 30)},
        {"both due, in time order", QDateTime(QDate(2026, 3, 4), QTime(21, 35)), {"once"}, at(5, 21, 30)},
        {"days late: dropped, the reminder at its next time", QDateTime(QDate(2026, 3, 9), QTime(8, 0)), {}, at(9, 21, 30)},
    };
    // The limit is inclusive: at 22:30 the 21:30 reminder still shows, at 22:31 it is dropped. On
    // the 4th at 21:35 the reminder still stands at the 2nd, so it is dropped and moves to the
    // 5th, while the 21:00 entry is 35 minutes late and shows.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NotificationPlan plan;
        // Planned from 09:00 on the 2nd, so the first reminder falls on that same day at 21:30.
        plan.setDaily(21, 30, "Time to learn!", "daily", kStart);
        plan.addReengagement("Tavora", "once", "AppIcon-2d", QDateTime(QDate(2026, 3, 4), QTime(21, 0)));
        QStringList shown;
        for (const PlannedNotification &n : plan.takeDue(c.now))
            shown << n.body;
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(plan.nextFireMs(), c.next);
    }
}

TEST(NotificationPlanTest, ThePlanSurvivesItsFileAndAnUnreadableFileIsAnEmptyPlan)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("plan.json"));
    NotificationPlan plan;
    // The markup characters must come back from the file unchanged; escaping belongs to showing
    // the notification, not to storing it.
    plan.setDaily(7, 5, "Title", "Body with <b>&</b>", kStart);
    plan.addReengagement("Tavora", "Come back", "AppIcon-30d", QDateTime(QDate(2026, 4, 1), QTime(10, 0)));
    ASSERT_TRUE(plan.save(path));
    EXPECT_EQ(NotificationPlan::load(path).entries(), plan.entries());

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{not json");
    file.close();
    // A damaged file counts as no plan rather than an error, so the scheduler can start over from
    // it.
    EXPECT_TRUE(NotificationPlan::load(path).entries().isEmpty());
}

TEST_F(NotificationSchedulerTest, TheSystemTimerIsSetToTheNextEntryAndStoppedWhenNoneIsLeft)
{
    EXPECT_TRUE(runTask(Notifications::scheduleDailyNotification(21, 30, "Time to learn!", "Your cards wait.")));
    settle();
    EXPECT_EQ(processes.lines(), kProbe + kArm);
    // The line breaks on both sides make this match a whole line of the unit, not part of another
    // setting.
    EXPECT_TRUE(timerFile().contains(QStringLiteral("\nOnCalendar=2026-03-02 21:30:00\n")));
    // Persistent lets systemd make up for a time that passed while the timer was inactive, for
    // example with the computer off.
    EXPECT_TRUE(timerFile().contains(QStringLiteral("\nPersistent=true\n")));
    EXPECT_TRUE(readFile(QDir(SystemdUserTimer::unitFolder()).filePath(QStringLiteral("tavora-notify.service")))
                    .contains(QStringLiteral("\nExecStart=\"/opt/Tavora Apps/tavora\" --deliver-notifications\n")));

    // An earlier entry moves the timer; a later one leaves it where it is.
    processes.calls.clear();
    // Falls on the 2nd at 12:00, before the reminder at 21:30; the one after it falls on the 9th.
    // One probe and one arming for both calls prove that the later entry started no commands.
    const QVariantMap sooner = reengagement("sooner", 0, 12, "AppIcon-2d");
    EXPECT_TRUE(runTask(Notifications::invokeForBool(QStringLiteral("scheduleReengagementNotification"), sooner)));
    const QVariantMap later = reengagement("later", 7, 12, "AppIcon-7d");
    EXPECT_TRUE(runTask(Notifications::invokeForBool(QStringLiteral("scheduleReengagementNotification"), later)));
    settle();
    EXPECT_EQ(processes.lines(), kProbe + kArm);
    EXPECT_TRUE(timerFile().contains(QStringLiteral("OnCalendar=2026-03-02 12:00:00")));

    processes.calls.clear();
    EXPECT_TRUE(runTask(Notifications::invokeForBool(QStringLiteral("cancelReengagementNotifications"), {})));
    EXPECT_TRUE(runTask(Notifications::cancelDailyNotification()));
    settle();
    // Only the last two commands are compared. The first cancel leaves the reminder in the plan,
    // so the timer may be set to 21:30 once more before the second cancel stops it.
    EXPECT_EQ(processes.lines().mid(processes.lines().size() - 2), kProbe + kDisarm);
    EXPECT_TRUE(storedPlan().entries().isEmpty());
}

TEST_F(NotificationSchedulerTest, WithoutAUserManagerNothingIsSetForTheClosedApp)
{
    // The probe returns 1, as without a user manager, and other commands would return 0; the
    // scheduler must stop because of the probe alone.
    processes.answer = [](const QString &, const QStringList &arguments) {
        return ProcessRunner::Result{true, arguments.contains(QStringLiteral("show")) ? 1 : 0, {}};
    };
    EXPECT_TRUE(runTask(Notifications::scheduleDailyNotification(21, 30, "Time to learn!", "Your cards wait.")));
    settle();
    EXPECT_EQ(processes.lines(), kProbe);
    EXPECT_EQ(timerFile(), QString());
    // The plan still fires while the app runs.
    EXPECT_EQ(storedPlan().nextFireMs(), at(2, 21, 30));
}

TEST_F(NotificationSchedulerTest, TheAppsTimerShowsEachEntryWithTheAppIconAndTheBodyEscapedForMarkup)
{
    runTask(Notifications::scheduleDailyNotification(9, 30, "Time to learn!", "Cards & <notes> wait"));
    runTask(Notifications::invokeForBool(QStringLiteral("scheduleReengagementNotification"),
                                         reengagement("Come back", 0, 10, "AppIcon-7d")));
    settle();
    // Moves the clock to 09:30, when the reminder is due; the re-engagement entry follows at
    // 10:00.
    clock.advance(30 * 60 * 1000);
    // The notification travels over the session bus, so it arrives some time after the clock has
    // moved.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return notifications.shown.size() == 1; }));
    // Shown, the app's timer is set again for what comes next.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return clock.nextDueIn() >= 0; }));
    clock.advance(30 * 60 * 1000);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return notifications.shown.size() == 2; }));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return clock.nextDueIn() >= 0; }));
    // Showing an entry also changes the plan and the systemd timer; the checks on both below need
    // that work finished.
    settle();

    EXPECT_EQ(notifications.shown[0].summary, QStringLiteral("Time to learn!"));
    // The fixture's service announces markup support, so & and < must be escaped or the text would
    // be read as tags.
    EXPECT_EQ(notifications.shown[0].body, QStringLiteral("Cards &amp; &lt;notes&gt; wait"));
    EXPECT_EQ(notifications.shown[1].summary, QStringLiteral("Tavora"));
    for (const auto &s : notifications.shown) {
        EXPECT_EQ(s.appIcon, QStringLiteral("tavora"));
        EXPECT_EQ(s.appName, QStringLiteral("Tavora"));
    }
    // The reminder comes again tomorrow; the one-time entry is gone.
    EXPECT_EQ(storedPlan().entries().size(), 1);
    EXPECT_EQ(storedPlan().nextFireMs(), at(3, 9, 30));
    EXPECT_TRUE(timerFile().contains(QStringLiteral("OnCalendar=2026-03-03 09:30:00")));
}

TEST_F(NotificationSchedulerTest, AServiceWithoutMarkupGetsTheBodyAsItIs)
{
    // This second service, which announces no markup, now receives the notifications in place of
    // the fixture's. Escaping here would show the reader a literal &amp;.
    FakeNotificationService plain(false);
    ASSERT_TRUE(plain.isServing());
    runTask(Notifications::scheduleDailyNotification(9, 5, "Title", "Cards & <notes>"));
    // Exactly 09:05, the reminder's time, so the direct call to deliverDue finds it due.
    clock.setNow(kStart.addSecs(5 * 60));
    runTask(side->scheduler().deliverDue());
    ASSERT_EQ(plain.shown.size(), 1);
    EXPECT_EQ(plain.shown[0].body, QStringLiteral("Cards & <notes>"));
}

TEST_F(NotificationSchedulerTest, PermissionIsThatTheNotificationServiceAnswers)
{
    EXPECT_TRUE(runTask(Notifications::requestNotificationPermission()));
    EXPECT_TRUE(runTask(Notifications::checkNotificationStatus()));
    // Nobody owns this name on the bus. That the answers turn false shows the service is asked
    // again rather than an earlier yes remembered.
    DesktopNotifier::setServiceName(QStringLiteral("app.tavora.test.NobodyHere"));
    EXPECT_FALSE(runTask(Notifications::requestNotificationPermission()));
    EXPECT_FALSE(runTask(Notifications::checkNotificationStatus()));
}

TEST_F(NotificationSchedulerTest, CallsTheChannelCannotServeAnswerFalse)
{
    struct Case {
        const char *method;
        QVariantMap arguments;
    };
    const Case cases[] = {
        {"scheduleNotification", {{"hour", 24}, {"minute", 0}, {"title", "t"}, {"body", "b"}}},
        {"scheduleNotification", {{"hour", 9}, {"minute", 0}, {"title", "t"}}},
        {"scheduleNotification", {{"hour", "9"}, {"minute", 0}, {"title", "t"}, {"body", "b"}}},
        {"scheduleReengagementNotification", {{"title", "Tavora"}, {"body", "b"}, {"daysFromNow", -1}, {"hour", 9}, {"minute", 0}}},
        {"takeNotificationTap", {}},
        {"somethingElse", {}},
    };
    // The cases cover an hour outside 0 to 23, a missing body, an hour given as text, a negative
    // day offset, a call with no true answer to give and an unknown method.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.method);
        EXPECT_FALSE(runTask(Notifications::invokeForBool(QString::fromLatin1(c.method), c.arguments)));
    }
    // A rejected call must not leave a partial entry in the plan.
    EXPECT_TRUE(storedPlan().entries().isEmpty());
}

TEST_F(NotificationSchedulerTest, TheHeadlessRunShowsWhatIsDueDropsWhatIsOverAnHourLateAndSetsTheTimerToTheNext)
{
    NotificationPlan plan;
    plan.addReengagement("Tavora", "five minutes late", "AppIcon-2d", kStart.addSecs(-5 * 60));
    plan.addReengagement("Tavora", "two hours late", "AppIcon-2d", kStart.addSecs(-2 * 3600));
    plan.addReengagement("Tavora", "tomorrow", "AppIcon-7d", kStart.addDays(1));
    ASSERT_TRUE(plan.save(planPath()));

    // Works from the plan file alone, as in a process where the app is not running; the fixture's
    // own scheduler takes no part.
    runTask(NotificationScheduler::deliverHeadless(planPath(), kProgram));
    EXPECT_EQ(shownBodies(), QStringList{"five minutes late"});
    ASSERT_EQ(storedPlan().entries().size(), 1);
    EXPECT_EQ(storedPlan().entries()[0].body, QStringLiteral("tomorrow"));
    EXPECT_EQ(processes.lines(), kProbe + kArm);
    EXPECT_TRUE(timerFile().contains(QStringLiteral("OnCalendar=2026-03-03 09:00:00")));

    // The last one shown, the timer is stopped.
    clock.setNow(kStart.addDays(1).addSecs(1));
    processes.calls.clear();
    runTask(NotificationScheduler::deliverHeadless(planPath(), kProgram));
    // The fake service keeps what it has shown, so the list holds the results of both runs.
    EXPECT_EQ(shownBodies(), (QStringList{"five minutes late", "tomorrow"}));
    EXPECT_TRUE(storedPlan().entries().isEmpty());
    EXPECT_EQ(processes.lines(), kProbe + kDisarm);
}

TEST_F(NotificationSchedulerTest, AnOverdueEntryFoundAtStartIsDroppedNotShown)
{
    NotificationPlan plan;
    plan.addReengagement("Tavora", "yesterday", "AppIcon-2d", kStart.addDays(-1));
    ASSERT_TRUE(plan.save(planPath()));
    // The scheduler from SetUp was made before this plan was saved; a new one on the same path
    // finds the entry as a start of the app would.
    install();
    runTask(side->scheduler().deliverDue());
    EXPECT_TRUE(notifications.shown.isEmpty());
    EXPECT_TRUE(storedPlan().entries().isEmpty());
}

// With the real systemctl (no user manager answers here, or none at all), each change starts
// a real process the scheduler waits for without blocking; the changes settle and nothing of
// the plan is lost.
TEST(NotificationSchedulerRealProcesses, ChangesWhileSystemctlRunsSettleAndKeepThePlan)
{
    QTemporaryDir dir;
    // No fake clock or process runner exists in this test, so the times and the systemctl calls
    // are real.
    NotificationScheduler scheduler(dir.filePath(QStringLiteral("plan.json")), QStringLiteral("/bin/true"));
    for (int i = 0; i < 6; ++i) {
        // The lambda may run after this pass of the loop, so it takes i by value; a reference
        // could see a later number.
        scheduler.change([i](NotificationPlan &plan, const QDateTime &now) {
            plan.addReengagement("Tavora", QString::number(i), "AppIcon-2d", now.addDays(i + 1));
        });
        // Lets the event loop run briefly, so that later changes can arrive while systemctl is
        // still busy with an earlier one.
        TestEnv::pump(5);
    }
    // Must finish before the temporary folder goes away at the end of the test, and before the
    // file is read.
    runTask(scheduler.settled());
    EXPECT_EQ(NotificationPlan::load(dir.filePath(QStringLiteral("plan.json"))).entries().size(), 6);
}
