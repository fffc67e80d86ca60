/*
 * Reads and writes the two AI choices as plain strings in the preferences, and holds the table of
 * languages to choose from. The load functions fill in a default for an absent value but do not
 * check a stored one, so nameOf has a fallback of its own for unknown codes.
 */
#include "features/settings/ai_settings.h"

#include "models/storage_exception.h"
#include "platform/preferences.h"

namespace AiSettings {

const QList<Language> &aiLanguages()
{
    static const QList<Language> languages{
        {QStringLiteral("en"), QStringLiteral("English")},  {QStringLiteral("de"), QStringLiteral("Deutsch")},
        {QStringLiteral("es"), QStringLiteral("Español")},  {QStringLiteral("fr"), QStringLiteral("Français")},
        {QStringLiteral("ar"), QStringLiteral("العربية")},  {QStringLiteral("fa"), QStringLiteral("فارسی")},
        {QStringLiteral("it"), QStringLiteral("Italiano")}, {QStringLiteral("zh"), QStringLiteral("中文")},
        {QStringLiteral("ru"), QStringLiteral("Русский")},  {QStringLiteral("ja"), QStringLiteral("日本語")},
        {QStringLiteral("ko"), QStringLiteral("한국어")},   {QStringLiteral("tr"), QStringLiteral("Türkçe")},
        {QStringLiteral("nl"), QStringLiteral("Nederlands")}, {QStringLiteral("sv"), QStringLiteral("Svenska")},
        {QStringLiteral("no"), QStringLiteral("Norsk")},    {QStringLiteral("el"), QStringLiteral("Ελληνικά")},
    };
    return languages;
}

QString nameOf(const QString &code)
{
    for (const Language &language : aiLanguages())
        if (language.code == code)
            return language.name;
    return QStringLiteral("English");
}

QString loadLanguage()
{
    return Preferences::instance().getString(kAiLanguage).value_or(QStringLiteral("en"));
}

QString loadMode()
{
    return Preferences::instance().getString(kAiMode).value_or(kNormal);
}

bool choose(const QString &key, const QString &current, const QString &chosen)
{
    // The comparison is with the caller's `current`, not with the store. When nothing is stored
    // and "en" is passed as current, choosing "en" writes nothing and the key stays absent.
    if (chosen == current)
        return false;
    if (!Preferences::instance().setString(key, chosen))
        throw StorageException(QStringLiteral("could not store ") + key);
    return true;
}

} // namespace AiSettings
