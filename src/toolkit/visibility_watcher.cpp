/*
 * Measures how much of a widget shows and reports changes. An event filter sits on the target and
 * its ancestors up to the window; their events queue one measurement, which emits if the fraction
 * differs from the last. A change of parent first rebuilds the set of watched widgets.
 */
#include "toolkit/visibility_watcher.h"

#include <QEvent>
#include <QMetaObject>
#include <QWidget>

VisibilityWatcher::VisibilityWatcher(QWidget *target)
    : QObject(target)
    , m_target(target)
{
    watchAncestors();
    scheduleMeasure();
}

double VisibilityWatcher::fractionOf(const QWidget *widget)
{
    if (!widget || !widget->isVisible() || widget->width() <= 0 || widget->height() <= 0)
        return 0;
    const QWidget *window = widget->window();
    if (window->isMinimized())
        return 0;
    QRect seen(widget->mapTo(window, QPoint(0, 0)), widget->size());
    // Clips to each ancestor in window coordinates, ending with the window itself; a sibling lying
    // on top does not lower the result.
    for (const QWidget *a = widget->parentWidget(); a && !seen.isEmpty(); a = a->isWindow() ? nullptr : a->parentWidget())
        seen &= QRect(a->isWindow() ? QPoint(0, 0) : a->mapTo(window, QPoint(0, 0)), a->size());
    if (seen.isEmpty())
        return 0;
    // Areas are 64-bit, since width times height can exceed an int. A 200 by 100 widget with 50
    // rows showing gives 0.5.
    return double(qint64(seen.width()) * seen.height()) / (qint64(widget->width()) * widget->height());
}

bool VisibilityWatcher::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ParentChange:
        watchAncestors();
        scheduleMeasure();
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::WindowStateChange:
        scheduleMeasure();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void VisibilityWatcher::watchAncestors()
{
    for (const QPointer<QWidget> &w : std::as_const(m_watched))
        if (w)
            w->removeEventFilter(this);
    m_watched.clear();
    for (QWidget *w = m_target; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        w->installEventFilter(this);
        m_watched.append(w);
    }
}

// A layout pass moves many widgets at once; one measurement after it is enough.
void VisibilityWatcher::scheduleMeasure()
{
    if (m_pending)
        return;
    m_pending = true;
    // Queued, so the first report comes after the constructor has returned and its caller could
    // connect.
    QMetaObject::invokeMethod(this, &VisibilityWatcher::measure, Qt::QueuedConnection);
}

void VisibilityWatcher::measure()
{
    m_pending = false;
    const double fraction = fractionOf(m_target);
    // The initial -1 differs from any fraction, so the first measurement is reported even at 0.
    if (fraction == m_fraction)
        return;
    m_fraction = fraction;
    Q_EMIT visibilityChanged(fraction);
}
