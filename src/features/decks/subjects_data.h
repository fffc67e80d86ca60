#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class AppLocalizations;
class QObject;

// The five groups of subjects; the editor's filter has a sixth key, "All", for no filter.
enum class SubjectCategory { languages, science, socialScience, arts, health };

// The 44 deck subjects (a deck's `box_theme`) and their names in the current language.
class SubjectsData
{
public:
    // The subject keys in the app's order of subjects.
    static const QStringList &subjectKeys();

    // The subject's name in the catalogue above `context`; a key that is not one of the
    // subject keys (compared exactly, case included) comes back unchanged.
    static QString getLocalizedTitle(const QObject *context, const QString &subjectKey);
    static QString getLocalizedTitle(const AppLocalizations &l10n, const QString &subjectKey);

    // One of the 44 keys, compared exactly; its place in subjectKeys() is the subject's index.
    static bool isSubjectKey(const QString &key);
    static int indexOf(const QString &key); // -1 for a text that is no subject key
    static std::optional<SubjectCategory> categoryOf(const QString &subjectKey);

    // "All", "Languages", "Science", "SocialScience", "Arts", "Health": the filter's keys in
    // the order its pills stand. They stay inside the app.
    static const QStringList &subjectCategoryKeys();
    // The subjects of a category key in subject order; every subject for
    // "All", none for a text that is no category key.
    static QStringList subjectsIn(const QString &categoryKey);
    // A category key's title; any other text comes back unchanged.
    static QString getLocalizedCategory(const AppLocalizations &l10n, const QString &categoryKey);

    // The theme's picture of the subject, and its clip.
    static QString artFileName(const QString &subjectKey);
    static QString clipFileName(const QString &subjectKey);
};
