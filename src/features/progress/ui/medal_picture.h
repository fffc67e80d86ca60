#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>

class QPainter;

// A medal's picture as the hero and the showcase draw it: the app's own image of its key, or,
// when there is none, an icon in its place.
namespace MedalPicture {

struct Style {
    bool greyscale = false; // luminance weights 0.2126, 0.7152, 0.0722
    double opacity = 1;
    // The icon drawn without an image: the catalogue's when empty.
    QString fallbackIcon;
    QColor iconColor = Qt::white;
    // The icon's side as a share of the box.
    double iconShare = 1;
};

// The key's image, read once; null when the catalogue has none for it or it cannot be read.
QImage image(const QString &key);
// The image in grey, made once per key.
QImage greyImage(const QString &key);
QImage toGreyscale(const QImage &image);

// Draws the picture (or its icon) fitted into `box`. Answers whether the image was drawn.
bool paint(QPainter &painter, const QRectF &box, const QString &key, const Style &style);

} // namespace MedalPicture
