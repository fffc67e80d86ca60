/*
 * Holds the interface language twice: in the provider's own field and in a process-wide code that
 * static callers read without a provider. The constructor and setLocale write both after replacing
 * a deprecated code, so the two agree by the time changed() is emitted. getInitialLocale is static
 * and can read the stored code before a provider exists.
 */
#include "providers/locale.h"

#include "l10n/app_locale.h"
#include "platform/preferences.h"
#include "utils/diag.h"
#include "utils/reset_registry.h"

#include <QCoreApplication>

namespace {

const QString kLanguageKey = QStringLiteral("app_language");

QString &currentCode()
{
    // Initialised on the first call, so it is ready even for static initialisers elsewhere; the
    // reset is registered once, on that same call.
    static QString code = QStringLiteral("en");
    [[maybe_unused]] static const bool reset =
        ResetRegistry::add(ResetRegistry::Stage::settings, QStringLiteral("LocaleProvider language"), [] {
            // A static needs no capture, so the lambda stays valid after the function has
            // returned.
            code = QStringLiteral("en");
        });
    return code;
}

} // namespace

LocaleProvider::LocaleProvider(const QString &languageCode, QObject *parent)
    : QObject(parent)
    , m_languageCode(canonicalLanguageCode(languageCode))
{
    setCurrentLanguageCode(m_languageCode);
}

QCoro::Task<QString> LocaleProvider::getInitialLocale()
{
    // The stored code is returned as it is; the constructor replaces a deprecated one.
    co_return Preferences::instance().getString(kLanguageKey).value_or(QStringLiteral("en"));
}

QCoro::Task<> LocaleProvider::setLocale(QString languageCode)
{
    // Replaced before the comparison: with "he" in force, a request for "iw" counts as no change.
    const QString code = canonicalLanguageCode(languageCode);
    if (code == m_languageCode)
        co_return;
    m_languageCode = code;
    setCurrentLanguageCode(code);
    Q_EMIT changed();
    // The caller goes on before the value reaches the file.
    QMetaObject::invokeMethod(QCoreApplication::instance(), [code] {
        // The lambda holds its own copy of the code and runs in the application's context, so the
        // write does not depend on the provider still existing.
        if (!Preferences::instance().setString(kLanguageKey, code))
            Diag::line(QStringLiteral("[Locale] could not store the language %1").arg(code));
    }, Qt::QueuedConnection);
}

bool LocaleProvider::isRTL() const
{
    return isRtlLanguage(m_languageCode);
}

bool LocaleProvider::isRtlLanguage(const QString &languageCode)
{
    // Of the supported languages only Arabic and Persian run right to left.
    return languageCode == QLatin1String("ar") || languageCode == QLatin1String("fa");
}

const QList<QPair<QString, QString>> &LocaleProvider::supportedLanguages()
{
    static const QList<QPair<QString, QString>> languages{
        {QStringLiteral("en"), QStringLiteral("English")},
        {QStringLiteral("de"), QStringLiteral("Deutsch")},
        {QStringLiteral("es"), QStringLiteral("Español")},
        {QStringLiteral("fr"), QStringLiteral("Français")},
        {QStringLiteral("it"), QStringLiteral("Italiano")},
        {QStringLiteral("nl"), QStringLiteral("Nederlands")},
        {QStringLiteral("sv"), QStringLiteral("Svenska")},
        {QStringLiteral("no"), QStringLiteral("Norsk")},
        {QStringLiteral("tr"), QStringLiteral("Türkçe")},
        {QStringLiteral("el"), QStringLiteral("Ελληνικά")},
        {QStringLiteral("ru"), QStringLiteral("Русский")},
        {QStringLiteral("zh"), QStringLiteral("中文")},
        {QStringLiteral("ja"), QStringLiteral("日本語")},
        {QStringLiteral("ko"), QStringLiteral("한국어")},
        {QStringLiteral("ar"), QStringLiteral("العربية")},
        {QStringLiteral("fa"), QStringLiteral("فارسی")},
    };
    return languages;
}

QString LocaleProvider::getLanguageName(const QString &languageCode)
{
    for (const auto &language : supportedLanguages()) {
        if (language.first == languageCode)
            return language.second;
    }
    return QStringLiteral("English");
}

QString LocaleProvider::currentLanguageCode()
{
    return currentCode();
}

void LocaleProvider::setCurrentLanguageCode(const QString &languageCode)
{
    currentCode() = canonicalLanguageCode(languageCode);
}

QString LocaleProvider::canonicalLanguageCode(const QString &languageCode)
{
    return AppLocale::replaceDeprecatedLanguageCode(languageCode);
}
