// FocusProvider: the menu-bar panel's timer list and actions, and the planning of alerts.
#include "features/productivity/focus/focus_provider.h"

#include "features/productivity/menu_bar_panel/menu_bar_service.h"
#include "utils/detached.h"
#include "utils/diag.h"

namespace {

const QString kTag = QStringLiteral("[Focus] ");

// There is no default case; pomodoro, and any value outside the enum, reaches the return at the
// end.
MenuBarTimerKind menuKind(FocusKind kind)
{
    switch (kind) {
    case FocusKind::stopwatch:
        return MenuBarTimerKind::stopwatch;
    case FocusKind::countdown:
        return MenuBarTimerKind::countdown;
    case FocusKind::pomodoro:
        break;
    }
    return MenuBarTimerKind::pomodoro;
}

MenuBarTimerState menuState(FocusState state)
{
    switch (state) {
    case FocusState::running:
        return MenuBarTimerState::running;
    case FocusState::paused:
        return MenuBarTimerState::paused;
    case FocusState::idle:
        break;
    }
    return MenuBarTimerState::idle;
}

// A fixed key that does not depend on the language, sent beside the translated phase name in the
// same row.
QString phaseKeyOf(FocusPhase phase)
{
    switch (phase) {
    case FocusPhase::shortBreak:
        return QStringLiteral("shortBreak");
    case FocusPhase::longBreak:
        return QStringLiteral("longBreak");
    case FocusPhase::focus:
        break;
    }
    return QStringLiteral("focus");
}

} // namespace

void FocusProvider::bindMenuBar()
{
    if (m_menuBarBound)
        return;
    m_menuBarBound = true;
    // The service keeps a plain callback with no QObject connection to cut, so the handler has to
    // find out by itself whether the provider still exists.
    QPointer<FocusProvider> self(this);
    MenuBarService::onTimerAction([self](MenuBarTimerAction action, const QString &id) {
        if (!self)
            return;
        switch (action) {
        case MenuBarTimerAction::pause:
            Detached::start(self->pause(id), kTag);
            break;
        case MenuBarTimerAction::resume:
            Detached::start(self->resume(id), kTag);
            break;
        case MenuBarTimerAction::stop:
            Detached::start(self->stop(id), kTag);
            break;
        case MenuBarTimerAction::start:
            Detached::start(self->start(id), kTag);
            break;
        case MenuBarTimerAction::skip:
            Detached::start(self->skip(id), kTag);
            break;
        }
    });
    // Pushes made before binding were skipped, so the panel gets its first list here.
    pushMenuBar();
}

// Joins the title, the phase for a pomodoro only, and the run's label if it still exists, as in
// "Reading · Focus · School".
QString FocusProvider::menuLabel(const FocusTimer &timer) const
{
    QString label = focusTimerTitle(timer);
    if (timer.kind == FocusKind::pomodoro)
        label += QStringLiteral(" · ") + m_texts.phaseName(timer.phase);
    if (const std::optional<FocusLabel> run = labelById(timer.runLabelUgid))
        label += QStringLiteral(" · ") + run->name;
    return label;
}

QList<MenuBarTimer> FocusProvider::menuBarTimers() const
{
    // Uses the same time as the views, so a paused row agrees with the screen.
    const qint64 now = nowMs();
    QList<MenuBarTimer> out;
    for (const FocusTimer &t : m_cache.timers) {
        MenuBarTimer row;
        row.id = t.timerUgid;
        row.label = menuLabel(t);
        // A pomodoro is also a countdown here; row.kind keeps the two apart.
        row.mode = t.kind == FocusKind::stopwatch ? MenuBarTimerMode::stopwatch : MenuBarTimerMode::countdown;
        row.running = t.isRunning();
        if (t.isRunning() && t.phaseStartedAtMs) {
            // For a stopwatch the anchor is the start moved on by the pauses, for the other kinds
            // the end of the phase. Started at 1,000,000 with 60,000 paused gives 1,060,000; a
            // planned 1,500 seconds moves that to 2,560,000.
            row.anchorEpochMs = *t.phaseStartedAtMs + t.phasePausedTotalMs;
            if (t.kind != FocusKind::stopwatch)
                *row.anchorEpochMs += qint64(t.phasePlannedSeconds) * 1000;
        }
        // Zero while running, when the anchor carries the time; otherwise the elapsed time of a
        // stopwatch or the remaining time of the other kinds.
        row.frozenMs = t.isRunning() ? 0
                       : t.kind == FocusKind::stopwatch ? FocusEngine::elapsedMs(t, now)
                                                         : FocusEngine::remainingMs(t, now);
        row.name = t.name;
        row.emoji = t.emoji.value_or(QString()).trimmed();
        row.color = t.color;
        row.kind = menuKind(t.kind);
        row.state = menuState(t.state);
        // An idle timer has no phase under way, so its length comes from the settings. A started
        // one uses the length planned for its phase.
        if (t.kind == FocusKind::stopwatch)
            row.totalMs = 0;
        else if (t.isIdle())
            row.totalMs = qint64(FocusEngine::plannedSecondsFor(t, t.phase)) * 1000;
        else
            row.totalMs = qint64(t.phasePlannedSeconds) * 1000;
        const bool pomodoro = t.kind == FocusKind::pomodoro;
        row.phase = pomodoro ? m_texts.phaseName(t.phase) : QString();
        // Turns the running count into a place within the set: with four rounds, round 4 stays 4
        // and round 5 becomes 1. It relies on roundsBeforeLongBreak not being zero.
        row.round = pomodoro ? (t.round - 1) % t.roundsBeforeLongBreak + 1 : 0;
        row.rounds = pomodoro ? t.roundsBeforeLongBreak : 0;
        // Whole minutes, rounded down: 1,530 seconds give 25.
        row.focusMinutes = t.kind == FocusKind::stopwatch ? 0 : t.focusSeconds / 60;
        row.phaseKey = pomodoro ? phaseKeyOf(t.phase) : QString();
        if (const std::optional<FocusLabel> label = labelById(t.runLabelUgid)) {
            row.tagId = label->labelUgid;
            row.tagName = label->name;
            row.tagColor = label->color.value_or(QString());
        }
        out.append(row);
    }
    return out;
}

