#pragma once

#include "app/app_state_wiring.h"

#include <QCoroTask>

// The process entry: error hooks, saved appearance, the app-wide state objects and the root
// window, in that order.
namespace StartUp {

int run(int argc, char *argv[]);

// The saved language, theme and font, read one after another.
QCoro::Task<StartValues> readStartValues();

} // namespace StartUp
