/*
 * Checks the table of deck subjects: its keys and their order, the translated titles, the grouping
 * into categories and the file names built from a key. Keys are matched exactly, and a string that
 * is not a subject key comes back from the title lookup unchanged. Several tests use that rule to
 * tell a translated name from a missing one. Titles are read either from a given catalogue or from
 * the one that applies to a QObject.
 */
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
    // The expected names show that a title is looked up and not built from its key: "engineering"
    // is "Tech" and "film" is "Cinema" in English.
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
        // Language codes are plain ASCII, but keys and expected names go through UTF-8 because the
        // Turkish and Persian names need it. The Persian one contains a zero-width non-joiner,
        // which has to match as well.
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
            // Since unknown keys pass through, a name equal to its key would mean that this
            // language has no title for the subject.
            EXPECT_NE(name, key) << code.toStdString() << " " << key.toStdString();
            names.insert(name);
        }
        // Two subjects sharing a name would mean two keys read the same member.
        EXPECT_EQ(names.size(), keys.size()) << code.toStdString();
    }
}

TEST(SubjectsData, ReadsTheCatalogueOfTheScreenItIsAskedFrom)
{
    // Declared before `scope` and `chip`, so it is destroyed after them; the child then detaches
    // itself from its parent before the parent would delete it.
    QObject window;
    LocalizationScope scope(&window, AppLocale(QStringLiteral("ru")));
    QObject chip(&window);
    EXPECT_EQ(SubjectsData::getLocalizedTitle(&chip, QStringLiteral("math")), QStringLiteral("Математика"));
    // The same chip gives Russian first and French after this call, so the title follows the
    // window's current locale at the time of asking.
    scope.setLocale(AppLocale(QStringLiteral("fr")));
    EXPECT_EQ(SubjectsData::getLocalizedTitle(&chip, QStringLiteral("math")), QStringLiteral("Maths"));
    EXPECT_EQ(SubjectsData::getLocalizedTitle(&chip, QStringLiteral("Math")), QStringLiteral("Math"));
}

} // namespace

namespace {

TEST(SubjectsData, KnowsItsKeysExactlyAndTheirIndexes)
{
    struct Case {
        const char *key;
        int index; // -1: not a subject
    };
    // Indexes run from 0 to 43 for the 44 subjects. The Norwegian subject is keyed "norsk", so
    // "norwegian" is no key, and neither are the category names "Science" and "All".
    const Case cases[] = {
        {"norsk", 15}, {"art", 39}, {"english", 0}, {"culinary", 43}, {"languages", 37},
        {"English", -1}, {"", -1}, {" math", -1}, {"math ", -1}, {"Science", -1}, {"All", -1}, {"norwegian", -1},
    };
    for (const Case &c : cases) {
        const QString key = QString::fromUtf8(c.key);
        EXPECT_EQ(SubjectsData::indexOf(key), c.index) << "'" << c.key << "'";
        EXPECT_EQ(SubjectsData::isSubjectKey(key), c.index >= 0) << "'" << c.key << "'";
    }
}

TEST(SubjectsData, TitlesTheArtSubjectLikeItsCategoryAndLeavesCategoryKeysAlone)
{
    for (const QString &code : AppLocalizations::supportedLanguageCodes()) {
        const auto l10n = lookupAppLocalizations(AppLocale(code));
        EXPECT_EQ(SubjectsData::getLocalizedTitle(*l10n, QStringLiteral("art")), l10n->categoryArts()) << code.toStdString();
        EXPECT_EQ(SubjectsData::getLocalizedTitle(*l10n, QStringLiteral("english")), l10n->libraryLangEnglish());
        EXPECT_EQ(SubjectsData::getLocalizedTitle(*l10n, QStringLiteral("french")), l10n->libraryLangFrench());
        // Category keys are not subject keys, so the title lookup hands them back; their names
        // come from getLocalizedCategory below.
        for (const QString &category : SubjectsData::subjectCategoryKeys())
            EXPECT_EQ(SubjectsData::getLocalizedTitle(*l10n, category), category);
    }
    const auto en = lookupAppLocalizations(AppLocale(QStringLiteral("en")));
    QStringList titles;
    for (const QString &category : SubjectsData::subjectCategoryKeys())
        titles << SubjectsData::getLocalizedCategory(*en, category);
    EXPECT_EQ(titles, (QStringList{"All", "Languages", "Science", "Social Science", "Arts", "Health"}));
    EXPECT_EQ(SubjectsData::getLocalizedCategory(*en, QStringLiteral("science")), QStringLiteral("science"));
}

TEST(SubjectsData, FiltersByCategoryInSubjectOrder)
{
    EXPECT_EQ(SubjectsData::subjectsIn(QStringLiteral("Health")), (QStringList{"medicine", "fitness"}));
    // The order is that of the subject list, not the alphabet: "art" has index 39 and "culinary"
    // 43.
    EXPECT_EQ(SubjectsData::subjectsIn(QStringLiteral("Arts")), (QStringList{"art", "design", "film", "music", "culinary"}));
    EXPECT_EQ(SubjectsData::subjectsIn(QStringLiteral("All")), SubjectsData::subjectKeys());
    EXPECT_TRUE(SubjectsData::subjectsIn(QStringLiteral("health")).isEmpty());
    const QStringList languages = SubjectsData::subjectsIn(QStringLiteral("Languages"));
    EXPECT_EQ(languages.size(), 17);
    EXPECT_EQ(languages.last(), QStringLiteral("languages")) << "the linguistics subject counts as a language";
    EXPECT_EQ(SubjectsData::subjectsIn(QStringLiteral("Science")).size(), 8);
    EXPECT_EQ(SubjectsData::subjectsIn(QStringLiteral("SocialScience")).size(), 12);
    // Every subject lies in exactly one category.
    QStringList all;
    // mid(1) skips "All", which would add every subject a second time. The others add up to 17 + 8
    // + 12 + 5 + 2 = 44.
    for (const QString &category : SubjectsData::subjectCategoryKeys().mid(1))
        all += SubjectsData::subjectsIn(category);
    // Joining category by category gives another order than the subject list, so both sides are
    // sorted. A subject missing or listed twice still makes them differ.
    all.sort();
    QStringList keys = SubjectsData::subjectKeys();
    keys.sort();
    EXPECT_EQ(all, keys);
}

TEST(SubjectsData, NamesEachSubjectsPictureAndClipAfterItsKey)
{
    // File names use the key and not the title: the subject shown as "Cinema" in English has the
    // clip film.mp4.
    EXPECT_EQ(SubjectsData::artFileName(QStringLiteral("norsk")), QStringLiteral("norsk.box.png"));
    EXPECT_EQ(SubjectsData::clipFileName(QStringLiteral("film")), QStringLiteral("film.mp4"));
}

} // namespace
