// Pictures of every settings page, dialog and sheet in each look, for a person to look at;
// written only when TAVORA_SCREENSHOT_DIR names a folder.
#include "features/settings/app_settings_state.h"
#include "features/settings/ui/ai_settings_widget.h"
#include "features/settings/ui/ai_usage_section.h"
#include "features/settings/ui/app_settings_widget.h"
#include "features/settings/ui/account_manager_widget.h"
#include "features/settings/ui/legal_web_view.h"
#include "features/settings/ui/settings_bottom_sheet.h"
#include "features/settings/ui/settings_screens.h"
#include "features/settings/ui/settings_widget.h"
#include "platform/app_config.h"
#include "platform/preferences.h"
#include "server/model/settings_part.h"
#include "services/legal_pages.h"
#include "settings_test_kit.h"
#include "support/run_task.h"
#include "support/screenshots.h"
#include "widgets/common/reengagement_dialog.h"

#include "widgets/common/paper_switch.h"

#include <QJsonArray>
#include <QToolButton>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

// Walks through the settings once for each look and saves the app's picture at each stop. The
// pictures all go through shot(); scrolledShots() takes the two ends of a page, and dialogShot()
// opens a dialog, takes it and puts it away again. fullUsage() is the server's answer for a busy
// account, swapped for an answer without data midway through a round and then put back. A round
// sets its own preferences and permission answers and returns to the blank page between sections,
// so that one section does not cover the next.
QJsonObject fullUsage()
{
    QJsonArray hourly, daily, fileLogs, noteLogs;
    // Fixed patterns rather than random ones, so the bars look alike on each run: the hours repeat
    // 0, 2, 4, 1, 3 and the days repeat 0, 3, 6, 2, 5, 1, 4.
    for (int h = 0; h < 24; ++h)
        hourly.append((h * 7) % 5);
    for (int d = 0; d < 30; ++d)
        daily.append((d * 3) % 7);
    const QDateTime now = QDateTime::currentDateTime();
    // Counted back from today so the entries stay recent whenever the test runs. Five entries, two
    // of them today, agree with the 5 used files below.
    for (const int days : {0, 0, 3, 9, 20})
        fileLogs.append(now.addDays(-days).toString(Qt::ISODate));
    noteLogs.append(now.addDays(-1).toString(Qt::ISODate));
    // Mixes partly used and used up allowances: 12 of 20 and 64 of 100 beside 300 of 300 and 1 of
    // 1.
    return QJsonObject{{"data", QJsonObject{
        {"aiGeneration", QJsonObject{{"used", 12}, {"limit", 20}, {"hourlyCounts", hourly}, {"dailyCounts", daily},
                                     {"weekly", QJsonObject{{"used", 64}, {"limit", 100}}},
                                     {"monthly", QJsonObject{{"used", 300}, {"limit", 300}}}}},
        {"fileGeneration", QJsonObject{{"used", 5}, {"limit", 10}, {"logs", fileLogs}}},
        {"noteUsage", QJsonObject{{"used", 1}, {"limit", 1}, {"logs", noteLogs}}},
    }}};
}

class SettingsScreenshots : public SettingsWindowTest
{
protected:
    void beforeWindow() override
    {
        SettingsWindowTest::beforeWindow();
        AppConfig::overrideValue(QStringLiteral("legal_site"), server.baseUrl());
        // The menu and the cookie banner are there so that the picture shows what the cleaning
        // leaves of a real page.
        server.on("GET", "/privacy", FakeServer::Response::text(
            "<header>Menu</header><h1>Privacy Policy</h1><p>We keep what the app needs to work and nothing more. Your decks and "
            "cards stay yours.</p><h2>What we keep</h2><p>Your e-mail address, your user name and your study history.</p>"
            "<div class=\"cookie-banner\">We use cookies</div>"));
        server.on("GET", "/v1/analytics/ai-usage", FakeServer::Response::json(fullUsage()));
    }

