/*
 * Keeps a settable time and a list of the timers made on it, and fires those that fall due as the
 * time is moved. Timers belong to their parents; the list holds guarded pointers, so a deleted
 * timer reads as null.
 */
#include "support/fake_clock.h"

#include "platform/network_reply.h"
#include "support/test_env.h"

#include <QCoreApplication>

FakeClock::FakeClock(QDateTime start)
    : m_now(std::move(start))
{
    Clock::setInstance(this);
}

FakeClock::~FakeClock()
{
    Clock::setInstance(nullptr);
    // Timers it made may outlive it (a state object of the app made one during the test):
    // they stop and never fire again, instead of reading a clock that is gone.
    for (const QPointer<FakeClockTimer> &timer : std::as_const(m_timers))
        if (timer) {
            timer->m_clock = nullptr;
            timer->m_active = false;
        }
}

ClockTimer *FakeClock::createTimer(QObject *parent) const
{
    auto *timer = new FakeClockTimer(this, parent);
    m_timers.append(timer);
    return timer;
}

int FakeClock::activeTimers() const
{
    int n = 0;
    for (const auto &t : m_timers)
        if (t && t->isActive())
            ++n;
    return n;
}

qint64 FakeClock::nextDueIn() const
{
    qint64 best = -1;
    for (const auto &t : m_timers) {
        if (t && t->isActive()) {
            const qint64 in = t->dueMs() - m_now.toMSecsSinceEpoch();
            if (best < 0 || in < best)
                best = in;
        }
    }
    return best;
}

int FakeClock::repliesUnderway() const
{
    // A reply's deadline is a timer the reply owns (ReplyWait).
    int n = 0;
    for (const auto &t : m_timers)
        if (t && t->isActive())
            if (const auto *reply = qobject_cast<const NetworkReply *>(t->parent()); reply && reply->isRunning())
                ++n;
    return n;
}

void FakeClock::advance(qint64 ms)
{
    // The target is fixed at the start, and timers started by a handler also fire if due by then.
    // A repeating 1000 ms timer advanced by 2500 fires at 1000 and 2000, and the clock ends at
    // 2500.
    const qint64 target = m_now.toMSecsSinceEpoch() + ms;
    TestEnv::pump();
    for (;;) {
        // Handlers and events may delete timers, so null entries go before each search, which then
        // needs no null check.
        m_timers.removeIf([](const QPointer<FakeClockTimer> &t) { return t.isNull(); });
        FakeClockTimer *next = nullptr;
        for (const auto &t : m_timers)
            if (t->isActive() && t->dueMs() <= target && (!next || t->dueMs() < next->dueMs()))
                next = t.data();
        if (!next)
            break;
        // A timer can be overdue after setNow() has jumped ahead; it fires at the present time, so
        // the clock does not run backwards.
        m_now = QDateTime::fromMSecsSinceEpoch(qMax(next->dueMs(), m_now.toMSecsSinceEpoch()));
        next->fire();
        TestEnv::pump();
    }
    m_now = QDateTime::fromMSecsSinceEpoch(target);
    TestEnv::pump();
}

FakeClockTimer::FakeClockTimer(const FakeClock *clock, QObject *parent)
    : ClockTimer(parent)
    , m_clock(clock)
{
}

void FakeClockTimer::start(qint64 intervalMs)
{
    m_intervalMs = qMax<qint64>(0, intervalMs);
    if (!m_clock)
        return;
    m_dueMs = m_clock->now().toMSecsSinceEpoch() + m_intervalMs;
    m_active = true;
}

void FakeClockTimer::fire()
{
    if (m_singleShot)
        m_active = false;
    else
        m_dueMs += qMax<qint64>(1, m_intervalMs);
    // Emitted after the state is updated, so a slot that stops or restarts the timer has the last
    // word. The step of at least 1 ms above keeps a repeating zero-interval timer from holding
    // advance() in its loop for ever.
    Q_EMIT timeout();
}
