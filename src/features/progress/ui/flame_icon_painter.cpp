/*
 * Paints a flame as one outline drawn three times, each smaller and on top of the last, so the
 * order from outer to inner matters. flame() fits the outline to a box and layer() picks its
 * brush: a flat colour for papercraft, otherwise a gradient rising from foot to tip.
 */
#include "features/progress/ui/flame_icon_painter.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace FlameIconPainter {

namespace {

// A flame in a unit box: a round foot, a waist that leans, a tip pulled up and to one side.
QPainterPath flame(const QRectF &b, double lean)
{
    const auto at = [&b](double x, double y) { return QPointF(b.left() + x * b.width(), b.top() + y * b.height()); };
    // The lean moves the tip and the curve beside it, never the foot: 1 puts the tip at 0.58 of
    // the width, -1 at 0.42. The last curve must end on this same point.
    QPainterPath path(at(0.5 + 0.08 * lean, 0.0));
    path.cubicTo(at(0.62 + 0.1 * lean, 0.2), at(1.0, 0.38), at(0.96, 0.66));
    path.cubicTo(at(0.93, 0.9), at(0.72, 1.0), at(0.5, 1.0));
    path.cubicTo(at(0.28, 1.0), at(0.05, 0.9), at(0.04, 0.66));
    path.cubicTo(at(0.02, 0.46), at(0.18, 0.36), at(0.26, 0.24));
    path.cubicTo(at(0.3, 0.38), at(0.36, 0.44), at(0.42, 0.46));
    path.cubicTo(at(0.38, 0.3), at(0.42, 0.14), at(0.5 + 0.08 * lean, 0.0));
    path.closeSubpath();
    return path;
}

QBrush layer(const QRectF &b, bool papercraft, const QColor &flat, const QColor &foot, const QColor &tip)
{
    if (papercraft)
        return flat;
    QLinearGradient g(b.center().x(), b.bottom(), b.center().x(), b.top());
    g.setColorAt(0, foot);
    g.setColorAt(1, tip);
    return g;
}

} // namespace

void paint(QPainter &painter, const QRectF &box, bool papercraft)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF outer = box;
    // Top offset and height add up to 1 here and in the inner box (0.3 + 0.7, 0.56 + 0.44), so all
    // three flames stand on one bottom edge.
    const QRectF middle(box.left() + box.width() * 0.18, box.top() + box.height() * 0.3, box.width() * 0.64, box.height() * 0.7);
    const QRectF inner(box.left() + box.width() * 0.32, box.top() + box.height() * 0.56, box.width() * 0.36, box.height() * 0.44);
    painter.setBrush(layer(outer, papercraft, QColor(0xFFE53935), QColor(0xFFB91C1C), QColor(0xFFFB923C)));
    painter.drawPath(flame(outer, 1));
    painter.setBrush(layer(middle, papercraft, QColor(0xFFFB8C00), QColor(0xFFEA580C), QColor(0xFFFDE68A)));
    painter.drawPath(flame(middle, -1));
    painter.setBrush(layer(inner, papercraft, QColor(0xFFFFD600), QColor(0xFFF59E0B), QColor(0xFFFEF9C3)));
    painter.drawPath(flame(inner, 0.5));
    painter.restore();
}

} // namespace FlameIconPainter
