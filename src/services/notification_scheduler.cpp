/*
 * Shows planned notifications from a running app or from a run without it, and keeps two timers on
 * the plan's next time. Inside the app, the in-app timer starts deliverDue, which takes the due
 * entries, saves the plan and posts them. Both change and deliverDue then set the in-app timer
 * again and ask for the systemd timer to follow. deliverHeadless takes the same steps straight
 * from the plan file, without a scheduler object. The scheduler can be destroyed while a coroutine
 * waits, so the member coroutines check a QPointer before touching it again.
 */
#include "services/notification_scheduler.h"

#include "platform/desktop_notifier.h"
#include "platform/systemd_user_timer.h"
#include "utils/clock.h"
#include "utils/detached.h"
#include "utils/diag.h"
#include "utils/quit_work.h"

#include <QCoroSignal>

#include <algorithm>

namespace {

const QString kTag = QStringLiteral("[Notification] ");

// Both arguments are taken by value, so they live in the coroutine's frame across the awaits. Only
// alerts are posted as tappable and reported; a null scheduler, as in the headless run, means
// nobody is told.
QCoro::Task<> show(QList<PlannedNotification> due, QPointer<NotificationScheduler> scheduler)
{
    for (const PlannedNotification &n : std::as_const(due)) {
        if (n.kind != PlannedNotification::Kind::alert) {
            co_await DesktopNotifier::post(n.title, n.body);
            continue;
        }
        const std::optional<uint> shown = co_await DesktopNotifier::postTappable(n.title, n.body);
        if (shown && scheduler)
            Q_EMIT scheduler->alertShown(n.id, *shown);
    }
}

// Sets the system timer to the plan's next entry, or stops it; answers what it set.
QCoro::Task<std::optional<qint64>> armSystem(std::optional<qint64> next, QString program)
{
    // Awaited into a local first: g++ 12 resumes a freed frame for `if (!co_await ...)` here.
    const bool managed = co_await SystemdUserTimer::managerAnswers();
    // The wanted time is answered here too, so rearmSystem records it as set and does not try or
    // log again until the next time differs.
    if (!managed) {
        Diag::line(kTag + QStringLiteral("no systemd user manager: nothing is shown while the app is closed"));
        co_return next;
    }
    if (next)
        co_await SystemdUserTimer::arm(QDateTime::fromMSecsSinceEpoch(*next), program);
    else
        co_await SystemdUserTimer::disarm();
    co_return next;
}

} // namespace

// The plan is loaded from the member path, since the parameter has already been moved from. Only
// the in-app timer is armed here; the system timer waits for the first change or delivery.
NotificationScheduler::NotificationScheduler(QString planPath, QString program, QObject *parent)
    : QObject(parent)
    , m_planPath(std::move(planPath))
    , m_program(std::move(program))
    , m_plan(NotificationPlan::load(m_planPath))
    , m_timer(Clock::instance().createTimer(this))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &ClockTimer::timeout, this, [this] { Detached::start(deliverDue(), kTag); });
    armInApp();
}

// A failed save does not undo the edit: the plan in memory and both timers follow it, and only the
// file lags behind.
bool NotificationScheduler::change(const std::function<void(NotificationPlan &, const QDateTime &)> &edit)
{
    edit(m_plan, Clock::instance().now());
    const bool saved = m_plan.save(m_planPath);
    if (!saved)
        Diag::line(kTag + QStringLiteral("the plan could not be written to ") + m_planPath);
    armInApp();
    requestSystemRearm();
    return saved;
}

QCoro::Task<> NotificationScheduler::deliverDue()
{
    // A second call while notifications are being posted returns at once. The first call arms the
    // timer when it ends, so entries that came due meanwhile are picked up then.
    if (m_delivering)
        co_return;
    m_delivering = true;
    const QList<PlannedNotification> before = m_plan.entries();
    const QList<PlannedNotification> due = m_plan.takeDue(Clock::instance().now());
    // Saved before anything is shown, so a crash during posting does not show the same entries
    // again. A wake-up that took nothing leaves the file alone.
    if (m_plan.entries() != before && !m_plan.save(m_planPath))
        Diag::line(kTag + QStringLiteral("the plan could not be written to ") + m_planPath);
    QPointer<NotificationScheduler> self(this);
    co_await show(due, self);
    if (!self)
        co_return;
    m_delivering = false;
    armInApp();
    requestSystemRearm();
}

void NotificationScheduler::armInApp()
{
    m_timer->stop();
    const std::optional<qint64> next = m_plan.nextFireMs();
    if (!next)
        return;
    // An entry 25 minutes away is reached by sleeps of 10, 10 and 5 minutes, each measured anew
    // from the clock. An overdue entry gives 0 and fires at once.
    const qint64 wait = std::clamp<qint64>(*next - Clock::instance().nowMs(), 0, kLongestSleepMs);
    m_timer->start(wait);
}

void NotificationScheduler::requestSystemRearm()
{
    m_rearmAgain = true;
    if (!m_rearmRunning)
        QuitWork::start(rearmSystem(), kTag);
}

QCoro::Task<> NotificationScheduler::rearmSystem()
{
    QPointer<NotificationScheduler> self(this);
    m_rearmRunning = true;
    while (self && m_rearmAgain) {
        // Cleared before the plan is read, so a request that arrives during the await sets it
        // again and the loop takes another turn with the newer plan.
        m_rearmAgain = false;
        const std::optional<qint64> next = m_plan.nextFireMs();
        // The outer optional tells whether the timer was ever set, the inner one whether it is
        // stopped. An empty plan therefore still sends one stop the first time.
        if (m_systemArmedFor && *m_systemArmedFor == next)
            continue;
        const QString program = m_program;
        const std::optional<qint64> armed = co_await armSystem(next, program);
        if (self)
            m_systemArmedFor = armed;
    }
    if (self) {
        m_rearmRunning = false;
        Q_EMIT systemTimerSettled();
    }
}

QCoro::Task<> NotificationScheduler::settled()
{
    QPointer<NotificationScheduler> self(this);
    // Tested again after each signal, because a new request may have started another run by then.
    while (self && (m_rearmRunning || m_rearmAgain))
        co_await qCoro(this, &NotificationScheduler::systemTimerSettled);
}

QCoro::Task<> NotificationScheduler::deliverHeadless(QString planPath, QString program)
{
    NotificationPlan plan = NotificationPlan::load(planPath);
    const QList<PlannedNotification> due = plan.takeDue(Clock::instance().now());
    if (!plan.save(planPath))
        Diag::line(kTag + QStringLiteral("the plan could not be written to ") + planPath);
    co_await show(due, nullptr);
    co_await armSystem(plan.nextFireMs(), program);
}