QList<MenuBarLabel> FocusProvider::menuBarLabels() const
{
    QList<MenuBarLabel> out;
    for (const FocusLabel &l : m_sortedLabels) {
        // Stops at the label limit, so if the list is ever longer, the last ones in display order
        // are left out.
        if (out.size() >= FocusLimits::kMaxLabels)
            break;
        out.append(MenuBarLabel{l.labelUgid, l.name, l.color.value_or(QString())});
    }
    return out;
}

void FocusProvider::pushMenuBar()
{
    if (m_menuBarBound)
        MenuBarService::setTimers(menuBarTimers(), menuBarLabels());
}

void FocusProvider::setExtraAlerts(const QList<FocusAlertSpec> &alerts)
{
    if (alerts == m_extraAlerts)
        return;
    m_extraAlerts = alerts;
    // Before loading ends the list is only kept; the refresh at the end of load plans it along
    // with the timers.
    if (m_loaded)
        syncAlerts();
}

// Queues one planning pass behind those already asked for. The pass reads timers and texts when it
// runs, not when it was queued, so a late pass works from the newest state. The captured chain
// keeps the lock alive until the pass has ended.
void FocusProvider::syncAlerts()
{
    QPointer<FocusProvider> self(this);
    const int generation = m_generation;
    std::shared_ptr<AsyncLock> chain = m_alertChain;
    auto step = [self, generation, chain]() { return alertStep(self, generation); };
    Detached::start(chain->run(std::move(step)), kTag);
}

QCoro::Task<> FocusProvider::alertsSettled()
{
    std::shared_ptr<AsyncLock> chain = m_alertChain;
    // An empty step that goes through the same lock, so its turn comes after the steps queued
    // before it.
    auto nothing = [chain]() -> QCoro::Task<> { co_return; };
    co_await chain->run(std::move(nothing));
}

// Compares the alerts that should exist with m_scheduled, cancels what is no longer wanted and
// schedules what is new or changed. Each wait may outlast the provider or the account, hence the
// repeated checks.
QCoro::Task<> FocusProvider::alertStep(QPointer<FocusProvider> self, int generation)
{
    try {
        if (!self || self->m_disposed || self->m_generation != generation)
            co_return;
        if (!self->m_alertsReady) {
            // What an earlier process left scheduled goes first.
            co_await self->m_alerts.cancelAll();
            if (!self || self->m_disposed || self->m_generation != generation)
                co_return;
            self->m_scheduled.clear();
            // Set only after cancelAll has returned, so a pass that failed there tries it again
            // next time.
            self->m_alertsReady = true;
        }
        const qint64 now = self->systemNowMs();
        QList<FocusAlertSpec> planned = planFocusAlerts(now, self->m_foreground ? 1 : 3, self->m_texts, self->m_cache.timers);
        for (const FocusAlertSpec &extra : std::as_const(self->m_extraAlerts))
            if (extra.fireAtMs > now)
                planned.append(extra);
        QHash<QString, FocusAlertSpec> byId;
        QStringList order;
        for (const FocusAlertSpec &spec : std::as_const(planned)) {
            if (!byId.contains(spec.id))
                order.append(spec.id);
            // For a repeated id the last spec wins, while its place in the order stays that of the
            // first.
            byId.insert(spec.id, spec);
        }
        // A copy, because the loop removes entries from m_scheduled and waits in between.
        const QList<FocusAlertSpec> scheduled = self->m_scheduled.values();
        for (const FocusAlertSpec &old : scheduled) {
            if (byId.contains(old.id))
                continue;
            // Forgotten whether or not it is cancelled, which also clears out alerts whose time
            // has passed.
            self->m_scheduled.remove(old.id);
            // One about to fire is left to fire.
            if (old.fireAtMs > now + FocusAlerts::kCancelGraceMs) {
                co_await self->m_alerts.cancel(old.id);
                if (!self || self->m_disposed || self->m_generation != generation)
                    co_return;
            }
        }
        for (const QString &id : std::as_const(order)) {
            if (!self || self->m_disposed || self->m_generation != generation)
                co_return;
            const FocusAlertSpec spec = byId.value(id);
            const auto known = self->m_scheduled.constFind(id);
            // An alert already scheduled with equal contents is left alone; a new time or text
            // makes the spec differ and schedules it again.
            if (known != self->m_scheduled.constEnd() && *known == spec)
                continue;
            self->m_scheduled.insert(id, spec);
            const bool taken = co_await self->m_alerts.schedule(spec);
            // A disposed provider may still correct its bookkeeping below; the check at the top of
            // the loop then ends the pass.
            if (!self || self->m_generation != generation)
                co_return;
            if (!taken) {
                // Forgotten, so the next pass tries it again.
                if (self->m_scheduled.value(id) == spec)
                    self->m_scheduled.remove(id);
                Diag::line(kTag + QStringLiteral("alert not scheduled: ") + id);
            }
        }
    } catch (...) {
        // Caught here, so a failure ends this pass without passing an exception on to the chain.
        Diag::line(kTag + QStringLiteral("alerts failed: ") + Detached::describe(std::current_exception()));
    }
}
