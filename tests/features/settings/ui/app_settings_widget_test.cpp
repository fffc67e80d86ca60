// The app settings card as the learner uses it: the reminder's questions and the system's
// permission, the time sheet, the re-engagement question, and every change stored through the
// one settings state.
#include "features/settings/ui/app_settings_widget.h"

#include "features/settings/ui/app_font_sheet.h"
#include "features/settings/ui/reminder_time_sheet.h"
#include "features/settings/ui/settings_screens.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "platform/preferences.h"
#include "providers/font.h"
#include "providers/locale.h"
#include "services/study_reminder.h"
#include "settings_test_kit.h"
#include "support/run_task.h"
#include "utils/app_state.h"
#include "widgets/common/paper_switch.h"
#include "widgets/common/reengagement_dialog.h"
#include "widgets/common/wheel_picker.h"

#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Opens the app settings page by its route and reads the effects in two places: the calls that
// reached the native side and the values in the store. `openCard()` clears the recorded calls at
// its end, so the lists the tests compare hold only what their own taps caused. Settings that
// should be in force at the opening have to be stored before it.
class AppSettingsWidgetTest : public SettingsWindowTest
{
protected:
    // Waits until the switches can be used and returns the card, or null after a reported failure.
    AppSettingsWidget *openCard()
    {
        auto *page = openRoute<AppSettingsScreen>(QStringLiteral("/app-settings"));
        EXPECT_NE(page, nullptr);
        AppSettingsWidget *card = page ? page->findChild<AppSettingsWidget *>() : nullptr;
        EXPECT_TRUE(card && TestEnv::waitUntil([&] { return card->soundSwitch()->isEnabled(); }));
        // An opening with the reminder on plans it again after its first frame.
        if (Preferences::instance().getBool("daily_reminder_enabled").value_or(false))
            EXPECT_TRUE(TestEnv::waitUntil([&] { return !side->callsOf("scheduleNotification").isEmpty(); }));
        // The clearing has to come after the wait above. Otherwise the plan made by the opening
        // could arrive late and be counted as the test's own call.
        side->calls.clear();
        return card;
    }
    // Without a value when the key was never written, so a test can tell that from a stored false.
    std::optional<bool> stored(const char *key) const { return Preferences::instance().getBool(QString::fromLatin1(key)); }
};

} // namespace

