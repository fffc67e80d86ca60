#pragma once

#include "server/model/http_message.h"

#include <QByteArray>
#include <QString>

#include <optional>

// Byte ranges of a body, for the routes that serve files: one "bytes=a-b", "bytes=a-" or
// "bytes=-n" range is answered with 206 and its slice, a range past the end with 416, and a
// request without a range (or with several, or one this does not read) with the whole body.
namespace HttpRanges {

struct Span {
    qint64 first = 0;
    qint64 last = 0; // inclusive
};

// The one range `header` asks of a body of `size` bytes; none when it asks for none or for
// something unreadable (the whole body then goes out), and a span with first > last when it
// lies past the end.
std::optional<Span> parse(const QString &header, qint64 size);

HttpResponse reply(const HttpRequest &request, const QByteArray &content, const QString &contentType);

} // namespace HttpRanges
