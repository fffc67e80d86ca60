/*
 * Holds the deck subjects and their filter categories in two constant tables and answers lookups
 * by scanning them. The key lists handed out are built once from these tables, in table order. A
 * subject's index is therefore also its place in kSubjects, and categoryOf() relies on that. Names
 * are stored as member function pointers and called on the catalogue at hand, so a title follows
 * the language of that catalogue and is not kept here. For an unknown key the title lookups return
 * the key itself, while the other lookups answer -1, false, none or an empty list.
 */
#include "features/decks/subjects_data.h"

#include "l10n/app_localizations.h"

#include <optional>

namespace {

using Name = QString (AppLocalizations::*)() const;

// One row of the subject table. `name` points to a method of the catalogue, which lets the table
// be constant while the text depends on the language.
struct Subject {
    const char16_t *key;
    Name name;
    SubjectCategory category;
};

// One row of the filter table. An empty `category` means that the row does not restrict the
// subjects.
struct Category {
    const char16_t *key;
    Name name;
    std::optional<SubjectCategory> category; // none: "All"
};

// The order of the rows is the order in which subjectCategoryKeys() lists them.
const Category kCategories[] = {
    {u"All", &AppLocalizations::categoryAll, std::nullopt},
    {u"Languages", &AppLocalizations::categoryLanguages, SubjectCategory::languages},
    {u"Science", &AppLocalizations::categoryScience, SubjectCategory::science},
    {u"SocialScience", &AppLocalizations::categorySocialScience, SubjectCategory::socialScience},
    {u"Arts", &AppLocalizations::categoryArts, SubjectCategory::arts},
    {u"Health", &AppLocalizations::categoryHealth, SubjectCategory::health},
};

// Finds a row by exact key: "Arts" is found, "arts" is not. The pointer leads into the static
// table and stays valid for the whole run; it is null for an unknown key.
const Category *findCategory(const QString &key)
{
    for (const Category &c : kCategories) {
        if (key == QStringView(c.key))
            return &c;
    }
    return nullptr;
}

// Seven keys differ from the word of their name ("norsk", "engineering", "electronic",
// "environment", "languages", "art", "film"): the keys are what the server stores.
const Subject kSubjects[] = {
    {u"english", &AppLocalizations::libraryLangEnglish, SubjectCategory::languages},
    {u"french", &AppLocalizations::libraryLangFrench, SubjectCategory::languages},
    {u"german", &AppLocalizations::subjectsGerman, SubjectCategory::languages},
    {u"chinese", &AppLocalizations::subjectsChinese, SubjectCategory::languages},
    {u"spanish", &AppLocalizations::subjectsSpanish, SubjectCategory::languages},
    {u"arabic", &AppLocalizations::subjectsArabic, SubjectCategory::languages},
    {u"japanese", &AppLocalizations::subjectsJapanese, SubjectCategory::languages},
    {u"russian", &AppLocalizations::subjectsRussian, SubjectCategory::languages},
    {u"italian", &AppLocalizations::subjectsItalian, SubjectCategory::languages},
    {u"turkish", &AppLocalizations::subjectsTurkish, SubjectCategory::languages},
    {u"dutch", &AppLocalizations::subjectsDutch, SubjectCategory::languages},
    {u"swedish", &AppLocalizations::subjectsSwedish, SubjectCategory::languages},
    {u"greek", &AppLocalizations::subjectsGreek, SubjectCategory::languages},
    {u"korean", &AppLocalizations::subjectsKorean, SubjectCategory::languages},
    {u"elvish", &AppLocalizations::subjectsElvish, SubjectCategory::languages},
    {u"norsk", &AppLocalizations::subjectsNorwegian, SubjectCategory::languages},
    {u"law", &AppLocalizations::subjectsLaw, SubjectCategory::socialScience},
    {u"politics", &AppLocalizations::subjectsPolitics, SubjectCategory::socialScience},
    {u"philosophy", &AppLocalizations::subjectsPhilosophy, SubjectCategory::socialScience},
    {u"religion", &AppLocalizations::subjectsReligion, SubjectCategory::socialScience},
    {u"psychology", &AppLocalizations::subjectsPsychology, SubjectCategory::socialScience},
    {u"sociology", &AppLocalizations::subjectsSociology, SubjectCategory::socialScience},
    {u"math", &AppLocalizations::subjectsMath, SubjectCategory::science},
    {u"physics", &AppLocalizations::subjectsPhysics, SubjectCategory::science},
    {u"chemistry", &AppLocalizations::subjectsChemistry, SubjectCategory::science},
    {u"biology", &AppLocalizations::subjectsBiology, SubjectCategory::science},
    {u"astronomy", &AppLocalizations::subjectsAstronomy, SubjectCategory::science},
    {u"computer", &AppLocalizations::subjectsComputer, SubjectCategory::science},
    {u"engineering", &AppLocalizations::subjectsTech, SubjectCategory::science},
    {u"electronic", &AppLocalizations::subjectsElectronics, SubjectCategory::science},
    {u"medicine", &AppLocalizations::subjectsMedicine, SubjectCategory::health},
    {u"fitness", &AppLocalizations::subjectsFitness, SubjectCategory::health},
    {u"economics", &AppLocalizations::subjectsEconomics, SubjectCategory::socialScience},
    {u"management", &AppLocalizations::subjectsManagement, SubjectCategory::socialScience},
    {u"environment", &AppLocalizations::subjectsEco, SubjectCategory::socialScience},
    {u"geography", &AppLocalizations::subjectsGeography, SubjectCategory::socialScience},
    {u"history", &AppLocalizations::subjectsHistory, SubjectCategory::socialScience},
    {u"languages", &AppLocalizations::subjectsLinguistics, SubjectCategory::languages},
    {u"literature", &AppLocalizations::subjectsLiterature, SubjectCategory::socialScience},
    {u"art", &AppLocalizations::categoryArts, SubjectCategory::arts},
    {u"design", &AppLocalizations::subjectsDesign, SubjectCategory::arts},
    {u"film", &AppLocalizations::subjectsCinema, SubjectCategory::arts},
    {u"music", &AppLocalizations::subjectsMusic, SubjectCategory::arts},
    {u"culinary", &AppLocalizations::subjectsCulinary, SubjectCategory::arts},
};

} // namespace

