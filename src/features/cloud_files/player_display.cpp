/*
 * Turns playback numbers into captions, bar values and heights, with no state between calls.
 * Out-of-range positions are clamped, and an unknown duration gives a resting value.
 */
#include "features/cloud_files/player_display.h"

#include <QtMath>

#include <algorithm>

namespace PlayerDisplay {

QString speedCaption(double speed)
{
    // Once the point is gone the loop below ends, so 10.00 becomes 10 and not 1.
    QString text = QString::number(speed, 'f', 2);
    // Trailing zeros go, and with them a bare point: 1.00 → 1, 0.50 → 0.5.
    while (text.contains(u'.') && (text.endsWith(u'0') || text.endsWith(u'.')))
        text.chop(1);
    return text + QLatin1Char('x');
}

QString timeText(qint64 ms)
{
    // Parts of a second are dropped: 59,999 ms reads 00:59, and 3,725,000 ms reads 1:02:05.
    const qint64 seconds = std::max<qint64>(0, ms) / 1000;
    const qint64 hours = seconds / 3600;
    const QString mm = QStringLiteral("%1").arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'));
    const QString ss = QStringLiteral("%1").arg(seconds % 60, 2, 10, QLatin1Char('0'));
    if (hours > 0)
        return QStringLiteral("%1:%2:%3").arg(hours).arg(mm, ss);
    return mm + QLatin1Char(':') + ss;
}

SeekBar seekBar(qint64 positionMs, qint64 durationMs)
{
    SeekBar bar;
    if (durationMs <= 0)
        return bar;
    // The bar counts in int, so longer durations are capped, and the value is held to the capped
    // maximum.
    bar.maximum = int(std::min<qint64>(durationMs, INT_MAX));
    bar.value = int(std::clamp<qint64>(positionMs, 0, bar.maximum));
    bar.enabled = true;
    return bar;
}

double progressFraction(qint64 positionMs, qint64 durationMs)
{
    if (durationMs < 1)
        return 0;
    return std::clamp(double(positionMs) / double(durationMs), 0.0, 1.0);
}

double equalizerBarHeight(int bar, double t, bool playing)
{
    if (!playing)
        return 5;
    static constexpr double kPhases[] = {0.0, 2.1, 4.2};
    const double phase = kPhases[std::clamp(bar, 0, 2)];
    // The sine is brought from -1..1 to 0..1 and then to 5..11: bar 0 is 8 at t = 0 and 11 at t =
    // 0.25. One loop is a full turn, so t = 1 meets t = 0 without a jump.
    return (qSin(phase + t * 2 * M_PI) * 0.5 + 0.5) * 6 + 5;
}

} // namespace PlayerDisplay
