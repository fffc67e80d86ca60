#pragma once

#include <QColor>
#include <QFont>
#include <QString>

// The four looks of the home navigation, picked by the theme name; any other name is the
// default look.
enum class MenuLook { standard, papercraft, anime, fantasy };

namespace MenuStyle {

MenuLook lookOf(const QString &themeName);
// The theme name in force (ThemeProvider's, "default" while none is declared).
QString currentThemeName();
// Whether the interface language is written right to left.
bool isRtl();

// The family of the labels and the offline chip in a look, after the user's font choice and
// the language's own family.
QFont labelFont(MenuLook look, qreal pixelSize, int weight);

// Colours the looks share.
inline const QColor brown800{0xFF4E342E};
inline const QColor grey600{0xFF757575};
inline const QColor brown{0xFF795548};

} // namespace MenuStyle
