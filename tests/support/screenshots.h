#pragma once

#include <QList>
#include <QSize>
#include <QString>

class QWidget;

// Pictures of screens for a person to look at. Every screenshot test writes below the folder
// that TAVORA_SCREENSHOT_DIR names, in a subfolder of its own, and its name starts with
// "Screenshot" so that scripts/screenshots finds it.
namespace Screenshots {

// The test's subfolder, made when missing; empty when the variable is unset, and then the test
// writes nothing.
QString folder(const QString &subfolder);

// One look the pictures are taken in.
struct Look {
    QString theme, language;
    QSize size;
    // Puts the theme and the language in force and sizes `window`; returns the look's name for
    // the pictures' file names ("papercraft_ar_390x844").
    QString apply(QWidget *window) const;
};

// The four themes in English at each of `sizes`, theme by theme.
QList<Look> themesAt(const QList<QSize> &sizes);
// Those, then the default theme in `language` (a right-to-left one) at each of `sizes`.
QList<Look> themesAndLanguageAt(const QList<QSize> &sizes, const QString &language);

// The two right-to-left looks every screen is pictured in: Persian on a phone and Arabic in
// the desktop window.
QList<Look> rightToLeft();
// `looks` and those two; when TAVORA_SCREENSHOT_LANGUAGES lists languages ("fa,ar"), only the
// looks in them, so one language's pictures come quickly.
QList<Look> withRightToLeft(QList<Look> looks);

} // namespace Screenshots
