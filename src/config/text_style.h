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
    // The face for the letters the family cannot write (Arabic-script card text), in place of
    // whatever face the system would pick.
    std::optional<QString> fallbackFamily;

    // `base` with every set field of this style applied.
    QFont toFont(const QFont &base = QFont()) const;

    // Whether `text` holds letters of a script that joins them (Arabic, Syriac, N'Ko,
    // Mongolian, Mandaic, Adlam): letter spacing would pull them apart.
    static bool joinsLetters(const QString &text);
    // `font` as it draws `text`: without its letter spacing when the text joins its letters.
    static QFont spacedFor(QFont font, const QString &text);

    bool operator==(const TextStyle &) const = default;
};
