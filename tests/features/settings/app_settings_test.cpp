// The app settings as stored and saved: what each save asks of the notification companion, and
// that changes made close together, or before the first load, build on what is stored.
#include "features/settings/app_settings_state.h"
#include "features/settings/app_settings_store.h"

#include "l10n/app_localizations.h"
#include "platform/method_channel.h"
#include "platform/preferences.h"
#include "services/notification.h"
#include "services/study_reminder.h"
#include "support/recording_native_side.h"
#include "support/run_task.h"
#include "support/test_env.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Holds a recording native side on the notification channel, so the tests can see which calls a
// save makes and in what order, and can choose the answer to the permission request.
class AppSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override { MethodChannel::registerNativeSide(Notifications::kChannel, side); }
    // The registration is made on the class and not on an object, so it would outlast the test and
    // the next one would start with this recorder still in place.
    void TearDown() override { MethodChannel::unregisterNativeSide(Notifications::kChannel); }

    std::shared_ptr<RecordingNativeSide> side = std::make_shared<RecordingNativeSide>();
    const ReminderTexts texts{QStringLiteral("Time to learn!"), QStringLiteral("Hi! Me and your cards are waiting.")};
};

// Reads through the store and not through AppSettingsState, so a check against it shows what was
// really saved.
SettingsData stored()
{
    return runTask(AppSettingsStore::loadSettings());
}

} // namespace

TEST_F(AppSettingsTest, AnEmptyStoreLoadsTheDefaultsAndAStoredHourKeepsTheDefaultMinute)
{
    EXPECT_EQ(stored(), SettingsData{});
    Preferences::instance().setInt("reminder_hour", 7);
    const SettingsData data = stored();
    EXPECT_EQ(data.reminderHour, 7);
    // Defaults are applied field by field: a stored hour of 7 without a minute gives 7:30, not
    // 7:00.
    EXPECT_EQ(data.reminderMinute, 30);
}

