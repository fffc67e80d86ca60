#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// The clock, the local days and the identifiers every productivity feature shares. Times are
// milliseconds since the epoch; a local day is "yyyy-MM-dd" of the device's time zone, so days
// of years 0 to 9999 sort as plain texts.
namespace SyncClock {

// The wall clock (the app's clock seam) in milliseconds since the epoch.
qint64 nowMs();

// The local day of an instant.
QString localDate(const QDateTime &dateTime);
QString localDateOfMs(qint64 ms);

// Local midnight of a "yyyy-MM-dd" day; none for anything else, an impossible day included.
std::optional<QDateTime> parseLocalDate(const std::optional<QString> &text);

// Whether a text has the shape of a local day: four, two and two ASCII digits joined by "-".
bool looksLikeLocalDate(const QString &text);

// A new random identifier: a version 4 UUID in its 36-character form.
QString newUgid();

} // namespace SyncClock
