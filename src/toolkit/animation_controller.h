#pragma once

#include <QEasingCurve>
#include <QObject>
#include <QPointer>

class QVariantAnimation;
class QWidget;

// A value between 0 and 1 that runs forward, back, to a target or in a loop. It belongs to a
// screen: while that screen is hidden (a tab in the background, a page under another) the
// animation holds still and goes on when the screen shows again.
class AnimationController : public QObject
{
    Q_OBJECT
public:
    AnimationController(QWidget *owner, int durationMs);

    double value() const { return m_value; }
    // Jumps to `value` and stops whatever runs.
    void setValue(double value);
    int duration() const { return m_durationMs; }
    void setDuration(int durationMs) { m_durationMs = durationMs; }

    void forward();
    void reverse();
    // Runs from the current value to the end, then loops; with `reverse`, back and forth.
    void repeat(bool reverse = false);
    void animateTo(double target, int durationMs, const QEasingCurve &curve = QEasingCurve::Linear);
    void stop();

    bool isAnimating() const;
    // Running but held still because the owner is hidden.
    bool isMuted() const { return m_muted; }

Q_SIGNALS:
    void valueChanged(double value);
    // A forward, reverse or animateTo run reached its end.
    void completed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void run(QVariantAnimation *animation, int startTimeMs = 0);
    bool ownerShown() const;

    QPointer<QWidget> m_owner;
    int m_durationMs;
    double m_value = 0;
    QPointer<QVariantAnimation> m_animation;
    bool m_muted = false;
};
