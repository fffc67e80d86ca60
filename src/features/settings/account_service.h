#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <exception>

class ApiException;

// The two ways an account leaves this computer: log out (this device leaves the account's
// active devices) and account deletion. Both tell the server first, then wipe everything the
// app keeps and hand over to sign-in. Every settings card that offers them shows this one
// state, and the wipe runs to its end whatever became of the card that started it.
class AccountService : public QObject
{
    Q_OBJECT
public:
    static inline const QString kLogoutPath = QStringLiteral("/v1/authentication/user-active-devices");
    static inline const QString kDeletePath = QStringLiteral("/v1/authentication/user-account");

    static AccountService &instance();

    bool isLoggingOut() const { return m_loggingOut; }
    bool isDeleting() const { return m_deleting; }

    // A 400 with one of the server's three messages for a session it no longer takes.
    static bool isSessionRejected(const ApiException &error);

    // Nothing while a log out runs. The server's answer, or none, does not stop the wipe.
    QCoro::Task<> logout();
    // For a deletion the learner confirmed; nothing while one runs. A session the server no
    // longer takes wipes as a log out and keeps the account; any other failure changes
    // nothing here (the REST client's toast said why). Answers whether the data was wiped.
    QCoro::Task<bool> deleteAccount();

    // The wipe both actions end with: credentials, preferences, tables, the session's
    // clean-up, the theme packs, the app's documents, cache and temporary folders, the store's
    // handle. Each step's failure is logged and the next still runs.
    static QCoro::Task<> wipeLocalData();

Q_SIGNALS:
    void busyChanged();
    // Everything is wiped: sign-in takes the place of every screen. `accountKept` when the
    // account could not be deleted because its session had already ended.
    void signInNeeded(bool accountKept);

private:
    AccountService() = default;
    void setLoggingOut(bool value);
    void setDeleting(bool value);

    bool m_loggingOut = false;
    bool m_deleting = false;
};
