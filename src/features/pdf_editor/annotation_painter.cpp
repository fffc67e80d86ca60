/*
 * Turns drawings stored in page fractions into ink on a page of a given size, and tests whether a
 * point touches one. Painting scales the points with buildPath and the width with strokePx, then
 * lays down the stored drawings in list order and the live stroke last, so it ends on top.
 * Painting and hit testing both pass over drawings that cannot be read or have fewer than two
 * points.
 */
#include "features/pdf_editor/annotation_painter.h"

#include <QPainter>
#include <QPen>

#include <cmath>

double strokePx(QSizeF size, double fraction)
{
    // A 600 by 800 page measures sqrt(500000), about 707, so a fraction of 0.006 gives about 4.2
    // pixels.
    return fraction * std::sqrt((size.width() * size.width() + size.height() * size.height()) / 2);
}

QColor annotationColor(const QString &hex, double opacity)
{
    QString digits = hex;
    if (digits.startsWith(QLatin1Char('#')))
        digits.remove(0, 1);
    bool ok = false;
    quint64 value = digits.toULongLong(&ok, 16);
    if (!ok || digits.isEmpty())
        value = 0xFFFF00;
    // Masking to the low 24 bits turns 80FF0000 into FF0000; the alpha comes from the opacity
    // argument alone.
    QColor color(int((value >> 16) & 0xFF), int((value >> 8) & 0xFF), int(value & 0xFF));
    color.setAlphaF(float(std::clamp(opacity, 0.0, 1.0)));
    return color;
}

double distToSegment(QPointF p, QPointF a, QPointF b)
{
    const QPointF v = b - a;
    const double lengthSquared = QPointF::dotProduct(v, v);
    // A repeated point gives a segment of no length, and the division for t would be 0 / 0.
    if (lengthSquared == 0)
        return std::hypot(p.x() - a.x(), p.y() - a.y());
    const double t = std::clamp(QPointF::dotProduct(p - a, v) / lengthSquared, 0.0, 1.0);
    const QPointF nearest = a + t * v;
    return std::hypot(p.x() - nearest.x(), p.y() - nearest.y());
}

bool drawingHitTest(const PdfAnnotation &annotation, QPointF point)
{
    // A record whose points cannot be read is never hit, as it is never painted.
    QList<AnnotationPoint> points;
    double reach = 0;
    try {
        points = annotation.points();
        // Distances here are page fractions: a stroke of 0.006 is hit within 0.003 + 0.02 = 0.023
        // of its line, so thin ink still catches a tap.
        reach = annotation.strokeWidth() / 2 + 0.02;
    } catch (const PdfAnnotationError &) {
        return false;
    }
    for (qsizetype i = 0; i + 1 < points.size(); ++i)
        if (distToSegment(point, QPointF(points[i].x, points[i].y), QPointF(points[i + 1].x, points[i + 1].y)) <= reach)
            return true;
    return false;
}

QPainterPath AnnotationPainter::buildPath(const QList<AnnotationPoint> &points, QSizeF size)
{
    QPainterPath path;
    if (points.isEmpty())
        return path;
    path.moveTo(points[0].x * size.width(), points[0].y * size.height());
    for (qsizetype i = 1; i < points.size(); ++i)
        path.lineTo(points[i].x * size.width(), points[i].y * size.height());
    return path;
}

namespace {

void strokePath(QPainter &painter, const QPainterPath &path, const QColor &color, double width)
{
    QPen pen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    // A brush left on the painter would fill the area the path encloses.
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
}

} // namespace

void AnnotationPainter::paint(QPainter &painter, QSizeF size, const Input &input)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (input.drawings) {
        for (const PdfAnnotation &drawing : *input.drawings) {
            // A record with unreadable points is skipped rather than taking the page down.
            QList<AnnotationPoint> points;
            double fraction = PdfAnnotation::kDefaultStrokeWidth;
            try {
                points = drawing.points();
                fraction = drawing.strokeWidth();
            } catch (const PdfAnnotationError &) {
                continue;
            }
            if (points.size() < 2)
                continue;
            const QPainterPath path = buildPath(points, size);
            const double width = strokePx(size, fraction);
            // The halo goes under the ink and, being 6 pixels wider, shows 3 pixels on each side.
            if (input.selectedUgid && *input.selectedUgid == drawing.annotationUgid())
                strokePath(painter, path, kSelectionHalo, width + 6);
            strokePath(painter, path, annotationColor(drawing.color(), storedOpacity(fraction)), width);
        }
    }
    if (input.livePoints && input.livePoints->size() >= 2)
        strokePath(painter, buildPath(*input.livePoints, size),
                   annotationColor(input.color, liveOpacity(input.strokeWidth)), strokePx(size, input.strokeWidth));
    painter.restore();
}

bool AnnotationPainter::shouldRepaint(const Input &before, const Input &after)
{
    // The lists are compared by pointer, so a change made inside the same list goes unseen; a new
    // list has to be passed.
    return before.drawings != after.drawings || before.selectedUgid != after.selectedUgid ||
           before.livePoints != after.livePoints || before.color != after.color ||
           before.strokeWidth != after.strokeWidth;
}
