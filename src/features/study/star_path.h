#pragma once

#include <QPointF>
#include <QSizeF>

// The flight of one reward star: it rises 80 px in 750 ms from its start, drifting towards
// its kind's side (right for know, left for don't know), turning a quarter, growing then
// shrinking, fading in and out.
namespace StarPath {

constexpr int kDurationMs = 750;
constexpr double kSize = 30;

struct Frame {
    QPointF centre;     // the star's centre; its 30 × 30 box stands at centre − (15, 15)
    double rotation = 0; // radians, clockwise positive
    double scale = 1;
    double opacity = 0;
};

// The star at progress t (0 to 1, clamped) of a flight from `start`.
Frame at(bool isKnow, QPointF start, double t);

// Where a choice tap's star starts on a screen of the given size: 50 % across, 55 % down.
QPointF choiceOrigin(QSizeF screen);

} // namespace StarPath
