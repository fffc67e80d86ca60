#pragma once

// The focus timer's pages: the chip of the running timer in the home top bar.
namespace FocusUiInstall {

void install();

} // namespace FocusUiInstall
