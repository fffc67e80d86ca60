/*
 * Saves, reads and removes the session pair through the desktop keychain, with a map in memory as
 * the fallback. All operations share one state: the first error that says the keychain is
 * unavailable switches it to memory only, and later calls then skip the keychain until the state
 * is reset. Other keychain errors go to the caller and leave the mode alone. Operations on both
 * entries try each of them before a failure is raised.
 */
#include "services/secure_storage.h"

#include "platform/credential_store.h"
#include "platform/preferences.h"
#include "services/device.h"
#include "services/toast.h"
#include "utils/diag.h"
#include "utils/reset_registry.h"

#include <QHash>
#include <QStringList>

#include <exception>

const QString SecureStorageService::kTokenKey = QStringLiteral("macos_server_token");
const QString SecureStorageService::kDeviceIdKey = QStringLiteral("macos_device_id");

namespace {

// Shown once when the session cannot outlive this run.
const QString kMemoryOnlyText =
    QStringLiteral("No keychain is available: you will need to sign in again the next time Tavora starts.");

// The mode, whether the user has been told, and the values held for this run. The map is filled
// once memoryOnly is set.
struct State {
    bool memoryOnly = false;
    bool told = false;
    QHash<QString, QString> memory;
};

State &state()
{
    static State s;
    [[maybe_unused]] static const bool reset =
        ResetRegistry::add(ResetRegistry::Stage::session, QStringLiteral("SecureStorageService"), [] { s = State{}; });
    return s;
}

// Two operations running side by side can both arrive here, so the line is logged on the first
// switch alone.
void enterMemoryOnly(const CredentialStoreError &error)
{
    if (!state().memoryOnly)
        Diag::line(QStringLiteral("[SecureStorage] keychain unavailable, the session lives in memory for this run: ")
                   + error.text());
    state().memoryOnly = true;
}

void tellOnce()
{
    if (state().told)
        return;
    state().told = true;
    ToastService::show(nullptr, kMemoryOnlyText, ToastIcon::error, 5000);
}

QCoro::Task<> store(QString key, QString value)
{
    if (!state().memoryOnly) {
        try {
            co_await CredentialStore::instance().write(key, value);
            co_return;
        } catch (const CredentialStoreError &e) {
            // Any other error means the keychain is there but the write failed: the caller hears
            // of it, and the value is not put in memory instead.
            if (!e.isUnavailable())
                throw;
            enterMemoryOnly(e);
        }
    }
    // Reached when the mode was already memory only or has just become so in the handler above.
    state().memory.insert(key, value);
    tellOnce();
}

// Looks in the keychain, then in memory, then in the preferences. A value in the keychain ends the
// search, so an old preferences entry cannot override it.
QCoro::Task<std::optional<QString>> readEntry(QString key)
{
    if (!state().memoryOnly) {
        try {
            auto stored = co_await CredentialStore::instance().read(key);
            if (stored)
                co_return stored;
        } catch (const CredentialStoreError &e) {
            if (!e.isUnavailable())
                throw;
            enterMemoryOnly(e);
        }
    }
    // Tested again because the failed read above may have just changed the mode.
    if (state().memoryOnly && state().memory.contains(key))
        co_return state().memory.value(key);

    // An older installation kept the pair in the preferences: move it out of the plain file.
    const std::optional<QString> legacy = Preferences::instance().getString(key);
    if (!legacy)
        co_return std::nullopt;
    // The value is stored before the old entry is removed: if store() throws, the preferences
    // still hold it and the next read tries the move again.
    co_await store(key, *legacy);
    if (!Preferences::instance().remove(key))
        Diag::line(QStringLiteral("[SecureStorage] could not remove an old entry from the preferences: ") + key);
    co_return legacy;
}

// Memory and preferences are cleared before the keychain, so an error there cannot keep them. A
// preferences entry left behind would be moved back into the keychain by the next readEntry().
QCoro::Task<> removeEntry(QString key)
{
    state().memory.remove(key);
    Preferences::instance().remove(key);
    if (state().memoryOnly)
        co_return;
    try {
        co_await CredentialStore::instance().remove(key);
    } catch (const CredentialStoreError &e) {
        if (!e.isUnavailable())
            throw;
        enterMemoryOnly(e);
    }
}

// Awaits both tasks, which already run side by side, and then raises the first failure.
template<typename A, typename B>
QCoro::Task<std::pair<A, B>> both(QCoro::Task<A> a, QCoro::Task<B> b)
{
    std::exception_ptr failure;
    // The results need default values to exist before the tasks finish. A task without a result
    // has no such value, which is why done() wraps it into one that yields true.
    A first{};
    B second{};
    try {
        first = co_await std::move(a);
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        second = co_await std::move(b);
    } catch (...) {
        // When both tasks fail, the failure of the first argument is the one raised and the second
        // is dropped.
        if (!failure)
            failure = std::current_exception();
    }
    if (failure)
        std::rethrow_exception(failure);
    co_return std::pair<A, B>(std::move(first), std::move(second));
}

QCoro::Task<bool> done(QCoro::Task<> task)
{
    co_await std::move(task);
    co_return true;
}

} // namespace

QCoro::Task<> SecureStorageService::saveCredentials(QString deviceId, QString token)
{
    // The saves are independent: if one fails, the other may still have been stored when the
    // exception reaches the caller.
    co_await both(done(saveToken(token)), done(saveDeviceId(deviceId)));
}

QCoro::Task<> SecureStorageService::saveToken(QString token)
{
    co_await store(kTokenKey, token);
}

QCoro::Task<> SecureStorageService::saveDeviceId(QString deviceId)
{
    co_await store(kDeviceIdKey, deviceId);
}

QCoro::Task<std::optional<QString>> SecureStorageService::getToken()
{
    co_return co_await readEntry(kTokenKey);
}

QCoro::Task<std::optional<QString>> SecureStorageService::getDeviceId()
{
    co_return co_await readEntry(kDeviceIdKey);
}

QCoro::Task<StoredCredentials> SecureStorageService::getCredentials()
{
    // The order of the arguments must match the names on the left, as both results have the same
    // type. Either may be absent without the other.
    const auto [deviceId, token] = co_await both(getDeviceId(), getToken());
    co_return StoredCredentials{deviceId, token};
}

QCoro::Task<> SecureStorageService::clearCredentials()
{
    std::exception_ptr failure;
    const QStringList keys{kTokenKey, kDeviceIdKey};
    // A failure on the token does not keep the device identifier from being removed; the first
    // failure is raised after the loop.
    for (const QString &key : keys) {
        try {
            co_await removeEntry(key);
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    if (failure)
        std::rethrow_exception(failure);
}

QString SecureStorageService::generateStableDeviceId()
{
    return Device::generateStableDeviceId();
}

bool SecureStorageService::isMemoryOnly()
{
    return state().memoryOnly;
}

void SecureStorageService::resetForTests()
{
    state() = State{};
}
