/*
 * Turns the mouse events of a list view's viewport into a row drag. A press arms the recognizer
 * and records the row and the grab point; the move that the recognizer accepts replaces m_tracking
 * with m_dragging, and follow() then handles that move and the later ones. The drag ends either in
 * reordered() or, through cancel(), in dragCancelled(). The model is left untouched here, so
 * moving the row is up to whoever receives reordered().
 */
#include "toolkit/desktop_reorder_drag_listener.h"

#include <QAbstractItemView>
#include <QMouseEvent>
#include <QScrollBar>

namespace {

// How close to the viewport's edge a dragged row scrolls the list, and by how much per move.
constexpr int kEdge = 32;
// Applied once per mouse move, so a pointer resting at the edge scrolls no further.
constexpr int kScrollStep = 12;

} // namespace

DesktopReorderDragListener::DesktopReorderDragListener(QAbstractItemView *view)
    : QObject(view)
    , m_view(view)
    , m_viewport(view->viewport())
{
    view->viewport()->installEventFilter(this);
}

void DesktopReorderDragListener::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    // Disabling in the middle of a drag ends it with dragCancelled().
    if (!enabled)
        cancel();
}

void DesktopReorderDragListener::cancel()
{
    m_tracking = false;
    m_recognizer.release();
    if (!m_dragging)
        return;
    m_dragging = false;
    // The row is kept aside because the state is cleared before the signal: a receiver already
    // sees isDragging() false and targetSlot() -1.
    const int row = m_row;
    m_row = -1;
    m_slot = -1;
    if (m_viewport)
        m_viewport->update();
    Q_EMIT dragCancelled(row);
}

// The rows' middles grow down the list, so the slot is how many rows have their middle above
// the dragged row's middle (the dragged row's own old place included).
int DesktopReorderDragListener::slotAt(int y) const
{
    QAbstractItemModel *model = m_view->model();
    if (!model)
        return 0;
    // Binary search for the first row whose middle is not above y. With four rows 40 px high from
    // the top, the middles are 19, 59, 99 and 139; y = 100 tests row 2 (99, go on from 3), then
    // row 3 (139, stop), and gives 3. Past the last middle the result is the row count.
    int low = 0;
    int high = model->rowCount(m_view->rootIndex());
    while (low < high) {
        const int mid = (low + high) / 2;
        const QRect rect = m_view->visualRect(model->index(mid, 0, m_view->rootIndex()));
        if (rect.center().y() < y)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

void DesktopReorderDragListener::follow(QPoint pointer)
{
    m_pointer = pointer;
    const int height = m_view->viewport()->height();
    QScrollBar *bar = m_view->verticalScrollBar();
    if (pointer.y() < kEdge)
        bar->setValue(bar->value() - kScrollStep);
    else if (pointer.y() > height - kEdge)
        bar->setValue(bar->value() + kScrollStep);
    // Comes after the scrolling, since visualRect() depends on the scroll position. The slot is
    // taken from the dragged row's middle, not from the pointer, so it does not matter where the
    // row was grabbed.
    m_slot = slotAt(draggedTopLeft().y() + m_rowHeight / 2);
    m_view->viewport()->update();
    Q_EMIT dragMoved(m_row, m_slot);
}

bool DesktopReorderDragListener::eventFilter(QObject *watched, QEvent *event)
{
    if (m_viewport.isNull() || watched != m_viewport.data() || m_view.isNull())
        return QObject::eventFilter(watched, event);
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease
        && type != QEvent::Hide)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        m_tracking = false;
        // Another button pressed during a drag does not start a new one.
        if (!m_enabled || m_dragging)
            break;
        const QPoint at = mouse->position().toPoint();
        const QModelIndex index = m_view->indexAt(at);
        if (!index.isValid())
            break;
        // The press stays the view's: a click that never passes the slop is its click.
        m_tracking = m_recognizer.press(at, pointerKindOf(mouse), mouse->buttons(), {}, std::nullopt, 0, m_touchSlop);
        if (m_tracking) {
            const QRect rect = m_view->visualRect(index);
            m_row = index.row();
            // Keeping the offset within the row lets draggedTopLeft() hold the row under the same
            // point of the pointer.
            m_grab = at - rect.topLeft();
            m_rowHeight = rect.height();
        }
        break;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const QPoint at = mouse->position().toPoint();
        if (m_dragging) {
            follow(at);
            return true;
        }
        if (!m_tracking || !m_recognizer.move(at))
            break;
        m_tracking = false;
        m_dragging = true;
        m_pointer = at;
        // State is complete before dragStarted() goes out, so receivers can already ask for the
        // dragged row and its slot. The follow() after it handles this same move, so a dragMoved()
        // comes right behind.
        m_slot = m_row;
        Q_EMIT dragStarted(m_row);
        follow(at);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        m_tracking = false;
        m_recognizer.release();
        if (!m_dragging)
            break;
        // A drop is no click of the row.
        m_dragging = false;
        // Copied and reset before reordered(), whose receivers may change the model and should
        // find no drag under way.
        const int row = m_row;
        const int slot = m_slot;
        m_row = -1;
        m_slot = -1;
        m_view->viewport()->update();
        Q_EMIT reordered(row, slot);
        return true;
    }
    case QEvent::Hide:
        cancel();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
