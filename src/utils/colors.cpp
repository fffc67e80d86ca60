/*
 * Scales, sets and blends colours, clamping opacity and blend position to 0..1.
 */
#include "utils/colors.h"

#include <QtGlobal>

namespace Colors {

QColor withOpacity(QColor color, qreal opacity)
{
    color.setAlphaF(qBound(0.0, color.alphaF() * opacity, 1.0));
    return color;
}

QColor atOpacity(QColor color, qreal opacity)
{
    // Made opaque first, so that the multiplication in withOpacity yields `opacity` itself: 1.0 *
    // 0.3, not 0.5 * 0.3.
    color.setAlphaF(1.0f);
    return withOpacity(color, opacity);
}

QColor lerp(const QColor &a, const QColor &b, qreal t)
{
    t = qBound(0.0, t, 1.0);
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}

} // namespace Colors
