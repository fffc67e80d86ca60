// The ways into the settings: the sheet's four entries, the pages they open, the settings tab,
// and the language page; and a learner who switches language, font and look while they are
// open sees every open page follow.
#include "features/settings/ui/settings_bottom_sheet.h"

#include "features/settings/ui/app_font_sheet.h"
#include "features/settings/ui/app_settings_widget.h"
#include "features/settings/ui/settings_screens.h"
#include "features/settings/ui/legal_links_widget.h"
#include "features/settings/ui/settings_widget.h"
#include "features/settings/ui/test_settings_widget.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "platform/preferences.h"
#include "providers/font.h"
#include "providers/locale.h"
#include "providers/theme.h"
#include "settings_test_kit.h"
#include "support/run_task.h"
#include "toolkit/named_modules.h"
#include "utils/app_state.h"

#include <QLabel>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Opens the settings through the sheet, the tab and named routes, then checks the route stack, the
// titles and the marks on the open pages. openSheet() goes through the route name, while openTab()
// pushes a SettingsWidget directly; both return what is then on top. Language, font and theme live
// in providers shared by the whole app, so one change must reach pages lying under the top one
// too. Changes arrive through the event loop, which is why many checks wait for a state instead of
// reading it at once.
class SettingsScreensTest : public SettingsWindowTest
{
protected:
    SettingsBottomSheet *openSheet()
    {
        NamedRoutes::open(screen, QStringLiteral("settings_sheet"));
        return topAs<SettingsBottomSheet>();
    }
    SettingsWidget *openTab()
    {
        auto *tab = new SettingsWidget;
        navigator()->push(new PageRoute(tab, QStringLiteral("tab")));
        return topAs<SettingsWidget>();
    }
};

} // namespace

TEST_F(SettingsScreensTest, EachEntryOfTheSheetClosesItAndOpensItsPage)
{
    // The order must match the sheet's entry(i). An empty route means the page is pushed without a
    // name, and the titles are read in the language current at the start of the test.
    const struct {
        const char *page;
        const char *route;
        QString title;
    } entries[] = {
        {"aiSettingsScreen", "", CurrentTexts::of(screen).aiSettingsTitle()},
        {"languageSettingsScreen", "", CurrentTexts::of(screen).settingsBottomSheetLanguage()},
        {"appSettingsScreen", "/app-settings", CurrentTexts::of(screen).appSettingsTitle()},
        {"accountSettingsScreen", "", CurrentTexts::of(screen).settingsAccountSettings()},
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(entries[i].page);
        SettingsBottomSheet *sheet = openSheet();
        ASSERT_NE(sheet, nullptr);
        click(sheet->entry(i));
        ASSERT_TRUE(TestEnv::waitUntil([&] { return top() && top()->objectName() == QLatin1String(entries[i].page); }));
        // For the third entry the stack reads blank, /app-settings. A sheet still open underneath
        // would show up as a name between the two.
        EXPECT_EQ(routeNames(), (QStringList{"blank", QString::fromLatin1(entries[i].route)})) << "the sheet went first";
        auto *page = qobject_cast<SettingsScreen *>(top());
        EXPECT_EQ(page->titleLabel()->text(), entries[i].title);
        click(page->backButton());
        // Back leads to the blank page and not to the sheet, so the next round starts from the
        // same stack.
        ASSERT_TRUE(TestEnv::waitUntil([&] { return routeNames() == QStringList{"blank"}; }));
    }
}

TEST_F(SettingsScreensTest, TheSheetKeepsTheLookItOpenedWith)
{
    SettingsBottomSheet *sheet = openSheet();
    EXPECT_FALSE(sheet->isPapercraft());
    runTask(AppState::get<ThemeProvider>().setTheme("papercraft"));
    // The provider has already changed here, but the open sheet must go on answering with the look
    // it was built in; the new look shows on the sheet opened after Escape.
    EXPECT_FALSE(sheet->isPapercraft());
    QTest::keyClick(current(), Qt::Key_Escape);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return routeNames() == QStringList{"blank"}; }));
    EXPECT_TRUE(openSheet()->isPapercraft());
}

TEST_F(SettingsScreensTest, TheAppSettingsPageCarriesTheTextActionsCardWhenItsRoomOffersOne)
{
    auto *page = openRoute<AppSettingsScreen>("/app-settings");
    EXPECT_FALSE(page->revealTextActions());
    // No module is registered yet, so the page has nothing to put between its own two cards.
    EXPECT_EQ(page->findChildren<SettingsCard *>().size(), 2) << "the app settings and the test settings";
    backToBlank();

    QVariantMap seen;
    // Registered before the page is opened again, because the page asks for the card while it is
    // being built. The request's arguments are saved to show that the route's flag is passed on to
    // the module.
    NamedModules::add(QLatin1String(AppSettingsScreen::kTextActionsModule), [&](const NamedModules::Request &request) {
        seen = request.args;
        auto *card = new QWidget;
        card->setObjectName("textActionsCard");
        return card;
    });
    page = openRoute<AppSettingsScreen>("/app-settings", {{"revealTextActions", true}});
    EXPECT_TRUE(page->revealTextActions());
    EXPECT_EQ(seen.value("revealTextActions"), true);
    QWidget *textActions = page->findChild<QWidget *>("textActionsCard");
    ASSERT_NE(textActions, nullptr);
    // y() is measured within the parent, so these two comparisons give the order of the cards as
    // long as they share one column: app settings, text actions, test settings.
    EXPECT_LT(page->findChild<AppSettingsWidget *>()->y(), textActions->y());
    EXPECT_LT(textActions->y(), page->findChild<TestSettingsWidget *>()->y());
}

