#pragma once

// The text actions' screens: selected text runs through the result sheet, the app settings
// show their card, requests from other applications open the sheet, and what was asked before
// the home screen was up opens after its first frame.
namespace TextActionsUiInstall {

void install();

} // namespace TextActionsUiInstall
