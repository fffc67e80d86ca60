/*
 * Builds label texts for bars from values or seconds.
 */
#include "widgets/common/charts/bar_labels.h"

#include <cmath>

std::function<QString(double)> alwaysOnBarLabels(std::function<QString(double)> format)
{
    return [format = std::move(format)](double value) { return value > 0 ? format(value) : QString(); };
}

QString barClock(qint64 seconds)
{
    // Rounded before splitting, so 3599 seconds give 1:00, not 0:60.
    const qint64 minutes = std::llround(double(seconds) / 60.0);
    return QString::number(minutes / 60) + u':' + QStringLiteral("%1").arg(minutes % 60, 2, 10, QLatin1Char('0'));
}
