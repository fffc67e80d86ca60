#pragma once

#include <QString>

// The study answer panel's rules: p is the panel's place from 0 (raised) to 1 (lowered), H the
// card area's height. Pure, so the settle table and the heights are tested without a window.
enum class GestureLockType { none, vertical, horizontal };

QString toString(GestureLockType type);

namespace PanelRules {

constexpr double kFlingVelocity = 700;
constexpr double kDefaultOpen = 0.2;
constexpr int kSettleMs = 280;

struct Settle {
    double target;
    bool visible;
    // The open position after the settle.
    double openPosition;
};

// Where a released panel goes (velocity positive downward, logical pixels per second).
Settle settle(double velocity, double p, double openPosition);
// p after a drag of `dy` pixels from where it started; unchanged while H is unknown.
double dragged(double startValue, double dy, double height, double p);
// p after the answer was pulled `distance` further down past its top.
double pulled(double p, double distance, double height);
// The question face's height at p.
double questionHeight(double p, double height);
// The reveal hint shows only while the panel is nearly down.
bool hintShown(double p);
// The answer is out of sight, so the middle button offers to show it.
bool answerHidden(double p);

} // namespace PanelRules