const QStringList &SubjectsData::subjectKeys()
{
    // Built on the first call and shared afterwards, so callers may keep the reference.
    static const QStringList keys = [] {
        QStringList out;
        for (const Subject &s : kSubjects)
            out << QString::fromUtf16(s.key);
        return out;
    }();
    return keys;
}

QString SubjectsData::getLocalizedTitle(const QObject *context, const QString &subjectKey)
{
    // Finds the catalogue that belongs to `context` and leaves the lookup to the other overload.
    return getLocalizedTitle(AppLocalizations::of(context), subjectKey);
}

QString SubjectsData::getLocalizedTitle(const AppLocalizations &l10n, const QString &subjectKey)
{
    for (const Subject &s : kSubjects) {
        // The stored pointer is called on the given catalogue, so the same row yields the title in
        // that catalogue's language.
        if (subjectKey == QStringView(s.key))
            return (l10n.*s.name)();
    }
    return subjectKey;
}

int SubjectsData::indexOf(const QString &key)
{
    // Since the list follows the table, "english" is 0, "french" is 1 and "law" is 16.
    return static_cast<int>(subjectKeys().indexOf(key));
}

bool SubjectsData::isSubjectKey(const QString &key)
{
    return indexOf(key) >= 0;
}

std::optional<SubjectCategory> SubjectsData::categoryOf(const QString &subjectKey)
{
    const int i = indexOf(subjectKey);
    if (i < 0)
        return std::nullopt;
    // The index comes from subjectKeys(), which has one entry for each row of kSubjects in the
    // same order. Filtering or sorting that list would make this read the wrong row.
    return kSubjects[i].category;
}

const QStringList &SubjectsData::subjectCategoryKeys()
{
    // Built once, like the subject keys, and starts with "All".
    static const QStringList keys = [] {
        QStringList out;
        for (const Category &c : kCategories)
            out << QString::fromUtf16(c.key);
        return out;
    }();
    return keys;
}

// Tells three cases apart: a row without a category gives every subject, an unknown key gives
// none, and any other row gives its own subjects.
QStringList SubjectsData::subjectsIn(const QString &categoryKey)
{
    const Category *category = findCategory(categoryKey);
    // The row must be found and have no category. A null pointer means an unknown key, which has
    // to end in the empty list instead.
    if (category && !category->category)
        return subjectKeys();
    QStringList out;
    if (!category)
        return out;
    // The whole table is scanned because the subjects of a category need not stand together:
    // "languages" comes long after "norsk". For "Health" the result is "medicine" and "fitness".
    for (const Subject &s : kSubjects) {
        if (s.category == *category->category)
            out << QString::fromUtf16(s.key);
    }
    return out;
}

// The lookup covers "All" as well, which has a title though it has no category.
QString SubjectsData::getLocalizedCategory(const AppLocalizations &l10n, const QString &categoryKey)
{
    if (const Category *category = findCategory(categoryKey))
        return (l10n.*category->name)();
    return categoryKey;
}

QString SubjectsData::artFileName(const QString &subjectKey)
{
    // The key is used as it is, without a check against the table: "math" gives "math.box.png".
    return subjectKey + QStringLiteral(".box.png");
}

QString SubjectsData::clipFileName(const QString &subjectKey)
{
    // Follows the same rule as the picture: "math" gives "math.mp4".
    return subjectKey + QStringLiteral(".mp4");
}
