#pragma once

// The process entry: error hooks, saved appearance, the app-wide state objects and the root
// window, in that order.
namespace StartUp {

int run(int argc, char *argv[]);

} // namespace StartUp
