/*
 * Keeps the focus state of one account in memory and queues copies of it for the store. Data
 * enters through load, which initialize starts once and which reads everything in a single store
 * pass before filling the members. After that, timer changes and recorded sessions pass through
 * commit, which updates the members, queues a write with persist and ends in afterChange for
 * listeners, side effects and sync. m_generation ties waiting work to the account it began under:
 * load compares it after waiting, and store jobs compare the shared copy m_storeGeneration. Once
 * dispose has run, commits and refreshes do nothing.
 */
#include "features/productivity/focus/focus_provider.h"

#include "features/productivity/common/sync_clock.h"
#include "features/productivity/common/sync_runner.h"
#include "features/productivity/focus/focus_repository.h"
#include "l10n/app_locale.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_error.h"
#include "platform/preferences.h"
#include "providers/locale.h"
#include "services/session.h"
#include "services/session_cleanup.h"
#include "utils/clock.h"
#include "utils/detached.h"
#include "utils/diag.h"

namespace {

const QString kTag = QStringLiteral("[Focus] ");

// An unsupported language code gives the English catalogue instead of an exception, so setLocale
// can use the result at once.
std::unique_ptr<AppLocalizations> catalogueFor(const QString &languageCode)
{
    try {
        return lookupAppLocalizations(AppLocale(languageCode));
    } catch (const UnsupportedLocaleError &) {
        return lookupAppLocalizations(AppLocale(QStringLiteral("en")));
    }
}

// What loading reads from the store in one pass.
struct StoredFocus {
    FocusCache cache;
    QList<FocusSession> pending;
    FocusLabelCache labels;
    QList<FocusSession> held;
    bool keepScreenOn = false;
    bool notifAsked = false;
    qint64 historyClearedBeforeMs = 0;
    // Set when the file had another owner; the other fields then hold what the file returned after
    // it was cleared.
    bool wiped = false;
};

} // namespace

QSet<QString> FocusUnfiled::sessionIds() const
{
    QSet<QString> ids;
    for (const FocusSession &s : sessions)
        ids.insert(s.sessionUgid);
    return ids;
}

// Adds up the elapsed seconds of the held sessions: 1500 and 300 give 1800, and an empty list
// gives 0.
qint64 FocusUnfiled::focusSeconds() const
{
    qint64 total = 0;
    for (const FocusSession &s : sessions)
        total += s.elapsedSeconds;
    return total;
}

FocusProvider::FocusProvider(QObject *parent)
    : QObject(parent)
    , m_token([] { return Session::token().value_or(QString()); })
{
    // The runner's callback gets a guarded pointer, because a sync round can still be waiting when
    // the provider is destroyed; the pointer then reads as null.
    QPointer<FocusProvider> self(this);
    m_sync = new SyncRunner([self]() { return syncOnce(self); }, SyncRunner::Options{kDebounceMs, 2000, 30000, {}}, this);
    // Single-shot timers do not repeat, so each handler has to arm the next wake-up itself or
    // reach code that does.
    const auto oneShot = [this] {
        ClockTimer *timer = Clock::instance().createTimer(this);
        timer->setSingleShot(true);
        return timer;
    };
    m_heldTimer = oneShot();
    m_tickTimer = oneShot();
    m_boundaryTimer = oneShot();
    // Named for the wake-up counts of the idle benchmarks.
    m_heldTimer->setObjectName(QStringLiteral("focusHeld"));
    m_tickTimer->setObjectName(QStringLiteral("focusTick"));
    m_boundaryTimer->setObjectName(QStringLiteral("focusBoundary"));
    connect(m_tickTimer, &ClockTimer::timeout, this, [this] { onTick(); });
    connect(m_boundaryTimer, &ClockTimer::timeout, this, [this] {
        if (m_disposed || !m_loaded)
            return;
        // The time the views draw with moves to the wall clock here even if no phase turns out to
        // be over.
        setNow(systemNowMs());
        // Not yet due (a timer that fired early): arm again; a commit re-arms it itself.
        if (!catchUp())
            armBoundary();
    });
    connect(m_heldTimer, &ClockTimer::timeout, this, [this] {
        if (m_disposed || !m_loaded)
            return;
        const qint64 now = systemNowMs();
        QSet<QString> expired;
        // A session held since 1,000,000 expires at 1,600,000. One without an entry in m_heldSince
        // counts as held since now, so it cannot expire in this pass.
        for (const FocusSession &s : std::as_const(m_held))
            if (now >= m_heldSince.value(s.sessionUgid, now) + kHoldMs)
                expired.insert(s.sessionUgid);
        if (expired.isEmpty())
            armHeldTimer();
        else
            fileHeld(expired, std::nullopt);
    });
}

