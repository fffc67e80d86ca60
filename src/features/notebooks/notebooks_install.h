#pragma once

// The notebooks room's declarations: the notes state, its reset in the wipes and its tables.
namespace NotebooksInstall {

void install();

} // namespace NotebooksInstall
