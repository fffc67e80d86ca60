#pragma once

// The PDF editor's declarations: the reading positions, which belong to the account.
namespace PdfEditorInstall {

void install();

} // namespace PdfEditorInstall
