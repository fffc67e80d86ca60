#pragma once

#include <QPoint>

#include <vector>

class QWidget;

// A press, one move and a release by a mouse, a finger or a pen, sent through the window the
// way the system sends them: a finger goes in as touch points (the app sees the mouse events Qt
// makes of them), a pen as the mouse events Qt makes of pen strokes nothing took as such.
namespace PointerGesture {

enum class Pointer { mouse, touch, pen };

const char *nameOf(Pointer pointer);

// Presses at `at` (in `target`), moves by `by` and waits there with the pointer down.
void pressAndMove(QWidget *target, Pointer pointer, QPoint at, QPoint by);
// Lets go where the last move ended.
void release();
// Both, in one.
void stroke(QWidget *target, Pointer pointer, QPoint at, QPoint by);

} // namespace PointerGesture

namespace PointerGesture {

// A press moved by `by` and whether it must become a drag.
struct SlopCase {
    Pointer pointer;
    QPoint by;
    bool drags;
};

// The mouse, a finger and a pen at 3, 4, 5, 17, 18 and 19 pixels, and at 3 right and 2 down
// (3.6 pixels, though 5 counted along the axes) and 3 right and 3 down (4.24 pixels): a press
// drags once it went strictly past 4 pixels with a mouse and 18 with the rest.
const std::vector<SlopCase> &slopCases();

} // namespace PointerGesture
