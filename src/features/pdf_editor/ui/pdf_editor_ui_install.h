#pragma once

namespace PdfEditorUiInstall {

// The "pdf_editor" route: "path" (a local file), "name" (what it shows), "previewPdf".
void install();

} // namespace PdfEditorUiInstall