// The four ways a save plans the daily reminder, with re-engagement on and off.
TEST_F(AppSettingsTest, EachSaveAsksTheCompanionForWhatItsRecordNeedsInOrder)
{
    struct Case {
        const char *name;
        bool reminder;
        bool withTexts;
        bool permission;
        bool reengagement;
        QStringList calls;
    };
    // Permission is asked for only when the reminder is on and texts are given, and a refusal ends
    // the planning there. Without texts an enabled reminder causes no call of its own. A disabled
    // one is cancelled with or without texts. Turning re-engagement off adds its own cancellation
    // after whatever the reminder needed.
    const Case cases[] = {
        {"on with texts, allowed", true, true, true, true, {"requestPermission", "scheduleNotification"}},
        {"on with texts, refused", true, true, false, true, {"requestPermission"}},
        {"on without texts", true, false, true, true, {}},
        {"off", false, true, true, true, {"cancelNotification"}},
        {"off, re-engagement off", false, false, true, false, {"cancelNotification", "cancelReengagementNotifications"}},
        {"on without texts, re-engagement off", true, false, true, false, {"cancelReengagementNotifications"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // All rounds share one recorder, so calls from the round before would otherwise count in
        // this one.
        side->calls.clear();
        side->answers.insert("requestPermission", c.permission);
        int revisions = 0;
        // The lambda refers to a counter that lives for this round only, while the revision object
        // lives on. That is why the connection is cut right after the save.
        const QMetaObject::Connection counting = QObject::connect(&StudyReminderPrefs::revision(), &StudyReminderPrefs::revisionChanged,
                                                                  [&](int) { ++revisions; });
        SettingsData data;
        data.dailyReminderEnabled = c.reminder;
        data.reminderHour = 21;
        data.reminderMinute = 5;
        data.reengagementEnabled = c.reengagement;
        data.soundEnabled = false;
        runTask(AppSettingsStore::saveSettings(data, c.withTexts ? std::optional<ReminderTexts>(texts) : std::nullopt));
        QObject::disconnect(counting);

        EXPECT_EQ(side->methods(), c.calls);
        EXPECT_EQ(revisions, 1) << "the reminder's views reload after every save";
        const SettingsData back = stored();
        EXPECT_EQ(back.dailyReminderEnabled, c.reminder) << "a refused permission still stores the switch";
        EXPECT_EQ(back.reminderHour, 21);
        EXPECT_EQ(back.soundEnabled, false);
        EXPECT_EQ(back.reengagementEnabled, c.reengagement);
        // The arguments exist only in the round that really scheduled. In the others first() would
        // be called on an empty list.
        if (c.calls.contains("scheduleNotification")) {
            const QVariantMap args = side->callsOf("scheduleNotification").first().arguments;
            EXPECT_EQ(args.value("hour"), 21);
            EXPECT_EQ(args.value("minute"), 5);
            EXPECT_EQ(args.value("title"), texts.title);
        }
    }
}

TEST_F(AppSettingsTest, AChangeTheStoreRefusesLeavesTheShownRecordAsItWas)
{
    AppSettingsState &state = AppSettingsState::instance();
    runTask(state.load());
    QTemporaryDir dir;
    // The block comes after the load, so the record is read normally and just the later write
    // fails.
    ASSERT_TRUE(TestEnv::blockPreferenceWrites(dir.path()));
    const bool saved = runTask(state.change([](SettingsData &d) { d.soundEnabled = false; }, std::nullopt));
    EXPECT_FALSE(saved);
    // The edit turned the sound off, so seeing it on shows that the state did not keep a change
    // that was not stored.
    EXPECT_TRUE(state.settings().soundEnabled);
    EXPECT_TRUE(side->calls.isEmpty()) << "nothing is planned past the failing write";
}

// The AI settings card may have changed the AI language since the app settings were read.
TEST_F(AppSettingsTest, ASaveLeavesTheAiLanguageAsItIsNow)
{
    Preferences::instance().setString("ai_language", "en");
    AppSettingsState &state = AppSettingsState::instance();
    runTask(state.load());
    // Written behind the state's back, which last loaded "en". If the save wrote back the language
    // as it was at load time, this value would be lost.
    Preferences::instance().setString("ai_language", "fa");
    runTask(state.change([](SettingsData &d) { d.soundEnabled = false; }, std::nullopt));
    EXPECT_EQ(Preferences::instance().getString("ai_language"), QStringLiteral("fa"));
}

TEST_F(AppSettingsTest, TwoQuickChangesBothLand)
{
    AppSettingsState &state = AppSettingsState::instance();
    runTask(state.load());
    // Both start before either has finished its save.
    auto first = RunTask::startTask(state.change([](SettingsData &d) { d.soundEnabled = false; }, std::nullopt));
    // Each change is an edit of one field, not a finished record. If the second were applied to a
    // copy taken before the first one landed, its save would turn the sound back on.
    auto second = RunTask::startTask(state.change([](SettingsData &d) { d.gamificationEnabled = false; }, std::nullopt));
    ASSERT_TRUE(RunTask::waitFor(first));
    ASSERT_TRUE(RunTask::waitFor(second));
    const SettingsData back = stored();
    EXPECT_FALSE(back.soundEnabled);
    EXPECT_FALSE(back.gamificationEnabled);
    // The state is checked as well as the store, since one of the two could hold both edits while
    // the other lost one.
    EXPECT_FALSE(state.settings().soundEnabled);
    EXPECT_FALSE(state.settings().gamificationEnabled);
}

TEST_F(AppSettingsTest, AChangeBeforeTheFirstLoadBuildsOnWhatIsStored)
{
    // The sound is on by default, so storing it as off shows whether the change starts from the
    // stored record or from the defaults.
    Preferences::instance().setBool("sound_enabled", false);
    Preferences::instance().setInt("reminder_hour", 6);
    AppSettingsState &state = AppSettingsState::instance();
    // The state is a shared instance. Had it been loaded already, the test would pass without
    // touching the case it is for.
    ASSERT_FALSE(state.isLoaded());
    runTask(state.change([](SettingsData &d) { d.gamificationEnabled = false; }, std::nullopt));
    const SettingsData back = stored();
    EXPECT_FALSE(back.soundEnabled);
    EXPECT_EQ(back.reminderHour, 6);
    EXPECT_FALSE(back.gamificationEnabled);
}

TEST_F(AppSettingsTest, AReminderSetFromTheMenuBarShowsInTheState)
{
    AppSettingsState &state = AppSettingsState::instance();
    runTask(state.load());
    std::unique_ptr<AppLocalizations> english = lookupAppLocalizations(AppLocale(QStringLiteral("en")));
    // This goes through StudyReminderPrefs and not through the state, which has to learn of the
    // new time by itself.
    ASSERT_TRUE(runTask(StudyReminderPrefs::set(true, 7, 45, *english)));
    // The state may catch up only after the task has ended, hence the wait. Switch and hour are
    // tested together so that a half-updated record does not end it early.
    EXPECT_TRUE(TestEnv::waitUntil([&] { return state.settings().dailyReminderEnabled && state.settings().reminderHour == 7; }));
    // 45 differs from the default minute of 30, so a match cannot come from a default.
    EXPECT_EQ(state.settings().reminderMinute, 45);
}
