#pragma once

// Stands in for the handler of files opened with the app until it arrives: init does nothing
// but remember that it ran.
class OpenWithService
{
public:
    // Registers its lifecycle watcher once.
    static void init();
    static bool isInitialised();
    // The home screen is up: files opened with the app may be delivered now.
    static void notifyReady();
    static bool isReady();
};
