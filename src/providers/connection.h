#pragma once

#include "platform/app_lifecycle.h"

#include <QCoroTask>
#include <QList>
#include <QObject>

#include <functional>

class ClockTimer;

// The app-wide online/offline state. It probes the server on a 20-second tick: every tick
// while offline, every third while online, never while the user is idle or the app is in the
// background. Each return online runs the on-online callbacks, in the order they were added.
class ConnectionProvider : public QObject
{
    Q_OBJECT
public:
    using OnOnline = std::function<QCoro::Task<>()>;

    static constexpr qint64 kTickMs = 20000;
    static constexpr int kOnlineProbeEvery = 3;

    explicit ConnectionProvider(QObject *parent = nullptr);

    // The last known state; true until a probe says otherwise.
    bool isOnline() const { return m_isOnline; }
    bool probeRunning() const { return m_probeRunning; }

    // Once per object: follows the lifecycle and the idle gate, starts the tick, probes now (or
    // right after the window's first frame while that is still to come).
    void startMonitoring();
    // One probe, unless one is running already (then it returns at once).
    QCoro::Task<> checkNow();
    // On a change tells the listeners and, when now online, starts the callbacks.
    void setOnline(bool value);
    // A callback for each return online; it runs detached, and its failure is only logged.
    void addOnOnline(OnOnline callback);

    void _startTimer();
    void _onIdleChanged(bool active);
    void didChangeAppLifecycleState(AppLifecycleState state);

Q_SIGNALS:
    void changed();

private:
    void tick();
    void probeDetached();

    bool m_isOnline = true;
    bool m_probeRunning = false;
    bool m_started = false;
    ClockTimer *m_timer = nullptr;
    QList<OnOnline> m_onOnline;
    qint64 m_tickCount = 0;
};
