#pragma once

#include <QColor>
#include <QFont>
#include <QString>

// Style-sheet texts of the deck sheets. The app's own sheet gives buttons the theme's font, so a
// button that wants the look's font names it in its own sheet.
namespace DeckSheetStyle {

inline QString rgba(const QColor &c)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF());
}

inline QString font(const QFont &f)
{
    QString out = QStringLiteral("font-size: %1px; font-weight: %2; ").arg(f.pixelSize()).arg(f.weight());
    const QStringList families = f.families();
    if (!families.isEmpty())
        out += QStringLiteral("font-family: \"%1\"; ").arg(families.first());
    return out;
}

} // namespace DeckSheetStyle
