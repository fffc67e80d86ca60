#include "toolkit/swipe_pager.h"

#include <QApplication>
#include <QMouseEvent>
#include <QStackedLayout>

SwipePager::SwipePager(QWidget *parent)
    : QWidget(parent)
    , m_stack(new QStackedLayout(this))
{
    m_stack->setContentsMargins(0, 0, 0, 0);
    connect(m_stack, &QStackedLayout::currentChanged, this, &SwipePager::currentChanged);
    // Presses land on the pages' own widgets, so the pager watches them on their way there.
    qApp->installEventFilter(this);
}

int SwipePager::addPage(QWidget *page)
{
    return m_stack->addWidget(page);
}

void SwipePager::clearPages()
{
    while (m_stack->count() > 0) {
        QWidget *w = m_stack->widget(0);
        m_stack->removeWidget(w);
        delete w;
    }
}

int SwipePager::count() const
{
    return m_stack->count();
}

int SwipePager::currentIndex() const
{
    return m_stack->currentIndex();
}

QWidget *SwipePager::page(int index) const
{
    return m_stack->widget(index);
}

void SwipePager::setCurrentIndex(int index)
{
    if (index >= 0 && index < count())
        m_stack->setCurrentIndex(index);
}

bool SwipePager::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    auto *w = qobject_cast<QWidget *>(watched);
    if (!w || !isVisible() || !(w == this || isAncestorOf(w)))
        return false;
    auto *e = static_cast<QMouseEvent *>(event);
    const QPoint at = e->globalPosition().toPoint();
    switch (type) {
    case QEvent::MouseButtonPress:
        m_tracking = m_swipeEnabled && e->button() == Qt::LeftButton;
        m_swiping = false;
        m_pressAt = at;
        return false;
    case QEvent::MouseMove: {
        if (!m_tracking)
            return false;
        const QPoint moved = at - m_pressAt;
        if (!m_swiping && std::abs(moved.x()) > kStartPx && std::abs(moved.x()) > 2 * std::abs(moved.y()))
            m_swiping = true;
        return m_swiping;
    }
    default: {
        const bool swiped = m_swiping;
        const int dx = at.x() - m_pressAt.x();
        m_tracking = m_swiping = false;
        if (!swiped)
            return false;
        if (std::abs(dx) >= width() / 4) {
            const bool forward = layoutDirection() == Qt::RightToLeft ? dx > 0 : dx < 0;
            setCurrentIndex(currentIndex() + (forward ? 1 : -1));
        }
        return true;
    }
    }
}
