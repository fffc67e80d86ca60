#pragma once

#include <QString>
#include <QStringView>

// A locale as the catalogue sees it: a language code with an optional script and country.
// The language code is normalised on construction (deprecated codes become their current
// ones, "iw" becomes "he") and is otherwise kept exactly, case included, because the
// catalogue lookup compares it exactly. QLocale is deliberately not used here: it maps "no"
// to "nb" and accepts "EN".
class AppLocale
{
public:
    AppLocale() = default;
    explicit AppLocale(const QString &languageCode, QString scriptCode = {}, QString countryCode = {});

    // Parses "en", "en-GB", "en_GB" or "zh-Hant-TW".
    static AppLocale fromTag(QStringView tag);

    // The current code for a deprecated language code; any other code unchanged.
    static QString replaceDeprecatedLanguageCode(const QString &code);

    const QString &languageCode() const { return m_languageCode; }
    const QString &scriptCode() const { return m_scriptCode; }
    const QString &countryCode() const { return m_countryCode; }

    // "zh_Hant_TW": the parts present, joined by underscores.
    QString toString() const;

    bool operator==(const AppLocale &other) const = default;

private:
    QString m_languageCode;
    QString m_scriptCode;
    QString m_countryCode;
};