FocusProvider::~FocusProvider()
{
    if (!m_disposed)
        dispose();
}

void FocusProvider::bindLocale(LocaleProvider &locale)
{
    // Drops the earlier connection first; binding the same provider twice would otherwise run
    // onLocaleChanged twice per change.
    if (m_localeProvider)
        disconnect(m_localeProvider, nullptr, this, nullptr);
    m_localeProvider = &locale;
    connect(&locale, &LocaleProvider::changed, this, [this] { onLocaleChanged(); });
    onLocaleChanged();
}

void FocusProvider::onLocaleChanged()
{
    if (!m_localeProvider)
        return;
    setLocale(m_localeProvider->languageCode());
    // The menu bar and planned alerts carry translated texts, so they are rebuilt. Stored data is
    // the same, which is why no write or sync follows.
    if (m_loaded)
        refreshSideEffects();
}

// Sets m_l10n, which load takes as a sign that a language was already chosen and need not be read
// from the preferences.
void FocusProvider::setLocale(const QString &languageCode)
{
    m_l10n = catalogueFor(languageCode);
    FocusAlertTexts texts;
    texts.focusDone = m_l10n->focusAlertFocusDone();
    texts.breakDone = m_l10n->focusAlertBreakDone();
    texts.timeUp = m_l10n->focusAlertTimeUp();
    texts.phaseFocus = m_l10n->focusPhaseFocus();
    texts.phaseShortBreak = m_l10n->focusPhaseShortBreak();
    texts.phaseLongBreak = m_l10n->focusPhaseLongBreak();
    m_texts = texts;
}

QString FocusProvider::focusPhaseName() const
{
    return m_texts.phaseFocus;
}

QString FocusProvider::token() const
{
    return m_token ? m_token() : QString();
}

qint64 FocusProvider::systemNowMs() const
{
    return SyncClock::nowMs();
}

// Wall clock plus the clock offset, used to stamp changes: at 10,000 with an offset of -500 the
// stamp is 9,500. The time shown in views does not include the offset.
qint64 FocusProvider::stampNow() const
{
    return systemNowMs() + m_clockOffsetMs;
}

qint64 FocusProvider::nowMs() const
{
    // Zero stands for "not set yet", so before the first setNow the wall clock is returned.
    return m_now != 0 ? m_now : systemNowMs();
}

void FocusProvider::setNow(qint64 ms)
{
    if (m_disposed || m_now == ms)
        return;
    m_now = ms;
    Q_EMIT nowChanged(ms);
}

void FocusProvider::notify()
{
    if (!m_disposed)
        Q_EMIT changed();
}

QCoro::Task<> FocusProvider::initialize()
{
    if (m_disposed)
        co_return;
    if (!m_loading) {
        Completer<bool> loading;
        // Stored before load starts, because a coroutine runs at once up to its first wait. A
        // signed-out load may clear m_loading in that stretch, and assigning it afterwards would
        // make later calls share a load that read nothing.
        m_loading = loading;
        Detached::start(load(QPointer<FocusProvider>(this), loading), kTag);
        co_await loading.wait();
        co_return;
    }
    // A copy, since load can reset the member while this caller is still waiting.
    const Completer<bool> loading = *m_loading;
    co_await loading.wait();
}

