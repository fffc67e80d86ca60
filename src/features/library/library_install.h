#pragma once

// The library room's declarations: the deadline of copying a shared deck.
namespace LibraryInstall {

void install();

} // namespace LibraryInstall
