#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <functional>

class QWidget;

// The four looks the app's screens are drawn in, picked by the theme name; any other name is
// the default look.
enum class ThemeLook { standard, papercraft, anime, fantasy };

namespace ThemeLooks {

ThemeLook of(const QString &themeName);
// The theme name in force (ThemeProvider's, "default" while none is declared).
QString currentThemeName();
// The look of the theme in force.
ThemeLook current();

// The family a look writes its labels in, after the user's font choice and the language's
// own family.
QFont labelFont(ThemeLook look, qreal pixelSize, int weight);

// What the rooms' screens read of the look in force when they are built: papercraft against
// every other theme, the language's direction, and a label in the look's family.
bool papercraft();
// The language is written right to left.
bool rtl();
Qt::LayoutDirection direction();
QFont font(qreal pixelSize, int weight = QFont::Normal);

// What a room's screens are built in: papercraft against every other theme, the language's
// direction, and the headings' family after the user's font choice (empty for the platform's),
// starting from the room's own `baseFamily(paper, languageCode)`.
struct ScreenLook {
    bool paper = false;
    bool rtl = false;
    QString font;
};
ScreenLook screenLook(const std::function<QString(bool paper, const QString &languageCode)> &baseFamily);
// Lays `widget` out in the look's direction and writes it in the look's family.
void wrapInLook(QWidget *widget, bool rtl, const QString &font);
// Calls `rebuild` on every change of theme or language while `widget` lives.
void followLook(QWidget *widget, std::function<void()> rebuild);

// Colours the looks share.
inline const QColor brown800{0xFF4E342E};
inline const QColor grey600{0xFF757575};
inline const QColor brown{0xFF795548};

} // namespace ThemeLooks