TEST_F(SettingsScreensTest, TheLanguagePagePlansInTheNewLanguageAndLeavesTheCurrentOneAlone)
{
    // With the reminder on, a change of language has a notification to plan again, which the check
    // on the calls below relies on.
    Preferences::instance().setBool("daily_reminder_enabled", true);
    SettingsWidget *tab = openTab();
    NamedRoutes::open(screen, "settings_sheet");
    click(topAs<SettingsBottomSheet>()->entry(1));
    auto *page = topAs<LanguageSettingsScreen>();
    ASSERT_NE(page, nullptr);
    // Forgets the calls made while the pages opened, so that what follows counts from the click.
    side->calls.clear();
    click(onTop("language_en"));
    TestEnv::pump(20);
    EXPECT_TRUE(side->calls.isEmpty());
    // Choosing the language already in use must not write it down as a choice either.
    EXPECT_FALSE(Preferences::instance().containsKey("app_language"));
    EXPECT_TRUE(onTop("language_en")->property("marked").toBool());

    QStringList callsAtSwitch;
    // Takes the list of calls at the moment the provider announces the change. Read after the
    // wait, the list could not tell a call made before the switch from one made after it. If
    // nothing was called by then, value(0) is an empty string and the check below fails.
    QObject::connect(&AppState::get<LocaleProvider>(), &LocaleProvider::changed, page, [&] { callsAtSwitch = side->methods(); });
    click(onTop("language_ar"));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return AppState::get<LocaleProvider>().languageCode() == "ar"; }));
    EXPECT_EQ(callsAtSwitch.value(0), QStringLiteral("scheduleNotification")) << "planned again before the switch";
    EXPECT_TRUE(TestEnv::waitUntil([&] { return onTop("language_ar")->property("marked").toBool(); }));
    EXPECT_FALSE(onTop("language_en")->property("marked").toBool());
    // The tab lies under the language page and must turn round as well.
    EXPECT_EQ(tab->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(page->titleLabel()->text(), CurrentTexts::of(page).settingsBottomSheetLanguage());
}

// Tried as a new learner would: the tab and the app settings page stay open while the learner
// switches to Persian, then to the system's font, then to the paper look.
TEST_F(SettingsScreensTest, OpenPagesFollowTheLanguageTheFontAndTheLook)
{
    SettingsWidget *tab = openTab();
    auto *page = openRoute<AppSettingsScreen>("/app-settings");
    // Two separate cards of the same kind: this one is on the top page, tabCard on the tab beneath
    // it. Clicks go to the first, and the second shows whether covered pages follow.
    AppSettingsWidget *card = page->findChild<AppSettingsWidget *>();
    AppSettingsWidget *tabCard = tab->findChild<AppSettingsWidget *>();

    click(card->languageRow());
    ASSERT_TRUE(routeOnTop("appLanguageDialog"));
    click(onTop("entry_fa"));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return card->languageValue()->text() == QStringLiteral("فارسی"); }));
    // The expected words come straight from the Persian texts, not from the widgets under test.
    const std::unique_ptr<AppLocalizations> persian = lookupAppLocalizations(AppLocale(QStringLiteral("fa")));
    EXPECT_EQ(page->titleLabel()->text(), persian->appSettingsTitle());
    EXPECT_EQ(tabCard->title()->text(), persian->appSettingsTitle());
    EXPECT_EQ(tab->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(card->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(card->title()->font().family(), QStringLiteral("Vazirmatn"));

    click(card->fontRow());
    ASSERT_TRUE(routeOnTop(AppFontSheet::kRouteName));
    click(onTop("app-font-system"));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return tabCard->fontValue()->text() == persian->appFontSystem(); }));
    EXPECT_NE(tabCard->title()->font().family(), QStringLiteral("Vazirmatn")) << "the system's font, in every language";

    runTask(AppState::get<ThemeProvider>().setTheme("papercraft"));
    // Matched as plain text inside the style sheet, so the digits and the spacing must be exactly
    // these.
    const QString paperInk = QStringLiteral("rgba(78,52,46,1.000)");
    EXPECT_TRUE(TestEnv::waitUntil([&] { return tabCard->title()->styleSheet().contains(paperInk); }));
    EXPECT_TRUE(card->title()->styleSheet().contains(paperInk));
    // The theme's own button face stays off the cards' buttons: they keep the page's font.
    QPushButton *legal = tab->findChild<LegalLinksWidget *>()->legalButton(0);
    EXPECT_TRUE(TestEnv::waitUntil([&] { return legal->styleSheet().contains(paperInk); }));
    // QFontInfo gives the family actually used for drawing, where font().family() gives the one
    // asked for; two different requests may end in the same face.
    EXPECT_EQ(QFontInfo(legal->font()).family(), QFontInfo(tabCard->fontValue()->font()).family());
}
