#pragma once

// The shell's pages and duties: the routes of its screens (home, sign-in, language choice),
// its part of the home screen's first frame and lifecycle, and the deck download that opens
// the full sync.
namespace ShellUiInstall {

void install();

} // namespace ShellUiInstall
