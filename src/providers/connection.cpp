/*
 * Keeps one online flag up to date by probing on a timer, on resume and when the user becomes
 * active again. All of these meet in checkNow, which lets one probe run at a time and passes its
 * answer to setOnline. A change is announced first, and a return online then starts the registered
 * callbacks.
 */
#include "providers/connection.h"

#include "services/connection.h"
#include "utils/clock.h"
#include "utils/detached.h"
#include "utils/diag.h"
#include "utils/idle_gate.h"

#include <QPointer>

namespace {

const QString kTag = QStringLiteral("[Connection] ");

// Catches what a callback's task throws after it has started, including after a suspension.
QCoro::Task<> guarded(QCoro::Task<> task)
{
    try {
        co_await std::move(task);
    } catch (...) {
        Diag::line(kTag + QStringLiteral("onOnline callback failed: ") + Detached::describe(std::current_exception()));
    }
}

} // namespace

ConnectionProvider::ConnectionProvider(QObject *parent)
    : QObject(parent)
{
}

void ConnectionProvider::startMonitoring()
{
    if (m_started)
        return;
    m_started = true;
    connect(&AppLifecycle::instance(), &AppLifecycle::stateChanged, this,
            &ConnectionProvider::didChangeAppLifecycleState);
    connect(&IdleGate::instance(), &IdleGate::activeChanged, this, &ConnectionProvider::_onIdleChanged);
    // When paused, the timer is left for the resumed state to create.
    if (!AppLifecycle::instance().isPaused())
        _startTimer();
    // The first probe is the first https request: it leaves the window's first frame alone.
    AppLifecycle::instance().afterFirstFrame(this, [this] { probeDetached(); });
}

QCoro::Task<> ConnectionProvider::checkNow()
{
    if (m_probeRunning)
        co_return;
    m_probeRunning = true;
    // The provider may be destroyed while the probe is awaited, so no member is touched until this
    // pointer is checked.
    QPointer<ConnectionProvider> self(this);
    const bool online = co_await ConnectionService::isOnline();
    if (!self)
        co_return;
    m_probeRunning = false;
    setOnline(online);
}

void ConnectionProvider::setOnline(bool value)
{
    // The flag starts as true, so a first successful probe changes nothing and runs no callbacks.
    if (value == m_isOnline)
        return;
    m_isOnline = value;
    Q_EMIT changed();
    if (!value)
        return;
    const QList<OnOnline> callbacks = m_onOnline; // one added meanwhile waits for the next time
    for (const OnOnline &callback : callbacks) {
        // Covers a throw from the call itself, before there is a task for guarded to await. The
        // loop then goes on to the next callback.
        try {
            Detached::start(guarded(callback()), kTag);
        } catch (...) {
            Diag::line(kTag + QStringLiteral("onOnline callback failed: ")
                       + Detached::describe(std::current_exception()));
        }
    }
}

void ConnectionProvider::addOnOnline(OnOnline callback)
{
    m_onOnline.append(std::move(callback));
}

void ConnectionProvider::_startTimer()
{
    // A resume can arrive without a pause before it; the guard keeps a single timer.
    if (m_timer)
        return;
    m_timer = Clock::instance().createTimer(this);
    connect(m_timer, &ClockTimer::timeout, this, &ConnectionProvider::tick);
    m_timer->start(kTickMs);
}

void ConnectionProvider::_onIdleChanged(bool active)
{
    // Ticks are skipped while idle, so the state may be stale by now.
    if (active)
        probeDetached();
}

void ConnectionProvider::didChangeAppLifecycleState(AppLifecycleState state)
{
    switch (state) {
    case AppLifecycleState::resumed:
        _startTimer();
        probeDetached();
        break;
    case AppLifecycleState::paused:
    case AppLifecycleState::hidden:
    case AppLifecycleState::detached:
        // Deleting null is harmless, so several of these states may follow one another.
        delete m_timer;
        m_timer = nullptr;
        break;
    case AppLifecycleState::inactive:
        break;
    }
}

void ConnectionProvider::tick()
{
    if (!IdleGate::isActive())
        return;
    // Online, ticks 1 and 2 are skipped and tick 3 probes, which is every 60 seconds. Offline, the
    // left side is false, so the count stands still and each active tick probes.
    if (m_isOnline && ++m_tickCount % kOnlineProbeEvery != 0)
        return;
    probeDetached();
}

void ConnectionProvider::probeDetached()
{
    Detached::start(checkNow(), kTag);
}