// Static with a guarded pointer, so that it can notice after a wait that the provider is gone.
// Each return completes done, because the callers of initialize wait on it.
QCoro::Task<> FocusProvider::load(QPointer<FocusProvider> self, Completer<bool> done)
{
    const int generation = self->m_generation;
    // Runs once per object, not once per account: a second connection would handle each lifecycle
    // change twice.
    if (!self->m_everLoaded) {
        self->m_everLoaded = true;
        const AppLifecycleState state = AppLifecycle::instance().state();
        self->m_foreground = state == AppLifecycleState::resumed || state == AppLifecycleState::inactive;
        self->m_observing = true;
        connect(&AppLifecycle::instance(), &AppLifecycle::stateChanged, self,
                [raw = self.data()](AppLifecycleState s) { raw->didChangeAppLifecycleState(s); });
    }
    // A load asked for during a reset waits until the reset has ended before it touches the store.
    // The generation was taken before this wait, so a change in the meantime ends the load below.
    if (self->m_resetting) {
        const Completer<bool> resetting = *self->m_resetting;
        co_await resetting.wait();
    }
    if (!self || self->m_disposed || self->m_generation != generation) {
        done.complete(true);
        co_return;
    }
    const QString token = self->token();
    if (token.isEmpty()) {
        // Forgetting this attempt lets the next initialize, after a sign-in, start a real load.
        self->m_loading.reset();
        done.complete(true);
        co_return;
    }
    // The focus file is not among the main preferences the account wipes empty, so it says
    // whose it is: another account's data is wiped, never loaded.
    const std::optional<QString> account = SessionCleanupService::ownerOf(token);
    // Runs as a store job while this coroutine waits, so it works only on the file and a captured
    // copy of the account, not on members.
    std::function<StoredFocus(FocusStoreFile &)> read = [account](FocusStoreFile &file) {
        StoredFocus s;
        const std::optional<QString> owner = file.loadOwner();
        // Wipes only when both owners are known and differ. A file without an owner is kept and
        // taken over by the current account; with no known account, the file is neither wiped nor
        // marked.
        if (account && owner && *owner != *account) {
            s.wiped = true;
            file.clearAll();
        }
        // Comes after the wipe, so that clearing cannot remove the owner just written.
        if (account && owner != account)
            file.saveOwner(*account);
        s.cache = file.loadCache();
        s.pending = file.loadPendingSessions();
        s.labels = file.loadLabels();
        s.held = file.loadHeldSessions();
        s.keepScreenOn = file.loadKeepScreenOn();
        s.notifAsked = file.notificationAsked();
        s.historyClearedBeforeMs = file.loadHistoryClearedBefore();
        return s;
    };
    const StoredFocus stored = co_await FocusRepository::read<StoredFocus>(std::move(read));
    if (!self) {
        done.complete(true);
        co_return;
    }
    // Still empty when no locale provider has been bound and no earlier load chose a language.
    if (!self->m_l10n) {
        const QString code = Preferences::instance().getString(QStringLiteral("app_language")).value_or(QStringLiteral("en"));
        self->setLocale(code);
    }
    // Checked before any member is filled: data read for an account that signed out during the
    // read must not appear in the new state.
    if (self->m_disposed || self->m_generation != generation) {
        done.complete(true);
        co_return;
    }
    if (stored.wiped)
        Diag::line(kTag + QStringLiteral("stored focus data belonged to another account: wiped"));
    self->m_cache = stored.cache;
    self->m_pending = stored.pending;
    self->setLabelCache(stored.labels);
    self->m_keepScreenOn = stored.keepScreenOn;
    self->m_notifAsked = stored.notifAsked;
    self->m_historyClearedBeforeMs = stored.historyClearedBeforeMs;
    // Has to be set before catchUp and afterChange, because refreshSideEffects does nothing while
    // it is false.
    self->m_loaded = true;
    self->setNow(self->systemNowMs());
    self->migrateRunLabels();
    if (!stored.held.isEmpty()) {
        // What waited for a label when the app ended is filed without one.
        QSet<QString> known;
        for (const FocusSession &s : std::as_const(self->m_pending))
            known.insert(s.sessionUgid);
        // The set keeps a session that is in both lists from being filed twice: with A pending and
        // A and B held, only B is appended.
        for (const FocusSession &s : stored.held)
            if (!known.contains(s.sessionUgid)) {
                known.insert(s.sessionUgid);
                self->m_pending.append(s);
            }
        // The stored held sessions were not copied into m_held, so this write saves them as
        // pending and replaces the stored held list with the current one.
        self->persist(true);
    }
    // When catchUp commits something, that commit has already called afterChange; calling it again
    // would repeat the signal and the refresh.
    if (!self->catchUp())
        self->afterChange();
    // Not awaited, so the callers of initialize need not wait for the network.
    Detached::start(self->m_sync->trigger(false), kTag);
    done.complete(true);
}

