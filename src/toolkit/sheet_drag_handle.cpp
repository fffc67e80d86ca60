/*
 * Paints a sheet's grab bar and forwards left-button drags on its band to the enclosing draggable
 * sheet. A press starts the drag, moves feed it positions with timestamps, and the release ends
 * it; the sheet itself holds the dragging state. Without such a sheet, events take QWidget's
 * default path.
 */
#include "toolkit/sheet_drag_handle.h"

#include "toolkit/draggable_sheet_route.h"

#include <QMouseEvent>
#include <QPainter>

SheetDragHandle::SheetDragHandle(QColor color, QWidget *parent)
    : QWidget(parent)
    , m_color(std::move(color))
{
    setObjectName(QStringLiteral("sheetDragHandle"));
    setFixedHeight(kBandHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::OpenHandCursor);
}

void SheetDragHandle::setColor(QColor color)
{
    m_color = std::move(color);
    update();
}

DraggableSheetRoute *SheetDragHandle::route() const
{
    // Looked up for each event rather than stored, so the handle follows its current parents; null
    // when the enclosing route is of another kind.
    return qobject_cast<DraggableSheetRoute *>(Route::of(this));
}

void SheetDragHandle::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(m_color);
    p.drawRoundedRect(QRectF((width() - 40) / 2.0, (height() - 4) / 2.0, 40, 4), 2, 2);
}

void SheetDragHandle::mousePressEvent(QMouseEvent *event)
{
    DraggableSheetRoute *sheet = route();
    if (!sheet || event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Global coordinates stay steady even when the handle moves with the sheet.
    sheet->beginDrag(event->globalPosition().y(), qint64(event->timestamp()));
    setCursor(Qt::ClosedHandCursor);
    event->accept();
}

void SheetDragHandle::mouseMoveEvent(QMouseEvent *event)
{
    DraggableSheetRoute *sheet = route();
    if (!sheet || !sheet->isDragging()) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    sheet->dragTo(event->globalPosition().y(), qint64(event->timestamp()));
    event->accept();
}

void SheetDragHandle::mouseReleaseEvent(QMouseEvent *event)
{
    DraggableSheetRoute *sheet = route();
    if (!sheet || !sheet->isDragging() || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    setCursor(Qt::OpenHandCursor);
    // The release position is passed on first, so the drag ends where the pointer really let go.
    sheet->dragTo(event->globalPosition().y(), qint64(event->timestamp()));
    sheet->endDrag(qint64(event->timestamp()));
    event->accept();
}