TEST_F(AppSettingsWidgetTest, TheFirstReminderAsksOnceAndARefusalLeavesItOff)
{
    struct Case {
        const char *name;
        bool allow;
        bool systemAllows;
        // The exact calls in order, so an extra question to the system fails the row as well.
        QStringList calls;
        bool on;
    };
    // The rows follow the question to its three endings. When both sides agree the permission is
    // requested twice, because the status was answered with false first; the plan itself then asks
    // again before it schedules.
    const Case cases[] = {
        {"not now", false, true, {}, false},
        {"allowed, the system refuses", true, false, {"checkNotificationStatus", "requestPermission"}, false},
        {"allowed", true, true, {"checkNotificationStatus", "requestPermission", "requestPermission", "scheduleNotification"}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // An accepted row leaves its flag and the reminder in the store, which would make the next
        // row skip the question.
        Preferences::instance().clear();
        // With the status answered false, a switch-on has to go on and request the permission.
        side->answers.insert("checkNotificationStatus", false);
        side->answers.insert("requestPermission", c.systemAllows);
        AppSettingsWidget *card = openCard();
        ASSERT_NE(card, nullptr);
        click(card->reminderSwitch());
        ASSERT_TRUE(routeOnTop("reminderDialog"));
        QTest::keyClick(current(), Qt::Key_Escape);
        ASSERT_TRUE(routeOnTop("reminderDialog")) << "only its answers close it";
        click(onTop(c.allow ? "allow" : "notNow"));
        // Only the learner's yes followed by the system's no brings this second dialog; without a
        // yes the system is never asked.
        if (c.allow && !c.systemAllows) {
            ASSERT_TRUE(routeOnTop("notificationsDeniedDialog"));
            QLabel *message = onTop<QLabel>("dialogMessage");
            EXPECT_EQ(message->text(), CurrentTexts::of(card).notificationServiceMissingMessage());
            // Compares the label's real height with what its wrapped text needs at that width, so
            // a cut last line fails.
            EXPECT_GE(message->height(), message->heightForWidth(message->width())) << "the phone-wide dialog shows every line";
            click(onTop("ok"));
        }
        // Waits until the dialogs are gone and the same card is on top again before anything is
        // compared.
        ASSERT_TRUE(TestEnv::waitUntil([&] { return top() && top()->findChild<AppSettingsWidget *>() == card; }));
        TestEnv::pump(20);
        EXPECT_EQ(side->methods(), c.calls);
        EXPECT_EQ(card->reminderSwitch()->isChecked(), c.on);
        EXPECT_EQ(stored("daily_reminder_enabled").value_or(false), c.on);
        // The flag records the learner's answer and not the system's, so it is true even in the
        // row where the reminder stays off.
        EXPECT_EQ(stored("reminder_permission_dialog_shown").value_or(false), c.allow) << "kept even when the system refused";
        // After "not now" the flag was not stored, so the next tap has to ask again.
        if (!c.allow) {
            click(card->reminderSwitch());
            EXPECT_TRUE(routeOnTop("reminderDialog")) << "asked again next time";
            click(onTop("notNow"));
        }
        backToBlank();
    }
}

TEST_F(AppSettingsWidgetTest, LaterSwitchOnsGoStraightToThePermission)
{
    // Stands for a learner who accepted the question earlier, so no dialog may come between the
    // tap and the permission.
    Preferences::instance().setBool("reminder_permission_dialog_shown", true);
    AppSettingsWidget *card = openCard();
    click(card->reminderSwitch());
    ASSERT_TRUE(TestEnv::waitUntil([&] { return card->reminderSwitch()->isChecked(); }));
    // The permission is requested once here, against twice in the accepted row above, where the
    // status was answered with false.
    EXPECT_EQ(side->methods(), (QStringList{"checkNotificationStatus", "requestPermission", "scheduleNotification"}));
    const QVariantMap plan = side->callsOf("scheduleNotification").first().arguments;
    // No time has been stored, so the plan uses the default of 10:30.
    EXPECT_EQ(plan.value("hour"), 10);
    EXPECT_EQ(plan.value("minute"), 30);
    EXPECT_EQ(plan.value("title"), QStringLiteral("Time to learn!"));

    side->calls.clear();
    click(card->reminderSwitch());
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !card->reminderSwitch()->isChecked(); }));
    EXPECT_EQ(side->methods(), QStringList{"cancelNotification"}) << "no question on the way off";
    EXPECT_EQ(stored("daily_reminder_enabled"), false);
}

