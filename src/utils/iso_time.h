#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// ISO-8601 times as the local store and the server write them.
namespace IsoTime {

// The ISO-8601 text of a moment: local times without a zone suffix, UTC with "Z", other
// offsets with "+hh:mm"; always with milliseconds.
QString format(const QDateTime &moment);

// A time read back: date, "T" or a space, time with optional fractions of any length, an
// optional "Z" or offset. Nothing when the text is not such a time.
std::optional<QDateTime> parse(const QString &text);

// The app's own stamp: the clock's local time, milliseconds, no zone suffix.
QString localNow();

} // namespace IsoTime
