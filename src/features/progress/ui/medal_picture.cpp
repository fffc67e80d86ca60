#include "features/progress/ui/medal_picture.h"

#include "features/progress/medal_catalogue.h"
#include "toolkit/icons.h"

#include <QHash>
#include <cmath>
#include <QImageReader>
#include <QPainter>

namespace MedalPicture {

namespace {

QHash<QString, QImage> &cache()
{
    static QHash<QString, QImage> images;
    return images;
}

QHash<QString, QImage> &greyCache()
{
    static QHash<QString, QImage> images;
    return images;
}

// The picture made once at the size it is drawn, by key, shade and pixels.
QHash<QString, QImage> &fittedCache()
{
    static QHash<QString, QImage> images;
    return images;
}

// The key's picture at `pixels` a side, in grey when asked: a grey of the small picture costs a
// fraction of one of the whole, and drawing it needs no scaling.
QImage fitted(const QString &key, bool grey, int pixels)
{
    const QString k = QStringLiteral("%1|%2|%3").arg(key.toLower()).arg(grey).arg(pixels);
    if (const auto it = fittedCache().constFind(k); it != fittedCache().constEnd())
        return it.value();
    const QImage source = image(key);
    QImage made;
    if (!source.isNull()) {
        made = source.width() == pixels && source.height() == pixels
                   ? source
                   : source.scaled(pixels, pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        if (grey)
            made = toGreyscale(made);
    }
    fittedCache().insert(k, made);
    return made;
}

} // namespace

QImage image(const QString &key)
{
    const QString k = key.toLower();
    if (const auto it = cache().constFind(k); it != cache().constEnd())
        return it.value();
    const std::optional<QString> path = MedalCatalogue::imagePath(k);
    QImage loaded;
    // Named as what it is, the reader goes straight to its own decoder instead of asking every
    // image plugin whether it knows the file.
    if (path)
        QImageReader(*path, "png").read(&loaded);
    cache().insert(k, loaded);
    return loaded;
}

QImage toGreyscale(const QImage &source)
{
    QImage out = source.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb c = line[x];
            const int l = qBound(0, qRound(0.2126 * qRed(c) + 0.7152 * qGreen(c) + 0.0722 * qBlue(c)), 255);
            line[x] = qRgba(l, l, l, qAlpha(c));
        }
    }
    return out;
}

QImage greyImage(const QString &key)
{
    const QString k = key.toLower();
    if (const auto it = greyCache().constFind(k); it != greyCache().constEnd())
        return it.value();
    const QImage source = image(k);
    QImage grey = source.isNull() ? QImage() : toGreyscale(source);
    greyCache().insert(k, grey);
    return grey;
}

bool paint(QPainter &painter, const QRectF &box, const QString &key, const Style &style)
{
    painter.save();
    painter.setOpacity(painter.opacity() * style.opacity);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const double side = std::min(box.width(), box.height());
    const QRectF square(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    // Drawn unturned and unscaled, the picture is made at the pixels it covers.
    const QTransform &turn = painter.worldTransform();
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const qreal pixels = side * dpr;
    const bool plain = turn.type() <= QTransform::TxTranslate && pixels == std::round(pixels) && pixels > 0;
    const QImage picture = plain ? fitted(key, style.greyscale, int(pixels))
                                 : (style.greyscale ? greyImage(key) : image(key));
    const bool drawn = !picture.isNull();
    if (drawn) {
        if (plain) {
            QImage shown = picture;
            shown.setDevicePixelRatio(dpr);
            painter.drawImage(square.topLeft(), shown);
        } else {
            painter.drawImage(square, picture);
        }
    } else {
        const double side = std::min(box.width(), box.height()) * style.iconShare;
        const QRectF iconBox(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
        QColor colour = style.iconColor;
        if (style.greyscale) {
            const int l = qRound(0.2126 * colour.red() + 0.7152 * colour.green() + 0.0722 * colour.blue());
            colour = QColor(l, l, l, colour.alpha());
        }
        Icons::paint(painter, iconBox, style.fallbackIcon.isEmpty() ? MedalCatalogue::fallbackIcon(key) : style.fallbackIcon, colour);
    }
    painter.restore();
    return drawn;
}

} // namespace MedalPicture
