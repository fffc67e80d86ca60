// FocusProvider: the sync rounds with the server, history and scope clears, and the reset at
// sign-out.
#include "features/productivity/focus/focus_provider.h"

#include "features/productivity/common/sync_runner.h"
#include "features/productivity/focus/focus_repository.h"
#include "features/productivity/menu_bar_panel/menu_bar_service.h"
#include "services/session_cleanup.h"
#include "utils/clock.h"
#include "utils/detached.h"
#include "utils/diag.h"

namespace {

const QString kTag = QStringLiteral("[Focus] ");

// There is no default branch, so a compiler can warn when a new kind is added. The retriable kind
// leaves the switch and gets the final return.
SyncOutcome outcomeOf(SyncErrorKind kind)
{
    switch (kind) {
    case SyncErrorKind::offline:
        return SyncOutcome::offline;
    case SyncErrorKind::auth:
        return SyncOutcome::auth;
    case SyncErrorKind::rejected:
        return SyncOutcome::rejected;
    case SyncErrorKind::retriable:
        break;
    }
    return SyncOutcome::retriable;
}

// Returns a filtered copy in the same order. syncOnce relies on the copy: sessions being deleted
// are left out of the request but stay in m_pending.
QList<FocusSession> without(const QList<FocusSession> &sessions, const QSet<QString> &ids)
{
    QList<FocusSession> kept;
    for (const FocusSession &s : sessions)
        if (!ids.contains(s.sessionUgid))
            kept.append(s);
    return kept;
}

// Every focus key goes, after the writes queued before; then the alerts still scheduled.
QCoro::Task<> cleanUpAfterReset(Completer<bool> resetting)
{
    co_await FocusRepository::clearAll();
    FocusAlerts alerts;
    co_await alerts.cancelAll();
    resetting.complete(true);
}

} // namespace

// The signal goes out before loading, so its listeners need not wait for this provider's data.
QCoro::Task<> FocusProvider::syncNow(bool force)
{
    QPointer<FocusProvider> self(this);
    Q_EMIT syncRequested(force);
    co_await initialize();
    if (!self)
        co_return;
    co_await self->m_sync->trigger(force);
}

// Doesn't start a load: before the data is there, only the signal is sent. No member is used after
// the await, so no guard is needed.
QCoro::Task<> FocusProvider::onOnline()
{
    Q_EMIT syncRequested(true);
    if (m_loaded)
        co_await m_sync->trigger(true);
}

