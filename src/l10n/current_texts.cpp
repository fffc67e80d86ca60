/*
 * Looks for texts in the nearest scope, then in the root scope, and last in a cache of its own
 * keyed by language code.
 */
#include "l10n/current_texts.h"

#include "l10n/app_language.h"
#include "l10n/app_locale.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"

#include <map>
#include <memory>

namespace {

// Loaded once per language and kept, so a reference handed out never dangles after a change.
const AppLocalizations &catalogueFor(const QString &languageCode)
{
    static std::map<QString, std::unique_ptr<AppLocalizations>> loaded;
    // Resolved before the cache is touched, so all languages without a catalogue share the "en"
    // entry.
    const QString code = AppLocalizations::supportedLanguageCodes().contains(languageCode) ? languageCode
                                                                                          : QStringLiteral("en");
    // A new entry starts as null. If the lookup throws, it stays null and the next call tries
    // again.
    std::unique_ptr<AppLocalizations> &slot = loaded[code];
    if (!slot)
        slot = lookupAppLocalizations(AppLocale(code));
    return *slot;
}

} // namespace

namespace CurrentTexts {

const AppLocalizations &of(const QObject *context)
{
    if (const LocalizationScope *scope = LocalizationScope::nearest(context))
        return scope->localizations();
    if (const LocalizationScope *root = LocalizationScope::root())
        return root->localizations();
    return catalogueFor(AppLanguage::current());
}

} // namespace CurrentTexts
