#pragma once

#include <QString>
#include <QStringList>

class AppLocalizations;
class QObject;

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
};
