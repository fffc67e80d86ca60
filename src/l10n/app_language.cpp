/*
 * Keeps the language code in a function-local static that reader and writer share through one
 * reference. Writes pass through the deprecated-code table, so "iw" is stored as "he", and the
 * registered reset puts "en" back.
 */
#include "l10n/app_language.h"

#include "l10n/app_locale.h"
#include "utils/reset_registry.h"

namespace {

QString &currentCode()
{
    static QString code = QStringLiteral("en");
    [[maybe_unused]] static const bool reset =
        ResetRegistry::add(ResetRegistry::Stage::settings, QStringLiteral("AppLanguage"), [] {
            code = QStringLiteral("en");
        });
    return code;
}

} // namespace

namespace AppLanguage {

QString current()
{
    return currentCode();
}

void setCurrent(const QString &languageCode)
{
    currentCode() = AppLocale::replaceDeprecatedLanguageCode(languageCode);
}

bool isRightToLeft(const QString &languageCode)
{
    return languageCode == QLatin1String("ar") || languageCode == QLatin1String("fa");
}

} // namespace AppLanguage
