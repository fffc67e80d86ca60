/*
 * Opens the language choice with a made-up device language and checks what its two exits leave
 * behind. One table test covers the mapping from device locale to app language, without a window.
 * The other tests click a row, then continue or skip, wait for the sign-in screen and read the
 * outcome back from the locale provider and the preferences.
 */
#include "screens/language_selection.h"

#include "entry_test_kit.h"
#include "providers/locale.h"
#include "screens/login.h"

#include <QPushButton>

namespace {

class LanguageSelectionTest : public EntryScreensTest
{
protected:
    // Taking the device language as an argument keeps the result independent of the machine the
    // test runs on.
    LanguageSelectionScreen *open(const QString &deviceLanguage)
    {
        start();
        auto *screen = new LanguageSelectionScreen(nullptr, deviceLanguage);
        RunTask::startTask(app->navigator()->replace(new PageRoute(screen, QStringLiteral("language"))));
        return screen;
    }
    // Matches the visible text, so ask with the wording of the language shown at that moment. Null
    // when no button has it.
    QPushButton *button(QWidget *screen, const QString &text)
    {
        for (QPushButton *b : screen->findChildren<QPushButton *>())
            if (b->text() == text)
                return b;
        return nullptr;
    }
};

} // namespace

TEST(LanguagePreselectionTest, TheDevicesLanguageBecomesOneOfTheSixteen)
{
    // The region is dropped where the language is known (de_AT gives de), both nb and nn become
    // no, and a language outside the list, such as pt, falls back to en.
    const std::pair<const char *, const char *> cases[] = {
        {"nb_NO", "no"}, {"nn_NO", "no"}, {"fa_IR", "fa"}, {"de_AT", "de"}, {"pt_BR", "en"},
        {"he_IL", "en"}, {"iw", "en"},    {"pl_PL", "en"}, {"zh_CN", "zh"}, {"C", "en"},
    };
    for (const auto &[device, expected] : cases)
        EXPECT_EQ(LanguageSelectionScreen::preselectedLanguage(QString::fromLatin1(device)), QString::fromLatin1(expected))
            << device;
}

TEST_F(LanguageSelectionTest, ContinuingTakesTheChosenLanguageEverywhere)
{
    LanguageSelectionScreen *screen = open(QStringLiteral("fr_FR"));
    EXPECT_EQ(screen->selectedLanguage(), QStringLiteral("fr"));
    // The screen itself speaks the app's language until the user continues.
    ASSERT_TRUE(button(screen, l10n().commonContinue()));
    // Moves the choice off the preselected fr, so the checks below can tell a chosen language from
    // the device's.
    for (LanguageRow *row : screen->findChildren<LanguageRow *>())
        if (row->code() == QLatin1String("de"))
            row->click();
    button(screen, l10n().commonContinue())->click();

    ASSERT_TRUE(waitFor<LoginScreen>());
    EXPECT_EQ(AppState::get<LocaleProvider>().languageCode(), QStringLiteral("de"));
    EXPECT_EQ(l10n().commonSkip(), QStringLiteral("Überspringen"));
    // The sign-in screen being up does not prove that the preference has been written, so the
    // value is polled for before it is compared.
    ASSERT_TRUE(TestEnv::waitUntil([] { return Preferences::instance().getString(QStringLiteral("app_language")).has_value(); }));
    EXPECT_EQ(Preferences::instance().getString(QStringLiteral("app_language")), QStringLiteral("de"));
    EXPECT_EQ(Preferences::instance().getBool(QStringLiteral("language_selected")), true);
    EXPECT_EQ(Preferences::instance().getString(QStringLiteral("ai_language")), QStringLiteral("de"));
}

TEST_F(LanguageSelectionTest, SkippingTakesTheDevicesLanguageWhateverRowIsSelected)
{
    LanguageSelectionScreen *screen = open(QStringLiteral("nb_NO"));
    for (LanguageRow *row : screen->findChildren<LanguageRow *>())
        if (row->code() == QLatin1String("de"))
            row->click();
    EXPECT_EQ(screen->selectedLanguage(), QStringLiteral("de"));
    button(screen, l10n().commonSkip())->click();
    ASSERT_TRUE(waitFor<LoginScreen>());
    EXPECT_EQ(AppState::get<LocaleProvider>().languageCode(), QStringLiteral("no"));
    EXPECT_EQ(Preferences::instance().getString(QStringLiteral("ai_language")), QStringLiteral("no"));
    EXPECT_EQ(Preferences::instance().getBool(QStringLiteral("language_selected")), true);
}
