// FocusProvider: the history the reports list, a session's deletion and the clearing of the
// whole history.
#include "features/productivity/focus/focus_provider.h"

#include "features/productivity/common/sync_runner.h"
#include "features/productivity/focus/focus_repository.h"
#include "utils/detached.h"
#include "utils/diag.h"

#include <algorithm>

namespace {

const QString kTag = QStringLiteral("[Focus] ");

// Both local lists grow by appending, so reversing a copy puts the session recorded last in front.
// That matters for sessions with equal start times, because the later sort is stable and keeps
// this order.
QList<FocusSession> newestFirst(QList<FocusSession> sessions)
{
    std::reverse(sessions.begin(), sessions.end());
    return sessions;
}

} // namespace

// Merges three sources into one list: the held sessions, the unsent ones and the server's answer.
// Being offline or a failed request is no error; the local sessions still come back, with the
// first field false to tell that the server's part is absent.
QCoro::Task<FocusRangeSessions> FocusProvider::loadRangeSessions(QString from, QString to, int limit,
                                                                 std::optional<QString> timerUgid,
                                                                 std::optional<QString> labelUgid, bool unlabelled)
{
    // The provider may be destroyed while a co_await is suspended, so self is tested after each
    // one before a member is touched.
    QPointer<FocusProvider> self(this);
    if (unlabelled)
        labelUgid = QStringLiteral("none");
    co_await initialize();
    if (!self)
        co_return FocusRangeSessions{};
    const int generation = self->m_generation;
    QList<FocusSession> server;
    bool fromServer = false;
    if (!self->token().isEmpty() && self->isOnline()) {
        try {
            // What this device recorded goes first whenever a round may run.
            co_await self->m_sync->trigger(false);
            if (!self)
                co_return FocusRangeSessions{};
            // Read after the sync round, not before it: the round may itself apply a clear and
            // raise these numbers, and an answer requested after that clear is still good.
            const int cleared = self->m_historyRevision;
            const int scoped = self->m_statsRevision;
            QList<FocusSession> got = co_await self->m_api.sessions(from, to, limit, timerUgid, labelUgid);
            if (!self)
                co_return FocusRangeSessions{};
            // A clear, a deletion or a sign-out while the request was away makes the answer stale.
            // It is dropped and only local sessions are listed.
            if (self->m_generation == generation && self->m_historyRevision == cleared && self->m_statsRevision == scoped) {
                server = std::move(got);
                fromServer = true;
            }
        } catch (...) {
            Diag::line(kTag + QStringLiteral("range sessions failed: ") + Detached::describe(std::current_exception()));
        }
    }
    // Also reached after the catch block, where self has not been tested since the await that
    // threw.
    if (!self || self->m_generation != generation)
        co_return FocusRangeSessions{};
    QList<FocusSession> kept;
    QSet<QString> seen;
    const auto take = [&](const QList<FocusSession> &list) {
        for (const FocusSession &s : list) {
            // Only focus phases are listed, and both end days belong to the range.
            if (s.phase != FocusPhase::focus || s.localDate < from || s.localDate > to)
                continue;
            if (timerUgid && s.timerUgid != *timerUgid)
                continue;
            // The word "none" keeps just the sessions without a label; any other value must equal
            // the session's label.
            if (labelUgid && (*labelUgid == QLatin1String("none") ? s.labelUgid.has_value() : s.labelUgid != labelUgid))
                continue;
            if (seen.contains(s.sessionUgid))
                continue;
            seen.insert(s.sessionUgid);
            kept.append(s);
        }
    };
    // The first copy of an id wins, so local copies go in before the server's. A session that was
    // just sent and comes back in the answer is listed once.
    take(newestFirst(self->m_held));
    take(newestFirst(self->m_pending));
    take(server);
    std::stable_sort(kept.begin(), kept.end(),
                     [](const FocusSession &a, const FocusSession &b) { return a.startedAtMs > b.startedAtMs; });
    // Cut only after merging and sorting: with a limit of 50, 3 local and 50 other server sessions
    // make 53, and the newest 50 stay. A negative limit cuts nothing.
    if (limit >= 0 && kept.size() > limit)
        kept.resize(limit);
    co_return FocusRangeSessions{fromServer, kept};
}

