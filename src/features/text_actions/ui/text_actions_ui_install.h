#pragma once

// The text actions' part of the home screen: what was asked before it was up opens after its
// first frame.
namespace TextActionsUiInstall {

void install();

} // namespace TextActionsUiInstall
