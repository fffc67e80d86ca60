#pragma once

#include "shell/shell_install.h"

#include <QCoroTask>

// The process entry: error hooks, saved appearance, the rooms' installs and the root window,
// in that order.
namespace StartUp {

int run(int argc, char *argv[]);

// Off the UI thread, right after the application object: connects the desktop bus and reads the
// system's fonts, which the window's first frame would otherwise wait for (its text, and the
// accessibility bridge that the first text set brings up). Their results are the same either way.
// The fonts' configuration is read from before the application object on (platform/font_config).
void prepareInBackground();

// The saved language, theme and font, read one after another.
QCoro::Task<StartValues> readStartValues();

} // namespace StartUp
