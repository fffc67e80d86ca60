#pragma once

// Stands in for the handler of files opened with the app until it arrives: init does nothing
// but remember that it ran.
class OpenWithService
{
public:
    // Registers its lifecycle watcher once.
    static void init();
    static bool isInitialised();
};
