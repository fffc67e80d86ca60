// The daily reminder's settings and the calls to the notification companion: every failure of
// the companion is a false answer, and a refused permission changes nothing.
#include "services/study_reminder.h"

#include "l10n/app_localizations.h"
#include "platform/method_channel.h"
#include "platform/preferences.h"
#include "services/notification.h"
#include "support/recording_native_side.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Puts a recording companion on the notification channel for each test and takes it off
// afterwards, so no test sees the calls or prepared answers of another.
class StudyReminderTest : public ::testing::Test
{
protected:
    void SetUp() override { MethodChannel::registerNativeSide(Notifications::kChannel, side); }
    void TearDown() override { MethodChannel::unregisterNativeSide(Notifications::kChannel); }

    // Writes the preference keys directly instead of going through StudyReminderPrefs::set, so
    // preparing a test leaves no call on the companion's record.
    void store(bool enabled, int hour, int minute)
    {
        Preferences::instance().setBool("daily_reminder_enabled", enabled);
        Preferences::instance().setInt("reminder_hour", hour);
        Preferences::instance().setInt("reminder_minute", minute);
    }

    std::shared_ptr<RecordingNativeSide> side = std::make_shared<RecordingNativeSide>();
    std::unique_ptr<AppLocalizations> english = lookupAppLocalizations(AppLocale(QStringLiteral("en")));
};

using Settings = StudyReminderPrefs::Settings;

} // namespace

TEST(StudyReminderPrefsLoad, AFreshInstallationHasTheReminderOffAtHalfPastTen)
{
    // With none of the keys stored, load() supplies the defaults itself: off, hour 10, minute 30.
    EXPECT_EQ(StudyReminderPrefs::load(), (Settings{false, 10, 30}));
}

TEST_F(StudyReminderTest, EnablingClampsTheTimeStoresItAndSchedulesWithTheCataloguesTexts)
{
    int revisions = 0;
    QObject::connect(&StudyReminderPrefs::revision(), &StudyReminderPrefs::revisionChanged, [&](int) { ++revisions; });
    // Both values are out of range and are pulled to the nearest end: hour 25 becomes 23 and
    // minute -5 becomes 0. The stored settings and the scheduled call must both carry the clamped
    // time.
    EXPECT_TRUE(runTask(StudyReminderPrefs::set(true, 25, -5, *english)));
    EXPECT_EQ(StudyReminderPrefs::load(), (Settings{true, 23, 0}));
    EXPECT_EQ(side->methods(), (QStringList{"requestPermission", "scheduleNotification"}));
    // Index 1 is the scheduling call, since the permission is asked first.
    const QVariantMap args = side->calls[1].arguments;
    EXPECT_EQ(args.value("hour"), 23);
    EXPECT_EQ(args.value("minute"), 0);
    EXPECT_EQ(args.value("title"), QStringLiteral("Time to learn!"));
    EXPECT_EQ(args.value("body"), QStringLiteral("Hi! Me and your cards are waiting."));
    // Switch, hour and minute change together but are announced once.
    EXPECT_EQ(revisions, 1);
}

TEST_F(StudyReminderTest, ARefusedPermissionLeavesTheReminderAsItWas)
{
    store(false, 8, 15);
    side->answers.insert("requestPermission", false);
    EXPECT_FALSE(runTask(StudyReminderPrefs::set(true, 19, 45, *english)));
    // Neither the switch nor the new time 19:45 is kept; the old 8:15 stays, and nothing is
    // scheduled after the refusal.
    EXPECT_EQ(StudyReminderPrefs::load(), (Settings{false, 8, 15}));
    EXPECT_EQ(side->methods(), QStringList{"requestPermission"});
}

TEST_F(StudyReminderTest, DisablingAsksNothingStoresTheTimeAndCancels)
{
    store(true, 8, 15);
    // The new time is kept even though the reminder goes off, so 6:40 is there when it is next
    // turned on.
    EXPECT_TRUE(runTask(StudyReminderPrefs::set(false, 6, 40, *english)));
    EXPECT_EQ(StudyReminderPrefs::load(), (Settings{false, 6, 40}));
    EXPECT_EQ(side->methods(), QStringList{"cancelNotification"});
}

TEST_F(StudyReminderTest, TheCompanionsAnswerIsPassedOnAndEveryFailureIsFalse)
{
    struct Case {
        const char *name;
        std::function<void(RecordingNativeSide &)> arrange;
        bool answer;
    };
    // The first row arranges nothing and expects true, which is the recording side's default
    // answer. Only a real boolean true counts: the text "yes" is read as false, just like an error
    // or a missing companion.
    const Case cases[] = {
        {"true", [](RecordingNativeSide &) {}, true},
        {"false", [](RecordingNativeSide &s) { for (auto m : {"scheduleNotification", "cancelNotification", "requestPermission", "checkNotificationStatus"}) s.answers.insert(m, false); }, false},
        {"not a boolean", [](RecordingNativeSide &s) { for (auto m : {"scheduleNotification", "cancelNotification", "requestPermission", "checkNotificationStatus"}) s.answers.insert(m, QStringLiteral("yes")); }, false},
        {"a native error", [](RecordingNativeSide &s) { for (auto m : {"scheduleNotification", "cancelNotification", "requestPermission", "checkNotificationStatus"}) s.failing.insert(m, "denied"); }, false},
        {"no native side", [](RecordingNativeSide &) { MethodChannel::unregisterNativeSide(Notifications::kChannel); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new companion for each row keeps the answers and failures of the row before from
        // carrying over.
        auto fresh = std::make_shared<RecordingNativeSide>();
        MethodChannel::registerNativeSide(Notifications::kChannel, fresh);
        // Runs after the registration, because the last row takes the companion off the channel
        // again.
        c.arrange(*fresh);
        EXPECT_EQ(runTask(Notifications::scheduleDailyNotification(9, 0, "t", "b")), c.answer);
        EXPECT_EQ(runTask(Notifications::cancelDailyNotification()), c.answer);
        EXPECT_EQ(runTask(Notifications::requestNotificationPermission()), c.answer);
        EXPECT_EQ(runTask(Notifications::checkNotificationStatus()), c.answer);
    }
}
