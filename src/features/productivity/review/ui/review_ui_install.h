#pragma once

// The weekly review's part of the home screen: the reminder made after its first frame and
// poked when the app comes back.
namespace ReviewUiInstall {

void install();

} // namespace ReviewUiInstall
