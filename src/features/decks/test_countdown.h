#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// The rules of the deck's next-test countdown, apart from its row.
namespace TestCountdown {

// The interval a deck without a usable one waits.
constexpr int kDefaultIntervalHours = 24;

// Hours to wait after a finished test: the deck's own when it is at least 1, else 24.
int effectiveInterval(int testTimeInterval);

// The moment the next test may be taken; none when the deck was never tested or its time of
// the last test cannot be read.
std::optional<QDateTime> nextTestTime(const QString &timeLastFinish, int testTimeInterval);

// Ready only once the moment has passed: at the moment itself it is not yet.
bool isReady(const QDateTime &next, const QDateTime &now);

// "hh:mm:ss" until `next`, hours uncapped and at least two digits; zeros once it is reached.
QString remaining(const QDateTime &next, const QDateTime &now);

// Every ASCII digit as the Persian digit of the same value (U+06F0..U+06F9).
QString toPersianNumbers(const QString &text);

// Persian and Arabic show the countdown's and the sheets' numbers in Persian digits.
bool writesPersianDigits(const QString &languageCode);

} // namespace TestCountdown
