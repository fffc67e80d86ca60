#pragma once

#include <QObject>

class ClockTimer;

// Whether the user is at the app: idle 5 to 10 seconds after the last pointer or key input,
// active again at the next one. Probes and looping animations pause while idle.
class IdleGate : public QObject
{
    Q_OBJECT
public:
    static constexpr int kCheckPeriodMs = 5000;

    static IdleGate &instance();

    // Once per process: routes all input to poke(), then pokes. The app coming back to the
    // foreground counts as input; losing the focus does not.
    static void install();
    // Marks the user active and arms or extends the idle check.
    static void poke();
    static bool isActive();

    // Back to the start state: active, no check armed (tests).
    static void reset();

Q_SIGNALS:
    void activeChanged(bool active);

protected:
    // Sees every event of the application and lets each go on to its target.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    IdleGate() = default;
    void _check();
    void arm();
    void setActive(bool active);

    bool m_active = true;
    bool m_poked = false;
    bool m_installed = false;
    ClockTimer *m_timer = nullptr;
};
