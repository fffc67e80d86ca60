#include "config/app_fonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QRawFont>

#include <gtest/gtest.h>

namespace {

struct FaceCase {
    const char *family;
    QChar sample;        // a letter the face must draw itself
    int heaviestWeight;  // the boldest weight bundled
};

} // namespace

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
        EXPECT_TRUE(raw.supportsCharacter(c.sample));

        font.setWeight(QFont::Weight(c.heaviestWeight));
        EXPECT_EQ(QFontInfo(font).weight(), c.heaviestWeight);
    }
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
