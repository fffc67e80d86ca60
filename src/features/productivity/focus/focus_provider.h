#pragma once

#include "features/productivity/focus/focus_alerts.h"
#include "features/productivity/focus/focus_engine.h"
#include "features/productivity/focus/focus_records.h"
#include "features/productivity/focus/focus_stats.h"
#include "features/productivity/focus/focus_sync_api.h"
#include "features/productivity/focus/focus_sync_protocol.h"
#include "features/productivity/menu_bar_panel/menu_bar_records.h"
#include "platform/app_lifecycle.h"
#include "providers/locale.h"
#include "utils/async_lock.h"
#include "utils/completer.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class AppLocalizations;
class FocusStoreFile;
class ClockTimer;

class SyncRunner;
enum class SyncOutcome;

// The held sessions of one stop, waiting for the learner to say which label they belong to.
struct FocusUnfiled {
    QList<FocusSession> sessions;
    QSet<QString> sessionIds() const;
    qint64 focusSeconds() const;
};

// The focus sessions of a range: the server's merged with those only this device holds.
struct FocusRangeSessions {
    // The server's list was received and nothing was deleted or cleared while it came.
    bool fromServer = false;
    QList<FocusSession> sessions;
};

// A new timer's settings beyond its emoji and name; what is left out takes the defaults of a
// new timer.
struct FocusTimerOptions {
    FocusKind kind = FocusKind::pomodoro;
    std::optional<int> focusSeconds = std::nullopt;
    std::optional<int> shortBreakSeconds = std::nullopt;
    std::optional<int> longBreakSeconds = std::nullopt;
    std::optional<int> roundsBeforeLongBreak = std::nullopt;
    std::optional<bool> autoStartBreaks = std::nullopt;
    std::optional<bool> autoStartFocus = std::nullopt;
    std::optional<QString> color = std::nullopt;
    int goalSeconds = 0;
    std::optional<FocusGoalPeriod> goalPeriod = std::nullopt;
    bool start = false;
};

// The focus timer's app-wide state: timers, labels and recorded sessions. Every change goes
// through one commit: the engine's result applied, sessions recorded, dirty marks and stamps
// set, the state queued for the store in the order of the changes, listeners told, alerts and
// the menu bar refreshed, and a sync 1.5 s after the last change. Work that waits (loading, a
// sync round, alerts, statistics) compares the generation after every wait and stops once a
// sign-out reset raised it.
//
// The class is one object across several files, one per concern: focus_provider.cpp (loading,
// the commit path, the store), _timers, _sessions, _ticker, _feeds, _sync and _stats.

