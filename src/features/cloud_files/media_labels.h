#pragma once

#include <QString>
#include <QtGlobal>

// The texts and slider figures the video screen and the voice recorder show.
namespace MediaLabels {

// "1:02:05" from an hour on (hours unpadded), else "02:05".
QString clock(qint64 seconds);
// Whole seconds of a span in milliseconds, truncated.
inline QString clockOfMs(qint64 ms) { return clock(ms < 0 ? 0 : ms / 1000); }
// "0.5x", "0.75x", "1x", "1.25x", "1.5x", "2x".
QString speed(double speed);

// The position slider in whole milliseconds: disabled with a maximum of 1 until the length
// is known; the value kept within the length.
struct Slider {
    qint64 maximum = 1;
    qint64 value = 0;
    bool enabled = false;
};
Slider slider(qint64 positionMs, qint64 durationMs);

} // namespace MediaLabels
