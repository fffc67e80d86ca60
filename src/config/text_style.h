#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <optional>

// One text style of the app's looks. An unset field means "the toolkit's default" (for the
// family: the platform's font).
struct TextStyle {
    std::optional<QString> fontFamily;
    std::optional<double> fontSize;      // logical pixels
    std::optional<int> fontWeight;       // 100 .. 900
    std::optional<QColor> color;
    std::optional<double> letterSpacing; // logical pixels
    std::optional<double> height;        // line height as a multiple of the size

    // `base` with every set field of this style applied.
    QFont toFont(const QFont &base = QFont()) const;

    bool operator==(const TextStyle &) const = default;
};
