/*
 * Checks the ThemeData that AppThemes::getTheme builds from a look's name and a language code: its
 * font families, colours, text roles and bottom bar. The family also depends on the static
 * AppFonts::choice, so the family test sets that before each build. Text follows the language,
 * while the themed components keep the look's face and follow the choice alone. The last test
 * covers PapercraftPalette, an ordered list of named colours with a lookup by name.
 */
#include "config/app_fonts.h"
#include "config/app_themes.h"
#include "providers/locale.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

using Family = std::optional<QString>;

void expectTextFamily(const ThemeData &theme, const Family &family)
{
    // The theme's own family and that of each text style are stored apart, so both are compared;
    // an empty family matches just an empty one.
    EXPECT_EQ(theme.fontFamily, family);
    for (const TextStyle &style : theme.textTheme)
        EXPECT_EQ(style.fontFamily, family);
}

// Call this for looks with themed components alone: value() throws on an optional style that is
// not set.
void expectComponentFamily(const ThemeData &theme, const Family &family)
{
    EXPECT_EQ(theme.appBar.titleTextStyle.value().fontFamily, family);
    EXPECT_EQ(theme.elevatedButton.textStyle.value().fontFamily, family);
    EXPECT_EQ(theme.bottomNavigationBar.selectedLabelStyle.value().fontFamily, family);
    EXPECT_EQ(theme.bottomNavigationBar.unselectedLabelStyle.value().fontFamily, family);
}

struct FamilyCase {
    const char *theme;
    const char *language;
    AppFontChoice choice;
    Family text;
    Family components; // nullopt-of-optional means: the look has no themed components
    // Needed beside components, since an empty family there is also a real expectation: anime
    // under the system choice has the component styles, but they name no family.
    bool themedComponents;
};

} // namespace

TEST(AppThemesTest, FamiliesFollowLanguageAndChoiceWhileThemedComponentsKeepTheirFace)
{
    const QString lexend = QStringLiteral("LexendDeca"), flower = QStringLiteral("Flower"),
                  cinzel = QStringLiteral("Cinzel"), vazir = QStringLiteral("Vazirmatn");
    // The rows part two effects. Papercraft in Arabic turns its text to Vazirmatn, but its app bar
    // and buttons stay Flower, as the language does not reach them. Fantasy in English under the
    // vazirmatn choice turns both to Vazirmatn, because there the choice replaces the look's own
    // face.
    const FamilyCase cases[] = {
        {"default", "en", AppFontChoice::tavora, lexend, {}, false},
        {"default", "fa", AppFontChoice::tavora, vazir, {}, false},
        {"papercraft", "en", AppFontChoice::tavora, flower, flower, true},
        {"papercraft", "ar", AppFontChoice::tavora, vazir, flower, true},
        {"anime", "fa", AppFontChoice::tavora, vazir, flower, true},
        {"fantasy", "de", AppFontChoice::tavora, cinzel, cinzel, true},
        {"fantasy", "ar", AppFontChoice::tavora, vazir, cinzel, true},
        {"fantasy", "en", AppFontChoice::vazirmatn, vazir, vazir, true},
        {"anime", "en", AppFontChoice::system, std::nullopt, std::nullopt, true},
        {"papercraft", "fa", AppFontChoice::system, std::nullopt, std::nullopt, true},
    };
    for (const FamilyCase &c : cases) {
        SCOPED_TRACE(std::string(c.theme) + " " + c.language + " " + AppFontChoices::name(c.choice).toStdString());
        // Set before getTheme, which settles the families while it builds the theme.
        AppFonts::choice = c.choice;
        const ThemeData theme = AppThemes::getTheme(QString::fromLatin1(c.theme), QString::fromLatin1(c.language));
        expectTextFamily(theme, c.text);
        if (c.themedComponents) {
            expectComponentFamily(theme, c.components);
        } else {
            // The default look leaves these styles unset, which differs from a style that is set
            // without a family.
            EXPECT_FALSE(theme.appBar.titleTextStyle.has_value());
            EXPECT_FALSE(theme.elevatedButton.textStyle.has_value());
        }
    }
}

TEST(AppThemesTest, EachNameBuildsItsLookAndUnknownNamesTheDefaultOne)
{
    // Columns are the name asked for, the themeName expected back, the primary colour as
    // 0xAARRGGBB and the brightness. Names match by exact case, so "Anime" gives the default look
    // just as "neon" and the empty name do, and the theme then reports "default", not the name
    // asked for.
    const std::tuple<const char *, const char *, QRgb, Brightness> cases[] = {
        {"default", "default", 0xFFD8CAFF, Brightness::dark},
        {"papercraft", "papercraft", 0xFF8D6E63, Brightness::light},
        {"anime", "anime", 0xFFFF69B4, Brightness::dark},
        {"fantasy", "fantasy", 0xFFDAA520, Brightness::dark},
        {"neon", "default", 0xFFD8CAFF, Brightness::dark},
        {"Anime", "default", 0xFFD8CAFF, Brightness::dark},
        {"", "default", 0xFFD8CAFF, Brightness::dark},
    };
    for (const auto &[name, look, primary, brightness] : cases) {
        SCOPED_TRACE(name);
        const ThemeData theme = AppThemes::getTheme(QString::fromLatin1(name), QStringLiteral("en"));
        EXPECT_EQ(theme.themeName, QString::fromLatin1(look));
        EXPECT_EQ(theme.colorScheme.primary, QColor::fromRgba(primary));
        EXPECT_EQ(theme.colorScheme.brightness, brightness);
        // The page behind the content has the same colour as the scheme's surface in each look.
        EXPECT_EQ(theme.scaffoldBackgroundColor, theme.colorScheme.surface);
    }
}

