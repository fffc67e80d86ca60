#pragma once

#include <QRectF>

class QPainter;

// The streak's flame: three nested flame shapes filling a box, flat red, orange and yellow in
// the papercraft look, and in the others each a gradient from deep red and orange at its foot
// to pale yellow at its tip.
namespace FlameIconPainter {

void paint(QPainter &painter, const QRectF &box, bool papercraft);

} // namespace FlameIconPainter
