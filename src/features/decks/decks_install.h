#pragma once

// The decks room's declarations: its tables and preferences that belong to the account.
namespace DecksInstall {

void install();

} // namespace DecksInstall
