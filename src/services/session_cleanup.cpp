/*
 * Erases what an account leaves on the device, either completely or, when another account signs
 * in, down to the account-bound part. Both wipes set a pending mark in the preferences first and
 * remove it after the tables and preferences report success, so an interrupted wipe is noticed
 * later. While the mark stands, isLocalDataOwner() answers false, and ensureLocalDataOwner() wipes
 * again before it records an owner. Data kept by other modules is cleared through the WipeSteps
 * stages, whose order here matters.
 */
#include "services/session_cleanup.h"

#include "platform/directories.h"
#include "platform/preferences.h"
#include "services/account_data.h"
#include "services/database.h"
#include "services/folder_wipe.h"
#include "services/secure_storage.h"
#include "services/session.h"
#include "services/wipe_steps.h"
#include "utils/detached.h"
#include "utils/diag.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

// The account the local data belongs to, as the "ugid" of its token. The full wipe drops this
// record last, together with the mark.
const QString SessionCleanupService::kOwnerKey = QStringLiteral("local_data_owner_ugid");
const QString SessionCleanupService::kWipePendingKey = QStringLiteral("local_data_wipe_pending");

namespace {

const QString kTag = QStringLiteral("[SessionCleanup] ");

QCoro::Task<> clearAllTables()
{
    co_await DatabaseService::instance().clearAllTables();
}

// Removes the preferences `select` picks; answers whether every removal reached the file.
bool removePreferences(const std::function<bool(const QString &)> &select)
{
    Preferences &prefs = Preferences::instance();
    bool ok = true;
    // remove() stands before "&& ok" so that one failed removal does not make the && skip the
    // remaining ones.
    for (const QString &key : prefs.keys())
        if (select(key))
            ok = prefs.remove(key) && ok;
    return ok;
}

// A mark that was never written counts as no pending wipe.
bool isWipePending()
{
    return Preferences::instance().getBool(SessionCleanupService::kWipePendingKey).value_or(false);
}

// Deletes `path` with everything in it; an absent path is fine.
void removeTree(const QString &path)
{
    const QFileInfo info(path);
    // Links are tested first: QFileInfo follows them, and a link to a folder would otherwise have
    // the folder's contents deleted instead of the link.
    if (info.isSymLink() || info.isFile()) {
        QFile::remove(path);
        return;
    }
    if (info.isDir() && !QDir(path).removeRecursively())
        Diag::line(kTag + QStringLiteral("could not remove ") + path);
}

} // namespace

const QStringList &SessionCleanupService::accountBoundKeys()
{
    return AccountData::keys();
}

const QStringList &SessionCleanupService::accountBoundPrefixes()
{
    return AccountData::keyPrefixes();
}

// Reads the account from the token's payload; a "ugid" that is not a string counts as none. An
// empty string is passed on, so callers test for it themselves.
std::optional<QString> SessionCleanupService::ownerOf(const QString &token)
{
    const auto payload = Session::tokenPayload(token);
    if (!payload)
        return std::nullopt;
    const QJsonValue ugid = payload->value(QStringLiteral("ugid"));
    if (!ugid.isString())
        return std::nullopt;
    return ugid.toString();
}

// Whether the signed-in account may use the local data. Data without a recorded owner is accepted
// for any named account; with owner "A" recorded, a session of "B" gets false.
QCoro::Task<bool> SessionCleanupService::isLocalDataOwner()
{
    if (isWipePending())
        co_return false;
    // A session that does not say whose it is could be anybody's: its queues hold.
    const std::optional<QString> account = ownerOf(Session::token().value_or(QString()));
    if (!account || account->isEmpty())
        co_return false;
    const std::optional<QString> owner = Preferences::instance().getString(kOwnerKey);
    co_return !owner || *owner == *account;
}

// Makes the signed-in account the owner of the local data, wiping first what belongs to another.
// Errors are logged and not raised, so the caller cannot tell from this call whether it succeeded;
// isLocalDataOwner() gives the answer.
QCoro::Task<> SessionCleanupService::ensureLocalDataOwner(QObject *context)
{
    // The object may be destroyed while a wipe is awaited; the QPointer then reads as null instead
    // of dangling.
    QPointer<QObject> screen(context);
    try {
        const std::optional<QString> account = ownerOf(Session::token().value_or(QString()));
        if (!account || account->isEmpty())
            co_return;
        const std::optional<QString> owner = Preferences::instance().getString(kOwnerKey);
        bool mustWipe = false;
        // The mark is tested before the owner, so an unfinished wipe is repeated even when the
        // same account comes back.
        if (isWipePending()) {
            Diag::line(kTag + QStringLiteral("an earlier wipe did not finish → wiping"));
            mustWipe = true;
        } else if (owner && *owner != *account) {
            Diag::line(kTag + QStringLiteral("local data belongs to another account → wiping"));
            mustWipe = true;
        }
        if (mustWipe) {
            const bool wiped = co_await _wipeAccountData(screen.data());
            if (!wiped) {
                Diag::line(kTag + QStringLiteral("wipe incomplete, no owner recorded"));
                // The owner record stays as it was. Recording the new account here would hand it
                // rows that the wipe failed to remove.
                co_return;
            }
        }
        // Also reached without a wipe: when no owner was recorded the present data is taken over,
        // and when the owner is the same the value is written again.
        if (!Preferences::instance().setString(kOwnerKey, *account))
            Diag::line(kTag + QStringLiteral("owner check failed: could not store the owner"));
    } catch (...) {
        Diag::line(kTag + QStringLiteral("owner check failed: ") + Detached::describe(std::current_exception()));
    }
}

