#pragma once

#include <QString>
#include <QStringList>

// Settings the app's maker supplies, not the user: read once from "tavora.conf" in the config
// folder and from environment variables, which win. No wipe touches them.
//
//   key                 environment variable          default
//   base_url            TAVORA_BASE_URL               https://api.tavora.app
//   legal_site          TAVORA_LEGAL_SITE             https://tavora.app
//   google_client_id    TAVORA_GOOGLE_CLIENT_ID       (empty: Google sign-in unavailable)
//   google_client_secret TAVORA_GOOGLE_CLIENT_SECRET  (empty)
//   google_auth_url     TAVORA_GOOGLE_AUTH_URL        https://accounts.google.com/o/oauth2/v2/auth
//   google_token_url    TAVORA_GOOGLE_TOKEN_URL       https://oauth2.googleapis.com/token
//   keychain_service    TAVORA_KEYCHAIN_SERVICE       tavora (the keychain service of the session pair)
//   app_origin          TAVORA_APP_ORIGIN             app.tavora.desktop (Origin of the Google exchange)
//   apple_web_origin    TAVORA_APPLE_WEB_ORIGIN       app.tavora.desktop.web (Origin of the Apple exchange)
//   apple_signin_hosts  TAVORA_APPLE_SIGNIN_HOSTS     apple.com (comma-separated domains the Apple
//                                                     sign-in page may visit, subdomains included)
//   calendar_companion  TAVORA_CALENDAR_COMPANION     on ("off": no calendar systems but Gregorian)
//   google_calendar_host TAVORA_GOOGLE_CALENDAR_HOST  calendar.google.com (adds a feed to Google)
//   outlook_calendar_host TAVORA_OUTLOOK_CALENDAR_HOST outlook.live.com (adds a feed to Outlook)
class AppConfig
{
public:
    static const AppConfig &instance();

    QString value(const QString &key) const;

    // The REST server's origin, without a trailing slash.
    QString baseUrl() const;
    QString legalSite() const;
    QString googleClientId() const;
    QString googleClientSecret() const;
    QString googleAuthUrl() const;
    QString googleTokenUrl() const;
    QString appOrigin() const;
    QString appleWebOrigin() const;
    QStringList appleSignInHosts() const;

    // Tests point the app at their fake server.
    static void overrideValue(const QString &key, const QString &value);
    static void resetOverrides();

private:
    AppConfig() = default;
};
