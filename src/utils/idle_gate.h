#pragma once

#include <QObject>

// Whether the user is at the app: idle 5 to 10 seconds after the last pointer or key input,
// active again at the next one. Probes and looping animations pause while idle.
class IdleGate : public QObject
{
    Q_OBJECT
public:
    static constexpr int kCheckPeriodMs = 5000;

    static IdleGate &instance();

    // Once per process: routes all input to poke(), then pokes.
    static void install();
    // Marks the user active and arms or extends the idle check.
    static void poke();
    static bool isActive();

Q_SIGNALS:
    void activeChanged(bool active);

private:
    IdleGate() = default;
    bool m_active = true;
};
