#pragma once

#include "platform/single_instance.h"

class QWidget;

// What the running app does with a launch's request: files to open queue for the open-with
// channel and are checked at once, shared files go to the intake, and the window comes up.
namespace DesktopHandOver {

void deliver(const SingleInstance::Request &request, QWidget *window);

} // namespace DesktopHandOver
