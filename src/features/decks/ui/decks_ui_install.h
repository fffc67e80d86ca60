#pragma once

// The decks room's pages: the deck tab with its phone list and its tablet panel beside the
// open deck, and the overlay that shows the full sync.
namespace DecksUiInstall {

void install();

} // namespace DecksUiInstall
