#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class AnimationController;

// The endless animations of one screen, parked while the user is away: while IdleGate says
// idle, a loop with a rest value settles to it over 300 ms and one without stops where it is;
// when the user is back every loop starts again. Made as a child of its screen, it stops
// listening when the screen goes.
class IdlePausableLoops : public QObject
{
    Q_OBJECT
public:
    static constexpr int kSettleMs = 300;

    explicit IdlePausableLoops(QObject *screen);

    // Registers a loop (replacing an earlier registration of the same controller) and starts
    // it, or parks it at once when the user is idle.
    void idleLoop(AnimationController *controller, std::function<void()> start, std::optional<double> rest = std::nullopt);
    // Forgets the loop; the caller stops or settles the controller itself.
    void cancelIdleLoop(AnimationController *controller);

private:
    void onGateChanged(bool active);

    struct Loop {
        QPointer<AnimationController> controller;
        std::function<void()> start;
        std::optional<double> rest;
    };
    QList<Loop> m_loops;
};
