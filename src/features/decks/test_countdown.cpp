/*
 * Works out when a deck's next test is due and formats the time left. Callers pass in the current
 * time, so nothing here reads the clock.
 */
#include "features/decks/test_countdown.h"

#include "utils/iso_time.h"

namespace TestCountdown {

int effectiveInterval(int testTimeInterval)
{
    return testTimeInterval < 1 ? kDefaultIntervalHours : testTimeInterval;
}

std::optional<QDateTime> nextTestTime(const QString &timeLastFinish, int testTimeInterval)
{
    if (timeLastFinish.isEmpty())
        return std::nullopt;
    const std::optional<QDateTime> last = IsoTime::parse(timeLastFinish);
    if (!last || !last->isValid())
        return std::nullopt;
    // Widened before the multiplication, so large hour counts do not overflow an int.
    return last->addSecs(qint64(effectiveInterval(testTimeInterval)) * 3600);
}

bool isReady(const QDateTime &next, const QDateTime &now)
{
    return now > next;
}

QString remaining(const QDateTime &next, const QDateTime &now)
{
    // Part seconds are dropped and a past moment counts as 0. With 90061 seconds left the text is
    // "25:01:01".
    const qint64 seconds = std::max<qint64>(0, now.msecsTo(next) / 1000);
    const auto two = [](qint64 n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    return two(seconds / 3600) + QLatin1Char(':') + two(seconds / 60 % 60) + QLatin1Char(':') + two(seconds % 60);
}

QString toPersianNumbers(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        // Other characters, such as the colons, stay as they are.
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            c = QChar(0x06F0 + (c.unicode() - '0'));
    }
    return out;
}

bool writesPersianDigits(const QString &languageCode)
{
    return languageCode == QLatin1String("fa") || languageCode == QLatin1String("ar");
}

} // namespace TestCountdown
