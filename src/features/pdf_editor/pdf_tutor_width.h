#pragma once

#include <algorithm>

// The docked tutor pane is 320 to 720 pixels wide and leaves at least 420 to the page whenever
// the window allows.
inline constexpr double kTutorMinWidth = 320;
inline constexpr double kTutorMaxWidth = 720;
inline constexpr double kTutorPageReserve = 420;
inline constexpr double kTutorDefaultWidth = 380;

inline double clampTutorWidth(double width, double availableWidth)
{
    const double upper = std::max(kTutorMinWidth, std::min(kTutorMaxWidth, availableWidth - kTutorPageReserve));
    return std::clamp(width, kTutorMinWidth, upper);
}