// Moves labels from the old per-timer map into the timers themselves. The map is emptied at the
// end, so the next load returns at the first check.
void FocusProvider::migrateRunLabels()
{
    if (m_labels.timerLabels.isEmpty())
        return;
    const qint64 stamp = stampNow();
    bool changed = false;
    for (FocusTimer &t : m_cache.timers) {
        const auto legacy = m_labels.timerLabels.constFind(t.timerUgid);
        // A timer keeps a label it already has, and a label that no longer exists is not carried
        // over.
        if (legacy == m_labels.timerLabels.constEnd() || t.runLabelUgid || !m_labels.find(*legacy))
            continue;
        t.runLabelUgid = *legacy;
        t.clientUpdatedAtMs = nextStamp(t.clientUpdatedAtMs, stamp);
        m_cache.dirty.insert(t.timerUgid);
        changed = true;
    }
    Q_UNUSED(changed);
    FocusLabelCache labels = m_labels;
    // Cleared even if no timer changed, which also drops entries that could not be moved.
    labels.timerLabels.clear();
    setLabelCache(labels);
    persist(false, true);
}

QHash<QString, QString> FocusProvider::runLabels(const FocusCache &cache)
{
    QHash<QString, QString> out;
    for (const FocusTimer &t : cache.timers)
        if (t.runLabelUgid)
            out.insert(t.timerUgid, *t.runLabelUgid);
    return out;
}

