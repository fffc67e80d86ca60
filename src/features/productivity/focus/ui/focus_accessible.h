#pragma once

// Screen readers see the focus screens' painted parts as what they are: a timer tile as a
// button named by its timer with its clock as value, the face's clock as its full text.
namespace FocusAccessible {

// Adds the factory once, from the first tile or clock made; later calls do nothing.
void install();

} // namespace FocusAccessible
