/*
 * Turns playback times, speeds and positions into what the controls display, without keeping
 * state.
 */
#include "features/cloud_files/media_labels.h"

#include <algorithm>

namespace MediaLabels {

// Negative input counts as 0; 3725 seconds gives 1 hour, then 125 / 60 = 2 and 5 left over.
QString clock(qint64 seconds)
{
    seconds = std::max<qint64>(0, seconds);
    const qint64 hours = seconds / 3600;
    const QString mmss = QStringLiteral("%1:%2")
                             .arg((seconds % 3600) / 60, 2, 10, QLatin1Char('0'))
                             .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    return hours > 0 ? QString::number(hours) + QLatin1Char(':') + mmss : mmss;
}

QString speed(double speed)
{
    // The shortest decimal that reads back as the same number, with ".0" dropped.
    QString text = QString::number(speed, 'g', 15);
    if (text.endsWith(QStringLiteral(".0")))
        text.chop(2);
    return text + QLatin1Char('x');
}

Slider slider(qint64 positionMs, qint64 durationMs)
{
    Slider s;
    if (durationMs > 0) {
        s.maximum = durationMs;
        s.enabled = true;
    }
    // The inner max keeps the upper bound from falling below 0, which std::clamp requires; an
    // unknown length gives value 0.
    s.value = std::clamp<qint64>(positionMs, 0, std::max<qint64>(0, durationMs));
    return s;
}

} // namespace MediaLabels
