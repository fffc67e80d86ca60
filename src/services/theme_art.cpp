#include "services/theme_art.h"

#include "services/theme_download.h"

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

} // namespace ThemeArt
