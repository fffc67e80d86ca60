/*
 * Weighs one key press against the folder-up keys; a further modifier does not spoil a match, so
 * Ctrl+Alt+Up counts too.
 */
#include "features/cloud_files/cloud_back_shortcut.h"

#include <Qt>

namespace CloudBackShortcut {

bool matches(const KeyFacts &k)
{
    if (!k.press || k.repeat)
        return false;
    if (k.ctrl && (k.key == Qt::Key_BracketLeft || k.nativeScanCode == kBracketLeftScanCode || k.text == QLatin1String("[")
                   || k.key == Qt::Key_Up))
        return true;
    return k.alt && k.key == Qt::Key_Left;
}

} // namespace CloudBackShortcut
