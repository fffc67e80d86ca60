#pragma once

// Fills the account wipe's reset steps with the app-wide state objects and caches that exist.
// A state object that was never made has nothing to reset and is not made for it.
namespace SessionCleanupWiring {

void install();

} // namespace SessionCleanupWiring
