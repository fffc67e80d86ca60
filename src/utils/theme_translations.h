#pragma once

#include <QString>
#include <QStringList>

// Display names of deck subjects in the 16 interface languages.
class ThemeTranslations
{
public:
    // The subject's name in the language, else in English; a subject the table does not know
    // comes back with its first letter upper-cased; an empty subject gives "".
    static QString getThemeName(const QString &subject, const QString &languageCode);

    // Every subject key the table knows, in table order.
    static QStringList subjectKeys();
};
