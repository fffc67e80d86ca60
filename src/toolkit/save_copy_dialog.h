#pragma once

// The window side of the share layer: "Save a copy as…" as a file dialog over the window,
// opening in the user's downloads folder with the file's own name.
namespace SaveCopyDialog {

void install();

} // namespace SaveCopyDialog