// The narrower wipe, run while the new account is already signed in: the session, the stored
// credentials, the daily reminder and preferences that are not account-bound stay. Answers whether
// the mark, the tables and the preferences all succeeded.
QCoro::Task<bool> SessionCleanupService::_wipeAccountData(QObject *context)
{
    QPointer<QObject> screen(context);
    // Kept for the result: if the mark could not be stored, an interruption would leave no trace,
    // so the wipe does not count as done.
    const bool marked = Preferences::instance().setBool(kWipePendingKey, true);
    // Without a living context the state objects are left alone and the stored data is still
    // wiped.
    if (screen)
        _resetProviders(screen);
    WipeSteps::start(WipeStage::textActions);
    co_await WipeSteps::run(WipeStage::answerQueue);
    co_await _cancelScheduledNotifications(false);
    const bool tablesGone = co_await _clearDatabase();
    co_await _wipeCloudFiles();
    co_await _clearImageCaches();
    co_await _wipeTempFiles();
    const bool keysGone = removePreferences([](const QString &key) { return AccountData::isAccountBound(key); });
    co_await WipeSteps::run(WipeStage::todayActive);

    const bool done = marked && tablesGone && keysGone;
    if (done)
        Preferences::instance().remove(kWipePendingKey);
    co_return done;
}

// The full wipe. The mark comes first, so from here on isLocalDataOwner() answers false, also in a
// later run if this one is cut short.
QCoro::Task<> SessionCleanupService::wipe(QObject *context)
{
    QPointer<QObject> screen(context);
    Diag::line(kTag + QStringLiteral("wiping session state…"));
    Preferences::instance().setBool(kWipePendingKey, true);
    co_await WipeSteps::run(WipeStage::openWith);
    _resetProviders(screen);
    co_await _cancelScheduledNotifications(true);
    // The openWith, state object and notification steps have been called by now with the session
    // still set. Requests built after this line find no token.
    Session::clear();
    WipeSteps::start(WipeStage::textActions);
    co_await WipeSteps::run(WipeStage::answerQueue);
    // A keychain error must not stop the wipe, since the tables and files still have to go.
    try {
        co_await SecureStorageService::clearCredentials();
    } catch (...) {
        Diag::line(kTag + QStringLiteral("clearing credentials failed: ") + Detached::describe(std::current_exception()));
    }
    // Everything goes but the owner record and the mark, which stay until the tables are empty.
    const bool prefsGone = removePreferences([](const QString &key) { return key != kOwnerKey && key != kWipePendingKey; });
    const bool tablesGone = co_await _clearDatabase();
    co_await _wipeCloudFiles();
    co_await _clearImageCaches();
    co_await _wipeTempFiles();
    // Off the UI thread: the theme packs alone are hundreds of files.
    const QStringList documents{Directories::documents()};
    co_await FolderWipe::empty(documents);
    // If the tables fail to clear, both records stay. The next sign-in then finds the mark in
    // ensureLocalDataOwner(), wipes again and records its own account when that succeeds.
    if (tablesGone && prefsGone) {
        Preferences::instance().remove(kOwnerKey);
        Preferences::instance().remove(kWipePendingKey);
        Diag::line(kTag + QStringLiteral("wipe complete"));
    } else {
        Diag::line(kTag + QStringLiteral("wipe incomplete, the queues hold until it is finished"));
    }
}

// The second stage is started after the first because its steps belong after the state objects.
// Neither call is awaited here.
void SessionCleanupService::_resetProviders(QObject *)
{
    WipeSteps::start(WipeStage::stateObjects);
    WipeSteps::start(WipeStage::afterStateObjects);
}

// The full wipe passes true; a change of account passes false and leaves the daily reminder in
// place.
QCoro::Task<> SessionCleanupService::_cancelScheduledNotifications(bool cancelDailyReminder)
{
    if (cancelDailyReminder)
        co_await WipeSteps::run(WipeStage::dailyReminder);
    co_await WipeSteps::run(WipeStage::notifications);
}

// Turns an exception into false, so the steps after it still run and the caller can keep the
// pending mark.
QCoro::Task<bool> SessionCleanupService::_clearDatabase()
{
    try {
        co_await clearAllTables();
        co_return true;
    } catch (...) {
        Diag::line(kTag + QStringLiteral("db clear failed: ") + Detached::describe(std::current_exception()));
        co_return false;
    }
}

// Both wipes call this after the tables have been tried.
QCoro::Task<> SessionCleanupService::_wipeCloudFiles()
{
    co_await WipeSteps::run(WipeStage::cloudFiles);
    removeTree(QDir(Directories::appSupport()).filePath(QStringLiteral("outbox_files")));
}

QCoro::Task<> SessionCleanupService::_clearImageCaches()
{
    co_await WipeSteps::run(WipeStage::imageCaches);
}

QCoro::Task<> SessionCleanupService::_wipeTempFiles()
{
    co_await WipeSteps::run(WipeStage::tempFiles);
    // The app's own temporary folder: a shared one could hold anybody's entries of that name.
    const QDir tmp(Directories::temporary());
    removeTree(tmp.filePath(QStringLiteral("tavo_dl")));
    // The names vary after the prefix, so the folder is listed and filtered. Hidden and system
    // entries are included because a plain listing would leave them out, and the list is complete
    // before the first removal changes the folder.
    const QFileInfoList entries = tmp.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries)
        if (entry.fileName().startsWith(QLatin1String("tavo_drag_")))
            removeTree(entry.filePath());
}
