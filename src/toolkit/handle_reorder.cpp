/*
 * Drags list rows by a handle, using events filtered from the viewport. A press inside the
 * handle's rectangle sets m_from and shows a picture of the row; moves go to follow(), which
 * places the picture and starts or stops the edge timer; the release hides it and emits dropped().
 * m_from is -1 outside a drag, and the move and release branches rely on that. The model is not
 * changed here.
 */
#include "toolkit/handle_reorder.h"

#include <QAbstractItemView>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>

HandleReorder::HandleReorder(QAbstractItemView *view, HandleRect handle)
    : QObject(view)
    , m_view(view)
    , m_handle(std::move(handle))
    , m_lifted(new QLabel(view->viewport()))
{
    // The picture lies under the pointer, so it must let mouse events through to the viewport.
    m_lifted->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_lifted->hide();
    auto *shadow = new QGraphicsDropShadowEffect(m_lifted);
    shadow->setBlurRadius(16);
    shadow->setOffset(0, 8);
    shadow->setColor(QColor(0x9F, 0x7D, 0xFF, 102));
    m_lifted->setGraphicsEffect(shadow);
    m_edgeScroll.setInterval(16);
    // Scrolls on while the pointer rests near an edge. follow() with the last point then works out
    // the step anew; the timer runs until the pointer leaves the edge or the button is released.
    connect(&m_edgeScroll, &QTimer::timeout, this, [this] {
        QScrollBar *bar = m_view->verticalScrollBar();
        bar->setValue(bar->value() + m_scrollStep);
        follow(m_last);
    });
    view->viewport()->installEventFilter(this);
}

int HandleReorder::slotAt(int y) const
{
    QAbstractItemModel *model = m_view->model();
    const int rows = model ? model->rowCount(m_view->rootIndex()) : 0;
    if (rows == 0)
        return 0;
    // Probes the middle of the viewport's width, so the pointer may stray sideways.
    const QModelIndex under = m_view->indexAt(QPoint(m_view->viewport()->width() / 2, y));
    // No row lies at y: above the first row means slot 0, anywhere else the end of the list.
    if (!under.isValid())
        return y < m_view->visualRect(model->index(0, 0, m_view->rootIndex())).top() ? 0 : rows;
    const QRect r = m_view->visualRect(under);
    // The upper half names the slot before the row, the rest the one after. For row 2 at y 80 to
    // 119 the middle is 99, so y = 90 gives 2 and y = 110 gives 3.
    return y < r.center().y() ? under.row() : under.row() + 1;
}

void HandleReorder::follow(const QPoint &at)
{
    m_last = at;
    m_lifted->move(m_lifted->x(), at.y() - m_grabDy);
    const int h = m_view->viewport()->height();
    m_scrollStep = at.y() < kEdgePx ? -12 : at.y() > h - kEdgePx ? 12 : 0;
    // A running timer is left alone, so moves do not keep restarting its interval; a changed step
    // takes effect on the next tick.
    if (m_scrollStep != 0 && !m_edgeScroll.isActive())
        m_edgeScroll.start();
    else if (m_scrollStep == 0)
        m_edgeScroll.stop();
}

bool HandleReorder::eventFilter(QObject *, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *e = static_cast<QMouseEvent *>(event);
        const QPoint at = e->position().toPoint();
        const QModelIndex index = m_view->indexAt(at);
        if (e->button() != Qt::LeftButton || !index.isValid() || !m_handle || !m_handle(index).contains(at))
            break;
        const QRect row = m_view->visualRect(index);
        m_from = index.row();
        // The pointer's distance from the row's top, which follow() subtracts so the picture does
        // not jump.
        m_grabDy = at.y() - row.top();
        m_lifted->setPixmap(m_view->viewport()->grab(row).scaled(row.size() * 1.02, Qt::IgnoreAspectRatio,
                                                                  Qt::SmoothTransformation));
        m_lifted->setGeometry(QRect(row.topLeft(), row.size() * 1.02));
        m_lifted->show();
        m_lifted->raise();
        m_last = at;
        Q_EMIT dragStarted(m_from);
        // Swallowed, so the view does not treat a press on the handle as one on the row.
        return true;
    }
    case QEvent::MouseMove:
        if (!isDragging())
            break;
        follow(static_cast<QMouseEvent *>(event)->position().toPoint());
        return true;
    case QEvent::MouseButtonRelease: {
        if (!isDragging())
            break;
        m_edgeScroll.stop();
        m_lifted->hide();
        const int from = m_from;
        // Cleared before dropped(), so receivers already see isDragging() false. The slot comes
        // from the pointer's height, not from the picture's middle.
        m_from = -1;
        const int to = slotAt(static_cast<QMouseEvent *>(event)->position().toPoint().y());
        Q_EMIT dropped(from, to);
        return true;
    }
    default:
        break;
    }
    return false;
}
