#pragma once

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

} // namespace Haptics
