#pragma once

class QWidget;

// A left-button drag sent straight to one widget, with event times the test chooses, so a
// fling or a slow pull reads the same on a loaded machine.
namespace PointerDrag {

struct Pace {
    int steps = 8;
    int msPerStep = 40;
    // How long the pointer stands still before it is let go (a slow pull ends still).
    int pauseBeforeReleaseMs = 200;
};

inline constexpr Pace kSlow{};
inline constexpr Pace kFling{6, 8, 0};

// Presses at the middle of `target`, moves it `dy` pixels down (up when negative) and lets go.
void vertical(QWidget *target, int dy, Pace pace = kSlow);

} // namespace PointerDrag
