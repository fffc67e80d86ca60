#include "l10n/local_digits.h"

#include <unicode/locid.h>
#include <unicode/numsys.h>
#include <unicode/unistr.h>

#include <memory>
#include <optional>

namespace {

// The zero of the language's decimal digits, or none when they are the ASCII ones or the
// numbering system cannot be built.
std::optional<char32_t> zeroDigit(const QString &languageCode)
{
    // Norwegian is formatted as Bokmål.
    const QString code = languageCode == QLatin1String("no") ? QStringLiteral("nb") : languageCode;
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale(code.toUtf8().constData());
    std::unique_ptr<icu::NumberingSystem> system(icu::NumberingSystem::createInstance(locale, status));
    if (U_FAILURE(status) || !system || system->isAlgorithmic() || system->getRadix() != 10)
        return std::nullopt;
    const icu::UnicodeString digits = system->getDescription();
    if (digits.countChar32() != 10)
        return std::nullopt;
    const char32_t zero = digits.char32At(0);
    if (zero == U'0')
        return std::nullopt;
    return zero;
}

} // namespace

QString localDigits(const QString &text, const QString &languageCode)
{
    const std::optional<char32_t> zero = zeroDigit(languageCode);
    if (!zero)
        return text;
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9') {
            const char32_t digit = *zero + char32_t(c.unicode() - u'0');
            out += QString::fromUcs4(&digit, 1);
        } else {
            out += c;
        }
    }
    return out;
}
