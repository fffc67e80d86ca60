#pragma once

// The system's font configuration (fontconfig on Linux): its files and caches take a while to
// read, and the font database reads them before anything else, so the first text of the first
// frame waits for them. Read on a thread of their own from before the application object on,
// that wait overlaps the application's own start.
namespace FontConfig {

// Once, as early as the process can: before the application object.
void loadInBackground();

// Returns once the configuration is read (at once when loadInBackground was never called).
void waitLoaded();

} // namespace FontConfig
