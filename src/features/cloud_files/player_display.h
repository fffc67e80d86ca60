#pragma once

#include <QString>

// How the audio player's state reads on screen: the speed chip, the time texts, the sheet's
// seek bar, the mini bar's progress line and its equaliser bars. Rules only, no widgets.
namespace PlayerDisplay {

// "0.5x", "0.75x", "1x", "1.25x", "1.5x", "2x".
QString speedCaption(double speed);
// "04:07", "00:00", or with hours "1:02:05".
QString timeText(qint64 ms);

struct SeekBar {
    int maximum = 1;
    int value = 0;
    bool enabled = false;
};
// While the duration is unknown (zero) the bar stands disabled at 0 of 1.
SeekBar seekBar(qint64 positionMs, qint64 durationMs);

// The played share of the track, 0 while its duration is unknown.
double progressFraction(qint64 positionMs, qint64 durationMs);

// The height of equaliser bar `bar` (0 to 2) at loop value `t` (0 to 1): 5 to 11 pixels while
// playing, 5 when not.
double equalizerBarHeight(int bar, double t, bool playing);

} // namespace PlayerDisplay