class FocusProvider : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 kDebounceMs = 1500;
    static constexpr qint64 kHoldMs = 600000;
    static constexpr qint64 kBoundarySlackMs = 20;

    explicit FocusProvider(QObject *parent = nullptr);
    ~FocusProvider() override;

    // Bindings the app shell makes once.
    void bindLocale(LocaleProvider &locale);
    void bindMenuBar();
    LocaleProvider *boundLocale() const { return m_localeProvider; }
    bool menuBarBound() const { return m_menuBarBound; }
    // Whether the app is online; none counts as online.
    void setOnlineTest(std::function<bool()> isOnline) { m_isOnline = std::move(isOnline); }
    bool isOnline() const { return !m_isOnline || m_isOnline(); }
    // Where the session token comes from ("" while signed out); the session by default.
    void setTokenSource(std::function<QString()> token) { m_token = std::move(token); }

    // Loads the stored state once per account; later calls share the first one's result.
    QCoro::Task<> initialize();
    bool loaded() const { return m_loaded; }
    bool isDisposed() const { return m_disposed; }
    int generation() const { return m_generation; }

    // The last "now" the views draw with (the wall clock while none was set).
    qint64 nowMs() const;
    int labelRevision() const { return m_labelRevision; }
    bool foreground() const { return m_foreground; }
    const FocusAlertTexts &alertTexts() const { return m_texts; }

    // Timers.
    QList<FocusTimer> timers() const { return m_cache.timers; }
    // Running timers in list order, then paused ones.
    QList<FocusTimer> activeTimers() const;
    bool hasRunning() const;
    std::optional<FocusTimer> timerById(const QString &id) const;
    bool canCreateTimer() const { return m_cache.timers.size() < FocusLimits::kMaxTimers; }
    const FocusCache &cache() const { return m_cache; }

    QCoro::Task<std::optional<FocusTimer>> createTimer(QString emoji, QString name, FocusTimerOptions options = {});
    QCoro::Task<> updateTimer(FocusTimer timer);
    // The removed timer as it stopped, for restoreTimer to undo.
    QCoro::Task<std::optional<FocusTimer>> deleteTimer(QString id);
    QCoro::Task<bool> restoreTimer(FocusTimer timer);
    QCoro::Task<> start(QString id);
    QCoro::Task<> pause(QString id);
    QCoro::Task<> resume(QString id);
    QCoro::Task<> stop(QString id);
    QCoro::Task<> skip(QString id);
    QCoro::Task<> toggle(QString id);
    // Starts the first pomodoro of that name, or a new one.
    QCoro::Task<std::optional<FocusTimer>> startQuickFocus(QString title);

    // History: the focus sessions of local days `from`..`to` (both included), newest first, cut
    // to `limit`; `unlabelled` asks for those without a label.
    QCoro::Task<FocusRangeSessions> loadRangeSessions(QString from, QString to, int limit,
                                                      std::optional<QString> timerUgid = std::nullopt,
                                                      std::optional<QString> labelUgid = std::nullopt,
                                                      bool unlabelled = false);
    // True once the server deleted it and the local copies are gone.
    QCoro::Task<bool> deleteSession(QString sessionUgid);
    QCoro::Task<bool> clearHistory();
    qint64 historyClearedBeforeMs() const { return m_historyClearedBeforeMs; }
    // Grow when the whole history is cleared, and when one timer's, one label's or one
    // session's time is removed: views of figures reload from the server then.
    int historyClears() const { return m_historyRevision; }
    int scopeClears() const { return m_statsRevision; }

    // Sessions and labels.
    QList<FocusSession> pendingSessions() const { return m_pending; }
    QList<FocusSession> heldSessions() const { return m_held; }
    // The labels in display order.
    QList<FocusLabel> labels() const { return m_sortedLabels; }
    const FocusLabelCache &labelCache() const { return m_labels; }
    std::optional<FocusLabel> labelById(const std::optional<QString> &id) const;
    std::optional<FocusLabel> labelOf(const QString &timerId) const;
    bool canCreateLabel() const { return m_labels.labels.size() < FocusLimits::kMaxLabels; }
    bool isUnfiled(const FocusUnfiled &unfiled) const;
    void fileUnfiled(const FocusUnfiled &unfiled, const std::optional<QString> &labelUgid = std::nullopt);
    QCoro::Task<> setTimerLabel(QString timerId, std::optional<QString> labelId);
    QCoro::Task<std::optional<FocusLabel>> createLabel(QString name, std::optional<QString> color = std::nullopt,
                                                      std::optional<QString> emoji = std::nullopt);
    // Renames and recolours (none keeps the colour); false for no such label, an empty name
    // or one another label has.
    QCoro::Task<bool> updateLabel(QString labelId, std::optional<QString> color, QString name);
    QCoro::Task<> deleteLabel(QString labelId);
    // Stops the timer; the focus time that waits for a label, or none.
    QCoro::Task<std::optional<FocusUnfiled>> stopAndAsk(QString timerId);

    // Ticking views, the visible focus screen and keep-screen-on.
    void attachTicker(const QObject *view);
    void detachTicker(const QObject *view);
    void setFocusScreenVisible(bool visible);
    bool focusScreenVisible() const { return m_focusScreenVisible; }
    void setKeepScreenOn(bool on);
    bool keepScreenOn() const { return m_keepScreenOn; }
    bool wakelockOn() const { return m_wakelockOn; }
    bool isTicking() const;
    bool boundaryArmed() const;
    void didChangeAppLifecycleState(AppLifecycleState state);
    // The machine woke from sleep: running timers catch up from the wall clock.
    void onSystemResumed();

    // The menu-bar panel and the alerts of other features.
    QList<MenuBarTimer> menuBarTimers() const;
    QList<MenuBarLabel> menuBarLabels() const;
    void setExtraAlerts(const QList<FocusAlertSpec> &alerts);
    const QHash<QString, FocusAlertSpec> &scheduledAlerts() const { return m_scheduled; }
    // Completes once every alert step asked for so far has ended.
    QCoro::Task<> alertsSettled();

    // Sync.
    QCoro::Task<> syncNow(bool force = false);
    QCoro::Task<> onOnline();
    // The number of sessions the server deleted, or none when no clear took place.
    QCoro::Task<std::optional<qint64>> clearScope(std::optional<QString> timerUgid, std::optional<QString> labelUgid,
                                                  bool unlabelled = false);
    QCoro::Task<> resetForLogout();
    SyncRunner &syncRunner() const { return *m_sync; }
    qint64 clockOffsetMs() const { return m_clockOffsetMs; }
    qint64 serverNowMs() const { return m_serverNowMs; }

    // Statistics of a range of local days, with the unsent sessions added.
    QCoro::Task<FocusStats> loadStats(QString from, QString to, std::optional<QString> labelUgid = std::nullopt,
                                      bool refresh = true, std::optional<QString> timerUgid = std::nullopt,
                                      bool unlabelled = false);

    // Completes once every store write asked for so far is on disk.
    QCoro::Task<> persisted();

    void dispose();

