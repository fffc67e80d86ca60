#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QUrlQuery>

#include <optional>

struct GoogleSignInConfig {
    QString clientId;
    QString clientSecret; // Google's installed-app clients have one; it is not a secret of ours
    QUrl authUrl;
    QUrl tokenUrl;

    static GoogleSignInConfig fromAppConfig();
};

// What a finished Google sign-in yields: the identity token, which may be missing.
struct GoogleAccount {
    std::optional<QString> idToken;
};

// Google sign-in as an installed desktop app does it: the user's own browser opens Google's page,
// which redirects to a one-shot listener on 127.0.0.1; the code it brings is exchanged, with the
// PKCE verifier, for the identity token. Nothing of the code, the tokens or the client values is
// ever written to the log.
class GoogleSignIn : public QObject
{
    Q_OBJECT
public:
    // A browser tab the user closed never calls back, so the wait ends by itself.
    static constexpr qint64 kGiveUpMs = 5 * 60 * 1000;

    explicit GoogleSignIn(GoogleSignInConfig config = GoogleSignInConfig::fromAppConfig(), QObject *parent = nullptr);
    ~GoogleSignIn() override;

    // The account, or nothing when the user cancelled (here or on Google's page) or the browser
    // did not come back in time. A network failure raises a text with "network_error" in it.
    QCoro::Task<std::optional<GoogleAccount>> signIn();

    // Ends a sign-in that still waits for the browser; it then yields nothing.
    void cancel();
    bool isWaitingForBrowser() const { return m_waiting; }

    // Exchanges Google's identity token at the REST server for the app's session, stores the
    // pair, makes it this run's session and copies the profile. Raises on any failure before
    // the pair is stored.
    static QCoro::Task<> verifyWithServer(QString idToken);

Q_SIGNALS:
    // The browser was opened and the app now waits for it.
    void waitingForBrowser();
    // The wait for the browser ended, however it ended; nothing to cancel from here on.
    void browserDone();
    // Internal: wakes the waiting sign-in.
    void waitEnded();

private:
    enum class WaitEnd { none, answered, cancelled, gaveUp };

    QCoro::Task<std::optional<GoogleAccount>> redeem(QUrlQuery answer, QString state, QString verifier, QUrl redirectUri);
    void endWait(WaitEnd end);

    GoogleSignInConfig m_config;
    bool m_waiting = false;
    WaitEnd m_end = WaitEnd::none;
    QUrlQuery m_answer;
};
