#pragma once

#include "toolkit/adaptive_draggable.h"

#include <QObject>
#include <QPoint>
#include <QPointer>

#include <optional>

class QAbstractItemView;
class QWidget;

// Reorders the rows of a list view by dragging a row itself, without a handle: a press on a
// row becomes a drag once the pointer has gone past its slop (4 px for a mouse, the device's
// touch slop or 18 for the rest); a shorter press stays the view's click. While a row is
// dragged the view keeps the pointer, and the drop reports the row and its new slot the way
// reorderable lists do: the slot counts the dragged row's own old place, so moving a row down
// names the slot after the row it lands behind.
class DesktopReorderDragListener : public QObject
{
    Q_OBJECT
public:
    explicit DesktopReorderDragListener(QAbstractItemView *view);

    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }
    // The device's touch slop, when it gives one.
    void setTouchSlop(std::optional<double> slop) { m_touchSlop = slop; }

    bool isDragging() const { return m_dragging; }
    // The dragged row, -1 while none is.
    int draggedRow() const { return m_dragging ? m_row : -1; }
    // The slot the row would drop into now, 0 to the row count.
    int targetSlot() const { return m_slot; }
    // Where the dragged row's top-left corner is drawn, in the viewport's coordinates.
    QPoint draggedTopLeft() const { return m_pointer - m_grab; }

    // Ends a drag without a drop (the list changed under it).
    void cancel();

Q_SIGNALS:
    void dragStarted(int row);
    void dragMoved(int row, int slot);
    void reordered(int oldIndex, int newIndex);
    void dragCancelled(int row);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int slotAt(int y) const;
    void follow(QPoint pointer);

    QPointer<QAbstractItemView> m_view;
    // Compared on every event, also while the view is being torn down, when m_view may no longer
    // be read as a view.
    QPointer<QWidget> m_viewport;
    DragStartRecognizer m_recognizer;
    std::optional<double> m_touchSlop;
    bool m_enabled = true;
    bool m_tracking = false;
    bool m_dragging = false;
    int m_row = -1;
    int m_slot = -1;
    int m_rowHeight = 0;
    QPoint m_pointer;
    QPoint m_grab;
};
