#pragma once

#include <QList>
#include <QPoint>

class QDrag;
class QWidget;

// Stands in for the platform's drag loop (a drag runner of the shared draggable).
namespace DragLoop {

// The drag's data enters `target`, moves over each point of `path` (in `target`) and is
// dropped at the last one. Answers the drop's action: none when the target refused it there.
Qt::DropAction dropAlong(QDrag *drag, QWidget *target, const QList<QPoint> &path);

} // namespace DragLoop
