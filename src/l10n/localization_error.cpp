/*
 * Composes the messages of the two localisation errors and passes them to the base class, which
 * keeps them as UTF-8 for what().
 */
#include "l10n/localization_error.h"

// The locale is also kept as a member, so a handler can read it without parsing the message.
UnsupportedLocaleError::UnsupportedLocaleError(const AppLocale &locale)
    : LocalizationError(QStringLiteral("AppLocalizations.delegate failed to load unsupported locale \"")
                        + locale.toString()
                        + QStringLiteral("\". This is likely an issue with the localizations generation tool. "
                                         "Please file an issue on GitHub with a reproducible sample app and the "
                                         "gen-l10n configuration that was used.")),
      locale(locale)
{
}

MissingLocalizationsError::MissingLocalizationsError()
    : LocalizationError(QStringLiteral("No AppLocalizations above this object: it is not inside a "
                                       "LocalizationScope (or has no parent chain to one)."))
{
}
