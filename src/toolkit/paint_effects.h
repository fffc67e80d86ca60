#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRect>
#include <QRectF>

class QPainter;
class QWidget;

// A soft shadow as the looks describe one: colour, offset, blur radius and spread.
struct BoxShadow {
    QColor color;
    QPointF offset;
    qreal blur = 0;
    qreal spread = 0;
};

// The painting effects of the custom looks: soft shadows, Gaussian blur and the frosted glass
// that blurs whatever lies behind a panel.
namespace PaintEffects {

// The Gaussian sigma of a blur radius.
qreal blurSigma(qreal blurRadius);

// The shadow of a rounded rectangle (a circle when the radius is half its side), painted
// before the shape itself so that a translucent fill lets it show, as a real shadow would.
void paintShadow(QPainter &painter, const QRectF &rect, qreal radius, const BoxShadow &shadow);
void paintShadows(QPainter &painter, const QRectF &rect, qreal radius, const QList<BoxShadow> &shadows);
// The same shadows for large shapes, drawn from the picture of a short one whose middle is
// stretched: shapes of any size share one picture, made once. Falls back to paintShadow where
// the painter turns or the shape does not fall on whole pixels.
void paintStretchedShadow(QPainter &painter, const QRectF &rect, qreal radius, const BoxShadow &shadow);
void paintStretchedShadows(QPainter &painter, const QRectF &rect, qreal radius, const QList<BoxShadow> &shadows);
// Starts making, off the UI thread, the pictures of these shadows for a shape of `size`, so that
// its first paint finds them made: the same pictures paintShadow would make itself.
void prepareShadows(const QSizeF &size, qreal radius, const QList<BoxShadow> &shadows, qreal devicePixelRatio);

// `image` blurred with the given sigma (three box passes; large sigmas work on a smaller copy).
QImage blurred(const QImage &image, qreal sigma);
// Only the part `part` (in pixels) of the same blur, as `blurred(image, sigma).copy(part)` would
// give it, for less.
QImage blurred(const QImage &image, qreal sigma, const QRect &part);

// What `source` shows under `rect` of `self` (both in the same window), blurred with `sigma`,
// at the painter's pixel ratio. `source` must not contain `self`, or it would paint itself.
QImage backdrop(const QWidget *self, QWidget *source, const QRectF &rect, qreal sigma, qreal devicePixelRatio);

} // namespace PaintEffects
