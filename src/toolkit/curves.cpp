/*
 * Builds the QEasingCurve values from two control points each; every named curve only passes its
 * numbers through cubic().
 */
#include "toolkit/curves.h"

#include <QPointF>

namespace Curves {

QEasingCurve cubic(double x1, double y1, double x2, double y2)
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    // The curve starts at (0, 0) implicitly, so ending at (1, 1) makes this one segment complete.
    curve.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1, 1));
    return curve;
}

QEasingCurve easeOutCubic() { return cubic(0.215, 0.61, 0.355, 1.0); }
QEasingCurve easeIn() { return cubic(0.42, 0, 1, 1); }
QEasingCurve ease() { return cubic(0.25, 0.1, 0.25, 1); }
QEasingCurve easeOut() { return cubic(0, 0, 0.58, 1); }
QEasingCurve easeInOut() { return cubic(0.42, 0, 0.58, 1); }
QEasingCurve easeOutBack() { return cubic(0.175, 0.885, 0.32, 1.275); }

} // namespace Curves