TEST_F(AppSettingsWidgetTest, TheTimeSheetStoresOnlyANewTime)
{
    Preferences::instance().setBool("daily_reminder_enabled", true);
    AppSettingsWidget *card = openCard();
    // The third way confirms the sheet with the time it opened on, which has to count as no change
    // just like the two that cancel.
    const std::function<void()> leaves[] = {
        [&] { click(onTop("notNow")); },
        [&] { QTest::keyClick(current(), Qt::Key_Escape); },
        [&] { click(onTop("ok")); },
    };
    for (const auto &leave : leaves) {
        click(card->timeRow());
        ASSERT_TRUE(routeOnTop(ReminderTimeSheet::kRouteName));
        leave();
        ASSERT_TRUE(TestEnv::waitUntil([&] { return current()->name() == QLatin1String(AppSettingsScreen::kRouteName); }));
        EXPECT_TRUE(side->calls.isEmpty());
        // Looks for the key itself, because writing the default hour would leave the shown time
        // the same and go unnoticed.
        EXPECT_FALSE(Preferences::instance().containsKey("reminder_hour"));
    }

    click(card->timeRow());
    ASSERT_TRUE(routeOnTop(ReminderTimeSheet::kRouteName));
    auto *hours = onTop<WheelPicker>("hours");
    auto *minutes = onTop<WheelPicker>("minutes");
    EXPECT_EQ(hours->value(), 10);
    EXPECT_EQ(minutes->value(), 30);
    // The wheels take arrow keys: Down moves to the next value and Up to the one before. Two steps
    // down lead from 10 to 12, and one step up from 30 to 29.
    hours->setFocus();
    QTest::keyClick(hours, Qt::Key_Down);
    QTest::keyClick(hours, Qt::Key_Down);
    QTest::keyClick(minutes, Qt::Key_Up);
    click(onTop("ok"));
    // Hour and minute both changed, yet they have to be stored together and lead to one plan, not
    // one for each.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return side->callsOf("scheduleNotification").size() == 1; }));
    EXPECT_EQ(side->methods(), (QStringList{"requestPermission", "scheduleNotification"})) << "asked once";
    EXPECT_EQ(side->callsOf("scheduleNotification").first().arguments.value("hour"), 12);
    EXPECT_EQ(side->callsOf("scheduleNotification").first().arguments.value("minute"), 29);
    EXPECT_EQ(Preferences::instance().getInt("reminder_hour"), 12);
    EXPECT_EQ(card->timeValue()->text(), AppSettingsWidget::timeText(12, 29, "en"));

    // Off, the row takes no taps.
    click(card->reminderSwitch());
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !card->reminderSwitch()->isChecked(); }));
    click(card->timeRow());
    // An absence can't be waited for, so the loop runs for a while to give a sheet opened by
    // mistake the time to appear.
    TestEnv::pump(50);
    EXPECT_EQ(current()->name(), QLatin1String(AppSettingsScreen::kRouteName));
}

TEST_F(AppSettingsWidgetTest, TheTimeSheetWritesEachLanguagesOwnDigits)
{
    for (const char *language : {"ar", "fa", "en"}) {
        // The language is set before the card opens, so the sheet is built in it.
        runTask(AppState::get<LocaleProvider>().setLocale(QString::fromLatin1(language)));
        Preferences::instance().setBool("daily_reminder_enabled", true);
        AppSettingsWidget *card = openCard();
        click(card->timeRow());
        ASSERT_TRUE(routeOnTop(ReminderTimeSheet::kRouteName));
        const QStringList hours = onTop<WheelPicker>("hours")->items();
        // Entry 7 has a leading zero, so it shows two digits of the language at once. Arabic and
        // Persian digits are different characters even where they look the same, so the two texts
        // are not interchangeable.
        const QString expected = QByteArray(language) == "ar" ? QStringLiteral("٠٧") : QByteArray(language) == "fa" ? QStringLiteral("۰۷") : QStringLiteral("07");
        EXPECT_EQ(hours.value(7), expected) << language;
        EXPECT_EQ(onTop<WheelPicker>("minutes")->items().size(), 60);
        // Arabic and Persian run from right to left, but the time keeps hours on the left and
        // minutes on the right.
        EXPECT_EQ(top()->layoutDirection(), Qt::LeftToRight);
        backToBlank();
    }
}

