#pragma once

#include "models/note_folder.h"

#include <QList>
#include <QRgb>
#include <QString>

#include <optional>

// The folder sheet's and the rename dialog's rules, decided without a window.
namespace NoteFolderRules {

// The ten colours a folder can take, in display order; indigo first.
const QList<QRgb> &palette();
// "#" and the six lower-case hexadecimal digits of red, green and blue.
QString colorToHex(QRgb color);
// The palette entry the sheet shows selected: the folder's colour (indigo for a new folder or
// one whose colour cannot be read), -1 when that colour is not in the palette.
int selectedIndex(const std::optional<NoteFolder> &folder);
// The trimmed name, or none while it is blank (save stays disabled).
std::optional<QString> savableName(const QString &typed);
// The title a rename sends: none when the trimmed text is blank or unchanged.
std::optional<QString> renameTo(const QString &currentTitle, const QString &typed);

} // namespace NoteFolderRules
