#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <optional>

// A text style whose fields may be unset, so that styles can be layered: a derived style
// sets what it changes and `merge` lets the surrounding style fill in the rest. Sizes are
// logical pixels; `height` is the line height as a multiple of the size.
struct TextStyle
{
    std::optional<QString> family; // unset: inherited, else the platform's default font
    std::optional<qreal> size;
    std::optional<QColor> color;
    std::optional<int> weight; // 100 ... 900
    std::optional<qreal> height;
    std::optional<bool> italic;
    std::optional<bool> underline;
    std::optional<bool> strikeOut;
    std::optional<QColor> background;

    // This style with every field that `over` sets taken from `over`.
    TextStyle merge(const TextStyle &over) const;

    // The font of this style; `fallbackSize` where no size is set.
    QFont font(qreal fallbackSize = 14) const;

    bool operator==(const TextStyle &) const = default;
};