TEST_F(AppSettingsWidgetTest, ReEngagementIsAskedEveryTimeItIsSwitchedOn)
{
    // Stored as off on purpose, so that the first tap is a switch-on.
    Preferences::instance().setBool("reengagement_enabled", false);
    AppSettingsWidget *card = openCard();
    ASSERT_FALSE(card->reengagementSwitch()->isChecked());
    // Two refusals in a row show that a "not now" is not remembered: the second tap asks just like
    // the first.
    for (int attempt = 0; attempt < 2; ++attempt) {
        click(card->reengagementSwitch());
        ReengagementDialog *dialog = nullptr;
        // The dialog is found by its type and opens only after the tap is handled, so the
        // condition is polled and keeps the pointer it finds.
        ASSERT_TRUE(TestEnv::waitUntil([&] { return (dialog = qobject_cast<ReengagementDialog *>(top())) != nullptr; }));
        click(dialog->notNowButton());
        TestEnv::pump(20);
        EXPECT_FALSE(card->reengagementSwitch()->isChecked());
        EXPECT_EQ(stored("reengagement_enabled"), false);
    }
    // The refusals didn't reach the native side at all, not even with a cancel.
    EXPECT_TRUE(side->calls.isEmpty());
    click(card->reengagementSwitch());
    ReengagementDialog *dialog = nullptr;
    ASSERT_TRUE(TestEnv::waitUntil([&] { return (dialog = qobject_cast<ReengagementDialog *>(top())) != nullptr; }));
    click(dialog->allowButton());
    ASSERT_TRUE(TestEnv::waitUntil([&] { return card->reengagementSwitch()->isChecked(); }));
    EXPECT_EQ(stored("reengagement_enabled"), true);
    // The switch only stores the choice; what the switching on itself sends must not include a
    // message of the series.
    EXPECT_EQ(side->callsOf("scheduleReengagementNotification").size(), 0) << "switching on plans nothing yet";

    side->calls.clear();
    click(card->reengagementSwitch());
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !card->reengagementSwitch()->isChecked(); }));
    // Switching off does act at once, since messages planned earlier would still appear, and it
    // asks nothing.
    EXPECT_TRUE(side->methods().contains("cancelReengagementNotifications"));
    EXPECT_EQ(qobject_cast<ReengagementDialog *>(top()), nullptr);
}

TEST_F(AppSettingsWidgetTest, SoundAndGamificationAskNothingAndNeverPlanTheReminder)
{
    AppSettingsWidget *card = openCard();
    click(card->soundSwitch());
    click(card->gamificationSwitch());
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !card->soundSwitch()->isChecked() && !card->gamificationSwitch()->isChecked(); }));
    EXPECT_EQ(stored("sound_enabled"), false);
    EXPECT_EQ(stored("gamification_enabled"), false);
    // One cancel for each of the two changes. A stored change brings the daily reminder in line
    // with the settings, and as it is off that means a cancel and never a plan.
    EXPECT_EQ(side->methods(), (QStringList{"cancelNotification", "cancelNotification"}));
}

TEST_F(AppSettingsWidgetTest, AChangeTheStoreRefusesLeavesTheSwitchWhereItWas)
{
    AppSettingsWidget *card = openCard();
    QTemporaryDir dir;
    // Writes are blocked only after the card has opened, so the tap is the first thing the store
    // refuses.
    ASSERT_TRUE(TestEnv::blockPreferenceWrites(dir.path()));
    click(card->soundSwitch());
    TestEnv::pump(50);
    // Sound starts switched on, so a tap that had taken effect would show the switch off. It has
    // to follow what was stored and not the tap.
    EXPECT_TRUE(card->soundSwitch()->isChecked());
}

TEST_F(AppSettingsWidgetTest, TheMenuBarsReminderShowsInTheOpenCardAndAnOpeningPlansItOnce)
{
    AppSettingsWidget *card = openCard();
    std::unique_ptr<AppLocalizations> english = lookupAppLocalizations(AppLocale(QStringLiteral("en")));
    // Sets the reminder past the card, as another part of the app would, so the card has to hear
    // of the change by itself.
    ASSERT_TRUE(runTask(StudyReminderPrefs::set(true, 6, 5, *english)));
    EXPECT_TRUE(TestEnv::waitUntil([&] { return card->reminderSwitch()->isChecked(); }));
    EXPECT_EQ(card->timeValue()->text(), AppSettingsWidget::timeText(6, 5, "en"));

    backToBlank();
    // Drops what the setting above sent, so the plan counted below can only come from the next
    // opening.
    side->calls.clear();
    // Changes the language directly on the provider, which doesn't plan anything itself. The
    // German title at the end therefore proves that an opening plans again with the texts now in
    // force.
    runTask(AppState::get<LocaleProvider>().setLocale("de"));
    NamedRoutes::open(screen, QStringLiteral("/app-settings"));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return side->callsOf("scheduleNotification").size() == 1; }));
    // The wait before ends at the first plan, so more time is needed for a second one to show
    // itself.
    TestEnv::pump(100);
    EXPECT_EQ(side->methods(), QStringList{"scheduleNotification"}) << "once, without asking";
    const std::unique_ptr<AppLocalizations> german = lookupAppLocalizations(AppLocale(QStringLiteral("de")));
    EXPECT_EQ(side->calls.first().arguments.value("title"), german->dailyReminderNotificationTitle());
    EXPECT_EQ(side->calls.first().arguments.value("hour"), 6);
}

