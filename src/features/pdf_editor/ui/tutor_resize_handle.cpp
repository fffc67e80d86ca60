/*
 * Draws the grip and turns left-button drags into horizontal deltas for its callbacks. Hover, drag
 * and touch flags feed refresh(), which picks a target opacity; the fade animation then moves
 * m_opacity there and repaints. A press must come first: moves and releases are ignored until it
 * has set m_dragging.
 */
#include "features/pdf_editor/ui/tutor_resize_handle.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

TutorResizeHandle::TutorResizeHandle(QWidget *parent)
    : QWidget(parent)
    , m_fade(new QVariantAnimation(this))
{
    setCursor(Qt::SplitHCursor);
    setAttribute(Qt::WA_Hover);
    m_fade->setDuration(150);
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_opacity = v.toDouble();
        update();
    });
}

void TutorResizeHandle::refresh()
{
    // Hover or drag wins over touch: a finger drag shows 1.0, then settles at 0.35 once released
    // and no longer hovered.
    const double target = (m_hovered || m_dragging) ? 1.0 : (m_touch ? 0.35 : 0.0);
    m_fade->stop();
    // Starting from the current opacity keeps a fade that is interrupted halfway from jumping.
    m_fade->setStartValue(m_opacity);
    m_fade->setEndValue(target);
    m_fade->start();
}

void TutorResizeHandle::paintEvent(QPaintEvent *)
{
    if (m_opacity <= 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(m_opacity);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(59, 130, 246, 153));
    p.drawRoundedRect(QRectF(width() / 2.0 - 2, height() / 2.0 - 20, 4, 40), 2, 2);
}

void TutorResizeHandle::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    m_hovered = true;
    refresh();
}

void TutorResizeHandle::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_hovered = false;
    refresh();
}

void TutorResizeHandle::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_dragging = true;
    m_touch = event->pointingDevice() && event->pointingDevice()->type() != QInputDevice::DeviceType::Mouse;
    // Global coordinates, because the handle itself moves as the pane is resized.
    m_lastX = event->globalPosition().x();
    if (onDragStart)
        onDragStart();
    refresh();
}

void TutorResizeHandle::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging)
        return;
    const double x = event->globalPosition().x();
    const double dx = x - m_lastX;
    m_lastX = x;
    if (dx != 0 && onDragUpdate)
        onDragUpdate(dx);
}

void TutorResizeHandle::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_dragging)
        return;
    m_dragging = false;
    if (onDragEnd)
        onDragEnd();
    refresh();
}

void TutorResizeHandle::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Qt delivers the second press of a double click here, so no drag starts and the release after
    // it is ignored.
    if (event->button() == Qt::LeftButton && onDoubleTap)
        onDoubleTap();
}
