#pragma once

#include <functional>

// Touch feedback on taps, long presses and pickers. A desktop has no actuator for it, so every
// call does nothing; screens still call it where a tick belongs, so a platform with one only
// fills these in.
namespace Haptics {

// A tap on a button or a chip.
void lightImpact();
// A long press, the start of a drag.
void mediumImpact();
// A heavy confirmation.
void heavyImpact();
// A step of a picker or a menu.
void selectionClick();

// Sees every call while set (tests record the taps a screen gives); an empty one removes it.
enum class Kind { light, medium, heavy, selection };
void setObserver(std::function<void(Kind)> observer);

} // namespace Haptics