// One round: build a request from the caches, send it, merge the answer into the caches as they
// are by then, apply clears and save. The outcome "skipped" means that the provider's state did
// not allow a round or changed under it; "more" means that the request could not carry everything.
QCoro::Task<SyncOutcome> FocusProvider::syncOnce(QPointer<FocusProvider> self)
{
    if (!self)
        co_return SyncOutcome::skipped;
    co_await self->initialize();
    if (!self || !self->m_loaded)
        co_return SyncOutcome::skipped;
    // The generation and token are remembered to recognize the answer later: a sign-out raises the
    // former, and a new sign-in may change the latter.
    const int generation = self->m_generation;
    const QString token = self->token();
    if (token.isEmpty())
        co_return SyncOutcome::skipped;
    // The local data is sent only if the service confirms that it belongs to the signed-in
    // account. The check suspends, so the generation is compared again.
    const bool owner = co_await SessionCleanupService::isLocalDataOwner();
    if (!self || !owner || self->m_generation != generation)
        co_return SyncOutcome::skipped;
    if (!self->isOnline())
        co_return SyncOutcome::offline;

    // Kept unchanged until the end, because both merges need to know what was sent to tell it from
    // edits made later.
    const FocusSyncRequest request =
        buildFocusSyncRequest(self->m_cache, without(self->m_pending, self->m_deletingSessions), self->m_labels);
    const qint64 t0 = self->systemNowMs();
    std::optional<FocusSyncResponse> response;
    std::exception_ptr failure;
    try {
        response = co_await self->m_api.sync(request);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        Diag::line(kTag + QStringLiteral("sync failed: ") + Detached::describe(failure));
        // The caches have not been touched at this point, so unsent edits and sessions are still
        // there for the next round.
        co_return outcomeOf(classifySyncError(failure));
    }
    if (!self)
        co_return SyncOutcome::skipped;
    const qint64 t1 = self->systemNowMs();
    if (response->serverNowMs) {
        // The server's time is taken to lie midway through the trip. With t0 = 1000, t1 = 1400 and
        // a server time of 5200, the offset is 5200 - 1200 = 4000. The error can reach half the
        // trip, so trips over 10000 ms leave the old offset in place.
        if (t1 - t0 <= 10000)
            self->m_clockOffsetMs = *response->serverNowMs - (t0 + t1) / 2;
        // Only ever raised by an answer, so one that arrives with an earlier time can't turn it
        // back.
        self->m_serverNowMs = std::max(self->m_serverNowMs, *response->serverNowMs);
    }
    // The answer belongs to a state that is gone. Merging it would put one account's timers into
    // another's caches.
    if (self->m_disposed || self->m_generation != generation || self->token() != token)
        co_return SyncOutcome::skipped;

    // The caches as they are now: edits made while the request was away survive the merge.
    const FocusCache before = self->m_cache;
    FocusMergeResult merged = mergeFocusSyncResponse(before, self->m_pending, *response, request);
    const FocusLabelCache labels = mergeFocusLabels(self->m_labels, response->labels, request);

    // Restored while its delete was on its way: newer than the server's delete.
    for (const QString &id : request.deletes) {
        // Still dirty after the merge means that the timer was edited again after the delete was
        // requested. With a server time of 5000 and an edit stamp of 4900, the stamp becomes 5001
        // and the edit is the newer of the two.
        if (!merged.cache.dirty.contains(id))
            continue;
        for (FocusTimer &t : merged.cache.timers)
            if (t.timerUgid == id && t.clientUpdatedAtMs <= self->m_serverNowMs)
                t.clientUpdatedAtMs = self->m_serverNowMs + 1;
    }
    // A run stopped on another device leaves its label here too.
    bool endedElsewhere = false;
    for (FocusTimer &t : merged.cache.timers) {
        // A timer with an edit of its own waiting here is left alone, as the edit says what its
        // label should be.
        if (!t.runLabelUgid || merged.cache.dirty.contains(t.timerUgid))
            continue;
        const FocusTimer *old = before.find(t.timerUgid);
        // The run counts as ended elsewhere only if the timer was active here before the merge and
        // is now idle at the first focus round. An idle timer in a later round or in a break keeps
        // its label.
        if (!old || old->isIdle() || !t.isIdle() || t.phase != FocusPhase::focus || t.round != 1)
            continue;
        t.runLabelUgid.reset();
        t.clientUpdatedAtMs = nextStamp(t.clientUpdatedAtMs, self->stampNow());
        // Marked dirty so that the cleared label reaches the server; the round scheduled further
        // down sends it.
        merged.cache.dirty.insert(t.timerUgid);
        endedElsewhere = true;
    }
    const bool runLabelsChanged = runLabels(before) != runLabels(merged.cache);
    // Worked out before applyHistoryCleared raises the stored mark, after which the comparison
    // would be false.
    const bool historyAdvanced =
        response->sessionsClearedBeforeMs && *response->sessionsClearedBeforeMs > self->m_historyClearedBeforeMs;
    const bool labelsChanged = self->m_labels.labels != labels.labels;
    bool changed = before.timers != merged.cache.timers || self->m_pending.size() != merged.sessions.size() || labelsChanged
                   || historyAdvanced;

    self->m_cache = merged.cache;
    self->m_pending = merged.sessions;
    // Has to follow the assignment of m_pending: it filters that list, and assigning the merged
    // sessions afterwards would bring the cleared ones back.
    if (historyAdvanced)
        self->applyHistoryCleared(*response->sessionsClearedBeforeMs);
    if (self->applyScopeClears(response->sessionScopeClears))
        changed = true;
    // A change of a run's label raises the revision on its own, since the label list may be
    // unchanged and then setLabelCache isn't called.
    if (runLabelsChanged)
        ++self->m_labelRevision;
    // Dirty ids and deletes count too, although nothing visible changes: once the server has
    // confirmed them, they must be replaced or they would be sent again.
    const bool installLabels = labelsChanged || self->m_labels.dirty != labels.dirty || self->m_labels.deletes != labels.deletes;
    if (installLabels)
        self->setLabelCache(labels);
    if (endedElsewhere)
        self->m_sync->schedule();
    if (merged.limitReached)
        self->showLimitToast();
    self->setNow(self->systemNowMs());
    if (installLabels)
        self->persist(false, true);
    if (!self->catchUp()) {
        self->persist();
        if (changed) {
            // A round that changed nothing is still saved, but the listeners aren't disturbed.
            self->notify();
            self->refreshSideEffects();
        }
    }
    co_return request.more ? SyncOutcome::more : SyncOutcome::ok;
}

