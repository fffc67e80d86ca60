#include "config/text_style.h"

#include <QtMath>

QFont TextStyle::toFont(const QFont &base) const
{
    QFont font = base;
    if (fontFamily)
        font.setFamilies({*fontFamily});
    if (fontSize)
        font.setPixelSize(qMax(1, qRound(*fontSize)));
    if (fontWeight)
        font.setWeight(QFont::Weight(*fontWeight));
    if (letterSpacing)
        font.setLetterSpacing(QFont::AbsoluteSpacing, *letterSpacing);
    return font;
}
