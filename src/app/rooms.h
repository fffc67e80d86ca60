#pragma once

#include "shell/shell_install.h"

// Every room wires itself: its install declares its state objects, wipe steps, deadlines and
// account data (core), its pages, routes and home duties (ui). The app installs the rooms in
// its order of building, the shell first; the registries keep the orders the app fixes.
namespace Rooms {

// Empties every registry, then installs each room. Installing again starts afresh.
void installAll(const StartValues &values);

} // namespace Rooms
