// A change of the interface language plans the localised notifications again in the new
// language before the app switches to it, and a failing companion does not hold the switch.
#include "features/settings/language_change.h"

#include "l10n/app_localizations.h"
#include "platform/method_channel.h"
#include "platform/preferences.h"
#include "providers/locale.h"
#include "services/notification.h"
#include "services/reengagement_notification.h"
#include "support/recording_native_side.h"
#include "support/run_task.h"

#include <QSet>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Stands a recorder in for the native side of the notification channel and copies its call list at
// the moment the locale reports a change. Comparing that copy with the final list shows which
// calls came before the switch and which came after it. Preferences come from a shared singleton,
// so a test sets the keys it depends on before it applies a language.
class LanguageChangeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The channel is looked up by name, so TearDown has to take the recorder out again or a
        // later test would still reach this one.
        MethodChannel::registerNativeSide(Notifications::kChannel, side);
        // The slot has no receiver object, so the connection lives exactly as long as `locale`. It
        // runs inside the change signal, which is what makes the copy a picture of the switch
        // itself.
        QObject::connect(&locale, &LocaleProvider::changed, [this] { callsWhenSwitched = side->methods(); });
    }
    void TearDown() override { MethodChannel::unregisterNativeSide(Notifications::kChannel); }

    void reminderOn(bool on)
    {
        Preferences::instance().setBool("daily_reminder_enabled", on);
        Preferences::instance().setInt("reminder_hour", 8);
        Preferences::instance().setInt("reminder_minute", 15);
    }

    std::shared_ptr<RecordingNativeSide> side = std::make_shared<RecordingNativeSide>();
    LocaleProvider locale{QStringLiteral("en")};
    // Stays empty until the locale changes, which keeps "never switched" apart from "switched
    // before any call was made".
    std::optional<QStringList> callsWhenSwitched;
};

} // namespace

TEST_F(LanguageChangeTest, TheReminderAndTheSeriesArePlannedInTheNewLanguageBeforeItShows)
{
    reminderOn(true);
    Preferences::instance().setBool("reengagement_enabled", true);
    runTask(LanguageChange::apply(locale, QStringLiteral("de")));

    EXPECT_EQ(locale.languageCode(), QStringLiteral("de"));
    ASSERT_TRUE(callsWhenSwitched.has_value());
    // `value(0)` gives an empty string for an empty list, so a missing first call shows up as a
    // failed comparison and not as a bad index.
    EXPECT_EQ(callsWhenSwitched->value(0), QStringLiteral("scheduleNotification"));
    EXPECT_TRUE(callsWhenSwitched->contains("cancelReengagementNotifications"));
    EXPECT_TRUE(callsWhenSwitched->contains("scheduleReengagementNotification"));
    // The copy was taken at the switch and `methods()` is read after the task ended, so a single
    // later call would make the second list longer.
    EXPECT_EQ(*callsWhenSwitched, side->methods()) << "nothing is planned after the switch";

    const std::unique_ptr<AppLocalizations> german = lookupAppLocalizations(AppLocale(QStringLiteral("de")));
    const QVariantMap daily = side->callsOf("scheduleNotification").first().arguments;
    EXPECT_EQ(daily.value("hour"), 8);
    EXPECT_EQ(daily.value("minute"), 15);
    EXPECT_EQ(daily.value("title"), german->dailyReminderNotificationTitle());
    EXPECT_EQ(daily.value("body"), german->dailyReminderNotificationBody());
    // The series' texts are German ones, whichever of each family was drawn.
    const std::unique_ptr<AppLocalizations> english = lookupAppLocalizations(AppLocale(QStringLiteral("en")));
    // The test can't know which message of a family was drawn, so it gathers all of them in both
    // languages. Both sets go through the same card count of 0, so finished texts are compared and
    // not templates.
    QSet<QString> germanTexts, englishTexts;
    for (const ReengagementCategoryInfo &info : ReengagementMessages::categories()) {
        for (const QString &key : ReengagementMessages::family(info.category)) {
            germanTexts.insert(Reengagement::withCardCount(german->textByName(key).value_or(QString()), 0));
            englishTexts.insert(Reengagement::withCardCount(english->textByName(key).value_or(QString()), 0));
        }
    }
    const auto series = side->callsOf("scheduleReengagementNotification");
    // Without this stop an empty series would skip the loop and pass with nothing checked.
    ASSERT_FALSE(series.isEmpty());
    for (const auto &call : series) {
        const QString body = call.arguments.value("body").toString();
        EXPECT_TRUE(germanTexts.contains(body)) << body.toStdString();
        // Being in the German set is not enough on its own, because a text left in English there
        // would pass. This also means that a drawn message has to differ between the two
        // languages.
        EXPECT_FALSE(englishTexts.contains(body)) << body.toStdString();
    }
}

TEST_F(LanguageChangeTest, WithBothOffOnlyTheSwitchHappensAndTheAiLanguageStays)
{
    reminderOn(false);
    Preferences::instance().setBool("reengagement_enabled", false);
    // The AI language has its own key. It starts as "en" while the interface goes to "fa", so a
    // switch that wrote both would be seen.
    Preferences::instance().setString("ai_language", "en");
    runTask(LanguageChange::apply(locale, QStringLiteral("fa")));
    EXPECT_EQ(locale.languageCode(), QStringLiteral("fa"));
    // The list has to be empty altogether: with both notifications off not even a cancel is sent.
    EXPECT_TRUE(side->calls.isEmpty());
    EXPECT_EQ(Preferences::instance().getString("ai_language"), QStringLiteral("en"));
}

TEST_F(LanguageChangeTest, AFailingCompanionDoesNotHoldTheSwitch)
{
    reminderOn(true);
    Preferences::instance().setBool("reengagement_enabled", true);
    // Both notifications are on, so there is work to attempt, but the channel no longer has anyone
    // behind it when `apply` runs.
    MethodChannel::unregisterNativeSide(Notifications::kChannel);
    runTask(LanguageChange::apply(locale, QStringLiteral("ar")));
    EXPECT_EQ(locale.languageCode(), QStringLiteral("ar"));
}

TEST_F(LanguageChangeTest, TheLanguageInForcePlansNothingAndChangesNothing)
{
    // The reminder is on so that the empty call list below can be put down to the unchanged
    // language and not to a reminder that was off. The fixture's locale starts as "en".
    reminderOn(true);
    runTask(LanguageChange::apply(locale, QStringLiteral("en")));
    EXPECT_FALSE(callsWhenSwitched.has_value());
    EXPECT_TRUE(side->calls.isEmpty());
}

// Needs no fixture, since the lookup works on the texts it is handed and touches neither the
// channel nor the locale.
TEST(LanguageChangeTexts, AKeyOutsideTheSeriesIsItsOwnText)
{
    const std::unique_ptr<AppLocalizations> english = lookupAppLocalizations(AppLocale(QStringLiteral("en")));
    // Three cases: a key of the series gives its text, a key from elsewhere in the app comes back
    // as typed, and so does one that looks like the series but has the unused number 99.
    EXPECT_EQ(LanguageChange::localizedReengagementMessage(*english, "reengagement7d_2"), english->reengagement7d_2());
    EXPECT_EQ(LanguageChange::localizedReengagementMessage(*english, "appSettingsTitle"), QStringLiteral("appSettingsTitle"));
    EXPECT_EQ(LanguageChange::localizedReengagementMessage(*english, "reengagement2d_99"), QStringLiteral("reengagement2d_99"));
}
