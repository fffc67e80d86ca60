/*
 * Arms a one-shot timer on a left press and stops it when the pointer strays, lets go or the
 * target hides; the timer running out is the long press.
 */
#include "toolkit/long_press.h"

#include <QMouseEvent>
#include <QWidget>

LongPress::LongPress(QWidget *target)
    : QObject(target)
    , m_target(target)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(kHoldMs);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_fired = true;
        Q_EMIT longPressed(m_pressAt);
    });
    target->installEventFilter(this);
}

void LongPress::setEnabled(bool enabled)
{
    m_enabled = enabled;
    if (!enabled)
        m_timer.stop();
}

bool LongPress::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_target)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *e = static_cast<QMouseEvent *>(event);
        // Cleared on every press, so a hold whose release never came does not swallow the next
        // click.
        m_fired = false;
        if (m_enabled && e->button() == Qt::LeftButton) {
            m_pressAt = e->position().toPoint();
            m_timer.start();
        }
        break;
    }
    case QEvent::MouseMove:
        // Horizontal and vertical travel are added: 5 across and 4 down make 9, past the slop of
        // 8.
        if (m_timer.isActive()
            && (static_cast<QMouseEvent *>(event)->position().toPoint() - m_pressAt).manhattanLength() > kSlopPx)
            m_timer.stop();
        break;
    case QEvent::MouseButtonRelease:
        m_timer.stop();
        if (m_fired) {
            m_fired = false;
            return true;
        }
        break;
    case QEvent::Hide:
        m_timer.stop();
        break;
    default:
        break;
    }
    return false;
}
