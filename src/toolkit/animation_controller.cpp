/*
 * Drives a value between 0 and 1 with at most one current QVariantAnimation. Each start, and each
 * jump by setValue(), first calls stop(), which detaches the old animation so that it can no
 * longer change the value. animateTo() and repeat() build the animation and run() starts it. The
 * event filter on the owner pauses and resumes it as the owner hides and shows.
 */
#include "toolkit/animation_controller.h"

#include <QEvent>
#include <QVariantAnimation>
#include <QWidget>

#include <cmath>

AnimationController::AnimationController(QWidget *owner, int durationMs)
    : QObject(owner)
    , m_owner(owner)
    , m_durationMs(durationMs)
{
    if (owner)
        owner->installEventFilter(this);
}

void AnimationController::setValue(double value)
{
    stop();
    value = qBound(0.0, value, 1.0);
    // qFuzzyCompare is unreliable next to zero, so both sides are shifted by 1.
    if (qFuzzyCompare(value + 1.0, m_value + 1.0))
        return;
    m_value = value;
    Q_EMIT valueChanged(m_value);
}

void AnimationController::forward()
{
    // The time shrinks with the way left, which keeps the speed even: from 0.75 with a duration of
    // 400 ms the run takes 100 ms.
    animateTo(1.0, qRound(m_durationMs * (1.0 - m_value)));
}

void AnimationController::reverse()
{
    animateTo(0.0, qRound(m_durationMs * m_value));
}

void AnimationController::animateTo(double target, int durationMs, const QEasingCurve &curve)
{
    stop();
    target = qBound(0.0, target, 1.0);
    // With no time or no distance nothing is started: `completed` is emitted before this call
    // returns, so connect to it beforehand.
    if (durationMs <= 0 || qFuzzyCompare(target + 1.0, m_value + 1.0)) {
        if (!qFuzzyCompare(target + 1.0, m_value + 1.0)) {
            m_value = target;
            Q_EMIT valueChanged(m_value);
        }
        Q_EMIT completed();
        return;
    }
    auto *animation = new QVariantAnimation(this);
    animation->setStartValue(m_value);
    animation->setEndValue(target);
    animation->setDuration(durationMs);
    animation->setEasingCurve(curve);
    connect(animation, &QVariantAnimation::finished, this, &AnimationController::completed);
    run(animation);
}

void AnimationController::repeat(bool reverse)
{
    stop();
    if (m_durationMs <= 0)
        return;
    auto *animation = new QVariantAnimation(this);
    // Loops without end, which is why `finished` is not connected to `completed` here.
    animation->setLoopCount(-1);
    if (reverse) {
        animation->setDuration(2 * m_durationMs);
        animation->setKeyValueAt(0.0, 0.0);
        animation->setKeyValueAt(0.5, 1.0);
        animation->setKeyValueAt(1.0, 0.0);
    } else {
        animation->setDuration(m_durationMs);
        animation->setStartValue(0.0);
        animation->setEndValue(1.0);
    }
    // The rising part takes m_durationMs in both modes, so this time matches the current value:
    // 0.25 of 400 ms starts at 100 ms.
    run(animation, qRound(m_value * m_durationMs));
}

void AnimationController::run(QVariantAnimation *animation, int startTimeMs)
{
    // Set before start(), which may already report a value; the handler drops values from an
    // animation that is not the current one.
    m_animation = animation;
    connect(animation, &QVariantAnimation::valueChanged, this, [this, animation](const QVariant &v) {
        if (animation != m_animation)
            return;
        m_value = v.toDouble();
        Q_EMIT valueChanged(m_value);
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    // Must follow start(), which rewinds a stopped animation to 0.
    if (startTimeMs > 0)
        animation->setCurrentTime(startTimeMs);
    m_muted = !ownerShown();
    if (m_muted)
        animation->pause();
}

void AnimationController::stop()
{
    m_muted = false;
    if (QVariantAnimation *animation = m_animation) {
        m_animation = nullptr;
        // Disconnected first, so stopping emits neither a value nor `completed`. The animation
        // then deletes itself, as run() asked.
        animation->disconnect(this);
        animation->stop();
    }
}

bool AnimationController::isAnimating() const
{
    return m_animation && m_animation->state() != QAbstractAnimation::Stopped;
}

bool AnimationController::ownerShown() const
{
    return !m_owner || m_owner->isVisible();
}

bool AnimationController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_owner && m_animation) {
        // m_muted pairs each pause with one resume, so a repeated Hide or Show changes nothing.
        if (event->type() == QEvent::Hide && !m_muted) {
            m_muted = true;
            m_animation->pause();
        } else if (event->type() == QEvent::Show && m_muted) {
            m_muted = false;
            m_animation->resume();
        }
    }
    return false;
}
