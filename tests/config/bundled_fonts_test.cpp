/*
 * Checks that the fonts shipped with the app reach Qt's font database and are really the faces Qt
 * draws with. Registration lasts for the process, so the first test, which watches faces appear
 * one by one, needs a process where its faces are not registered yet. The other two call
 * AppFonts::registerBundledFonts, which registers the whole set and returns the family names, and
 * then ask QFontInfo and QRawFont what a requested font resolves to.
 */
#include "config/app_fonts.h"
#include "config/app_themes.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QRawFont>

#include <gtest/gtest.h>

#include <functional>

namespace {

struct FaceCase {
    const char *family;
    QChar sample;        // a letter the face must draw itself
    int heaviestWeight;  // the boldest weight bundled
};

} // namespace

// A bundled face comes when the app first names it: a look, a language or card text not in
// use costs nothing, and what names a face finds it ready.
TEST(BundledFontsTest, AFaceIsRegisteredWhenTheAppFirstNamesIt)
{
    struct NameCase {
        const char *what;
        // The action that names the face; its registration is a side effect, so the return value
        // is ignored.
        std::function<void()> name;
        const char *family;
    };
    const NameCase cases[] = {
        {"the fantasy look", [] { AppThemes::getTheme(QStringLiteral("fantasy"), QStringLiteral("en")); }, "Cinzel"},
        {"the anime look", [] { AppThemes::getTheme(QStringLiteral("anime"), QStringLiteral("en")); }, "Flower"},
        {"a right-to-left language", [] { AppThemes::getTheme(QStringLiteral("default"), QStringLiteral("fa")); },
         "Vazirmatn"},
        {"card text", [] { AppFonts::card(); }, "Exo2"},
        {"Arabic card text", [] { AppFonts::cardArabic(); }, "NotoSansArabic"},
    };
    // All families are checked before the first action runs, since registering one here would
    // spoil the later "not yet" checks.
    for (const NameCase &c : cases) {
        if (QFontDatabase::hasFamily(QString::fromLatin1(c.family)))
            GTEST_SKIP() << "an earlier test in this process registered " << c.family;
    }
    // With the tavora choice each look names its own face; under another choice the fantasy look
    // would not ask for Cinzel.
    AppFonts::choice = AppFontChoice::tavora;
    AppThemes::getTheme(QStringLiteral("default"), QStringLiteral("en"));
    EXPECT_TRUE(QFontDatabase::hasFamily(QStringLiteral("LexendDeca")));
    for (const NameCase &c : cases) {
        SCOPED_TRACE(c.what);
        const QString family = QString::fromLatin1(c.family);
        // Also proves that the earlier cases did not bring this face along: NotoSansArabic must
        // still be absent after the four actions before it.
        EXPECT_FALSE(QFontDatabase::hasFamily(family));
        c.name();
        EXPECT_TRUE(QFontDatabase::hasFamily(family));
        QFont font(family);
        font.setPixelSize(20);
        // QFont accepts a family name it cannot find and falls back, so the match that QFontInfo
        // reports is what counts.
        EXPECT_EQ(QFontInfo(font).family(), family);
    }
}

TEST(BundledFontsTest, EveryFamilyScreensAskForIsRegisteredAndDrawsItsScript)
{
    const QStringList registered = AppFonts::registerBundledFonts();
    const FaceCase cases[] = {
        {"LexendDeca", u'A', 900}, {"Flower", u'a', 400},        {"Cinzel", u'C', 900},
        {"Exo2", u'e', 900},       {"Vazirmatn", QChar(0x0628), 900}, {"NotoSansArabic", QChar(0x0628), 700},
    };
    for (const FaceCase &c : cases) {
        const QString family = QString::fromLatin1(c.family);
        SCOPED_TRACE(c.family);
        EXPECT_TRUE(registered.contains(family));
        EXPECT_TRUE(QFontDatabase::hasFamily(family));

        QFont font(family);
        font.setPixelSize(20);
        EXPECT_EQ(QFontInfo(font).family(), family);
        const QRawFont raw = QRawFont::fromFont(font);
        EXPECT_EQ(raw.familyName(), family);
        // QRawFont is a single physical face without font merging, so a glyph borrowed from
        // another font cannot satisfy this.
        EXPECT_TRUE(raw.supportsCharacter(c.sample));

        font.setWeight(QFont::Weight(c.heaviestWeight));
        // A weight that is not there resolves to another one, and QFontInfo would report that
        // instead.
        EXPECT_EQ(QFontInfo(font).weight(), c.heaviestWeight);
    }
    // Covers a family that is added to the bundle but not to the table above.
    for (const QString &family : AppFonts::bundledFamilies())
        EXPECT_TRUE(registered.contains(family)) << family.toStdString();
}

TEST(BundledFontsTest, CardTextGetsItsLightWeightAndVazirmatnItsLatinLetters)
{
    AppFonts::registerBundledFonts();
    QFont card(QStringLiteral("Exo2"));
    card.setWeight(QFont::ExtraLight);
    EXPECT_EQ(QFontInfo(card).weight(), int(QFont::ExtraLight));
    // Under the Persian choice every text is Vazirmatn, Latin included.
    EXPECT_TRUE(QRawFont::fromFont(QFont(QStringLiteral("Vazirmatn"))).supportsCharacter(u'W'));
}
