#pragma once

#include "toolkit/damped_spring.h"

#include <QEasingCurve>
#include <QObject>
#include <QPointer>

class QAbstractAnimation;

// A value with no range of its own (a card's displacement in pixels, a button's press that
// overshoots below zero) that jumps, runs to a target over a time on a curve, or follows a
// spring. Each run is a child animation of this object, so a test's animation clock drives it
// like any other.
class UnboundedAnimation : public QObject
{
    Q_OBJECT
public:
    explicit UnboundedAnimation(QObject *parent = nullptr, double value = 0);
    ~UnboundedAnimation() override;

    double value() const { return m_value; }
    // Pixels (or units) per second of the running motion; 0 at rest.
    double velocity() const { return m_velocity; }
    bool isAnimating() const;

    // Jumps there; a running motion stops first.
    void setValue(double value);
    // Ends the running motion where it is.
    void stop();
    void animateTo(double target, int durationMs, const QEasingCurve &curve = QEasingCurve::Linear);
    // Follows the spring from the present value and the given velocity until it is done, then
    // sits exactly at the spring's end.
    void animateWith(SpringDescription spring, double end, double velocity, SpringTolerance tolerance = {});

Q_SIGNALS:
    void valueChanged(double value);
    // A run reached its end.
    void completed();
    // A run ended, reached or stopped (by stop, setValue or a new run).
    void ended();

private:
    class Run;
    void startRun(Run *run);
    void apply(double value, double velocity);

    double m_value;
    double m_velocity = 0;
    QPointer<Run> m_run;
};