// Moves the mark forward only; an equal or older one returns at once, so an answer that repeats a
// known clear costs nothing. The raised revision makes statistics and range requests still on
// their way drop their answers.
void FocusProvider::applyHistoryCleared(qint64 clearedBeforeMs)
{
    if (m_historyClearedBeforeMs >= clearedBeforeMs)
        return;
    m_historyClearedBeforeMs = clearedBeforeMs;
    ++m_historyRevision;
    m_pending = dropClearedFocusSessions(m_pending, clearedBeforeMs);
    const QList<FocusSession> held = dropClearedFocusSessions(m_held, clearedBeforeMs);
    // The filter only takes sessions out, so a different size is enough to show that some were
    // removed.
    const bool heldRemoved = held.size() != m_held.size();
    if (heldRemoved) {
        // m_heldSince must follow m_held, so the times of dropped sessions go as well.
        QSet<QString> kept;
        for (const FocusSession &s : held)
            kept.insert(s.sessionUgid);
        for (const FocusSession &s : std::as_const(m_held))
            if (!kept.contains(s.sessionUgid))
                m_heldSince.remove(s.sessionUgid);
        m_held = held;
        armHeldTimer();
    }
    m_statsCache.clear();
    m_recentSessions = dropClearedFocusSessions(m_recentSessions, clearedBeforeMs);
    // The mark is saved and the stored statistics are cleared in one store task, so no other
    // queued task comes between the two.
    enqueueStore([clearedBeforeMs](FocusStoreFile &file) {
        file.saveHistoryClearedBefore(clearedBeforeMs);
        file.clearStatsCaches();
    });
    persist(heldRemoved);
}

// Applies clears of a single timer or label and returns whether something changed that the caller
// should show. The highest mark seen for each key is remembered, so the same list may arrive with
// each round and is applied once.
bool FocusProvider::applyScopeClears(const std::optional<QList<FocusScopeClear>> &clears, bool own)
{
    if (!clears)
        return false;
    // After one list has been seen, a newer mark is real news and is treated like a clear made on
    // this device.
    if (m_scopeClearsPrimed)
        own = true;
    // Set even if the list is empty: an empty first list still makes later marks count as news.
    m_scopeClearsPrimed = true;
    QList<FocusScopeClear> fresh;
    for (const FocusScopeClear &c : *clears) {
        // With 500 seen for a key, a mark of 500 is skipped and 600 goes on. An unseen key starts
        // from 0.
        if (c.clearedBeforeMs <= m_scopeClearsSeen.value(c.key(), 0))
            continue;
        m_scopeClearsSeen.insert(c.key(), c.clearedBeforeMs);
        fresh.append(c);
    }
    if (fresh.isEmpty())
        return false;
    const QList<FocusSession> pending = dropScopeClearedFocusSessions(m_pending, fresh);
    const QList<FocusSession> held = dropScopeClearedFocusSessions(m_held, fresh);
    const bool pendingRemoved = pending.size() != m_pending.size();
    const bool heldRemoved = held.size() != m_held.size();
    m_pending = pending;
    if (heldRemoved) {
        QSet<QString> kept;
        for (const FocusSession &s : held)
            kept.insert(s.sessionUgid);
        for (const FocusSession &s : std::as_const(m_held))
            if (!kept.contains(s.sessionUgid))
                m_heldSince.remove(s.sessionUgid);
        m_held = held;
        armHeldTimer();
    }
    // Saved before the early return below, because even the first list may remove unsent sessions.
    if (pendingRemoved || heldRemoved)
        persist(heldRemoved);
    // The first list after a start only repeats what was applied before; it leaves statistics.
    if (!own)
        return pendingRemoved || heldRemoved;
    m_statsCache.clear();
    m_recentSessions = dropScopeClearedFocusSessions(m_recentSessions, fresh);
    // Raised so that answers requested before the clear are dropped by loadStatsOf and
    // loadRangeSessions.
    ++m_statsRevision;
    const QList<FocusSession> recent = m_recentSessions;
    enqueueStore([recent](FocusStoreFile &file) {
        file.clearStatsCaches();
        file.saveRecentSessions(recent);
    });
    return true;
}

