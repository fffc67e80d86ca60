/*
 * Layers optional text attributes and turns the result into a QFont. Unset fields survive merging
 * and get their defaults only in font.
 */
#include "utils/text_style.h"

namespace {

template<typename T>
void take(std::optional<T> &into, const std::optional<T> &from)
{
    if (from)
        into = from;
}

} // namespace

// A field set to false counts as set, so it switches off an inherited italic.
TextStyle TextStyle::merge(const TextStyle &over) const
{
    TextStyle out = *this;
    take(out.family, over.family);
    take(out.size, over.size);
    take(out.color, over.color);
    take(out.weight, over.weight);
    take(out.height, over.height);
    take(out.italic, over.italic);
    take(out.underline, over.underline);
    take(out.strikeOut, over.strikeOut);
    take(out.background, over.background);
    return out;
}

QFont TextStyle::font(qreal fallbackSize) const
{
    QFont f;
    if (family && !family->isEmpty()) {
        f.setFamilies({*family});
        if (*family == u"monospace")
            f.setStyleHint(QFont::Monospace);
    }
    // QFont takes whole pixels above zero: 13.6 becomes 14 and 0.3 becomes 1.
    f.setPixelSize(qMax(1, qRound(size.value_or(fallbackSize))));
    if (weight)
        f.setWeight(QFont::Weight(qBound(1, *weight, 1000)));
    f.setItalic(italic.value_or(false));
    f.setUnderline(underline.value_or(false));
    f.setStrikeOut(strikeOut.value_or(false));
    return f;
}
