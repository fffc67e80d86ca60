// FocusProvider: the timer list and the operations that change timers.
#include "features/productivity/focus/focus_provider.h"

#include "features/productivity/common/sync_clock.h"
#include "features/productivity/focus/focus_repository.h"
#include "l10n/app_localizations.h"
#include "services/toast.h"
#include "utils/detached.h"

#include <algorithm>

namespace {

const QString kTag = QStringLiteral("[Focus] ");

} // namespace

// Running timers come first, then paused ones, each group in list order. Idle timers are left out.
QList<FocusTimer> FocusProvider::activeTimers() const
{
    QList<FocusTimer> out;
    for (const FocusTimer &t : m_cache.timers)
        if (t.state == FocusState::running)
            out.append(t);
    for (const FocusTimer &t : m_cache.timers)
        if (t.state == FocusState::paused)
            out.append(t);
    return out;
}

bool FocusProvider::hasRunning() const
{
    return std::any_of(m_cache.timers.begin(), m_cache.timers.end(), [](const FocusTimer &t) { return t.isRunning(); });
}

std::optional<FocusTimer> FocusProvider::timerById(const QString &id) const
{
    if (const FocusTimer *t = m_cache.find(id))
        return *t;
    return std::nullopt;
}

// A run has ended only when the timer falls idle at the very start of its cycle. A timer that goes
// idle before a short break, or before focus round 2, is merely waiting within the same run, so
// this returns false.
bool FocusProvider::runEnded(const FocusTimer &before, const FocusTimer &after)
{
    return !before.isIdle() && after.isIdle() && after.phase == FocusPhase::focus && after.round == 1;
}

void FocusProvider::showLimitToast()
{
    if (m_limitToastShown)
        return;
    m_limitToastShown = true;
    const QString text = m_l10n ? m_l10n->focusLimitReached() : QStringLiteral("You can have up to 100 timers.");
    ToastService::show(nullptr, text, ToastIcon::timerOff, 3000);
}

// The flag is raised before the request goes out, so a second start while the request is pending
// doesn't ask again. The store is told as well.
void FocusProvider::askPermissionOnce()
{
    if (m_notifAsked)
        return;
    m_notifAsked = true;
    enqueueStore([](FocusStoreFile &file) { file.markNotificationAsked(); });
    Detached::start(m_alerts.requestPermission(), kTag);
}

QCoro::Task<std::optional<FocusTimer>> FocusProvider::createTimer(QString emoji, QString name, FocusTimerOptions options)
{
    // The provider may be destroyed while a coroutine is suspended. The guarded pointer is
    // therefore taken before the first co_await, and members are reached through it afterwards.
    QPointer<FocusProvider> self(this);
    co_await initialize();
    if (!self || !self->m_loaded || self->m_disposed)
        co_return std::nullopt;
    // Checked after initialize, since the count means nothing until the timers are loaded.
    if (self->m_cache.timers.size() >= FocusLimits::kMaxTimers) {
        self->showLimitToast();
        co_return std::nullopt;
    }
    const qint64 now = self->systemNowMs();
    // The new timer goes to the end: an empty list gives sort order 1024, and a highest order of
    // 3072 gives 4096. The cap keeps the sum within the allowed range, so at the cap several
    // timers can share one order.
    int top = 0;
    for (const FocusTimer &t : std::as_const(self->m_cache.timers))
        top = std::max(top, t.sortOrder);
    FocusTimer::Settings settings;
    settings.timerUgid = SyncClock::newUgid();
    settings.name = sanitizeTimerName(name, self->focusPhaseName());
    settings.emoji = emoji.isEmpty() ? std::nullopt : std::optional<QString>(emoji);
    settings.color = options.color;
    settings.kind = options.kind;
    settings.focusSeconds = options.focusSeconds;
    settings.shortBreakSeconds = options.shortBreakSeconds;
    settings.longBreakSeconds = options.longBreakSeconds;
    settings.roundsBeforeLongBreak = options.roundsBeforeLongBreak;
    settings.autoStartBreaks = options.autoStartBreaks;
    settings.autoStartFocus = options.autoStartFocus;
    settings.sortOrder = std::min(top + 1024, FocusLimits::kMaxSortOrder);
    settings.goalSeconds = options.goalSeconds;
    settings.goalPeriod = options.goalPeriod;
    settings.clientUpdatedAtMs = now;
    FocusTimer timer = FocusTimer::create(settings);
    // Started before it enters the cache, so creation and start are saved together as one change.
    if (options.start)
        timer = FocusEngine::start(timer, now).timer;
    timer.clientUpdatedAtMs = self->stampNow();
    self->m_cache.timers.append(timer);
    self->m_cache.dirty.insert(timer.timerUgid);
    self->setNow(now);
    self->persist();
    self->afterChange();
    if (options.start)
        self->askPermissionOnce();
    co_return timer;
}

