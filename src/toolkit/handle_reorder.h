#pragma once

#include <QModelIndex>
#include <QObject>
#include <QPixmap>
#include <QPoint>
#include <QTimer>

#include <functional>

class QAbstractItemView;
class QLabel;

// A reorderable list whose rows are dragged from a handle at once, with no long press: a press
// in the handle lifts the row (a picture of it follows the pointer, the view scrolls near its
// edges) and the release drops it. `dropped(from, to)` gives the row's position and the slot
// it went to, counted with the row still in place (moving down names the slot after the
// target); a release where it started drops it back in its place.
class HandleReorder : public QObject
{
    Q_OBJECT
public:
    static constexpr int kEdgePx = 40;

    // The handle's rectangle of a row, in the viewport's coordinates; empty for none.
    using HandleRect = std::function<QRect(const QModelIndex &index)>;

    HandleReorder(QAbstractItemView *view, HandleRect handle);

    bool isDragging() const { return m_from >= 0; }
    int draggedRow() const { return m_from; }
    // The slot a drop at `y` (viewport coordinates) would go to.
    int slotAt(int y) const;

Q_SIGNALS:
    void dragStarted(int from);
    void dropped(int from, int to);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow(const QPoint &at);

    QAbstractItemView *m_view;
    HandleRect m_handle;
    QLabel *m_lifted;
    QTimer m_edgeScroll;
    int m_scrollStep = 0;
    int m_from = -1;
    int m_grabDy = 0;
    QPoint m_last;
};
