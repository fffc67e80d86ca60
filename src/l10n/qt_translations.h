#pragma once

#include <QString>

// Qt's own texts (standard buttons, file and colour dialogs, context menus) in the app's
// language, from the qtbase translations Debian installs with qt6-translations-l10n.
class QtTranslations
{
public:
    // Replaces the previously installed Qt translation with the one for `languageCode`; the
    // language in force again changes nothing. Returns false when Qt ships none for that
    // language (its English texts then show).
    static bool install(const QString &languageCode);

    // The file name stems tried for a language, best first ("qtbase_zh_CN" for "zh").
    static QStringList candidates(const QString &languageCode);
};
