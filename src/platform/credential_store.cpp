/*
 * Keeps secrets in the system keychain through QtKeychain jobs. Each operation prepares a job for
 * the configured service and awaits run(), which throws CredentialStoreError on failure;
 * instance() hands out the keychain store or a replacement.
 */
#include "platform/credential_store.h"

#include "platform/app_config.h"

#include <QCoroSignal>

#include <qt6keychain/keychain.h>

#include <memory>

namespace {

// Not owned: the replacement must outlive its use here.
CredentialStore *g_override = nullptr;

QString serviceName()
{
    return AppConfig::instance().value(QStringLiteral("keychain_service"));
}

// Runs a prepared job to its end and turns its error into ours. Only the job's error text is
// kept: it names the store, never the secret.
template<typename JobT>
QCoro::Task<> run(JobT *job, bool missingIsFine)
{
    // The caller's unique_ptr owns the job and reads its result after it finishes, so it must not
    // delete itself.
    job->setAutoDelete(false);
    // Without a keychain the job fails instead of storing the secret in plain text.
    job->setInsecureFallback(false);
    job->start();
    co_await qCoro(job, &QKeychain::Job::finished);
    const QKeychain::Error error = job->error();
    if (error == QKeychain::NoError || (missingIsFine && error == QKeychain::EntryNotFound))
        co_return;
    // A missing entry or a failed delete does not count as the store being unavailable; every
    // other error does.
    const bool unavailable = error != QKeychain::EntryNotFound && error != QKeychain::CouldNotDeleteEntry;
    throw CredentialStoreError(job->errorString(), unavailable);
}

} // namespace

// `text` is moved from, so m_what is built from m_text, which must be declared before it.
CredentialStoreError::CredentialStoreError(QString text, bool unavailable)
    : m_text(std::move(text))
    , m_unavailable(unavailable)
    , m_what(m_text.toUtf8())
{
}

QCoro::Task<std::optional<QString>> CredentialStore::read(QString key)
{
    auto job = std::make_unique<QKeychain::ReadPasswordJob>(serviceName());
    job->setKey(key);
    co_await run(job.get(), true);
    // run() lets a missing entry pass, so it is told apart here from a stored value.
    if (job->error() == QKeychain::EntryNotFound)
        co_return std::nullopt;
    co_return job->textData();
}

QCoro::Task<> CredentialStore::write(QString key, QString value)
{
    auto job = std::make_unique<QKeychain::WritePasswordJob>(serviceName());
    job->setKey(key);
    job->setTextData(value);
    co_await run(job.get(), false);
}

// Removing an absent key succeeds.
QCoro::Task<> CredentialStore::remove(QString key)
{
    auto job = std::make_unique<QKeychain::DeletePasswordJob>(serviceName());
    job->setKey(key);
    co_await run(job.get(), true);
}

CredentialStore &CredentialStore::instance()
{
    static CredentialStore keychain;
    return g_override ? *g_override : keychain;
}

// Null brings the keychain back.
void CredentialStore::setInstance(CredentialStore *store)
{
    g_override = store;
}