TEST(AppThemesTest, TextThemesKeepTheirAccentRolesAndSpacing)
{
    // The small roles carry each look's accent; the display roles of the paper and fantasy
    // looks are spaced out.
    const ThemeData def = AppThemes::getTheme(QStringLiteral("default"), QStringLiteral("en"));
    EXPECT_EQ(def.text(TextRole::bodyMedium).color, QColor(Qt::white));
    EXPECT_EQ(def.text(TextRole::labelSmall).color, QColor::fromRgba(0xFFD2C2FF));
    EXPECT_EQ(def.text(TextRole::labelSmall).fontSize, 11);
    // The default look leaves the spacing unset, which is not the same as a spacing of 0.
    EXPECT_FALSE(def.text(TextRole::displayLarge).letterSpacing.has_value());

    const ThemeData paper = AppThemes::getTheme(QStringLiteral("papercraft"), QStringLiteral("en"));
    // Spacing is set per look and per role: 0.3 here on the paper look's small display role, 2.0
    // below on the fantasy look's large one.
    EXPECT_EQ(paper.text(TextRole::displaySmall).letterSpacing, 0.3);
    EXPECT_EQ(paper.text(TextRole::headlineLarge).color, QColor::fromRgba(0xFF5D4037));
    EXPECT_EQ(paper.text(TextRole::headlineLarge).fontSize, 26);

    const ThemeData fantasy = AppThemes::getTheme(QStringLiteral("fantasy"), QStringLiteral("en"));
    EXPECT_EQ(fantasy.text(TextRole::displayLarge).fontWeight, 600);
    EXPECT_EQ(fantasy.text(TextRole::displayLarge).letterSpacing, 2.0);
    EXPECT_EQ(fantasy.text(TextRole::titleLarge).color, QColor::fromRgba(0xFFFFE4B5));
    EXPECT_EQ(fantasy.text(TextRole::bodySmall).color, QColor::fromRgba(0xFFDAA520));
}

TEST(AppThemesTest, BottomBarDimsUnselectedItemsToSixtyPercent)
{
    for (const QString &name : {QStringLiteral("default"), QStringLiteral("papercraft"), QStringLiteral("anime"), QStringLiteral("fantasy")}) {
        SCOPED_TRACE(name.toStdString());
        const ThemeData theme = AppThemes::getTheme(name, QStringLiteral("en"));
        const BottomNavigationBarStyle &bar = theme.bottomNavigationBar;
        // rgb() leaves the alpha out, so this compares the hue alone and the next line the
        // dimming.
        EXPECT_EQ(bar.unselectedItemColor.rgb(), bar.selectedItemColor.rgb());
        // The tolerance allows for rounding of the stored alpha; one step of an 8-bit alpha is
        // about 0.004.
        EXPECT_NEAR(bar.unselectedItemColor.alphaF(), 0.6, 0.01);
        // Alpha 0 makes the bar's background, and below it the navigation bar's indicator, fully
        // transparent.
        EXPECT_EQ(bar.backgroundColor.alpha(), 0);
        EXPECT_EQ(theme.navigationBar.indicatorColor.alpha(), 0);
    }
}

TEST(PapercraftPaletteTest, EntriesAreNamedOnceAndLookedUpByName)
{
    const auto &entries = PapercraftPalette::entries();
    QSet<QString> names;
    for (const auto &entry : entries)
        names.insert(entry.first);
    // A set drops repeated names, so equal sizes prove that no name occurs twice.
    EXPECT_EQ(names.size(), entries.size());
    // The order of the entries is part of what is checked, so adding one at either end fails here.
    EXPECT_EQ(entries.first().first, QStringLiteral("primary"));
    EXPECT_EQ(entries.last().first, QStringLiteral("light"));
    EXPECT_EQ(PapercraftPalette::color(QStringLiteral("fold")), QColor::fromRgba(0xFFBDBDBD));
    EXPECT_EQ(PapercraftPalette::color(QStringLiteral("shadow")), QColor::fromRgba(0xFF424242));
    EXPECT_EQ(PapercraftPalette::color(QStringLiteral("paper2")), PapercraftPalette::paper2);
    // The lookup minds case: "primary" is an entry, "Primary" gives an empty optional.
    EXPECT_FALSE(PapercraftPalette::color(QStringLiteral("Primary")).has_value());
}
