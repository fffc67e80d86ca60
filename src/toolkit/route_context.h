#pragma once

#include <QRect>

class QWidget;

// Two small helpers for a component that only knows where it sits.

// Where a share panel points from: the component's rectangle in its window's coordinates once
// it has been laid out, else a 1-by-1 rectangle at the window's centre.
QRect shareOrigin(const QWidget *context);

// Closes the route that holds the component: popped when it is on top, else taken out without
// touching the routes above it; nothing when there is none or it is no longer active.
void closeOwnRoute(const QWidget *context);
