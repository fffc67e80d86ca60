/*
 * Turns a Range header into inclusive offsets clamped to the body and builds the whole, partial or
 * refused reply, which depends only on whether parse gives no span, a reversed one or an ordered
 * one.
 */
#include "server/model/http_ranges.h"

#include <QRegularExpression>

namespace HttpRanges {

std::optional<Span> parse(const QString &header, qint64 size)
{
    static const QRegularExpression one(QStringLiteral("^\\s*bytes\\s*=\\s*(\\d*)\\s*-\\s*(\\d*)\\s*$"));
    const QRegularExpressionMatch m = one.match(header);
    if (!m.hasMatch() || (m.captured(1).isEmpty() && m.captured(2).isEmpty()))
        return std::nullopt;
    bool ok = true;
    if (m.captured(1).isEmpty()) {
        // The last n bytes.
        const qint64 n = m.captured(2).toLongLong(&ok);
        if (!ok)
            return std::nullopt;
        // For 10 bytes "bytes=-0" gives 10 to 9, the reversed span that reply answers with 416.
        if (n == 0)
            return Span{size, size - 1};
        // Of 10 bytes, "bytes=-4" gives 6 to 9 and "bytes=-50" gives 0 to 9.
        return Span{std::max<qint64>(0, size - n), size - 1};
    }
    const qint64 first = m.captured(1).toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    qint64 last = size - 1;
    if (!m.captured(2).isEmpty()) {
        last = m.captured(2).toLongLong(&ok);
        // Tested before the clamp: with 10 bytes, "bytes=20-30" would be cut to an end of 9 and
        // look reversed, giving the whole body in place of 416.
        if (!ok || last < first)
            return std::nullopt;
        last = std::min(last, size - 1);
    }
    if (first >= size)
        return Span{first, first - 1};
    return Span{first, last};
}

HttpResponse reply(const HttpRequest &request, const QByteArray &content, const QString &contentType)
{
    const qint64 size = content.size();
    HttpResponse r;
    r.contentType = contentType;
    r.headers.append({QStringLiteral("Accept-Ranges"), QStringLiteral("bytes")});
    const std::optional<Span> span = parse(request.header(QStringLiteral("Range")), size);
    if (!span) {
        r.body = content;
        return r;
    }
    if (span->first > span->last) {
        r.status = 416;
        r.headers.append({QStringLiteral("Content-Range"), QStringLiteral("bytes */%1").arg(size)});
        return r;
    }
    r.status = 206;
    // Both ends are inclusive, so 2 to 5 is four bytes.
    r.body = content.mid(span->first, span->last - span->first + 1);
    r.headers.append({QStringLiteral("Content-Range"), QStringLiteral("bytes %1-%2/%3").arg(span->first).arg(span->last).arg(size)});
    return r;
}

} // namespace HttpRanges
