/*
 * Applies a style's set fields to a copy of a base font, and clears letter spacing for text it
 * would break. Colour and line height have no place in a QFont, so callers take them from the
 * style.
 */
#include "config/text_style.h"

#include <QtMath>

QFont TextStyle::toFont(const QFont &base) const
{
    QFont font = base;
    if (fontFamily)
        font.setFamilies(fallbackFamily ? QStringList{*fontFamily, *fallbackFamily} : QStringList{*fontFamily});
    // QFont rejects pixel sizes below 1, so a size such as 0.4, which rounds to 0, becomes 1.
    if (fontSize)
        font.setPixelSize(qMax(1, qRound(*fontSize)));
    if (fontWeight)
        font.setWeight(QFont::Weight(*fontWeight));
    if (letterSpacing)
        font.setLetterSpacing(QFont::AbsoluteSpacing, *letterSpacing);
    return font;
}

bool TextStyle::joinsLetters(const QString &text)
{
    for (const QChar c : text) {
        switch (c.script()) {
        case QChar::Script_Arabic:
        case QChar::Script_Syriac:
        case QChar::Script_Nko:
        case QChar::Script_Mongolian:
        case QChar::Script_Mandaic:
        case QChar::Script_Adlam:
            return true;
        default:
            break;
        }
    }
    return false;
}

QFont TextStyle::spacedFor(QFont font, const QString &text)
{
    if (font.letterSpacing() != 0 && joinsLetters(text))
        font.setLetterSpacing(QFont::AbsoluteSpacing, 0);
    return font;
}
