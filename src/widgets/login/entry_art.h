#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

// The look the entry screens (splash, language choice, sign-in) share: their gradient, the
// app's logo and the provider marks, painted rather than baked into images.
namespace EntryArt {

inline const QColor kTop{0xFF00123E};
inline const QColor kBottom{0xFF011A53};
inline const QColor kAccent{0xFF61E4DC};

void paintBackground(QPainter &p, const QRectF &rect);
// The logo fitted into `box`, keeping its 10:7 proportions.
void paintLogo(QPainter &p, const QRectF &box);
void paintGoogleMark(QPainter &p, const QRectF &box, const QColor &color);
void paintAppleMark(QPainter &p, const QRectF &box, const QColor &color);
// A turning arc, `phase` 0..1 of one turn.
void paintSpinner(QPainter &p, const QRectF &box, const QColor &color, double stroke, double phase);

// The family of the screen's texts: the right-to-left family for Arabic and Persian, else
// Lexend Deca, both through the user's font choice.
QString familyFor(const QString &languageCode);
QFont font(const QString &languageCode, double pixelSize, int weight, double letterSpacing = 0);

} // namespace EntryArt
