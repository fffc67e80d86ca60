/*
 * Sends a widget the enter, move and drop events of a drag directly, in order and without a
 * platform drag, and reports the resulting action.
 */
#include "support/drag_loop.h"

#include <QCoreApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QWidget>

namespace DragLoop {

Qt::DropAction dropAlong(QDrag *drag, QWidget *target, const QList<QPoint> &path)
{
    // An empty path has no point to enter at or drop on, and first() and last() need one.
    if (path.isEmpty())
        return Qt::IgnoreAction;
    const Qt::DropActions actions = drag->supportedActions();
    QDragEnterEvent enter(path.first(), actions, drag->mimeData(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(target, &enter);
    bool taken = enter.isAccepted();
    for (const QPoint &at : path) {
        QDragMoveEvent move(at, actions, drag->mimeData(), Qt::LeftButton, {});
        QCoreApplication::sendEvent(target, &move);
        // Each move overwrites the answer, so the last point alone decides: refused there, the
        // target gets a leave event instead of a drop.
        taken = move.isAccepted();
    }
    if (!taken) {
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(target, &leave);
        return Qt::IgnoreAction;
    }
    QDropEvent drop(QPointF(path.last()), actions, drag->mimeData(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(target, &drop);
    return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
}

} // namespace DragLoop
