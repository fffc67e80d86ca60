#pragma once

#include "features/productivity/focus/focus_records.h"
#include "features/productivity/focus/focus_sync_protocol.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QSettings;

// The focus timer's keys, as one worker thread reads and writes them: its own INI file, so
// thousands of stored sessions never rewrite the main preferences. Every call answers a
// default instead of failing; a failed write is logged and dropped.
class FocusStoreFile
{
public:
    explicit FocusStoreFile(const QString &path);
    ~FocusStoreFile();

    FocusCache loadCache();
    void saveCache(const FocusCache &cache);
    FocusLabelCache loadLabels();
    void saveLabels(const FocusLabelCache &labels);
    QList<FocusSession> loadPendingSessions();
    // Only the newest 5000 are kept.
    void savePendingSessions(const QList<FocusSession> &sessions);
    QList<FocusSession> loadHeldSessions();
    // An empty list removes the key.
    void saveHeldSessions(const QList<FocusSession> &sessions);
    void saveRecentSessions(const QList<FocusSession> &sessions);
    std::optional<QJsonObject> loadStats(const QString &from, const QString &to);
    // Keeps the six ranges saved most recently.
    void saveStats(const QString &from, const QString &to, const QJsonObject &stats);
    void clearStatsCaches();
    qint64 loadHistoryClearedBefore();
    void saveHistoryClearedBefore(qint64 ms);
    bool loadKeepScreenOn();
    void saveKeepScreenOn(bool on);
    bool notificationAsked();
    void markNotificationAsked();
    // The account the stored data belongs to.
    std::optional<QString> loadOwner();
    void saveOwner(const QString &account);
    // Every key, each tried whatever became of the others; answers whether all went.
    bool clearAll();

    // The raw stored text of a key, for tests and for the logs.
    std::optional<QString> text(const QString &key);

private:
    std::optional<QString> readText(const QString &key);
    bool write(const QString &key, const QVariant &value);
    bool remove(const QString &key);
    QList<FocusSession> loadSessions(const QString &key, const QString &what);

    std::unique_ptr<QSettings> m_settings;
    QString m_lastError;
};

namespace FocusRepository {

inline const QString kCacheKey = QStringLiteral("focus_cache_v1");
inline const QString kLabelsKey = QStringLiteral("focus_labels_v1");
inline const QString kPendingKey = QStringLiteral("focus_pending_sessions_v1");
inline const QString kHeldKey = QStringLiteral("focus_held_sessions_v1");
inline const QString kRecentKey = QStringLiteral("focus_recent_sessions_v1");
inline const QString kStatsKey = QStringLiteral("focus_stats_cache_v1");
inline const QString kHistoryKey = QStringLiteral("focus_history_cleared_before_v1");
inline const QString kKeepScreenOnKey = QStringLiteral("focus_keep_screen_on");
inline const QString kNotifAskedKey = QStringLiteral("focus_notif_asked");
inline const QString kOwnerKey = QStringLiteral("focus_owner_ugid");
constexpr int kMaxPendingStored = 5000;
constexpr int kMaxStatsRanges = 6;

using Job = std::function<void(FocusStoreFile &file)>;

// <config>/focus.ini
QString defaultPath();
// Tests point the store at another file (the next job opens it).
void setPath(const QString &path);
QString path();

// Queues a job after every job queued before it and returns at once.
void enqueue(Job job);
// Runs a job after every earlier one and answers its result.
template<typename T>
QCoro::Task<T> read(std::function<T(FocusStoreFile &file)> job);
// Completes once every job queued so far has run.
QCoro::Task<> flush();

// Removes every focus key (also when no focus state was made this run).
QCoro::Task<> clearAll();

// Tests stand in for the disk through this hook, which runs on the worker thread before each
// write or removal of `key`: it may hold the worker (a slow disk) and answer false to fail
// the write as a full or broken disk would.
void setWriteHook(std::function<bool(const QString &key)> hook);

namespace Detail {
QCoro::Task<> runJob(Job job);
}

template<typename T>
QCoro::Task<T> read(std::function<T(FocusStoreFile &file)> job)
{
    auto result = std::make_shared<std::optional<T>>();
    Job wrapped = [result, job = std::move(job)](FocusStoreFile &file) { result->emplace(job(file)); };
    co_await Detail::runJob(std::move(wrapped));
    co_return std::move(**result);
}

} // namespace FocusRepository
