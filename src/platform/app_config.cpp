/*
 * Looks up settings by key through four layers: overrides set at run time, the environment, the
 * config file and the built-in fallbacks. The named getters all go through value(), and two of
 * them tidy the text they get. The layers live in statics of this file, not in the AppConfig
 * object, so the const instance still answers differently after an override. The environment is
 * asked at each lookup, while the file is read once.
 */
#include "platform/app_config.h"

#include "platform/directories.h"
#include "utils/reset_registry.h"

#include <QDir>
#include <QHash>
#include <QSettings>

namespace {

// The key serves both for callers and as the name in the config file.
struct Entry {
    const char *key;
    const char *env;
    const char *fallback;
};

// Only keys listed here have an environment variable and a fallback. Others can come just from an
// override or the file.
constexpr Entry kEntries[] = {
    {"base_url", "TAVORA_BASE_URL", "https://api.tavora.app"},
    {"legal_site", "TAVORA_LEGAL_SITE", "https://tavora.app"},
    {"google_client_id", "TAVORA_GOOGLE_CLIENT_ID", ""},
    {"google_client_secret", "TAVORA_GOOGLE_CLIENT_SECRET", ""},
    {"google_auth_url", "TAVORA_GOOGLE_AUTH_URL", "https://accounts.google.com/o/oauth2/v2/auth"},
    {"google_token_url", "TAVORA_GOOGLE_TOKEN_URL", "https://oauth2.googleapis.com/token"},
    {"keychain_service", "TAVORA_KEYCHAIN_SERVICE", "tavora"},
    {"app_origin", "TAVORA_APP_ORIGIN", "app.tavora.desktop"},
    {"apple_web_origin", "TAVORA_APPLE_WEB_ORIGIN", "app.tavora.desktop.web"},
    {"apple_signin_hosts", "TAVORA_APPLE_SIGNIN_HOSTS", "apple.com"},
    {"calendar_companion", "TAVORA_CALENDAR_COMPANION", "on"},
    {"google_calendar_host", "TAVORA_GOOGLE_CALENDAR_HOST", "calendar.google.com"},
    {"outlook_calendar_host", "TAVORA_OUTLOOK_CALENDAR_HOST", "outlook.live.com"},
};

// The map is made on first use, and the same first call registers its clearing with the reset
// registry. The static flag keeps that to one registration.
QHash<QString, QString> &overrides()
{
    static QHash<QString, QString> map;
    [[maybe_unused]] static const bool reset =
        ResetRegistry::add(ResetRegistry::Stage::settings, QStringLiteral("AppConfig overrides"), [] { map.clear(); });
    return map;
}

// Filled when a lookup first gets as far as the file; later edits to it are not seen until the app
// restarts. A missing file gives an empty map.
const QHash<QString, QString> &fileValues()
{
    static const QHash<QString, QString> values = [] {
        QHash<QString, QString> out;
        const QSettings file(QDir(Directories::config()).filePath(QStringLiteral("tavora.conf")),
                             QSettings::IniFormat);
        for (const QString &key : file.allKeys())
            out.insert(key, file.value(key).toString());
        return out;
    }();
    return values;
}

} // namespace

const AppConfig &AppConfig::instance()
{
    static const AppConfig config;
    return config;
}

// The first layer that has the key wins. Empty text is treated differently by layer: an empty
// override or file entry counts as an answer, while an empty environment variable counts as unset
// and the search goes on.
QString AppConfig::value(const QString &key) const
{
    if (auto it = overrides().constFind(key); it != overrides().constEnd())
        return *it;
    for (const Entry &e : kEntries) {
        if (key != QLatin1String(e.key))
            continue;
        const QByteArray env = qgetenv(e.env);
        if (!env.isEmpty())
            return QString::fromUtf8(env);
        if (auto it = fileValues().constFind(key); it != fileValues().constEnd())
            return *it;
        return QString::fromUtf8(e.fallback);
    }
    // For a key outside the table; one that the file lacks as well gives an empty string.
    return fileValues().value(key);
}

QString AppConfig::baseUrl() const
{
    QString url = value(QStringLiteral("base_url"));
    // A loop, since there may be several: "host//" becomes "host".
    while (url.endsWith(u'/'))
        url.chop(1);
    return url;
}

QString AppConfig::legalSite() const { return value(QStringLiteral("legal_site")); }
QString AppConfig::googleClientId() const { return value(QStringLiteral("google_client_id")); }
QString AppConfig::googleClientSecret() const { return value(QStringLiteral("google_client_secret")); }
QString AppConfig::googleAuthUrl() const { return value(QStringLiteral("google_auth_url")); }
QString AppConfig::googleTokenUrl() const { return value(QStringLiteral("google_token_url")); }
QString AppConfig::appOrigin() const { return value(QStringLiteral("app_origin")); }
QString AppConfig::appleWebOrigin() const { return value(QStringLiteral("apple_web_origin")); }

QStringList AppConfig::appleSignInHosts() const
{
    QStringList hosts;
    for (const QString &host : value(QStringLiteral("apple_signin_hosts")).split(u',', Qt::SkipEmptyParts)) {
        const QString clean = host.trimmed().toLower();
        // SkipEmptyParts drops only pieces with no characters, so blanks need this second check:
        // "Example.com, ," splits into "Example.com" and " ", and yields just "example.com".
        if (!clean.isEmpty())
            hosts << clean;
    }
    return hosts;
}

void AppConfig::overrideValue(const QString &key, const QString &value)
{
    overrides().insert(key, value);
}

void AppConfig::resetOverrides()
{
    overrides().clear();
}
