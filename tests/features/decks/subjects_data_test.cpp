#include "features/decks/subjects_data.h"

#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"

#include <QObject>
#include <QSet>

#include <gtest/gtest.h>

namespace {

struct TitleCase {
    const char *lang;
    const char *subjectKey;
    const char *expected;
};

TEST(SubjectsData, NamesSubjectKeysExactlyAndPassesAnyOtherKeyThrough)
{
    const TitleCase cases[] = {
        {"en", "english", "English"},
        {"en", "norsk", "Norwegian"},
        {"no", "norsk", "Norsk"},
        {"en", "engineering", "Tech"},
        {"en", "environment", "Eco"},
        {"en", "languages", "Linguistics"},
        {"en", "film", "Cinema"},
        {"en", "art", "Arts"},
        {"en", "electronic", "Electronics"},
        {"tr", "culinary", "Mutfak Sanatı"},
        {"fa", "biology", "زیست\u200cشناسی"},
        // Not subject keys: returned as given, without a capital or a fallback text.
        {"en", "norwegian", "norwegian"},
        {"no", "norwegian", "norwegian"},
        {"en", "English", "English"},
        {"de", "English", "English"},
        {"en", " english", " english"},
        {"en", "english ", "english "},
        {"en", "", ""},
        {"ru", "xyz", "xyz"},
        {"ja", "tech", "tech"},
    };
    for (const TitleCase &c : cases) {
        const auto l10n = lookupAppLocalizations(AppLocale(QString::fromLatin1(c.lang)));
        EXPECT_EQ(SubjectsData::getLocalizedTitle(*l10n, QString::fromUtf8(c.subjectKey)), QString::fromUtf8(c.expected))
            << c.lang << " '" << c.subjectKey << "'";
    }
}

TEST(SubjectsData, EveryOneOfTheFortyFourSubjectsHasItsOwnName)
{
    const QStringList &keys = SubjectsData::subjectKeys();
    ASSERT_EQ(keys.size(), 44);
    EXPECT_EQ(keys.first(), QStringLiteral("english"));
    EXPECT_EQ(keys.last(), QStringLiteral("culinary"));
    for (const QString &code : AppLocalizations::supportedLanguageCodes()) {
        const auto l10n = lookupAppLocalizations(AppLocale(code));
        QSet<QString> names;
        for (const QString &key : keys) {
            const QString name = SubjectsData::getLocalizedTitle(*l10n, key);
            EXPECT_NE(name, key) << code.toStdString() << " " << key.toStdString();
            names.insert(name);
        }
        // Two subjects sharing a name would mean two keys read the same member.
        EXPECT_EQ(names.size(), keys.size()) << code.toStdString();
    }
}

TEST(SubjectsData, ReadsTheCatalogueOfTheScreenItIsAskedFrom)
{
    QObject window;
    LocalizationScope scope(&window, AppLocale(QStringLiteral("ru")));
    QObject chip(&window);
    EXPECT_EQ(SubjectsData::getLocalizedTitle(&chip, QStringLiteral("math")), QStringLiteral("Математика"));
    scope.setLocale(AppLocale(QStringLiteral("fr")));
    EXPECT_EQ(SubjectsData::getLocalizedTitle(&chip, QStringLiteral("math")), QStringLiteral("Maths"));
    EXPECT_EQ(SubjectsData::getLocalizedTitle(&chip, QStringLiteral("Math")), QStringLiteral("Math"));
}

} // namespace
