#pragma once

#include <Qt>

class QAbstractScrollArea;

// A mouse drag moves a scrolling area the way a finger does: past a small start distance along
// the area's axis the content follows the pointer, a release carries on with the pointer's
// speed and slows to a stop, and the release after a drag clicks nothing under it. A press
// stops a motion under way. Wheels keep working as before.
namespace DragScroll {

constexpr int kStartPx = 16;
// A fling travels this many seconds' worth of its release speed, easing out.
constexpr double kFlingSeconds = 0.25;

void install(QAbstractScrollArea *area, Qt::Orientation orientation = Qt::Horizontal);

} // namespace DragScroll
