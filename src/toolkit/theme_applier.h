#pragma once

#include "config/app_themes.h"

#include <QPalette>
#include <QString>

// Turns a look into what Qt widgets inherit: the application palette, the default font and a
// style sheet for the standard widgets. Screens with their own art read ThemeData directly.
//
// Widgets opt into the themed components with a dynamic property:
//   "tavoraRole" = "appBar" / "appBarTitle" / "bottomBar" / "bottomBarItem" (with "selected"
//   true or false), and any QPushButton is a raised button unless "tavoraRole" is "plain".
class ThemeApplier
{
public:
    // The look's bundled faces are registered already: building it named them (config/app_fonts.h).
    static void apply(const ThemeData &theme);

    static QPalette palette(const ThemeData &theme);
    static QFont defaultFont(const ThemeData &theme);
    static QString styleSheet(const ThemeData &theme);
};
