/*
 * Paints one white symbol, picked by m_icon, on a 24-unit grid scaled to the widget's fixed size.
 * Outlines use a round pen without a brush, and solid parts use a white brush without a pen. Each
 * case starts in the outline state, so strokes come before solid parts or need the pen put back.
 * Arc angles are in sixteenths of a degree, counter-clockwise from three o'clock, while y grows
 * downwards.
 */
#include "widgets/common/toast_icon.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// Two turning arrows on a ring, the sync symbol.
void turningArrows(QPainter &p)
{
    // Two arcs of 120 degrees, from 30 to 150 and from 210 to 330, leave a gap at each side. They
    // end near (5.1, 8) and (18.9, 16), where the lines below draw the arrowheads' corners.
    const QRectF ring(4, 4, 16, 16);
    p.drawArc(ring, 30 * 16, 120 * 16);
    p.drawArc(ring, 210 * 16, 120 * 16);
    p.drawLine(QPointF(5.1, 8), QPointF(5.1, 4.5));
    p.drawLine(QPointF(5.1, 8), QPointF(8.6, 8));
    p.drawLine(QPointF(18.9, 16), QPointF(18.9, 19.5));
    p.drawLine(QPointF(18.9, 16), QPointF(15.4, 16));
}

} // namespace

ToastIconWidget::ToastIconWidget(ToastIcon icon, QWidget *parent)
    : QWidget(parent)
    , m_icon(icon)
{
    setFixedSize(kSize, kSize);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ToastIconWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Drawn on a 24-unit grid, the way the symbols are usually designed.
    p.scale(width() / 24.0, height() / 24.0);
    // The width is in grid units and scales with the drawing: at 20 pixels, 2 units come out about
    // 1.7 pixels wide.
    QPen pen(Qt::white, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);

    switch (m_icon) {
    case ToastIcon::error:
        p.drawEllipse(QPointF(12, 12), 9, 9);
        p.drawLine(QPointF(12, 7), QPointF(12, 13));
        // With the pen left on, its half width would grow the dot's radius from 1.2 to 2.2 units.
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(12, 16.5), 1.2, 1.2);
        break;
    case ToastIcon::success: {
        p.drawEllipse(QPointF(12, 12), 9, 9);
        QPainterPath check;
        check.moveTo(7.5, 12.5);
        check.lineTo(10.5, 15.5);
        check.lineTo(16.5, 9);
        p.drawPath(check);
        break;
    }
    case ToastIcon::offline: {
        const QPointF centre(12, 19);
        // Concentric quarter arcs, from 45 to 135 degrees, open upwards from the dot at the
        // bottom; the largest reaches y = 5.
        for (double r : {5.0, 9.5, 14.0}) {
            const QRectF box(centre.x() - r, centre.y() - r, 2 * r, 2 * r);
            p.drawArc(box, 45 * 16, 90 * 16);
        }
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(centre, 1.5, 1.5);
        // The slash is a stroke, and without a pen it would not be drawn.
        p.setPen(pen);
        p.drawLine(QPointF(4, 4), QPointF(20, 20));
        break;
    }
    case ToastIcon::syncProblem: {
        // Two turning arrows around an exclamation mark.
        turningArrows(p);
        p.drawLine(QPointF(12, 8.5), QPointF(12, 12.5));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(12, 15.5), 1.1, 1.1);
        break;
    }
    case ToastIcon::sync:
        turningArrows(p);
        break;
    case ToastIcon::lock:
        // A padlock: the shackle over the body.
        p.drawArc(QRectF(8, 4, 8, 10), 0, 180 * 16);
        // The arc's ends lie at y = 9, the middle of its box; these legs carry them down to the
        // body's top at 11.
        p.drawLine(QPointF(8, 9), QPointF(8, 11));
        p.drawLine(QPointF(16, 9), QPointF(16, 11));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(6, 11, 12, 9), 2, 2);
        break;
    case ToastIcon::tip:
        // A light bulb: the glass over its base.
        p.drawEllipse(QRectF(7, 3.5, 10, 10));
        p.drawLine(QPointF(10, 16.5), QPointF(14, 16.5));
        p.drawLine(QPointF(10.5, 19.5), QPointF(13.5, 19.5));
        break;
    case ToastIcon::timerOff:
        // A stopwatch struck through.
        p.drawEllipse(QPointF(12, 13.5), 7.5, 7.5);
        p.drawLine(QPointF(10, 3.5), QPointF(14, 3.5));
        p.drawLine(QPointF(12, 13.5), QPointF(12, 9.5));
        p.drawLine(QPointF(4, 4), QPointF(20, 20));
        break;
    case ToastIcon::cloudOff: {
        // A cloud struck through.
        QPainterPath cloud;
        cloud.moveTo(7, 18);
        // arcTo() joins each arc to the last point with a straight line. Negative sweeps run
        // clockwise: up the left puff, over the top to 20 degrees, then down the right puff to the
        // base, which closeSubpath() draws.
        cloud.arcTo(QRectF(3, 11, 7, 7), 270, -180);
        cloud.arcTo(QRectF(7, 6, 10, 10), 180, -160);
        cloud.arcTo(QRectF(14, 11, 7, 7), 90, -180);
        cloud.closeSubpath();
        p.drawPath(cloud);
        p.drawLine(QPointF(4, 4), QPointF(20, 20));
        break;
    }
    case ToastIcon::label: {
        // A tag with its hole.
        QPainterPath tag;
        tag.moveTo(4, 5);
        tag.lineTo(12, 5);
        tag.lineTo(20, 13);
        tag.lineTo(13, 20);
        tag.lineTo(4, 12);
        tag.closeSubpath();
        p.drawPath(tag);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(8.5, 9.5), 1.5, 1.5);
        break;
    }
    // Paints nothing; ToastWidget makes no icon widget at all for this value.
    case ToastIcon::none:
        break;
    }
}
