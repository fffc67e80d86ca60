#pragma once

// The library room's pages: the library tab.
namespace LibraryUiInstall {

void install();

} // namespace LibraryUiInstall
