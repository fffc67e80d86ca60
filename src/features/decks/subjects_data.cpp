#include "features/decks/subjects_data.h"

#include "l10n/app_localizations.h"

namespace {

using Name = QString (AppLocalizations::*)() const;

struct Subject {
    const char16_t *key;
    Name name;
};

// Seven keys differ from the word of their name ("norsk", "engineering", "electronic",
// "environment", "languages", "art", "film"): the keys are what the server stores.
const Subject kSubjects[] = {
    {u"english", &AppLocalizations::subjectsEnglish},
    {u"french", &AppLocalizations::subjectsFrench},
    {u"german", &AppLocalizations::subjectsGerman},
    {u"chinese", &AppLocalizations::subjectsChinese},
    {u"spanish", &AppLocalizations::subjectsSpanish},
    {u"arabic", &AppLocalizations::subjectsArabic},
    {u"japanese", &AppLocalizations::subjectsJapanese},
    {u"russian", &AppLocalizations::subjectsRussian},
    {u"italian", &AppLocalizations::subjectsItalian},
    {u"turkish", &AppLocalizations::subjectsTurkish},
    {u"dutch", &AppLocalizations::subjectsDutch},
    {u"swedish", &AppLocalizations::subjectsSwedish},
    {u"greek", &AppLocalizations::subjectsGreek},
    {u"korean", &AppLocalizations::subjectsKorean},
    {u"elvish", &AppLocalizations::subjectsElvish},
    {u"norsk", &AppLocalizations::subjectsNorwegian},
    {u"law", &AppLocalizations::subjectsLaw},
    {u"politics", &AppLocalizations::subjectsPolitics},
    {u"philosophy", &AppLocalizations::subjectsPhilosophy},
    {u"religion", &AppLocalizations::subjectsReligion},
    {u"psychology", &AppLocalizations::subjectsPsychology},
    {u"sociology", &AppLocalizations::subjectsSociology},
    {u"math", &AppLocalizations::subjectsMath},
    {u"physics", &AppLocalizations::subjectsPhysics},
    {u"chemistry", &AppLocalizations::subjectsChemistry},
    {u"biology", &AppLocalizations::subjectsBiology},
    {u"astronomy", &AppLocalizations::subjectsAstronomy},
    {u"computer", &AppLocalizations::subjectsComputer},
    {u"engineering", &AppLocalizations::subjectsTech},
    {u"electronic", &AppLocalizations::subjectsElectronics},
    {u"medicine", &AppLocalizations::subjectsMedicine},
    {u"fitness", &AppLocalizations::subjectsFitness},
    {u"economics", &AppLocalizations::subjectsEconomics},
    {u"management", &AppLocalizations::subjectsManagement},
    {u"environment", &AppLocalizations::subjectsEco},
    {u"geography", &AppLocalizations::subjectsGeography},
    {u"history", &AppLocalizations::subjectsHistory},
    {u"languages", &AppLocalizations::subjectsLinguistics},
    {u"literature", &AppLocalizations::subjectsLiterature},
    {u"art", &AppLocalizations::subjectsArts},
    {u"design", &AppLocalizations::subjectsDesign},
    {u"film", &AppLocalizations::subjectsCinema},
    {u"music", &AppLocalizations::subjectsMusic},
    {u"culinary", &AppLocalizations::subjectsCulinary},
};

} // namespace

const QStringList &SubjectsData::subjectKeys()
{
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
    return getLocalizedTitle(AppLocalizations::of(context), subjectKey);
}

QString SubjectsData::getLocalizedTitle(const AppLocalizations &l10n, const QString &subjectKey)
{
    for (const Subject &s : kSubjects) {
        if (subjectKey == QStringView(s.key))
            return (l10n.*s.name)();
    }
    return subjectKey;
}
