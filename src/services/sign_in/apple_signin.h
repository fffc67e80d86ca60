#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QUrl>

#include <optional>

// Apple's authorisation data as the server's callback page carries it.
struct AppleAuthData {
    QString code;
    QString idToken;
    std::optional<QString> state;
};

// The parts of Apple sign-in that need no web view: the server's two requests, reading the
// callback page's data, and which pages the sign-in web view may show or trust.
class AppleSignInService
{
public:
    static const QString kCallbackPath; // "/api/auth/apple/callback"

    // Apple sign-in runs in the app's own web view, so it is there on every desktop.
    static QCoro::Task<bool> isAvailable();

    // The address of Apple's authorisation page, from the server's generate-link. Only an https
    // page on one of the Apple sign-in hosts is accepted.
    static QCoro::Task<QUrl> generateLink();

    // The callback element's text, tolerant of a JSON text wrapped in a second JSON text.
    static AppleAuthData parseCallbackData(const QString &raw);

    // The server's authenticate-link: stores the session it issues and answers the signed-in
    // value ({success: true, token, user}).
    static QCoro::Task<QJsonObject> authenticateWithBackend(QString code, QString idToken,
                                                            std::optional<QString> state);

    // The success element's text from a page where the server already finished the sign-in:
    // stores that session and answers the signed-in value.
    static QCoro::Task<QJsonObject> handleSuccessData(QString raw);

    // Only the configured server's own callback page may hand over sign-in data: same scheme,
    // host and port as the server (https, except a server on this machine), and a path that
    // begins with the callback path.
    static bool isTrustedCallbackPage(const QUrl &page);

    enum class Navigation { allow, refuse, openInBrowser };
    // Where the sign-in web view may go: https pages of the Apple sign-in hosts and the
    // server's own pages, never the web app's "/home" and "/panel" areas. A link the user
    // follows elsewhere opens in the browser; anything else elsewhere is refused.
    static Navigation navigationFor(const QUrl &target, bool isMainFrame, bool userClicked);

    // The script that reads an element's text together with the address of the document it
    // was read from, as one JSON text ({"href": ..., "text": ... or null}).
    static QString elementScript(const QString &elementId);

private:
    static void storeUser(const QJsonValue &user);
    static QCoro::Task<QJsonObject> signedIn(QString token, QJsonValue user);
};
