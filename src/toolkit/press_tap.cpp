/*
 * Turns a widget's mouse events into a press value and a tap answer. Press, release and leave
 * steer one animation, whose changes repaint the widget, and painting reads the value back through
 * the easing curve.
 */
#include "toolkit/press_tap.h"

#include "toolkit/animation_controller.h"

#include <QEasingCurve>
#include <QMouseEvent>
#include <QWidget>

PressTap::PressTap(QWidget *widget, int durationMs)
    : m_widget(widget), m_animation(new AnimationController(widget, durationMs)), m_durationMs(durationMs)
{
    QObject::connect(m_animation, &AnimationController::valueChanged, widget, qOverload<>(&QWidget::update));
}

double PressTap::eased() const
{
    return QEasingCurve(QEasingCurve::InOutQuad).valueForProgress(m_animation->value());
}

void PressTap::press(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = true;
    m_animation->animateTo(1.0, m_durationMs, QEasingCurve::InOutQuad);
}

bool PressTap::release(QMouseEvent *event)
{
    // A release after leave() has ended the press is no tap; releasing another button leaves a
    // held press as it is.
    if (!m_pressed || event->button() != Qt::LeftButton)
        return false;
    m_pressed = false;
    m_animation->animateTo(0.0, m_durationMs, QEasingCurve::InOutQuad);
    // A release off the widget cancels the tap.
    return m_widget->rect().contains(event->position().toPoint());
}

void PressTap::leave()
{
    if (!m_pressed)
        return;
    m_pressed = false;
    m_animation->animateTo(0.0, m_durationMs, QEasingCurve::InOutQuad);
}
