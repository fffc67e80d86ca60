#pragma once

#include <cstdio>

// One line per figure for scripts/bench: the figure, the floor it is measured against and,
// where the figure has one, its target as a ratio of the floor (a budget, for a figure against
// a frame's time).
namespace BenchReport {

inline void figure(const char *what, double value, double floor, const char *unit, double targetRatio = 0)
{
    const double ratio = floor > 0 ? value / floor : 0;
    if (targetRatio > 0)
        std::printf("FIGURE %s: %.2f %s, floor %.2f %s, %.2fx (target <= %.2fx)\n", what, value, unit, floor, unit,
                    ratio, targetRatio);
    else
        std::printf("FIGURE %s: %.2f %s, floor %.2f %s, %.2fx\n", what, value, unit, floor, unit, ratio);
    std::fflush(stdout);
}

} // namespace BenchReport