QList<FocusSession> FocusProvider::commit(const Changes &changes, const QList<FocusSession> &sessions, qint64 nowMs,
                                          const QList<FocusSession> &hold)
{
    if (m_disposed)
        return {};
    // Taken before the timers change: a run that ends loses its label below, yet its sessions
    // still have to be recorded under it.
    const QHash<QString, QString> before = runLabels(m_cache);
    if (!changes.isEmpty()) {
        FocusIdSet dirty = m_cache.dirty;
        const qint64 stamp = stampNow();
        QHash<QString, FocusTimer> updated;
        for (const auto &[id, proposed] : changes) {
            const FocusTimer *old = m_cache.find(id);
            if (!old)
                continue;
            FocusTimer next = proposed;
            // A run that ended (stopped or completed) leaves its label behind.
            if (!old->isIdle() && next.runLabelUgid && runEnded(*old, next))
                next.runLabelUgid.reset();
            // A proposal that changes nothing gets no dirty mark and no new stamp.
            if (next == *old)
                continue;
            if (next.runLabelUgid != old->runLabelUgid)
                ++m_labelRevision;
            dirty.insert(id);
            // Stamps of one timer strictly rise: an old 900 with a stamp of 1,000 gives 1,000,
            // while an old 1,200 gives 1,201, even if the clock went back.
            next.clientUpdatedAtMs = nextStamp(old->clientUpdatedAtMs, stamp);
            updated.insert(id, next);
        }
        QList<QPair<int, FocusTimer>> ordered;
        for (int i = 0; i < m_cache.timers.size(); ++i)
            ordered.append({i, updated.value(m_cache.timers[i].timerUgid, m_cache.timers[i])});
        // Sorted again because a change may carry a new sortOrder; the stable sort keeps timers
        // with equal values in their present order.
        std::stable_sort(ordered.begin(), ordered.end(), [](const auto &a, const auto &b) {
            return a.second.sortOrder < b.second.sortOrder;
        });
        QList<FocusTimer> timers;
        timers.reserve(ordered.size());
        for (const auto &[position, timer] : ordered)
            timers.append(timer);
        m_cache.timers = timers;
        m_cache.dirty = dirty;
    }
    const bool labelsTouched = touchUsedLabels(addSessions(sessions, before));
    const QList<FocusSession> heldAdded = addSessions(hold, before, true);
    // Set before afterChange, since the menu bar rows work out paused times from this value.
    setNow(nowMs);
    persist(!heldAdded.isEmpty(), labelsTouched);
    if (!heldAdded.isEmpty())
        armHeldTimer();
    afterChange();
    return heldAdded;
}

void FocusProvider::afterChange()
{
    if (m_disposed)
        return;
    notify();
    refreshSideEffects();
    m_sync->schedule();
}

void FocusProvider::refreshSideEffects()
{
    if (!m_loaded || m_disposed)
        return;
    syncAlerts();
    pushMenuBar();
    armBoundary();
    updateTicker();
    updateWakelock();
}

void FocusProvider::enqueueStore(std::function<void(FocusStoreFile &file)> job)
{
    // The job captures the shared generation counter instead of this, so it can run after the
    // provider is gone. Jobs queued under an earlier generation are skipped.
    FocusRepository::enqueue([gen = m_storeGeneration, captured = m_generation, job = std::move(job)](FocusStoreFile &file) {
        if (gen->load() == captured)
            job(file);
    });
}

void FocusProvider::persist(bool held, bool labels)
{
    // The values of this moment: the store always holds a state that existed, in the order of
    // the changes. The JSON is made on the store's thread.
    const FocusCache cache = m_cache;
    const QList<FocusSession> pending = m_pending;
    const QList<FocusSession> heldNow = m_held;
    const FocusLabelCache labelCache = m_labels;
    FocusRepository::enqueue([gen = m_storeGeneration, captured = m_generation, cache, pending, heldNow, labelCache, held,
                              labels](FocusStoreFile &file) {
        // Asked again before each write, because a reset can raise the generation while this job
        // is running; the remaining writes are then left out.
        const auto alive = [&] { return gen->load() == captured; };
        if (!alive())
            return;
        file.saveCache(cache);
        if (!alive())
            return;
        file.savePendingSessions(pending);
        if (held && alive())
            file.saveHeldSessions(heldNow);
        if (labels && alive())
            file.saveLabels(labelCache);
    });
}

QCoro::Task<> FocusProvider::persisted()
{
    co_await FocusRepository::flush();
}

void FocusProvider::dispose()
{
    if (m_disposed)
        return;
    // Set first, so that anything reached during the teardown already sees a disposed provider.
    m_disposed = true;
    m_sync->dispose();
    m_tickTimer->stop();
    m_boundaryTimer->stop();
    m_heldTimer->stop();
    if (m_localeProvider)
        disconnect(m_localeProvider, nullptr, this, nullptr);
    if (m_observing) {
        disconnect(&AppLifecycle::instance(), nullptr, this, nullptr);
        m_observing = false;
    }
    // Released directly, because refreshSideEffects, which otherwise updates it, returns early
    // once the provider is disposed.
    setWakelock(false);
    m_tickers.clear();
}
