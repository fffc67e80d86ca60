#include "features/progress/ui/medal_picture.h"

#include "features/progress/medal_catalogue.h"
#include "toolkit/icons.h"

#include <QHash>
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

} // namespace

QImage image(const QString &key)
{
    const QString k = key.toLower();
    if (const auto it = cache().constFind(k); it != cache().constEnd())
        return it.value();
    const std::optional<QString> path = MedalCatalogue::imagePath(k);
    QImage loaded = path ? QImage(*path) : QImage();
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
    const QImage picture = style.greyscale ? greyImage(key) : image(key);
    const bool drawn = !picture.isNull();
    if (drawn) {
        const double side = std::min(box.width(), box.height());
        painter.drawImage(QRectF(box.center().x() - side / 2, box.center().y() - side / 2, side, side), picture);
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
