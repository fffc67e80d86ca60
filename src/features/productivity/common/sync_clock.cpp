/*
 * Converts between instants and local-day texts, and supplies the time and new identifiers.
 * Formatting and parsing use the same fixed positions, so a text from localDate() for years 1 to
 * 9999 can be read back by parseLocalDate().
 */
#include "features/productivity/common/sync_clock.h"

#include "utils/clock.h"

#include <QUuid>

namespace {

bool isAsciiDigit(QChar c)
{
    // QChar::isDigit() would also accept the digits of other scripts.
    return c >= u'0' && c <= u'9';
}

QString padded(int value, int width)
{
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

} // namespace

namespace SyncClock {

qint64 nowMs()
{
    return Clock::instance().nowMs();
}

QString localDate(const QDateTime &dateTime)
{
    const QDate day = dateTime.toLocalTime().date();
    return padded(day.year(), 4) + u'-' + padded(day.month(), 2) + u'-' + padded(day.day(), 2);
}

QString localDateOfMs(qint64 ms)
{
    // fromMSecsSinceEpoch() yields local time, so the same instant can fall on different days in
    // different time zones.
    return localDate(QDateTime::fromMSecsSinceEpoch(ms));
}

bool looksLikeLocalDate(const QString &text)
{
    if (text.size() != 10 || text.at(4) != u'-' || text.at(7) != u'-')
        return false;
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (!isAsciiDigit(text.at(i)))
            return false;
    return true;
}

std::optional<QDateTime> parseLocalDate(const std::optional<QString> &text)
{
    if (!text || !looksLikeLocalDate(*text))
        return std::nullopt;
    // The shape check above guarantees digits here, so toInt() cannot fail: "2024-03-09" gives
    // 2024, 3 and 9.
    const int year = text->left(4).toInt();
    const int month = text->mid(5, 2).toInt();
    const int day = text->mid(8, 2).toInt();
    // QDate refuses the days a calendar would roll over (30 February, month 13, day 0).
    const QDate date(year, month, day);
    if (!date.isValid() || date.year() != year || date.month() != month || date.day() != day)
        return std::nullopt;
    // Local midnight; where a clock change skips midnight, the first moment of that day.
    QDateTime midnight = date.startOfDay();
    if (!midnight.isValid())
        return std::nullopt;
    return midnight;
}

QString newUgid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace SyncClock
