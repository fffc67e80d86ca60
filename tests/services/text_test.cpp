/*
 * Pins down how TextService reads card text: which way it runs, whether it holds TeX, markup or
 * Arabic script, and which input style it gets. Direction weighs Arabic letters against Latin
 * ones, while isRTL and the input style give way to a single Arabic letter. The style test is the
 * one that touches shared state: it sets AppFonts::choice for each row and puts it to tavora when
 * the table is done.
 */
#include "config/app_fonts.h"
#include "services/text.h"

#include <gtest/gtest.h>

TEST(TextServiceTest, DirectionFollowsTheLetterCountUnlessTexIsPresent)
{
    // In the last row n, c and d make 3 Latin letters against 4 Arabic ones. Counting the accented
    // letters as well would make it 7 against 4 and turn the result round.
    const std::pair<QString, Qt::LayoutDirection> cases[] = {
        {QString(), Qt::LeftToRight},
        {QStringLiteral("سلام world"), Qt::LeftToRight},   // 4 against 5
        {QStringLiteral("سلام دنیا"), Qt::RightToLeft},
        {QStringLiteral("سلام دنیا hi"), Qt::RightToLeft},
        {QStringLiteral("abcd سلام"), Qt::LeftToRight},     // a tie stays left to right
        {QStringLiteral("$x$ سلام"), Qt::LeftToRight},     // TeX present
        {QStringLiteral("\\(a\\) سلام دنیا"), Qt::LeftToRight},
        {QStringLiteral("שלום"), Qt::LeftToRight},         // Hebrew is not counted
        {QStringLiteral("12345 !?"), Qt::LeftToRight},
        {QStringLiteral("ﻻ ﷲ"), Qt::RightToLeft},          // presentation forms count as Arabic
        {QStringLiteral("ڤ ݐ"), Qt::RightToLeft},          // extended Arabic blocks
        {QStringLiteral("Ünïcödé سلام"), Qt::RightToLeft}, // only n, c and d count as Latin
    };
    for (const auto &[text, direction] : cases)
        EXPECT_EQ(TextService::getTextDirection(text), direction) << text.toStdString();
}

TEST(TextServiceTest, TexIsFoundInItsThreeDelimiters)
{
    const std::pair<QString, bool> cases[] = {
        {QStringLiteral("area $a^2$"), true},
        {QStringLiteral("$a\nb$"), true},            // dollars may span lines
        {QStringLiteral("\\[x\ny\\]"), true},
        {QStringLiteral("\\(x\\)"), true},
        {QStringLiteral("\\(\\)"), true},            // empty brackets still count
        {QStringLiteral("$$"), false},               // nothing between the dollars
        {QStringLiteral("costs $5"), false},
        {QStringLiteral("[x] and (y)"), false},
        {QStringLiteral("\\[unclosed"), false},
    };
    for (const auto &[text, tex] : cases)
        EXPECT_EQ(TextService::hasLatex(text), tex) << text.toStdString();
}

TEST(TextServiceTest, MarkupAndArabicScriptAreDetected)
{
    EXPECT_TRUE(TextService::hasHtml(QStringLiteral("a <b>bold</b> word")));
    // An empty pair of angle brackets is enough, but "a < b" below has no closing bracket and
    // stays plain text.
    EXPECT_TRUE(TextService::hasHtml(QStringLiteral("<>")));
    EXPECT_FALSE(TextService::hasHtml(QStringLiteral("a < b")));
    // One Arabic letter among five Latin ones suffices here, although getTextDirection would call
    // the same text left to right.
    EXPECT_TRUE(TextService::isRTL(QStringLiteral("hello س")));
    EXPECT_FALSE(TextService::isRTL(QStringLiteral("שלום hello")));
}

TEST(TextServiceTest, CardInputStyleSwitchesToTheArabicFace)
{
    struct Case {
        AppFontChoice choice;
        QString text;
        // Empty when the style names no family, as for Latin text under the system choice.
        std::optional<QString> family;
        double size;
        double height;
    };
    const Case cases[] = {
        {AppFontChoice::tavora, QStringLiteral("مرحبا"), QStringLiteral("NotoSansArabic"), 15, 1.8},
        {AppFontChoice::tavora, QStringLiteral("hello"), QStringLiteral("Exo2"), 20, 1.5},
        {AppFontChoice::tavora, QStringLiteral("hello م"), QStringLiteral("NotoSansArabic"), 15, 1.8},
        {AppFontChoice::vazirmatn, QStringLiteral("مرحبا"), QStringLiteral("Vazirmatn"), 15, 1.8},
        {AppFontChoice::system, QStringLiteral("مرحبا"), QStringLiteral("NotoSansArabic"), 15, 1.8},
        {AppFontChoice::system, QStringLiteral("hello"), std::nullopt, 20, 1.5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // The style depends on this global as well as on the text, so it must be set before the
        // call.
        AppFonts::choice = c.choice;
        const TextStyle style = TextService::getCardInputStyle(c.text);
        EXPECT_EQ(style.fontFamily, c.family);
        EXPECT_EQ(style.fontSize, c.size);
        EXPECT_EQ(style.height, c.height);
        EXPECT_EQ(style.fontWeight, 200);
        EXPECT_EQ(style.color, QColor(Qt::white));
    }
    AppFonts::choice = AppFontChoice::tavora;
}
