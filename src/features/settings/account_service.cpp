/*
 * Ends the account's presence on this computer, either by logging out or by deleting the account.
 * Both actions raise a busy flag, send a DELETE request, run the same local wipe, lower the flag
 * and then emit signInNeeded. They differ when the request fails: a log out wipes anyway, while a
 * deletion stops unless the error says the session was already rejected. The flags live in one
 * process-wide object, and each action tests its own flag to refuse a second run.
 */
#include "features/settings/account_service.h"

#include "platform/directories.h"
#include "platform/preferences.h"
#include "providers/theme.h"
#include "services/api.h"
#include "services/database.h"
#include "services/folder_wipe.h"
#include "services/secure_storage.h"
#include "services/session_cleanup.h"
#include "services/theme_download.h"
#include "utils/app_state.h"
#include "utils/detached.h"
#include "utils/diag.h"
#include "utils/reset_registry.h"

namespace {

const QString kTag = QStringLiteral("[Account] ");

// Runs one step of the wipe; a failure is logged and the wipe goes on.
template<typename Step>
QCoro::Task<bool> attempt(const QString &name, Step step)
{
    // The step is called inside the try, so an exception thrown before its first suspension is
    // caught like one thrown while it is awaited.
    try {
        co_await step();
        co_return true;
    } catch (...) {
        Diag::line(kTag + name + QStringLiteral(" failed: ") + Detached::describe(std::current_exception()));
        co_return false;
    }
}

// Every preference but the marks of an unfinished wipe, which keep the queues from sending
// another account's rows until the tables are empty.
bool clearPreferences()
{
    Preferences &prefs = Preferences::instance();
    // The removal stands to the left of `&&`, so a refused key makes the result false without
    // stopping the removal of the keys after it.
    bool ok = true;
    for (const QString &key : prefs.keys())
        if (key != SessionCleanupService::kOwnerKey && key != SessionCleanupService::kWipePendingKey)
            ok = prefs.remove(key) && ok;
    return ok;
}

} // namespace

AccountService &AccountService::instance()
{
    static AccountService service;
    // Registered once, at the first call. The lambda writes the flags directly, so a reset emits
    // no busyChanged.
    [[maybe_unused]] static const bool reset = ResetRegistry::add(ResetRegistry::Stage::session, QStringLiteral("AccountService"), [] {
        service.m_loggingOut = false;
        service.m_deleting = false;
    });
    return service;
}

bool AccountService::isSessionRejected(const ApiException &error)
{
    // Status and text must both match, and the text exactly: a 401 saying "No token provided!"
    // gives false, and deleteAccount then treats it as an ordinary failure.
    if (error.statusCode != 400)
        return false;
    return error.message == QLatin1String("No token provided!") || error.message == QLatin1String("Provided token is not correct!")
        || error.message == QLatin1String("Device is not active!");
}

QCoro::Task<> AccountService::logout()
{
    // No suspension lies between this test and raising the flag, so a second call on the same
    // thread finds it already set.
    if (m_loggingOut)
        co_return;
    setLoggingOut(true);
    try {
        // The request goes out while the credentials are still stored; the wipe below clears them.
        co_await ApiService::get(kLogoutPath, std::nullopt, QStringLiteral("DELETE"));
    } catch (...) {
        Diag::line(kTag + QStringLiteral("the server did not take the log out: ") + Detached::describe(std::current_exception()));
    }
    co_await wipeLocalData();
    // Lowered before the signal, so a slot of signInNeeded already reads isLoggingOut() as false.
    setLoggingOut(false);
    Q_EMIT signInNeeded(false);
}

QCoro::Task<bool> AccountService::deleteAccount()
{
    if (m_deleting)
        co_return false;
    setDeleting(true);
    bool accountKept = false;
    try {
        co_await ApiService::get(kDeletePath, std::nullopt, QStringLiteral("DELETE"));
    } catch (const ApiException &e) {
        // A 500 leaves here with false and nothing wiped. A 400 with "Device is not active!" goes
        // on to the wipe, emits signInNeeded(true) and returns true.
        if (!isSessionRejected(e)) {
            Diag::line(kTag + QStringLiteral("account not deleted: ") + e.message);
            setDeleting(false);
            co_return false;
        }
        // The session had already ended here: this computer signs out, the account stays.
        Diag::line(kTag + QStringLiteral("session rejected, signing out without deleting: ") + e.message);
        accountKept = true;
    } catch (...) {
        Diag::line(kTag + QStringLiteral("account not deleted: ") + Detached::describe(std::current_exception()));
        setDeleting(false);
        co_return false;
    }
    Diag::line(QStringLiteral("🔥 DELETE ACCOUNT - Clearing all data"));
    co_await wipeLocalData();
    Diag::line(QStringLiteral("✅ DELETE ACCOUNT - All data cleared"));
    setDeleting(false);
    Q_EMIT signInNeeded(accountKept);
    co_return true;
}

QCoro::Task<> AccountService::wipeLocalData()
{
    // Marked first, so a wipe cut short is finished before anyone's data is sent again.
    Preferences::instance().setBool(SessionCleanupService::kWipePendingKey, true);
    co_await attempt(QStringLiteral("clearing the credentials"), [] { return SecureStorageService::clearCredentials(); });
    // The pending mark set above survives this, because clearPreferences skips its key.
    if (!clearPreferences())
        Diag::line(kTag + QStringLiteral("clearing the preferences failed"));
    co_await attempt(QStringLiteral("clearing the tables"), [] { return DatabaseService::instance().clearAllTables(); });
    co_await SessionCleanupService::wipe(nullptr);
    for (const QString &theme : {QStringLiteral("fantasy"), QStringLiteral("anime"), QStringLiteral("papercraft")})
        co_await ThemeDownloadService::deleteTheme(theme);
    const QStringList folders{Directories::documents(), Directories::cache(), Directories::temporary()};
    const bool emptied = co_await FolderWipe::empty(folders);
    if (!emptied)
        Diag::line(kTag + QStringLiteral("a folder was not emptied completely"));
    co_await DatabaseService::instance().closeAndReset();
    // The packs this look drew with are gone; the choice itself went with the preferences.
    if (ThemeProvider *theme = AppState::find<ThemeProvider>(); theme && ThemeDownloadService::isPackTheme(theme->currentTheme()))
        theme->showForThisRun(QStringLiteral("default"));
}

void AccountService::setLoggingOut(bool value)
{
    // Stored before the signal, which carries no value and serves both flags: a slot has to read
    // isLoggingOut() and isDeleting() itself.
    m_loggingOut = value;
    Q_EMIT busyChanged();
}

void AccountService::setDeleting(bool value)
{
    m_deleting = value;
    Q_EMIT busyChanged();
}
