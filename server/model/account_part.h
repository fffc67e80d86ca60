#pragma once

#include "server/model/server_model.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>

#include <optional>

// The server's accounts and their ways in: the learners, the session tokens it signs (so a
// restarted server still knows them), the Google exchange, the session checks and the profile
// settings the shell sends.
class AccountPart : public ServerModel::Part
{
public:
    struct Learner {
        QString ugid;
        QString email;
        QString username;
        QString location;
    };

    explicit AccountPart(ServerModel &model);

    // Signs every token from now on; tokens signed with another secret are wrong.
    void setSecret(const QByteArray &secret);
    void addLearner(const Learner &learner);
    // The Google client whose id tokens the exchange takes.
    void setGoogleClientId(const QString &clientId);
    // The Origin the app's Google exchange carries.
    void setAppOrigin(const QString &origin);
    // The device's sessions are refused from now on, as a signed-out device's are, until the
    // device signs in again.
    void deactivateDevice(const QString &device);
    // The account's sessions are refused from now on; signing in with its Google identity again
    // opens it anew.
    void deleteAccount(const QString &account);
    // Answers false when there is no such learner.
    bool setUsername(const QString &account, const QString &username);
    std::optional<Learner> learner(const QString &account) const;

    // A session token of `account` on `device`, shaped like the server's.
    QString sessionToken(const QString &account, const QString &device) const;
    // An id token for the Google client, naming `account`.
    QString idToken(const QString &account) const;

private:
    using Call = ServerModel::Call;
    using Response = ServerModel::Response;

    QByteArray sign(const QByteArray &use, const QByteArray &signedPart) const;
    std::optional<QJsonObject> payloadOf(const QByteArray &use, const QString &token) const;
    ServerModel::Verdict check(const QString &token) const;
    Response googleExchange(const Call &call);
    Response userInfo(const Call &call) const;
    Response profileTheme(const Call &call, bool create);

    ServerModel &m_model;
    QByteArray m_secret;
    QHash<QString, Learner> m_learners;
    QString m_clientId;
    QString m_appOrigin = QStringLiteral("app.tavora.desktop");
    QHash<QString, QString> m_themes; // account -> theme name
    QSet<QString> m_inactive;
    QSet<QString> m_deleted;
};