// Asks the server first and changes the local lists only once it has accepted. False means the
// session is still in them, or that the provider was reset or disposed meanwhile.
QCoro::Task<bool> FocusProvider::deleteSession(QString sessionUgid)
{
    QPointer<FocusProvider> self(this);
    co_await initialize();
    if (!self || !self->m_loaded || self->token().isEmpty() || !self->isOnline() || !FocusLimits::isId(sessionUgid))
        co_return false;
    const int generation = self->m_generation;
    // A round that starts now leaves it out; one already on its way may still carry it, and the
    // server keeps the deleted id so that report stays out.
    self->m_deletingSessions.insert(sessionUgid);
    bool deleted = false;
    try {
        const QStringList ids{sessionUgid};
        co_await self->m_api.deleteSessions(ids);
        deleted = true;
    } catch (...) {
        Diag::line(kTag + QStringLiteral("session delete failed: ") + Detached::describe(std::current_exception()));
    }
    if (!self)
        co_return false;
    // Taken out after a failure too, so that a session still pending goes into the next sync round
    // again.
    self->m_deletingSessions.remove(sessionUgid);
    if (!deleted || self->m_disposed || self->m_generation != generation)
        co_return false;
    const auto matches = [&sessionUgid](const FocusSession &s) { return s.sessionUgid == sessionUgid; };
    self->m_pending.removeIf(matches);
    const bool held = self->m_held.removeIf(matches) > 0;
    if (held) {
        self->m_heldSince.remove(sessionUgid);
        self->armHeldTimer();
    }
    // Statistics and range answers requested before this point compare the revision and are
    // dropped, as they may still count the deleted session.
    ++self->m_statsRevision;
    self->m_statsCache.clear();
    self->persist(held);
    if (self->m_recentSessions.removeIf(matches) > 0) {
        // The closure owns this copy, so later changes to m_recentSessions do not alter what this
        // write saves.
        const QList<FocusSession> recent = self->m_recentSessions;
        self->enqueueStore([recent](FocusStoreFile &file) { file.saveRecentSessions(recent); });
    }
    self->notify();
    co_return true;
}

// Clears on the server first; a failure returns before any local list is touched. The new mark
// must exceed the stored one, or applyHistoryCleared would return at once: with 1000 stored and
// 900 from the server, 1001 is applied.
QCoro::Task<bool> FocusProvider::clearHistory()
{
    QPointer<FocusProvider> self(this);
    co_await initialize();
    if (!self || !self->m_loaded || self->token().isEmpty() || !self->isOnline())
        co_return false;
    const int generation = self->m_generation;
    // The ids are noted before the request goes out, so that only sessions known at that moment
    // are removed by id afterwards.
    QSet<QString> noted;
    for (const FocusSession &s : std::as_const(self->m_pending))
        noted.insert(s.sessionUgid);
    for (const FocusSession &s : std::as_const(self->m_held))
        noted.insert(s.sessionUgid);
    qint64 serverCleared = 0;
    try {
        serverCleared = co_await self->m_api.clearSessions();
    } catch (...) {
        Diag::line(kTag + QStringLiteral("clear history failed: ") + Detached::describe(std::current_exception()));
        co_return false;
    }
    if (!self || self->m_disposed || self->m_generation != generation)
        co_return false;
    // Sessions recorded while the request was away stay.
    const auto wasNoted = [&noted](const FocusSession &s) { return noted.contains(s.sessionUgid); };
    self->m_pending.removeIf(wasNoted);
    self->m_held.removeIf(wasNoted);
    // The set also has ids that were only pending; removing those here does nothing.
    for (const QString &id : std::as_const(noted))
        self->m_heldSince.remove(id);
    self->armHeldTimer();
    // Always later than the stored time, even when the server's clock is behind it.
    self->applyHistoryCleared(std::max(serverCleared, self->m_historyClearedBeforeMs + 1));
    self->persist(true);
    self->notify();
    co_return true;
}
