#pragma once

#include <QColor>

// The colour arithmetic of every look, core and widgets alike.
namespace Colors {

// `color` made `opacity` times as opaque as it already is: half of a half-transparent colour
// is a quarter opaque. The result stays within 0..1.
QColor withOpacity(QColor color, qreal opacity);
// `color` at exactly `opacity`, whatever its own alpha was.
QColor atOpacity(QColor color, qreal opacity);
// The colour `t` (0..1) of the way from `a` to `b`, alpha included.
QColor lerp(const QColor &a, const QColor &b, qreal t);

} // namespace Colors