    void shot(const QString &dir, const QString &name)
    {
        // Gives layouts, animations and late repaints time to settle before the picture is taken.
        TestEnv::pump(150);
        app->grab().save(dir + '/' + name + ".png");
    }
    void scrolledShots(const QString &dir, const QString &name, QScrollArea *scroll)
    {
        shot(dir, name + "_top");
        // On a page that fits its window the maximum is 0, and both pictures show the same view.
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        shot(dir, name + "_bottom");
        scroll->verticalScrollBar()->setValue(0);
    }
    void dialogShot(const QString &dir, const QString &name, QWidget *opener, const QString &route)
    {
        click(opener);
        // A dialog that does not come up costs its own picture and no more; the walk goes on.
        if (!routeOnTop(route))
            return;
        shot(dir, name);
        QTest::keyClick(current(), Qt::Key_Escape);
        TestEnv::pump(50);
        // A route that stays after Escape is closed directly, or it would lie over the page when
        // the next row is clicked.
        if (current()->name() == route)
            current()->close();
        TestEnv::pump(50);
    }
};

} // namespace

TEST_F(SettingsScreenshots, ScreenshotsOfEveryPageDialogAndSheet)
{
    const QString dir = Screenshots::folder("settings");
    if (dir.isEmpty())
        GTEST_SKIP() << "set TAVORA_SCREENSHOT_DIR to write the pictures";
    // Gives the first round a kept copy to show before the fresh page. That page then takes its
    // place in Preferences, so later rounds start from the fresh text.
    Preferences::instance().setString(LegalPages::cacheKey(LegalPages::address(LegalPages::Page::privacy)), "<p>kept</p>");
    for (const Screenshots::Look &look : Screenshots::themesAndLanguageAt({QSize(390, 844), QSize(1180, 820)}, "fa")) {
        const QString name = look.apply(app.get());
        // Set again in each round, because the switches and dialogs further down change these
        // values.
        Preferences::instance().setBool("daily_reminder_enabled", true);
        Preferences::instance().setBool("reminder_permission_dialog_shown", false);
        // Notifications are reported as off and the request for them is refused, which is what
        // leads to the denied dialog after "allow".
        side->answers.insert("checkNotificationStatus", false);
        side->answers.insert("requestPermission", false);
        backToBlank();

        auto *tab = new SettingsWidget;
        navigator()->push(new PageRoute(tab, "tab"));
        ASSERT_NE(topAs<SettingsWidget>(), nullptr);
        // The result is not checked: if the wait runs out, the picture is taken of whatever is
        // shown.
        TestEnv::waitUntil([&] { return !tab->findChild<AiUsageSection *>()->state()->isLoading(); });
        scrolledShots(dir, "Screenshot_tab_" + name, tab->scrollArea());

        NamedRoutes::open(screen, "settings_sheet");
        auto *sheet = topAs<SettingsBottomSheet>();
        shot(dir, "Screenshot_sheet_" + name);

        click(sheet->entry(0));
        auto *ai = topAs<AISettingsScreen>();
        auto *aiCard = ai->findChild<AISettingsWidget *>();
        TestEnv::waitUntil([&] { return !aiCard->usage()->state()->isLoading(); });
        scrolledShots(dir, "Screenshot_ai_full_" + name, ai->scrollArea());
        dialogShot(dir, "Screenshot_ai_language_dialog_" + name, aiCard->languageRow(), "aiLanguageDialog");
        dialogShot(dir, "Screenshot_ai_mode_dialog_" + name, aiCard->modeRow(), "aiModeDialog");
        // A reply with no data in it, for the look of an account without usage.
        server.on("GET", "/v1/analytics/ai-usage", FakeServer::Response::json(QJsonObject{{"message", "Success"}}));
        click(aiCard->usage()->refreshButton());
        TestEnv::waitUntil([&] { return !aiCard->usage()->state()->isLoading(); });
        // The empty picture is taken from a page opened after the swap. The earlier page is closed
        // here, so ai is looked up again and aiCard must not be used from here on.
        backToBlank();
        NamedRoutes::open(screen, "settings_sheet");
        click(topAs<SettingsBottomSheet>()->entry(0));
        ai = topAs<AISettingsScreen>();
        TestEnv::waitUntil([&] { return !ai->findChild<AISettingsWidget *>()->usage()->state()->isLoading(); });
        scrolledShots(dir, "Screenshot_ai_empty_" + name, ai->scrollArea());
        // Put back for the next round, whose tab asks the same address first.
        server.on("GET", "/v1/analytics/ai-usage", FakeServer::Response::json(fullUsage()));
        backToBlank();

        NamedRoutes::open(screen, "settings_sheet");
        click(topAs<SettingsBottomSheet>()->entry(1));
        auto *languages = topAs<LanguageSettingsScreen>();
        scrolledShots(dir, "Screenshot_language_" + name, languages->scrollArea());
        backToBlank();

        auto *appPage = openRoute<AppSettingsScreen>("/app-settings");
        auto *appCard = appPage->findChild<AppSettingsWidget *>();
        scrolledShots(dir, "Screenshot_app_settings_" + name, appPage->scrollArea());
        dialogShot(dir, "Screenshot_time_sheet_" + name, appCard->timeRow(), "reminderTimeSheet");
        dialogShot(dir, "Screenshot_app_language_dialog_" + name, appCard->languageRow(), "appLanguageDialog");
        dialogShot(dir, "Screenshot_font_sheet_" + name, appCard->fontRow(), "appFontSheet");
        // Switched off in the state first, so that the click turns it on, which is the step that
        // can bring up the dialog.
        runTask(AppSettingsState::instance().change([](SettingsData &d) { d.reengagementEnabled = false; }, std::nullopt));
        click(appCard->reengagementSwitch());
        if (qobject_cast<ReengagementDialog *>(top())) {
            shot(dir, "Screenshot_reengagement_dialog_" + name);
            click(qobject_cast<ReengagementDialog *>(top())->notNowButton());
        }
        runTask(AppSettingsState::instance().change([](SettingsData &d) { d.dailyReminderEnabled = false; }, std::nullopt));
        click(appCard->reminderSwitch());
        // "allow" is clicked only when the reminder dialog is there, and the denied dialog is
        // looked for only after that click. Each is dismissed by its button so that the page is
        // free again.
        if (routeOnTop("reminderDialog")) {
            shot(dir, "Screenshot_reminder_dialog_" + name);
            click(onTop("allow"));
            if (routeOnTop("notificationsDeniedDialog")) {
                shot(dir, "Screenshot_denied_dialog_" + name);
                click(onTop("ok"));
            }
        }
        backToBlank();

        auto *account = new AccountSettingsScreen;
        navigator()->push(new PageRoute(account, "account"));
        ASSERT_NE(topAs<AccountSettingsScreen>(), nullptr);
        scrolledShots(dir, "Screenshot_account_" + name, account->scrollArea());
        // dialogShot() leaves by Escape or by closing the route and never presses a button in the
        // dialog, so the account is not deleted.
        dialogShot(dir, "Screenshot_delete_dialog_" + name, account->findChild<AccountManagerWidget *>()->deleteRow(), "deleteAccountDialog");
        backToBlank();

        NamedRoutes::open(screen, "legal", {{"title", "Privacy"}, {"address", LegalPages::address(LegalPages::Page::privacy)}});
        auto *legal = topAs<LegalWebView>();
        bool cleaned = false;
        QObject::connect(legal, &LegalWebView::pageCleaned, legal, [&] { cleaned = true; });
        // A cleaning may already have come from the kept copy, so the shown text must have moved
        // on from it as well.
        TestEnv::waitUntil([&] { return cleaned && legal->shownHtml() != "<p>kept</p>"; }, 20000);
        shot(dir, "Screenshot_legal_" + name);
        backToBlank();
    }
}
