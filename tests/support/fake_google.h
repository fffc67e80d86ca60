#pragma once

#include "support/fake_server.h"

#include <QByteArray>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QString>
#include <QUrl>

#include <optional>

// Google's authorisation and token endpoints on loopback, and a "browser" that follows the
// authorisation page's redirect back to the app. The token endpoint checks the code, the PKCE
// verifier against the challenge it was shown, the redirect address and the client values, as
// Google does. Installs itself as the app's Google settings and URL opener while alive.
class FakeGoogle
{
public:
    static constexpr const char *kClientId = "client-123.apps.example";
    static constexpr const char *kClientSecret = "secret-xyz-987";
    static constexpr const char *kCode = "4/auth-code+one";
    static constexpr const char *kIdToken = "google-id-token-abc";

    enum class Browser { follows, staysOpen };

    FakeGoogle();
    ~FakeGoogle();

    FakeServer server;
    Browser browser = Browser::follows;
    // When set, the page redirects back with this state instead of the one it was given.
    std::optional<QString> answerState;
    // The user presses "Cancel" on Google's page.
    bool declines = false;
    // Replaces the token endpoint's answer.
    std::optional<FakeServer::Response> tokenReply;

    // What the browser was asked to open and the page the app showed it afterwards.
    QUrl opened;
    QByteArray pageShown;
    bool pageLoaded = false;

    int tokenRequests() const { return server.count(QStringLiteral("POST"), QStringLiteral("/token")); }

private:
    QNetworkAccessManager m_browser;
    mutable QMutex m_mutex;
    QString m_challenge;
};
