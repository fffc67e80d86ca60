#pragma once

#include "features/cloud_files/storage_info.h"

#include <QColor>
#include <QString>

// The small rules of the drive's tiles and meters, kept apart from their painting.
namespace CloudTileRules {

struct CategoryLook {
    QString icon;
    QColor tileColor;
    QColor cardColor;
};
CategoryLook lookOf(const QString &category);

// Used share in percent (0 when there is no limit) and the bar's colour for it.
double usedPercent(const StorageInfo &info);
QColor meterColor(double percent);
// The progress card's whole percentage.
int progressPercent(double fraction);

// The text file's name: trimmed, without slashes, backslashes and control characters, ending
// in ".txt" (any case kept).
QString sanitizedTextFileName(const QString &typed);

} // namespace CloudTileRules