TEST_F(AppSettingsWidgetTest, TheLanguageRowPlansInTheNewLanguageBeforeItSwitches)
{
    Preferences::instance().setBool("daily_reminder_enabled", true);
    AppSettingsWidget *card = openCard();
    QStringList callsAtSwitch;
    // Keeps the calls known at the moment of the switch. The card is the context object, so the
    // connection ends with it.
    QObject::connect(&AppState::get<LocaleProvider>(), &LocaleProvider::changed, card, [&] { callsAtSwitch = side->methods(); });
    click(card->languageRow());
    ASSERT_TRUE(routeOnTop("appLanguageDialog"));
    // The first visit picks the language already in force, which has to leave the native side
    // alone.
    click(onTop("entry_en"));
    TestEnv::pump(20);
    EXPECT_TRUE(side->calls.isEmpty()) << "the language in force changes nothing";
    click(card->languageRow());
    ASSERT_TRUE(routeOnTop("appLanguageDialog"));
    click(onTop("entry_tr"));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return AppState::get<LocaleProvider>().languageCode() == "tr"; }));
    // Taken inside the change signal, so a plan found here was made before the interface switched.
    // An empty list would give an empty text and fail.
    EXPECT_EQ(callsAtSwitch.value(0), QStringLiteral("scheduleNotification"));
    EXPECT_TRUE(TestEnv::waitUntil([&] { return card->languageValue()->text() == QStringLiteral("Türkçe"); }));
}

TEST_F(AppSettingsWidgetTest, TheFontSheetPreviewsEachChoiceAndStoresOnlyAnotherOne)
{
    // Persian makes the preview visible by its font family, and turns the sheet around from right
    // to left.
    runTask(AppState::get<LocaleProvider>().setLocale("fa"));
    AppSettingsWidget *card = openCard();
    click(card->fontRow());
    ASSERT_TRUE(routeOnTop(AppFontSheet::kRouteName));
    EXPECT_EQ(top()->layoutDirection(), Qt::RightToLeft);
    QLabel *standard = onTop<QPushButton>("app-font-tavora")->findChild<QLabel *>("fontName");
    for (auto *tile : top()->findChildren<QPushButton *>())
        EXPECT_GE(tile->height(), tile->layout()->sizeHint().height()) << "each tile holds both its lines";
    // Each name is drawn in the font it stands for, and the standard choice uses this family under
    // Persian. The row on the card has to show the same font.
    EXPECT_EQ(standard->font().family(), QStringLiteral("Vazirmatn"));
    EXPECT_EQ(card->fontValue()->font().family(), QStringLiteral("Vazirmatn"));
    // The standard choice is in force although nothing was ever stored. Picking it must not create
    // the key.
    click(onTop("app-font-tavora"));
    TestEnv::pump(20);
    EXPECT_FALSE(Preferences::instance().containsKey("app_font")) << "the current choice stores nothing";

    click(card->fontRow());
    ASSERT_TRUE(routeOnTop(AppFontSheet::kRouteName));
    click(onTop("app-font-system"));
    // The provider changes after the tap has been handled, so the choice is awaited before the
    // store is read.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return AppState::get<FontProvider>().choice() == AppFontChoice::system; }));
    EXPECT_EQ(Preferences::instance().getString("app_font"), QStringLiteral("system"));
    // The row's text is compared with the one in the current language, since the page is still in
    // Persian here.
    EXPECT_TRUE(TestEnv::waitUntil([&] { return card->fontValue()->text() == CurrentTexts::of(card).appFontSystem(); }));
}
