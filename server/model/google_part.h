#pragma once

#include "server/model/server_model.h"

#include <QHash>
#include <QString>

class AccountPart;

// Google's authorisation and token endpoints, played by the server itself so that sign-in
// needs nothing outside: a page with one button that signs the sample learner in, and a token
// endpoint that checks what Google checks (client, redirect address, one use of the code, the
// PKCE verifier) and answers with an id token the Google exchange of AccountPart takes.
class GooglePart : public ServerModel::Part
{
public:
    static constexpr const char *kAuthPath = "/google/auth";
    static constexpr const char *kTokenPath = "/google/token";

    explicit GooglePart(ServerModel &model);

    // The client the app is set up with; an empty secret takes none.
    void setClient(const QString &clientId, const QString &clientSecret = QString());
    // Whom the page's button signs in.
    void setLearner(const QString &account);

private:
    using Call = ServerModel::Call;
    using Response = ServerModel::Response;

    struct Grant {
        QString clientId;
        QString redirectUri;
        QString challenge;
        QString account;
    };

    // Why the authorisation request is refused, or empty.
    QString refusalOf(const QUrlQuery &query) const;
    Response authorize(const Call &call) const;
    Response consent(const Call &call);
    Response token(const Call &call);

    ServerModel &m_model;
    AccountPart &m_accounts;
    QString m_clientId;
    QString m_clientSecret;
    QString m_learner;
    QHash<QString, Grant> m_grants; // code -> what it was given for
};
