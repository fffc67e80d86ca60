#pragma once

class QWidget;

// Brings a window to the front, restored when minimised: a second launch, the tray and the
// menu-bar panel all raise the main window this way.
void bringForward(QWidget *window);
