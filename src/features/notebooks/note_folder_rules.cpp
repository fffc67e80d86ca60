/*
 * Decides folder colours and typed names from the arguments and one fixed palette, with no other
 * state.
 */
#include "features/notebooks/note_folder_rules.h"

namespace NoteFolderRules {

const QList<QRgb> &palette()
{
    static const QList<QRgb> colors = {0xFF6366F1, 0xFF8B5CF6, 0xFFEC4899, 0xFFEF4444, 0xFFF97316,
                                       0xFFEAB308, 0xFF22C55E, 0xFF14B8A6, 0xFF06B6D4, 0xFF3B82F6};
    return colors;
}

QString colorToHex(QRgb color)
{
    // The mask drops alpha and the zero padding keeps six digits: 0xFF6366F1 gives "#6366f1".
    return QStringLiteral("#%1").arg(color & 0xFFFFFF, 6, 16, QLatin1Char('0')).toLower();
}

int selectedIndex(const std::optional<NoteFolder> &folder)
{
    // The whole value is compared, alpha included, so only a fully opaque colour can match.
    const QRgb color = folder ? folder->color().rgba() : palette().first();
    return int(palette().indexOf(color));
}

std::optional<QString> savableName(const QString &typed)
{
    const QString name = typed.trimmed();
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

std::optional<QString> renameTo(const QString &currentTitle, const QString &typed)
{
    const QString title = typed.trimmed();
    if (title.isEmpty() || title == currentTitle)
        return std::nullopt;
    return title;
}

} // namespace NoteFolderRules
