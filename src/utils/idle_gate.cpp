/*
 * Tracks whether the user is active, with input events and the app's return to the foreground as
 * evidence. Each of them leads to poke, which marks the gate active and either arms a timer or, if
 * one is running, sets a flag. When the timer fires, _check looks at the flag: set, it waits
 * another period; clear, it goes idle.
 */
#include "utils/idle_gate.h"

#include "platform/app_lifecycle.h"
#include "utils/clock.h"
#include "utils/reset_registry.h"

#include <QCoreApplication>
#include <QEvent>

namespace {

bool isInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::NativeGesture:
        return true;
    default:
        return false;
    }
}

} // namespace

IdleGate &IdleGate::instance()
{
    static IdleGate gate;
    [[maybe_unused]] static const bool registered =
        ResetRegistry::add(ResetRegistry::Stage::platform, QStringLiteral("IdleGate"), [] { reset(); });
    return gate;
}

void IdleGate::install()
{
    IdleGate &gate = instance();
    if (gate.m_installed)
        return;
    gate.m_installed = true;
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(&gate);
    connect(&AppLifecycle::instance(), &AppLifecycle::stateChanged, &gate, [](AppLifecycleState state) {
        if (state == AppLifecycleState::resumed)
            poke();
    });
    poke();
}

void IdleGate::poke()
{
    IdleGate &gate = instance();
    gate.setActive(true);
    if (gate.m_timer)
        gate.m_poked = true; // the cheap path taken by almost every event
    else
        gate.arm();
}

bool IdleGate::isActive()
{
    return instance().m_active;
}

void IdleGate::reset()
{
    IdleGate &gate = instance();
    delete gate.m_timer;
    gate.m_timer = nullptr;
    gate.m_poked = false;
    // Set directly, so no activeChanged is emitted; m_installed stays set, as the event filter and
    // the connection are still in place.
    gate.m_active = true;
}

bool IdleGate::eventFilter(QObject *watched, QEvent *event)
{
    if (isInput(event->type()))
        poke();
    return QObject::eventFilter(watched, event);
}

void IdleGate::arm()
{
    m_timer = Clock::instance().createTimer(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &ClockTimer::timeout, this, &IdleGate::_check);
    m_timer->start(kCheckPeriodMs);
}

void IdleGate::_check()
{
    // With the timer armed at 0 s and the last input at 1 s, the check at 5 s starts another
    // period and the one at 10 s goes idle, 9 s after that input.
    if (m_poked) {
        m_poked = false;
        m_timer->start(kCheckPeriodMs);
        return;
    }
    // Deleted later because this runs inside the timer's own signal; the null pointer makes the
    // next poke arm a new one.
    m_timer->deleteLater();
    m_timer = nullptr;
    setActive(false);
}

void IdleGate::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    Q_EMIT activeChanged(active);
}