// Takes only the settings from the argument. State, phase, round, times and run label come from
// the cached timer, so an edit begun some time ago can't rewind a timer that has moved on since.
QCoro::Task<> FocusProvider::updateTimer(FocusTimer timer)
{
    QPointer<FocusProvider> self(this);
    co_await initialize();
    if (!self)
        co_return;
    const std::optional<FocusTimer> old = self->timerById(timer.timerUgid);
    if (!old)
        co_return;
    const qint64 now = self->systemNowMs();
    FocusTimer base = *old;
    QList<FocusSession> sessions;
    const bool kindChanged = timer.kind != old->kind;
    // A run can't carry on under another kind, so it is stopped first and the sessions it yields
    // are passed to the commit.
    if (kindChanged && !old->isIdle()) {
        const FocusResult stopped = FocusEngine::stop(*old, now);
        base = stopped.timer;
        sessions = stopped.sessions;
    }
    FocusTimer next = base;
    next.name = sanitizeTimerName(timer.name, self->focusPhaseName());
    next.emoji = timer.emoji;
    next.color = timer.color;
    next.kind = timer.kind;
    next.focusSeconds = timer.focusSeconds;
    next.shortBreakSeconds = timer.shortBreakSeconds;
    next.longBreakSeconds = timer.longBreakSeconds;
    next.roundsBeforeLongBreak = timer.roundsBeforeLongBreak;
    next.autoStartBreaks = timer.autoStartBreaks;
    next.autoStartFocus = timer.autoStartFocus;
    next.sortOrder = timer.sortOrder;
    next.goalSeconds = timer.hasGoal() ? timer.goalSeconds : 0;
    next.goalPeriod = timer.hasGoal() ? timer.goalPeriod : std::nullopt;
    next.clientUpdatedAtMs = now;
    // A round or break reached under the old kind has no meaning for the new one.
    if (kindChanged) {
        next.phase = FocusPhase::focus;
        next.round = 1;
    }
    // Only an idle timer takes on the new length. If focus goes from 1500 to 3000 seconds during a
    // focus phase, that phase keeps its planned 1500.
    if (next.isIdle())
        next.phasePlannedSeconds = FocusEngine::plannedSecondsFor(next, next.phase);
    next = next.normalized();
    // The old stamp is put back for the comparison, because the new one would make every save look
    // like a change. Saving without edits therefore commits nothing and leaves the stamp alone.
    FocusTimer unchanged = next;
    unchanged.clientUpdatedAtMs = old->clientUpdatedAtMs;
    if (unchanged == *old && sessions.isEmpty())
        co_return;
    self->commit({{next.timerUgid, next}}, sessions, now);
}

// Returns the timer in its stopped form, which restoreTimer can take to undo the deletion. An
// unknown id gives nullopt.
QCoro::Task<std::optional<FocusTimer>> FocusProvider::deleteTimer(QString id)
{
    QPointer<FocusProvider> self(this);
    co_await initialize();
    if (!self)
        co_return std::nullopt;
    const std::optional<FocusTimer> old = self->timerById(id);
    if (!old)
        co_return std::nullopt;
    const qint64 now = self->systemNowMs();
    // Stopping first turns a run in progress into its sessions, which are added below although the
    // timer itself goes.
    const FocusResult result = FocusEngine::stop(*old, now);
    self->m_cache.timers.removeIf([&id](const FocusTimer &t) { return t.timerUgid == id; });
    // The id moves from the changed set to the deleted set; restoreTimer moves it back. An id left
    // in both would ask for an upload and a deletion of the same timer.
    self->m_cache.dirty.remove(id);
    self->m_cache.deletes.insert(id);
    // The timer has already left the cache, so its label can't be looked up there and is handed
    // over by id.
    QHash<QString, QString> runLabels;
    if (old->runLabelUgid)
        runLabels.insert(id, *old->runLabelUgid);
    const bool labelsTouched = self->touchUsedLabels(self->addSessions(result.sessions, runLabels));
    if (old->runLabelUgid)
        ++self->m_labelRevision;
    self->setNow(now);
    self->persist(false, labelsTouched);
    self->afterChange();
    FocusTimer removed = result.timer;
    // The returned copy is never stamped older than the timer that was deleted.
    removed.clientUpdatedAtMs = std::max(result.timer.clientUpdatedAtMs, old->clientUpdatedAtMs);
    // The label belongs to the run, so a run that ended here doesn't leave it on a timer that is
    // restored later.
    if (runEnded(*old, result.timer))
        removed.runLabelUgid.reset();
    co_return removed;
}