Q_SIGNALS:
    void changed();
    void nowChanged(qint64 nowMs);
    // Every newly recorded or filed session.
    void sessionRecorded(const FocusSession &session);
    // A sync was asked for (forced when the connection came back).
    void syncRequested(bool force);

private:
    using Changes = QList<QPair<QString, FocusTimer>>;

    // focus_provider.cpp
    static QCoro::Task<> load(QPointer<FocusProvider> self, Completer<bool> done);
    void setLocale(const QString &languageCode);
    void onLocaleChanged();
    QString token() const;
    qint64 systemNowMs() const;
    qint64 stampNow() const;
    static qint64 nextStamp(qint64 old, qint64 stamp) { return old < stamp ? stamp : old + 1; }
    void setNow(qint64 ms);
    QList<FocusSession> commit(const Changes &changes, const QList<FocusSession> &sessions, qint64 nowMs,
                               const QList<FocusSession> &hold = {});
    void afterChange();
    void persist(bool held = false, bool labels = false);
    // Queues store work that runs only while the generation is still this one.
    void enqueueStore(std::function<void(FocusStoreFile &file)> job);
    void refreshSideEffects();
    void notify();
    void migrateRunLabels();
    static QHash<QString, QString> runLabels(const FocusCache &cache);
    QString focusPhaseName() const;

    // focus_provider_timers.cpp
    QCoro::Task<> apply(QString id, FocusEngine::Step step, bool started = false);
    static bool runEnded(const FocusTimer &before, const FocusTimer &after);
    void askPermissionOnce();
    void showLimitToast();

    // focus_provider_sessions.cpp
    QList<FocusSession> addSessions(const QList<FocusSession> &sessions, const QHash<QString, QString> &runLabels,
                                    bool hold = false);
    bool touchUsedLabels(const QList<FocusSession> &sessions);
    FocusLabelCache touchLabel(FocusLabelCache cache, const QString &labelId) const;
    void changeLabels(const FocusLabelCache &cache);
    void setLabelCache(const FocusLabelCache &cache);
    void armHeldTimer();
    void fileHeld(const QSet<QString> &ids, const std::optional<QString> &labelId);

    // focus_provider_ticker.cpp
    void updateTicker();
    void onTick();
    void armBoundary();
    bool catchUp();
    void updateWakelock();
    void setWakelock(bool on);

    // focus_provider_feeds.cpp
    QString menuLabel(const FocusTimer &timer) const;
    void pushMenuBar();
    void syncAlerts();
    static QCoro::Task<> alertStep(QPointer<FocusProvider> self, int generation);

    // focus_provider_sync.cpp
    static QCoro::Task<SyncOutcome> syncOnce(QPointer<FocusProvider> self);
    void applyHistoryCleared(qint64 clearedBeforeMs);
    bool applyScopeClears(const std::optional<QList<FocusScopeClear>> &clears, bool own = false);

    // focus_provider_stats.cpp
    static QCoro::Task<FocusStats> loadStatsOf(QPointer<FocusProvider> self, QString from, QString to, bool refresh,
                                               std::optional<QString> label, std::optional<QString> timer);

    FocusSyncApi m_api;
    FocusAlerts m_alerts;
    std::function<QString()> m_token;
    std::function<bool()> m_isOnline;
    SyncRunner *m_sync = nullptr;

    FocusCache m_cache;
    QList<FocusSession> m_pending;
    FocusLabelCache m_labels;
    // Sessions whose delete is on its way: no sync round carries them meanwhile.
    QSet<QString> m_deletingSessions;
    QList<FocusLabel> m_sortedLabels;
    QList<FocusSession> m_held;
    QHash<QString, qint64> m_heldSince;
    ClockTimer *m_heldTimer = nullptr;

    bool m_loaded = false;
    std::optional<Completer<bool>> m_loading;
    std::optional<Completer<bool>> m_resetting;
    bool m_everLoaded = false;
    int m_generation = 0;
    // The generation as the store's worker reads it.
    std::shared_ptr<std::atomic<int>> m_storeGeneration = std::make_shared<std::atomic<int>>(0);
    qint64 m_clockOffsetMs = 0;
    qint64 m_serverNowMs = 0;
    bool m_disposed = false;
    bool m_observing = false;
    bool m_foreground = true;
    QPointer<LocaleProvider> m_localeProvider;
    std::unique_ptr<AppLocalizations> m_l10n;
    FocusAlertTexts m_texts;
    qint64 m_now = 0;
    bool m_keepScreenOn = false;
    bool m_notifAsked = false;
    qint64 m_historyClearedBeforeMs = 0;
    int m_labelRevision = 0;

    // Ticker, phase ends and the wakelock.
    QSet<const QObject *> m_tickers;
    ClockTimer *m_tickTimer = nullptr;
    ClockTimer *m_boundaryTimer = nullptr;
    bool m_focusScreenVisible = false;
    bool m_wakelockOn = false;

    // Menu bar and alerts.
    bool m_menuBarBound = false;
    QHash<QString, FocusAlertSpec> m_scheduled;
    bool m_alertsReady = false;
    std::shared_ptr<AsyncLock> m_alertChain = std::make_shared<AsyncLock>();
    QList<FocusAlertSpec> m_extraAlerts;

    // Sync, history and statistics.
    QHash<QString, FocusStats> m_statsCache;
    QList<FocusSession> m_recentSessions;
    QHash<QString, qint64> m_scopeClearsSeen;
    bool m_scopeClearsPrimed = false;
    bool m_limitToastShown = false;
    int m_historyRevision = 0;
    int m_statsRevision = 0;
};

// Which screens of a focus state count as a visible focus screen; the state keeps the screen
// awake only while the set is not empty. The entry of a state goes with it.
namespace FocusScreenPresence {
void set(FocusProvider &focus, const QObject *owner, bool visible);
} // namespace FocusScreenPresence
