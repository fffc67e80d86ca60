/*
 * Remembers endless animations by controller and starts or parks them as IdleGate switches between
 * active and idle.
 */
#include "toolkit/idle_pausable_loops.h"

#include "toolkit/animation_controller.h"
#include "utils/idle_gate.h"

IdlePausableLoops::IdlePausableLoops(QObject *screen)
    : QObject(screen)
{
    connect(&IdleGate::instance(), &IdleGate::activeChanged, this, &IdlePausableLoops::onGateChanged);
}

void IdlePausableLoops::idleLoop(AnimationController *controller, std::function<void()> start, std::optional<double> rest)
{
    if (!controller)
        return;
    // One entry per controller: the old one goes first, and entries whose controller has been
    // deleted are swept out with it.
    cancelIdleLoop(controller);
    m_loops.append(Loop{controller, start, rest});
    if (IdleGate::isActive()) {
        if (start)
            start();
    } else if (rest) {
        // Parked at once, without the settling animation used when the gate closes later.
        controller->setValue(*rest);
    }
}

void IdlePausableLoops::cancelIdleLoop(AnimationController *controller)
{
    m_loops.removeIf([controller](const Loop &l) { return l.controller == controller || l.controller.isNull(); });
}

void IdlePausableLoops::onGateChanged(bool active)
{
    // Over a copy: a start function may register or cancel loops.
    const QList<Loop> loops = m_loops;
    for (const Loop &loop : loops) {
        // The QPointer turns null when a controller is deleted, which may happen during this very
        // loop.
        if (!loop.controller)
            continue;
        if (active) {
            if (loop.start)
                loop.start();
        } else if (loop.rest) {
            loop.controller->animateTo(*loop.rest, kSettleMs, QEasingCurve::Linear);
        } else {
            loop.controller->stop();
        }
    }
}
