/*
 * Computes where the answer panel goes and what shows around it from plain numbers, keeping no
 * state, so the caller has to hand settle's returned open position back in at the next release.
 */
#include "features/study/panel_rules.h"

#include <algorithm>

QString toString(GestureLockType type)
{
    switch (type) {
    case GestureLockType::none:
        return QStringLiteral("GestureLockType.none");
    case GestureLockType::vertical:
        return QStringLiteral("GestureLockType.vertical");
    case GestureLockType::horizontal:
        return QStringLiteral("GestureLockType.horizontal");
    }
    return {};
}

namespace PanelRules {

Settle settle(double velocity, double p, double openPosition)
{
    // An upward fling stops first at the open position: with 0.35 remembered, one from 0.6 ends at
    // 0.35 and the next, from there, at 0.2.
    double target;
    if (velocity > kFlingVelocity)
        target = 1;
    else if (velocity >= -kFlingVelocity)
        target = p > 0.9 ? 1 : p;
    else if (p > openPosition)
        target = openPosition;
    else
        target = std::min(p, kDefaultOpen);
    const bool visible = target < 1;
    return {target, visible, visible ? target : openPosition};
}

double dragged(double startValue, double dy, double height, double p)
{
    if (height <= 0)
        return p;
    return std::clamp(startValue + dy / height, 0.0, 1.0);
}

double pulled(double p, double distance, double height)
{
    if (height <= 0)
        return p;
    return std::clamp(p + distance / height, 0.0, 1.0);
}

double questionHeight(double p, double height)
{
    if (p >= 0.5)
        return height;
    // The factor equals 0.2 + 1.6p, so it reaches the full height at 0.5 without a jump; p = 0.25
    // gives 0.6 of it.
    return std::max(0.3 * height, height * (1.8 - 1.6 * (1 - p)));
}

bool hintShown(double p)
{
    return p > 0.8;
}

bool answerHidden(double p)
{
    return p >= 0.5;
}

} // namespace PanelRules
