/*
 * Reads the product name from the kernel's DMI entry once and keeps the result for the life of the
 * process.
 */
#include "platform/device_info.h"

#include <QFile>
#include <QSysInfo>

namespace DeviceInfo {

QString model()
{
    static const QString cached = [] {
        QString name;
        QFile file(QStringLiteral("/sys/class/dmi/id/product_name"));
        if (file.open(QIODevice::ReadOnly))
            name = QString::fromUtf8(file.readAll()).simplified();
        // Header values stay printable ASCII.
        QString clean;
        for (const QChar c : name)
            if (c.unicode() >= 0x20 && c.unicode() < 0x7f)
                clean.append(c);
        // Trimmed again because dropped characters can expose a space: "é X1" becomes " X1", then
        // "X1".
        clean = clean.trimmed();
        return clean.isEmpty() ? QSysInfo::currentCpuArchitecture() : clean;
    }();
    return cached;
}

} // namespace DeviceInfo
