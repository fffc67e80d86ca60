// The Linux side of the learner's reminders: each enabled reminder's times in the next 14
// days go into the notification plan in local time, across both of Berlin's clock changes;
// cancelling empties them, and the permission is whether a notification service answers.
#include "features/progress/berlin_time.h"
#include "platform/desktop_notifier.h"
#include "services/notification_scheduler.h"
#include "services/reminders_native.h"
#include "support/fake_clock.h"
#include "support/fake_notification_service.h"
#include "support/fake_process_runner.h"
#include "support/run_task.h"
#include "support/test_env.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QVariantMap spec(const char *id, const char *freq, int hour, int minute, std::optional<int> weekday = {}, std::optional<int> day = {})
{
    QVariantMap m{{"id", id}, {"title", QStringLiteral("Stretch <b>now</b>")}, {"freq", freq}, {"hour", hour}, {"minute", minute}};
    if (weekday)
        m.insert(QStringLiteral("weekday"), *weekday);
    if (day)
        m.insert(QStringLiteral("day"), *day);
    return m;
}

QStringList localTimes(const QList<PlannedNotification> &planned)
{
    QStringList out;
    for (const PlannedNotification &n : planned)
        out << QDateTime::fromMSecsSinceEpoch(n.fireAtMs).toString(QStringLiteral("MM-dd HH:mm t"));
    return out;
}

TEST(RemindersNativeTimesTest, TimesFollowLocalTimeAcrossBothClockChanges)
{
    BerlinTime berlin;
    // Spring: 02:30 does not exist on 30 March; it fires at 03:00, the next minute there is.
    const QDateTime spring(QDate(2025, 3, 28), QTime(8, 0));
    const QStringList springDaily = localTimes(RemindersNativeSide::plannedTimes({spec("d1", "daily", 2, 30)}, spring));
    ASSERT_EQ(springDaily.size(), 14);
    EXPECT_EQ(springDaily.mid(0, 3), (QStringList{"03-29 02:30 CET", "03-30 03:00 CEST", "03-31 02:30 CEST"}));
    EXPECT_EQ(springDaily.last(), QStringLiteral("04-11 02:30 CEST"));

    // Autumn: 02:30 comes twice on 26 October; it fires once.
    const QDateTime autumn(QDate(2025, 10, 24), QTime(8, 0));
    const QList<PlannedNotification> autumnDaily = RemindersNativeSide::plannedTimes({spec("d1", "daily", 2, 30)}, autumn);
    const QStringList times = localTimes(autumnDaily);
    EXPECT_EQ(times.filter(QStringLiteral("10-26 02:30")).size(), 1) << qPrintable(times.join(u','));
    EXPECT_EQ(times.mid(0, 3), (QStringList{"10-25 02:30 CEST", "10-26 02:30 CEST", "10-27 02:30 CET"}));
    EXPECT_EQ(autumnDaily[2].fireAtMs - autumnDaily[1].fireAtMs, 25LL * 3600 * 1000) << "the longer day";

    // Weekly on Sunday (native 1), monthly on the 30th's neighbour day 28, a time still ahead today.
    const QStringList sundays = localTimes(RemindersNativeSide::plannedTimes({spec("w1", "weekly", 9, 15, 1)}, spring));
    EXPECT_EQ(sundays, (QStringList{"03-30 09:15 CEST", "04-06 09:15 CEST"}));
    const QStringList saturdays = localTimes(RemindersNativeSide::plannedTimes({spec("w7", "weekly", 7, 0, 7)}, spring));
    EXPECT_EQ(saturdays, (QStringList{"03-29 07:00 CET", "04-05 07:00 CEST"}));
    const QStringList monthly = localTimes(RemindersNativeSide::plannedTimes({spec("m1", "monthly", 20, 0, {}, 28)}, spring));
    EXPECT_EQ(monthly, QStringList{"03-28 20:00 CET"}) << "later today counts; 28 April is beyond 14 days";
    EXPECT_TRUE(RemindersNativeSide::plannedTimes({spec("x1", "yearly", 9, 0), spec("x2", "weekly", 9, 0)}, spring).isEmpty())
        << "a spec that cannot be read plans nothing";
}

class RemindersNativeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        scheduler = std::make_shared<NotificationScheduler>(dir.filePath(QStringLiteral("plan.json")), QStringLiteral("/opt/tavora"));
        side = RemindersNativeSide::install(scheduler);
    }
    void TearDown() override { MethodChannel::unregisterNativeSide(RemindersNativeSide::kChannel); }

    QVariant call(const QString &method, const QVariant &arguments = {})
    {
        return runTask(MethodChannel::named(RemindersNativeSide::kChannel).invokeMethod(method, arguments));
    }
    QList<PlannedNotification> reminders() const
    {
        QList<PlannedNotification> out;
        const NotificationPlan plan = NotificationPlan::load(dir.filePath(QStringLiteral("plan.json")));
        for (const PlannedNotification &n : plan.entries())
            if (n.kind == PlannedNotification::Kind::reminder)
                out << n;
        return out;
    }

    FakeClock clock{QDateTime(QDate(2026, 3, 2), QTime(9, 0))};
    FakeProcessRunner processes;
    QTemporaryDir dir;
    std::shared_ptr<NotificationScheduler> scheduler;
    std::shared_ptr<RemindersNativeSide> side;
};

TEST_F(RemindersNativeTest, SyncReplacesThePlannedRemindersRenewsThemDailyAndCancelEmptiesThem)
{
    scheduler->change([](NotificationPlan &plan, const QDateTime &now) { plan.setDaily(10, 30, "Study", "Time to study", now); });
    EXPECT_EQ(call(QStringLiteral("sync"), QVariantMap{{"items", QVariantList{spec("d1", "daily", 8, 0), spec("w1", "weekly", 8, 0, 2)}}}),
              QVariant(true));
    QList<PlannedNotification> planned = reminders();
    EXPECT_EQ(planned.size(), 14 + 2) << "the next 14 mornings, and two Mondays";
    EXPECT_EQ(planned.first().body, QStringLiteral("Stretch <b>now</b>")) << "the text as typed; the notifier shows it as plain text";

    call(QStringLiteral("sync"), QVariantMap{{"items", QVariantList{spec("d1", "daily", 8, 0)}}});
    EXPECT_EQ(reminders().size(), 14) << "a reminder missing from the list is gone";

    const qint64 lastBefore = reminders().last().fireAtMs;
    clock.advance(RemindersNativeSide::kRenewMs);
    TestEnv::pump(20);
    EXPECT_EQ(reminders().last().fireAtMs, lastBefore + RemindersNativeSide::kRenewMs) << "a day later the next morning is planned";
    EXPECT_EQ(reminders().size(), 14);

    call(QStringLiteral("cancelAll"));
    EXPECT_TRUE(reminders().isEmpty());
    EXPECT_EQ(NotificationPlan::load(dir.filePath(QStringLiteral("plan.json"))).entries().size(), 1) << "the study reminder stays";
}

TEST_F(RemindersNativeTest, PermissionIsWhetherTheNotificationServiceAnswers)
{
    {
        FakeNotificationService service;
        if (!service.isServing())
            GTEST_SKIP() << "no session bus";
        EXPECT_EQ(call(QStringLiteral("permissionStatus")).toString(), QStringLiteral("authorized"));
    }
    DesktopNotifier::setServiceName(QStringLiteral("org.tavora.test.NobodyHere"));
    EXPECT_EQ(call(QStringLiteral("permissionStatus")).toString(), QStringLiteral("denied"));
    DesktopNotifier::setServiceName(QString());
}

} // namespace
