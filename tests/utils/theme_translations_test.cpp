/*
 * Checks how subject names are looked up per language, always through the one static lookup that
 * takes a subject and a language code. The first test fixes the exact results for known subjects,
 * aliases, unknown words and empty input. The second guards an invisible character in Persian
 * compounds. The third walks the list of known keys and uses the English result as the sign of a
 * missing entry, so a newly added key is checked without editing the test.
 */
#include "utils/theme_translations.h"

#include <QSet>

#include <gtest/gtest.h>

TEST(ThemeTranslationsTest, SubjectsAreNamedInTheLanguageWithEnglishAndCapitalisedFallbacks)
{
    struct Case {
        QString subject;
        const char *language;
        QString name;
    };
    // Known subjects match whatever their case and surrounding spaces: both "Math " and "  MATH"
    // find the entry for "math". An unknown subject comes back with its own spacing.
    const Case cases[] = {
        {QStringLiteral("Math "), "fr", QStringLiteral("Mathématiques")},
        {QStringLiteral("  MATH"), "de", QStringLiteral("Mathematik")},
        {QStringLiteral("math"), "pt", QStringLiteral("Math")},   // no column: English
        {QStringLiteral("math"), "", QStringLiteral("Math")},
        {QStringLiteral("france"), "fr", QStringLiteral("Français")}, // an alias of "french"
        {QStringLiteral("spain"), "de", QStringLiteral("Spanisch")},
        {QStringLiteral("norsk"), "no", QStringLiteral("Norsk")},
        {QStringLiteral("italy"), "ja", QStringLiteral("イタリア語")},
        {QStringLiteral("computer"), "ko", QStringLiteral("컴퓨터 과학")},
        {QStringLiteral("elvish"), "ar", QStringLiteral("الجنية")},
        {QStringLiteral("languages"), "en", QStringLiteral("Linguistics")},
        {QStringLiteral("electronic"), "en", QStringLiteral("Electronics")},
        {QStringLiteral("foo"), "fr", QStringLiteral("Foo")},
        {QStringLiteral("fOO bar "), "fr", QStringLiteral("FOO bar ")}, // unknown: only the first letter changes
        {QStringLiteral("élan"), "fr", QStringLiteral("Élan")},
        {QString(), "fr", QString()},
        {QStringLiteral(""), "en", QString()},
    };
    // A null and an empty QString compare equal, so the last two rows accept either form of empty
    // result.
    for (const Case &c : cases)
        EXPECT_EQ(ThemeTranslations::getThemeName(c.subject, QString::fromLatin1(c.language)), c.name)
            << c.subject.toStdString() << " / " << c.language;
}

TEST(ThemeTranslationsTest, PersianCompoundsKeepTheirZeroWidthNonJoiner)
{
    // The character has no width and would be invisible in a literal, so it is given by its code
    // point and joined between the two halves.
    const QChar zwnj(0x200C);
    EXPECT_EQ(ThemeTranslations::getThemeName(QStringLiteral("biology"), QStringLiteral("fa")),
              QStringLiteral("زیست") + zwnj + QStringLiteral("شناسی"));
    EXPECT_EQ(ThemeTranslations::getThemeName(QStringLiteral("languages"), QStringLiteral("fa")),
              QStringLiteral("زبان") + zwnj + QStringLiteral("شناسی"));
    EXPECT_EQ(ThemeTranslations::getThemeName(QStringLiteral("math"), QStringLiteral("fa")), QStringLiteral("ریاضی"));
}

TEST(ThemeTranslationsTest, EveryKeyIsTranslatedIntoTheLanguagesOfOtherScripts)
{
    // In these languages a missing entry would show up as the English name.
    const char *otherScripts[] = {"fa", "ar", "zh", "ja", "ru", "el", "ko"};
    const QStringList keys = ThemeTranslations::subjectKeys();
    // A set drops duplicates, so the sizes agree only when no key is listed twice.
    EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()).size(), keys.size());
    for (const QString &key : keys) {
        const QString english = ThemeTranslations::getThemeName(key, QStringLiteral("en"));
        for (const char *language : otherScripts) {
            const QString name = ThemeTranslations::getThemeName(key, QString::fromLatin1(language));
            EXPECT_FALSE(name.trimmed().isEmpty()) << key.toStdString() << " " << language;
            EXPECT_NE(name, english) << key.toStdString() << " " << language;
        }
    }
    const std::pair<const char *, const char *> aliases[] = {
        {"french", "france"}, {"spanish", "spain"}, {"italian", "italy"}, {"norwegian", "norsk"}};
    // Alias and key are compared with each other, so no translation has to be spelled out here.
    for (const auto &[key, alias] : aliases) {
        for (const char *language : {"en", "fa", "tr", "ko"})
            EXPECT_EQ(ThemeTranslations::getThemeName(QString::fromLatin1(alias), QString::fromLatin1(language)),
                      ThemeTranslations::getThemeName(QString::fromLatin1(key), QString::fromLatin1(language)));
    }
}
