/*
 * Registers the key prefix of the reading positions with the account data.
 */
#include "features/pdf_editor/pdf_editor_install.h"

#include "services/account_data.h"

namespace PdfEditorInstall {

void install()
{
    AccountData::addKeyPrefixes({QStringLiteral("pdf_reading_pos_")});
}

} // namespace PdfEditorInstall
