#pragma once

#include <QEasingCurve>

// The cubic Bézier curves the looks name, shared so every screen eases the same way.
namespace Curves {

QEasingCurve cubic(double x1, double y1, double x2, double y2);
// (0.215, 0.61, 0.355, 1.0)
QEasingCurve easeOutCubic();
// (0.42, 0, 1, 1)
QEasingCurve easeIn();
// (0.25, 0.1, 0.25, 1)
QEasingCurve ease();
// (0, 0, 0.58, 1)
QEasingCurve easeOut();
// (0.42, 0, 0.58, 1)
QEasingCurve easeInOut();
// (0.175, 0.885, 0.32, 1.275): overshoots, then settles.
QEasingCurve easeOutBack();

} // namespace Curves
