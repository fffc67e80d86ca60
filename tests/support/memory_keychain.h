#pragma once

#include "platform/credential_store.h"
#include "utils/deadline.h"

#include <QCoroSignal>
#include <QHash>

// A keychain in memory, installed as the credential store while alive. It can be told to fail
// every call, or to not answer, the way a stuck keychain service behaves, until released.
class MemoryKeychain : public CredentialStore
{
public:
    enum class Mode { answers, fails, silent };

    MemoryKeychain() { CredentialStore::setInstance(this); }
    ~MemoryKeychain() override { CredentialStore::setInstance(nullptr); }

    QCoro::Task<std::optional<QString>> read(QString key) override
    {
        co_await respond();
        if (entries.contains(key))
            co_return entries.value(key);
        co_return std::nullopt;
    }
    QCoro::Task<> write(QString key, QString value) override
    {
        co_await respond();
        entries.insert(key, value);
    }
    QCoro::Task<> remove(QString key) override
    {
        co_await respond();
        entries.remove(key);
    }

    // Lets the calls held by a silent keychain go on, as a service that comes back does.
    void release()
    {
        mode = Mode::answers;
        m_never.settle();
    }

    QHash<QString, QString> entries;
    Mode mode = Mode::answers;

private:
    QCoro::Task<> respond()
    {
        if (mode == Mode::fails)
            throw CredentialStoreError(QStringLiteral("the keychain refused"), false);
        if (mode == Mode::silent)
            co_await qCoro(&m_never, &DeadlineSignal::settled);
    }

    DeadlineSignal m_never; // settled only by release()
};
