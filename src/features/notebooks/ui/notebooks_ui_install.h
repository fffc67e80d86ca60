#pragma once

// The notebooks room's pages: the notebooks tab and the notes' steps of the full sync.
namespace NotebooksUiInstall {

void install();

} // namespace NotebooksUiInstall
