#pragma once

#include <QRect>
#include <QString>

#include <functional>

class QPainter;

// Paints a rounded box by drawing it once at its smallest and stretching that picture's middle
// row and column over `area`. A large antialiased rounded box is rasterised in many spans, which
// the raster engine hands to worker threads in batches; the small picture is drawn once per
// look and kept, and the stretch is plain blits and one rectangle fill.
//
// `draw` paints the box into the rectangle it is given exactly as into `area`; the box must be
// the same along its middle: nothing but its own colours closer than `corner` to a side, and
// nothing but those below its first `top` rows (at least `corner`). `key` names the look.
namespace StretchedBox {

void paint(QPainter &p, const QRect &area, const QString &key, int corner, int top,
           const std::function<void(QPainter &, const QRect &)> &draw);

} // namespace StretchedBox