// Returns the server's count of deleted sessions, or nothing if the clear was not made or the
// provider was reset meanwhile. A count of 0 is therefore still a success.
QCoro::Task<std::optional<qint64>> FocusProvider::clearScope(std::optional<QString> timerUgid,
                                                            std::optional<QString> labelUgid, bool unlabelled)
{
    QPointer<FocusProvider> self(this);
    co_await initialize();
    if (!self || !self->m_loaded || self->token().isEmpty() || !self->isOnline())
        co_return std::nullopt;
    const int generation = self->m_generation;
    // A given timer decides alone; otherwise the label does. With neither, the scope is the
    // sessions without a label, the same as with the flag set.
    const auto inScope = [&](const FocusSession &s) {
        if (timerUgid)
            return s.timerUgid == *timerUgid;
        if (unlabelled || !labelUgid)
            return !s.labelUgid.has_value();
        return s.labelUgid == labelUgid;
    };
    // Collected before the request, so a session recorded while it is away isn't removed by its
    // id.
    QSet<QString> ids;
    for (const FocusSession &s : std::as_const(self->m_pending))
        if (inScope(s))
            ids.insert(s.sessionUgid);
    for (const FocusSession &s : std::as_const(self->m_held))
        if (inScope(s))
            ids.insert(s.sessionUgid);

    std::optional<FocusScopeClearResult> result;
    // Made outside the await: g++ 12 destroys an argument built inside a co_await operand twice.
    const std::optional<QString> scopeLabel = unlabelled ? std::nullopt : labelUgid;
    try {
        QCoro::Task<FocusScopeClearResult> clearing = self->m_api.clearScope(scopeLabel, timerUgid);
        result = co_await std::move(clearing);
    } catch (...) {
        Diag::line(kTag + QStringLiteral("clear scope failed: ") + Detached::describe(std::current_exception()));
        co_return std::nullopt;
    }
    if (!self || self->m_disposed || self->m_generation != generation)
        co_return std::nullopt;
    // Counted before both removals, by id and by mark, so the comparison at the end notices
    // either.
    const qsizetype heldBefore = self->m_held.size();
    self->m_pending = without(self->m_pending, ids);
    self->m_held = without(self->m_held, ids);
    self->m_recentSessions = without(self->m_recentSessions, ids);
    for (const QString &id : std::as_const(ids))
        self->m_heldSince.remove(id);
    self->armHeldTimer();
    // False means the mark was known already, for instance because a sync round brought it while
    // the request was away. The sessions removed by id above still make the statistics stale, so
    // they are cleared here.
    if (!self->applyScopeClears(QList<FocusScopeClear>{result->mark}, true)) {
        self->m_statsCache.clear();
        ++self->m_statsRevision;
        self->enqueueStore([](FocusStoreFile &file) { file.clearStatsCaches(); });
    }
    self->persist(self->m_held.size() != heldBefore);
    self->notify();
    co_return result->deleted;
}

// Empties the whole state without suspending until the last line, so no other coroutine on this
// thread sees it half cleared. Raising the generation first makes rounds and requests already
// under way discard their results when they resume.
QCoro::Task<> FocusProvider::resetForLogout()
{
    ++m_generation;
    m_storeGeneration->store(m_generation);
    m_sync->reset();
    m_tickTimer->stop();
    m_boundaryTimer->stop();
    m_cache = {};
    m_pending.clear();
    m_deletingSessions.clear();
    setLabelCache({});
    m_held.clear();
    m_heldSince.clear();
    m_heldTimer->stop();
    // Methods that test m_loaded refuse to work until a new load has finished.
    m_loaded = false;
    m_loading.reset();
    m_statsCache.clear();
    m_recentSessions.clear();
    m_historyClearedBeforeMs = 0;
    // Raised, not set back to 0: a request still waiting compares for equality, and a restarted
    // count could match the number it remembers.
    ++m_historyRevision;
    m_scopeClearsSeen.clear();
    // The first list after the next sign-in is then treated as a repeat again and leaves the
    // statistics alone.
    m_scopeClearsPrimed = false;
    m_extraAlerts.clear();
    m_limitToastShown = false;
    m_notifAsked = false;
    m_keepScreenOn = false;
    m_scheduled.clear();
    m_alertsReady = false;
    setWakelock(false);
    if (m_menuBarBound)
        MenuBarService::setTimers({});
    // The wipe runs after every write queued before it; loading waits for it.
    Completer<bool> resetting;
    // Stored before the wipe starts, so a load that begins in the meantime finds something to wait
    // for.
    m_resetting = resetting;
    // Runs detached and uses nothing of the provider, so the wipe goes on even if the provider is
    // destroyed meanwhile.
    Detached::start(cleanUpAfterReset(resetting), kTag);
    // Listeners see the empty state at once and don't wait for the stored data to be wiped.
    notify();
    // Waits on the local handle, so no member is needed after the provider suspends here.
    co_await resetting.wait();
}
