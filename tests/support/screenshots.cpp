#include "support/screenshots.h"

#include <QDir>

namespace Screenshots {

QString folder(const QString &subfolder)
{
    const QString root = qEnvironmentVariable("TAVORA_SCREENSHOT_DIR");
    if (root.isEmpty())
        return QString();
    const QString dir = QDir(root).filePath(subfolder);
    QDir().mkpath(dir);
    return dir;
}

} // namespace Screenshots
