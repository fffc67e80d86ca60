#pragma once

#include <QObject>

#include <functional>

class QWidget;

// Work that must wait for the screen to be on show, in the order it was asked for.
namespace PostFrame {

// Runs `fn` on the loop turn after the next paint of `widget` (for a screen just made: after
// its first frame). Nothing runs when the widget goes before it is painted.
void afterNextPaint(QWidget *widget, std::function<void()> fn);

// Runs `fn` on the next turn of the event loop unless `context` is gone by then.
void nextTurn(QObject *context, std::function<void()> fn);

} // namespace PostFrame
