#pragma once

#include <QCoroTask>
#include <QString>

#include <exception>
#include <optional>

// A failure of the credential store. `unavailable` means no keychain service could keep the
// secret at all (none running, locked and refused, or not answering properly).
class CredentialStoreError : public std::exception
{
public:
    CredentialStoreError(QString text, bool unavailable);
    const char *what() const noexcept override { return m_what.constData(); }
    QString text() const { return m_text; }
    bool isUnavailable() const { return m_unavailable; }

private:
    QString m_text;
    bool m_unavailable;
    QByteArray m_what;
};

// The desktop's secure credential store: the Secret Service keychain through QtKeychain, never
// its plain-file fallback. Entries are texts under a key, in the service named by the
// "keychain_service" setting.
class CredentialStore
{
public:
    virtual ~CredentialStore() = default;

    // Absent when no entry is stored under the key.
    virtual QCoro::Task<std::optional<QString>> read(QString key);
    virtual QCoro::Task<> write(QString key, QString value);
    // Removing an absent entry is no failure.
    virtual QCoro::Task<> remove(QString key);

    static CredentialStore &instance();
    // Tests put a store of their own in place; nullptr restores the keychain.
    static void setInstance(CredentialStore *store);
};
