/*
 * Lists the places a theme picture may come from, then decodes the first one that works.
 * candidates puts the pack's file ahead of the built-in asset, and decodeFirst walks that list in
 * order, so a damaged pack file falls through to the default art.
 */
#include "services/theme_art.h"

#include "services/theme_download.h"

#include <QImageReader>

namespace ThemeArt {

namespace {

bool plainName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

} // namespace

QString defaultAsset(const QString &fileName)
{
    if (!plainName(fileName))
        return QString();
    QString name = fileName;
    // "math.mp4" becomes "math.box.png", so a clip falls back to a still picture.
    name.replace(QLatin1String(".mp4"), QLatin1String(".box.png"));
    return QStringLiteral(":/assets/images/theme/default/") + name;
}

QStringList candidates(const QString &themeName, const QString &fileName, const QString &packDir)
{
    QStringList found;
    if (themeName != QLatin1String("default")) {
        if (const auto packed = ThemeDownloadService::packFilePath(packDir, fileName))
            found << *packed;
    }
    const QString fallback = defaultAsset(fileName);
    if (!fallback.isEmpty())
        found << fallback;
    return found;
}

Decoded decodeFirst(const QStringList &sources, QSize size, bool cover)
{
    for (const QString &source : sources) {
        QImageReader reader(source);
        const QSize natural = reader.size();
        // Must be set before read(). For a 1600x900 picture and a 400x400 target, cover gives
        // 711x400 and fitting gives 400x225; nothing is cropped here. An unknown natural size or
        // an empty target decodes at full size.
        if (natural.isValid() && !size.isEmpty())
            reader.setScaledSize(natural.scaled(size, cover ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio));
        QImage image = reader.read();
        if (!image.isNull())
            return {source, std::move(image)};
    }
    return {};
}

} // namespace ThemeArt
