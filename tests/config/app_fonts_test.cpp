/*
 * Pins which font family each lookup returns for the current font choice and language.
 * AppFonts::_pick passes a look's own face through the choice, and its result goes into
 * AppThemes::getFontFamily, which may replace it with the right-to-left family. The lookups share
 * two pieces of process-wide state, AppFonts::choice and the current language of LocaleProvider,
 * and both keep their last value when a test ends. An empty optional means that no family is
 * named, which leaves the platform's font.
 */
#include "config/app_fonts.h"
#include "config/app_themes.h"
#include "providers/locale.h"

#include <gtest/gtest.h>

namespace {

using Family = std::optional<QString>;

struct ChoiceCase {
    AppFontChoice choice;
    Family lookFamily; // _pick of a look's own face
    Family rtl;
    Family card;
    // Not optional, unlike the fields above: Arabic card text names a face under each of the three
    // choices.
    QString cardArabic;
};

} // namespace

TEST(AppFontsTest, EveryLookupFollowsTheFontChoice)
{
    const ChoiceCase cases[] = {
        {AppFontChoice::tavora, QStringLiteral("Cinzel"), QStringLiteral("Vazirmatn"), QStringLiteral("Exo2"), QStringLiteral("NotoSansArabic")},
        {AppFontChoice::vazirmatn, QStringLiteral("Vazirmatn"), QStringLiteral("Vazirmatn"), QStringLiteral("Vazirmatn"), QStringLiteral("Vazirmatn")},
        // The platform font everywhere, except that Arabic card text keeps a real Arabic face.
        {AppFontChoice::system, std::nullopt, std::nullopt, std::nullopt, QStringLiteral("NotoSansArabic")},
    };
    for (const ChoiceCase &c : cases) {
        SCOPED_TRACE(AppFontChoices::name(c.choice).toStdString());
        // The lookups take no choice as an argument, so it has to be set before they are called.
        AppFonts::choice = c.choice;
        EXPECT_EQ(AppFonts::_pick(QStringLiteral("Cinzel")), c.lookFamily);
        EXPECT_EQ(AppFonts::rtl(), c.rtl);
        EXPECT_EQ(AppFonts::card(), c.card);
        EXPECT_EQ(AppFonts::cardArabic(), c.cardArabic);
    }
}

TEST(AppFontsTest, RightToLeftLanguagesGetTheRightToLeftFamilyForEveryLook)
{
    for (const QString &look : {QStringLiteral("LexendDeca"), QStringLiteral("Flower"), QStringLiteral("Cinzel")}) {
        SCOPED_TRACE(look.toStdString());
        // The picked face is just a candidate: for fa a picked Cinzel gives way to Vazirmatn, for
        // de it comes back unchanged.
        EXPECT_EQ(AppThemes::getFontFamily(QStringLiteral("fa"), AppFonts::_pick(look)), QStringLiteral("Vazirmatn"));
        EXPECT_EQ(AppThemes::getFontFamily(QStringLiteral("ar"), AppFonts::_pick(look)), QStringLiteral("Vazirmatn"));
        EXPECT_EQ(AppThemes::getFontFamily(QStringLiteral("de"), AppFonts::_pick(look)), look);
        // Hebrew keeps the look's face although its script also runs right to left.
        EXPECT_EQ(AppThemes::getFontFamily(QStringLiteral("he"), AppFonts::_pick(look)), look);
    }
    AppFonts::choice = AppFontChoice::system;
    // Under the system choice the right-to-left family is itself empty, so Persian text names no
    // face either.
    EXPECT_EQ(AppThemes::getFontFamily(QStringLiteral("fa"), AppFonts::_pick(QStringLiteral("Flower"))), std::nullopt);
}

TEST(AppFontsTest, RightToLeftTestReadsTheCurrentLanguage)
{
    // Of these codes fa and ar count as right to left; he and ur do not.
    const std::pair<const char *, bool> cases[] = {{"fa", true}, {"ar", true}, {"he", false}, {"ur", false}, {"en", false}};
    for (const auto &[code, rtl] : cases) {
        LocaleProvider::setCurrentLanguageCode(QString::fromLatin1(code));
        EXPECT_EQ(AppFonts::_rtl(), rtl) << code;
    }
}

TEST(AppFontsTest, ChoiceNamesRoundTripAndUnknownNamesMatchNothing)
{
    for (const AppFontChoice c : {AppFontChoice::tavora, AppFontChoice::vazirmatn, AppFontChoice::system})
        EXPECT_EQ(AppFontChoices::fromName(AppFontChoices::name(c)), c);
    EXPECT_EQ(AppFontChoices::name(AppFontChoice::vazirmatn), QStringLiteral("vazirmatn"));
    // Names match by exact case, and a miss gives an empty optional rather than a default choice.
    EXPECT_FALSE(AppFontChoices::fromName(QStringLiteral("Tavora")).has_value());
    EXPECT_FALSE(AppFontChoices::fromName(QString()).has_value());
}