QCoro::Task<bool> FocusProvider::restoreTimer(FocusTimer timer)
{
    QPointer<FocusProvider> self(this);
    co_await initialize();
    if (!self || !self->m_loaded)
        co_return false;
    // A timer that is already present counts as restored and isn't overwritten. This comes before
    // the limit check, so a full list still answers true for it.
    if (self->m_cache.find(timer.timerUgid))
        co_return true;
    if (self->m_cache.timers.size() >= FocusLimits::kMaxTimers) {
        self->showLimitToast();
        co_return false;
    }
    const qint64 now = self->systemNowMs();
    // Newer than the deletion, as the server sees it.
    timer.clientUpdatedAtMs = std::max({self->stampNow(), self->m_serverNowMs + 1, timer.clientUpdatedAtMs + 1});
    QList<QPair<int, FocusTimer>> ordered;
    for (int i = 0; i < self->m_cache.timers.size(); ++i)
        ordered.append({i, self->m_cache.timers[i]});
    // Appended last and sorted stably, so on a tie the restored timer follows those already there.
    // Restoring order 1024 into 1024, 2048 puts it between the two.
    ordered.append({int(self->m_cache.timers.size()), timer});
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto &a, const auto &b) { return a.second.sortOrder < b.second.sortOrder; });
    QList<FocusTimer> timers;
    for (const auto &[position, t] : ordered)
        timers.append(t);
    self->m_cache.timers = timers;
    self->m_cache.dirty.insert(timer.timerUgid);
    self->m_cache.deletes.remove(timer.timerUgid);
    self->setNow(now);
    self->persist();
    self->afterChange();
    co_return true;
}

// The common path for the operations below: the step computes a new timer and its sessions from
// the cached one, and commit puts them into effect. The timer is looked up after the wait, so the
// step works on its current state. An unknown id does nothing.
QCoro::Task<> FocusProvider::apply(QString id, FocusEngine::Step step, bool started)
{
    QPointer<FocusProvider> self(this);
    co_await initialize();
    if (!self)
        co_return;
    const std::optional<FocusTimer> old = self->timerById(id);
    if (!old)
        co_return;
    const qint64 now = self->systemNowMs();
    const FocusResult result = step(*old, now);
    self->commit({{id, result.timer}}, result.sessions, now);
    // Asks only when the timer really went from not running to running. A toggle that pauses, or a
    // start on a running timer, doesn't ask.
    if (started && result.timer.isRunning() && !old->isRunning())
        self->askPermissionOnce();
}

QCoro::Task<> FocusProvider::start(QString id)
{
    return apply(std::move(id), &FocusEngine::start, true);
}

QCoro::Task<> FocusProvider::toggle(QString id)
{
    return apply(std::move(id), &FocusEngine::toggle, true);
}

QCoro::Task<> FocusProvider::pause(QString id)
{
    return apply(std::move(id), &FocusEngine::pause);
}

QCoro::Task<> FocusProvider::resume(QString id)
{
    return apply(std::move(id), &FocusEngine::resume);
}

QCoro::Task<> FocusProvider::stop(QString id)
{
    return apply(std::move(id), &FocusEngine::stop);
}

QCoro::Task<> FocusProvider::skip(QString id)
{
    return apply(std::move(id), &FocusEngine::skip);
}

// Reuses the first pomodoro timer with the same name, ignoring case, before creating one, so
// repeated quick starts with one title don't fill the list. The title is sanitized first because
// stored names are too.
QCoro::Task<std::optional<FocusTimer>> FocusProvider::startQuickFocus(QString title)
{
    QPointer<FocusProvider> self(this);
    co_await initialize();
    if (!self)
        co_return std::nullopt;
    const QString name = sanitizeTimerName(title, self->focusPhaseName());
    for (const FocusTimer &t : std::as_const(self->m_cache.timers)) {
        if (t.kind != FocusKind::pomodoro || t.name.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        // Copied before the wait: t refers into the cached list, which may change while start is
        // suspended.
        const QString id = t.timerUgid;
        if (!t.isRunning())
            co_await self->start(id);
        if (!self)
            co_return std::nullopt;
        co_return self->timerById(id);
    }
    FocusTimerOptions options;
    options.start = true;
    // Creation applies the timer limit itself, so a full list gives nullopt here.
    co_return co_await self->createTimer(QStringLiteral("🍅"), name, options);
}
