#include "services/session_cleanup.h"

#include "platform/directories.h"
#include "platform/preferences.h"
#include "services/database.h"
#include "services/secure_storage.h"
#include "services/session.h"
#include "utils/detached.h"
#include "utils/diag.h"
#include "utils/reset_registry.h"

#include <SQLiteCpp/Statement.h>

#include <QDir>
#include <QFileInfo>
#include <QPointer>

const QString SessionCleanupService::kOwnerKey = QStringLiteral("local_data_owner_ugid");
const QString SessionCleanupService::kWipePendingKey = QStringLiteral("local_data_wipe_pending");

namespace {

const QString kTag = QStringLiteral("[SessionCleanup] ");

using Hook = SessionCleanupService::Hook;

// Awaits a hook; a failure is logged and the wipe goes on.
QCoro::Task<> guarded(const Hook &hook, const char *name)
{
    if (!hook)
        co_return;
    try {
        co_await hook();
    } catch (...) {
        Diag::line(kTag + QLatin1String(name) + QStringLiteral(" failed: ") + Detached::describe(std::current_exception()));
    }
}

// Starts a hook without waiting for it; whatever it ends with is logged.
void started(const Hook &hook, const char *name)
{
    if (!hook)
        return;
    try {
        Detached::start(hook(), kTag + QLatin1String(name) + QStringLiteral(": "));
    } catch (...) {
        Diag::line(kTag + QLatin1String(name) + QStringLiteral(" failed: ") + Detached::describe(std::current_exception()));
    }
}

// An in-memory reset whose failure is the caller's.
QCoro::Task<> unguarded(const Hook &hook)
{
    if (hook)
        co_await hook();
}

QCoro::Task<> clearAllTables()
{
    co_await DatabaseService::instance().clearAllTables();
}

QCoro::Task<bool> hasQueuedRows()
{
    co_return co_await DatabaseService::instance().run([](SQLite::Database &db) {
        SQLite::Statement query(db, "SELECT EXISTS(SELECT 1 FROM outbox) OR EXISTS(SELECT 1 FROM test_action)");
        query.executeStep();
        return query.getColumn(0).getInt() != 0;
    });
}

bool isAccountBound(const QString &key)
{
    if (SessionCleanupService::accountBoundKeys().contains(key))
        return true;
    for (const QString &prefix : SessionCleanupService::accountBoundPrefixes())
        if (key.startsWith(prefix))
            return true;
    return false;
}

// Removes the preferences `select` picks; answers whether every removal reached the file.
bool removePreferences(const std::function<bool(const QString &)> &select)
{
    Preferences &prefs = Preferences::instance();
    bool ok = true;
    for (const QString &key : prefs.keys())
        if (select(key))
            ok = prefs.remove(key) && ok;
    return ok;
}

bool isWipePending()
{
    return Preferences::instance().getBool(SessionCleanupService::kWipePendingKey).value_or(false);
}

// Deletes `path` with everything in it; an absent path is fine.
void removeTree(const QString &path)
{
    const QFileInfo info(path);
    if (info.isSymLink() || info.isFile()) {
        QFile::remove(path);
        return;
    }
    if (info.isDir() && !QDir(path).removeRecursively())
        Diag::line(kTag + QStringLiteral("could not remove ") + path);
}

void emptyFolder(const QString &folder)
{
    const QDir dir(folder);
    for (const QFileInfo &entry : dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        removeTree(entry.filePath());
}

} // namespace

const QStringList &SessionCleanupService::accountBoundKeys()
{
    static const QStringList keys = {
        QStringLiteral("user_activity_streak"),
        QStringLiteral("last_streak_sync"),
        QStringLiteral("cloud_storage_info"),
        QStringLiteral("custom_box_order"),
        QStringLiteral("has_synced_before"),
        QStringLiteral("user_stars"),
        QStringLiteral("playlists_cache"),
        QStringLiteral("shuffleStudyBoxes"),
        QStringLiteral("shuffleTestBoxes"),
        QStringLiteral("flipStudyBoxes"),
        QStringLiteral("flipTestBoxes"),
        QStringLiteral("todo_cache_v1"),
        QStringLiteral("todo_list_selection_v1"),
        QStringLiteral("focus_cache_v1"),
        QStringLiteral("focus_pending_sessions_v1"),
        QStringLiteral("focus_labels_v1"),
        QStringLiteral("focus_held_sessions_v1"),
        QStringLiteral("focus_stats_cache_v1"),
        QStringLiteral("focus_recent_sessions_v1"),
        QStringLiteral("focus_keep_screen_on"),
        QStringLiteral("focus_notif_asked"),
        QStringLiteral("focus_history_cleared_before_v1"),
        QStringLiteral("planner_settings"),
        QStringLiteral("planner_panel"),
        QStringLiteral("weekly_review_state"),
        QStringLiteral("mac_reminders_v1"),
        QStringLiteral("text_actions_v1"),
        // The profile that sign-in stores belongs to the account too.
        QStringLiteral("user_email"),
        QStringLiteral("username"),
        QStringLiteral("user_location"),
    };
    return keys;
}

const QStringList &SessionCleanupService::accountBoundPrefixes()
{
    static const QStringList prefixes = {
        QStringLiteral("playlist_items_"),
        QStringLiteral("dashboard_cache_"),
        QStringLiteral("pdf_reading_pos_"),
    };
    return prefixes;
}

SessionCleanupService::Hooks &SessionCleanupService::hooks()
{
    static Hooks h;
    [[maybe_unused]] static const bool reset =
        ResetRegistry::add(ResetRegistry::Stage::session, QStringLiteral("SessionCleanupService hooks"), [] {
            h = {};
        });
    return h;
}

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

QCoro::Task<bool> SessionCleanupService::isLocalDataOwner()
{
    if (isWipePending())
        co_return false;
    const std::optional<QString> account = ownerOf(Session::token().value_or(QString()));
    if (!account)
        co_return true;
    const std::optional<QString> owner = Preferences::instance().getString(kOwnerKey);
    if (owner)
        co_return *owner == *account;
    // Rows queued with nobody recorded as their owner are left over from an unfinished wipe.
    try {
        const bool orphaned = co_await hasQueuedRows();
        co_return !orphaned;
    } catch (...) {
        Diag::line(kTag + QStringLiteral("queue check failed: ") + Detached::describe(std::current_exception()));
        co_return false;
    }
}

QCoro::Task<> SessionCleanupService::ensureLocalDataOwner(QObject *context)
{
    QPointer<QObject> screen(context);
    try {
        const std::optional<QString> account = ownerOf(Session::token().value_or(QString()));
        if (!account || account->isEmpty())
            co_return;
        const std::optional<QString> owner = Preferences::instance().getString(kOwnerKey);
        bool mustWipe = false;
        if (isWipePending()) {
            Diag::line(kTag + QStringLiteral("an earlier wipe did not finish → wiping"));
            mustWipe = true;
        } else if (owner && *owner != *account) {
            Diag::line(kTag + QStringLiteral("local data belongs to another account → wiping"));
            mustWipe = true;
        } else if (!owner) {
            const bool orphaned = co_await hasQueuedRows();
            if (orphaned) {
                Diag::line(kTag + QStringLiteral("queued rows without an owner → wiping"));
                mustWipe = true;
            }
        }
        if (mustWipe) {
            const bool wiped = co_await _wipeAccountData(screen.data());
            if (!wiped) {
                Diag::line(kTag + QStringLiteral("wipe incomplete, no owner recorded"));
                co_return;
            }
        }
        if (!Preferences::instance().setString(kOwnerKey, *account))
            Diag::line(kTag + QStringLiteral("owner check failed: could not store the owner"));
    } catch (...) {
        Diag::line(kTag + QStringLiteral("owner check failed: ") + Detached::describe(std::current_exception()));
    }
}

QCoro::Task<bool> SessionCleanupService::_wipeAccountData(QObject *context)
{
    QPointer<QObject> screen(context);
    const bool marked = Preferences::instance().setBool(kWipePendingKey, true);
    const Hooks &h = hooks();
    if (screen)
        _resetProviders(screen);
    started(h.textActionsOnLogout, "text actions logout");
    co_await unguarded(h.resetTestSync);
    co_await _cancelScheduledNotifications(false);
    const bool tablesGone = co_await _clearDatabase();
    co_await _wipeCloudFiles();
    co_await _clearImageCaches();
    co_await _wipeTempFiles();
    const bool keysGone = removePreferences([](const QString &key) { return isAccountBound(key); });
    co_await guarded(h.markTodayAsActive, "markTodayAsActive");

    const bool done = marked && tablesGone && keysGone;
    if (done)
        Preferences::instance().remove(kWipePendingKey);
    co_return done;
}

QCoro::Task<> SessionCleanupService::wipe(QObject *context)
{
    QPointer<QObject> screen(context);
    Diag::line(kTag + QStringLiteral("wiping session state…"));
    Preferences::instance().setBool(kWipePendingKey, true);
    const Hooks &h = hooks();
    co_await guarded(h.markOpenWithNotReady, "open-with reset");
    _resetProviders(screen);
    co_await _cancelScheduledNotifications(true);
    Session::clear();
    started(h.textActionsOnLogout, "text actions logout");
    co_await unguarded(h.resetTestSync);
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
    emptyFolder(Directories::documents());
    if (tablesGone && prefsGone) {
        Preferences::instance().remove(kOwnerKey);
        Preferences::instance().remove(kWipePendingKey);
        Diag::line(kTag + QStringLiteral("wipe complete"));
    } else {
        Diag::line(kTag + QStringLiteral("wipe incomplete, the queues hold until it is finished"));
    }
}

void SessionCleanupService::_resetProviders(QObject *)
{
    const Hooks &h = hooks();
    started(h.stopAudioPlayer, "AudioPlayerProvider.stop");
    started(h.stopVideoPlayer, "VideoPlayerProvider.stop");
    started(h.resetCloudFiles, "CloudFilesProvider.resetForLogout");
    started(h.resetNotes, "NoteProvider.resetForLogout");
    started(h.resetTodo, "TodoProvider.resetForLogout");
    started(h.resetFocus, "FocusProvider.resetForLogout");
    started(h.resetPlanner, "PlannerProvider.resetForLogout");
    started(h.resetLabelSuggestions, "LabelSuggestions.reset");
    started(h.menuBarPanelOnLogout, "MenuBarPanelBinder.onLogout");
    started(h.menuBarClear, "MenuBarService.clear");
}

QCoro::Task<> SessionCleanupService::_cancelScheduledNotifications(bool cancelDailyReminder)
{
    const Hooks &h = hooks();
    if (cancelDailyReminder)
        co_await guarded(h.cancelDailyNotification, "cancelDailyNotification");
    co_await guarded(h.cancelReengagementNotifications, "cancelReengagementNotifications");
    co_await guarded(h.cancelFocusAlerts, "FocusAlerts.cancelAll");
    co_await guarded(h.resetMacReminderStore, "MacReminderStore.resetForLogout");
    co_await guarded(h.cancelMacReminders, "MacRemindersService.cancelAll");
}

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

QCoro::Task<> SessionCleanupService::_wipeCloudFiles()
{
    co_await guarded(hooks().wipeCloudFileCache, "CloudFileCacheService.wipeAll");
    removeTree(QDir(Directories::appSupport()).filePath(QStringLiteral("outbox_files")));
}

QCoro::Task<> SessionCleanupService::_clearImageCaches()
{
    const Hooks &h = hooks();
    co_await guarded(h.clearImageMemoryCache, "ImageLoaderService.clearMemoryCache");
    co_await guarded(h.clearImageLocalStorage, "ImageLoaderService.clearLocalStorage");
    co_await guarded(h.clearImageCacheUtils, "ImageCacheUtils.clearCache");
    co_await guarded(h.clearStableImageSizeCache, "StableImageWidget.clearSizeCache");
    co_await guarded(h.clearToolkitImageCache, "image cache");
}

QCoro::Task<> SessionCleanupService::_wipeTempFiles()
{
    co_await unguarded(hooks().resetDesktopDragOut);
    // The app's own temporary folder: a shared one could hold anybody's entries of that name.
    const QDir tmp(Directories::temporary());
    removeTree(tmp.filePath(QStringLiteral("tavo_dl")));
    const QFileInfoList entries = tmp.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries)
        if (entry.fileName().startsWith(QLatin1String("tavo_drag_")))
            removeTree(entry.filePath());
}
