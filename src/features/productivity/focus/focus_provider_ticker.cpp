// FocusProvider: the whole-second ticker, the phase-end timer, catching up, the wakelock and
// the app's lifecycle.
#include "features/productivity/focus/focus_provider.h"

#include "features/productivity/common/sync_runner.h"
#include "features/productivity/focus/focus_repository.h"
#include "platform/keep_awake.h"
#include "utils/clock.h"
#include "utils/detached.h"
#include "utils/diag.h"

#include <limits>

namespace {

const QString kTag = QStringLiteral("[Focus] ");

// A failure ends here as a log line, so the detached task that runs this has no exception to pass
// on.
QCoro::Task<> requestWakelock(bool on)
{
    try {
        co_await KeepAwake::set(on);
    } catch (...) {
        Diag::line(kTag + QStringLiteral("wakelock failed: ") + Detached::describe(std::current_exception()));
    }
}

} // namespace

// Views are held in a set, so a repeated attach by the same view does nothing. The time is
// refreshed at once, because the first tick may be almost a second away.
void FocusProvider::attachTicker(const QObject *view)
{
    if (m_tickers.contains(view))
        return;
    m_tickers.insert(view);
    setNow(systemNowMs());
    updateTicker();
}

void FocusProvider::detachTicker(const QObject *view)
{
    if (m_tickers.remove(view))
        updateTicker();
}

namespace {

QHash<const FocusProvider *, QSet<const QObject *>> &presenceOwners()
{
    static QHash<const FocusProvider *, QSet<const QObject *>> owners;
    return owners;
}

} // namespace

void FocusScreenPresence::set(FocusProvider &focus, const QObject *owner, bool visible)
{
    auto &owners = presenceOwners();
    // Connected once per provider, just before its entry is created below. The removal matters
    // because the map is keyed by address: a later provider at the same address would otherwise
    // inherit the old owners.
    if (!owners.contains(&focus))
        QObject::connect(&focus, &QObject::destroyed, [key = &focus] { presenceOwners().remove(key); });
    QSet<const QObject *> &set = owners[&focus];
    if (visible)
        set.insert(owner);
    else
        set.remove(owner);
    // The screen counts as visible until the last owner has gone, so one window closing doesn't
    // hide it for another.
    focus.setFocusScreenVisible(!set.isEmpty());
}

void FocusProvider::setFocusScreenVisible(bool visible)
{
    if (m_focusScreenVisible == visible)
        return;
    m_focusScreenVisible = visible;
    updateWakelock();
}

void FocusProvider::setKeepScreenOn(bool on)
{
    if (m_keepScreenOn == on)
        return;
    m_keepScreenOn = on;
    notify();
    updateWakelock();
    // The value is captured by copy, so the queued job writes what this call was given even if the
    // member changes meanwhile.
    enqueueStore([on](FocusStoreFile &file) { file.saveKeepScreenOn(on); });
}

bool FocusProvider::isTicking() const
{
    return m_tickTimer->isActive();
}

bool FocusProvider::boundaryArmed() const
{
    return m_boundaryTimer->isActive();
}

void FocusProvider::updateTicker()
{
    const bool wanted = m_loaded && m_foreground && !m_tickers.isEmpty() && hasRunning() && !m_disposed;
    if (!wanted) {
        m_tickTimer->stop();
        return;
    }
    // A timer already under way is left alone, so attaching another view doesn't shift it. With
    // the clock 250 ms into a second the wait is 750 ms; exactly on a second it is 1000 ms.
    if (m_tickTimer->isActive())
        return;
    // At the next whole second of the wall clock.
    m_tickTimer->start(1000 - (systemNowMs() % 1000));
}

void FocusProvider::onTick()
{
    if (m_disposed || !m_loaded)
        return;
    setNow(systemNowMs());
    // False means that nothing was committed, yet the views still have to show the new time.
    if (!catchUp())
        notify();
    updateTicker();
}

// One timer serves all running timers by aiming at the earliest phase end. It is stopped first, so
// an early return leaves no old deadline armed.
void FocusProvider::armBoundary()
{
    m_boundaryTimer->stop();
    if (m_disposed || !m_loaded)
        return;
    qint64 earliest = std::numeric_limits<qint64>::max();
    for (const FocusTimer &t : std::as_const(m_cache.timers))
        if (t.isRunning())
            if (const std::optional<qint64> end = FocusEngine::phaseEndMs(t))
                earliest = std::min(earliest, *end);
    if (earliest == std::numeric_limits<qint64>::max())
        return;
    // An end already in the past counts as 0, which leaves only the slack to wait.
    m_boundaryTimer->start(std::max<qint64>(0, earliest - systemNowMs()) + kBoundarySlackMs);
}

// Advances each running timer to the same instant and gathers the results, so that however many
// phases ended there is one commit. Returns false if neither a timer nor a session came out of it.
bool FocusProvider::catchUp()
{
    const qint64 now = systemNowMs();
    Changes changes;
    QList<FocusSession> sessions;
    for (const FocusTimer &t : std::as_const(m_cache.timers)) {
        if (!t.isRunning())
            continue;
        const FocusResult r = FocusEngine::advance(t, now);
        if (!(r.timer == t))
            changes.append({t.timerUgid, r.timer});
        sessions.append(r.sessions);
    }
    if (changes.isEmpty() && sessions.isEmpty())
        return false;
    commit(changes, sessions, now);
    return true;
}

void FocusProvider::updateWakelock()
{
    setWakelock(!m_disposed && m_focusScreenVisible && m_keepScreenOn && m_foreground && hasRunning());
}

void FocusProvider::setWakelock(bool on)
{
    if (on == m_wakelockOn)
        return;
    m_wakelockOn = on;
    Detached::start(requestWakelock(on), kTag);
}

void FocusProvider::didChangeAppLifecycleState(AppLifecycleState state)
{
    if (state == AppLifecycleState::hidden || state == AppLifecycleState::paused) {
        if (!m_foreground)
            return;
        // Cleared before the side effects are refreshed, because updateTicker and updateWakelock
        // both read it.
        m_foreground = false;
        if (m_loaded)
            refreshSideEffects();
        return;
    }
    // Only a return from the background goes on; a resume while already in the foreground is
    // ignored.
    if (state != AppLifecycleState::resumed || m_foreground)
        return;
    m_foreground = true;
    if (!m_loaded)
        return;
    setNow(systemNowMs());
    if (!catchUp())
        afterChange();
    Detached::start(m_sync->trigger(false), kTag);
}

void FocusProvider::onSystemResumed()
{
    if (m_disposed || !m_loaded)
        return;
    // Monotonic timers slept with the machine: what was due while it slept is due now.
    setNow(systemNowMs());
    if (!catchUp())
        refreshSideEffects();
    Detached::start(m_sync->trigger(false), kTag);
}
