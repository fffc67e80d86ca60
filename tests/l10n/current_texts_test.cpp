// Texts where no screen is at hand: the screen's catalogue, else the root window's, else the
// current language's, English for a language without one.
#include "l10n/current_texts.h"

#include "l10n/app_language.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"

#include <gtest/gtest.h>

namespace {

class CurrentTextsTest : public ::testing::Test
{
protected:
    // The current language outlives a test, so it is set back even after a failed one. Otherwise
    // the next test could start in French.
    void TearDown() override { AppLanguage::setCurrent(QStringLiteral("en")); }
};

TEST_F(CurrentTextsTest, TheNearestScreenWinsThenTheRootWindowThenTheCurrentLanguage)
{
    struct Case {
        const char *name;
        const char *language; // the current language
        bool root;            // a root window in French is up
        bool screen;          // the caller's screen has a German scope
        QString cancel;
    };
    const Case cases[] = {
        {"nothing known yet", "en", false, false, QStringLiteral("Cancel")},
        {"current language only", "de", false, false, QStringLiteral("Abbrechen")},
        {"language without a catalogue", "he", false, false, QStringLiteral("Cancel")},
        {"legacy code of one without a catalogue", "iw", false, false, QStringLiteral("Cancel")},
        {"root window over the current language", "de", true, false, QStringLiteral("Annuler")},
        {"the screen's own scope over the root", "en", true, true, QStringLiteral("Abbrechen")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AppLanguage::setCurrent(QString::fromLatin1(c.language));
        // Both hosts are created anew for each case, so a scope attached in one case does not sit
        // on the objects of the next.
        QObject window;
        if (c.root)
            (new LocalizationScope(&window, AppLocale(QStringLiteral("fr"))))->makeRoot();
        QObject screenHost;
        // The lookup starts from a child while the scope is attached to its parent, so German is
        // found only by going up the object tree.
        QObject *inside = new QObject(&screenHost);
        if (c.screen)
            new LocalizationScope(&screenHost, AppLocale(QStringLiteral("de")));
        EXPECT_EQ(CurrentTexts::of(inside).commonCancel(), c.cancel);
        // Without a context the screen's scope is out of reach: the last case would read the
        // root's French instead of German, so it is left out here.
        if (!c.screen) {
            EXPECT_EQ(CurrentTexts::of().commonCancel(), c.cancel) << "no context reads the same";
        }
    }
}

TEST_F(CurrentTextsTest, TextsReadBeforeALanguageChangeStayReadable)
{
    AppLanguage::setCurrent(QStringLiteral("de"));
    // Holds a reference, not a copy, across the change, so the German catalogue has to stay alive
    // after French becomes current.
    const AppLocalizations &before = CurrentTexts::of();
    AppLanguage::setCurrent(QStringLiteral("fr"));
    EXPECT_EQ(CurrentTexts::of().commonCancel(), QStringLiteral("Annuler"));
    EXPECT_EQ(before.commonCancel(), QStringLiteral("Abbrechen"));
    EXPECT_EQ(AppLanguage::current(), QStringLiteral("fr"));
}

TEST_F(CurrentTextsTest, ArabicAndPersianReadRightToLeft)
{
    for (const char *code : {"ar", "fa"})
        EXPECT_TRUE(AppLanguage::isRightToLeft(QString::fromLatin1(code))) << code;
    // Upper-case "AR" is expected not to match, so callers have to pass codes in lower case.
    for (const char *code : {"en", "de", "AR"})
        EXPECT_FALSE(AppLanguage::isRightToLeft(QString::fromLatin1(code))) << code;
}

} // namespace
