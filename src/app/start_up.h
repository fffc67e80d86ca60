#pragma once

#include "shell/shell_install.h"

#include <QCoroTask>

// The process entry: error hooks, saved appearance, the rooms' installs and the root window,
// in that order.
namespace StartUp {

int run(int argc, char *argv[]);

// The saved language, theme and font, read one after another.
QCoro::Task<StartValues> readStartValues();

} // namespace StartUp
