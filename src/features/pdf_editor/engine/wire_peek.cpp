/*
 * Works directly on encoded bytes to read the operation name and to read or replace the handle id.
 * requestPosition and replyPosition work out where the field block starts, scan walks it to the
 * id, and readAt or writeAt touches the four bytes found there. A failed scan travels through as
 * an empty position, which gives no id or an unchanged copy.
 */
#include "features/pdf_editor/engine/wire_peek.h"

#include <cstring>

namespace WirePeek {

namespace {

// Does no bounds check; the caller must have made sure four bytes follow.
quint32 u32At(const QByteArray &b, qsizetype at)
{
    quint32 v;
    std::memcpy(&v, b.constData() + at, 4);
    return v;
}

// The position of the int32 of a "handleId" field of tag 1, scanning `count` fields from `pos`.
std::optional<qsizetype> scan(const QByteArray &b, qsizetype countAt, qsizetype pos)
{
    const qsizetype size = b.size();
    if (countAt + 2 > size)
        return std::nullopt;
    quint16 count;
    std::memcpy(&count, b.constData() + countAt, 2);
    static const QByteArray key("handleId");
    for (quint16 i = 0; i < count; ++i) {
        if (pos >= size)
            return std::nullopt;
        const qsizetype keyLength = quint8(b[pos]);
        const qsizetype tagAt = pos + 1 + keyLength;
        if (tagAt >= size)
            return std::nullopt;
        const quint8 tag = quint8(b[tagAt]);
        const qsizetype valueAt = tagAt + 1;
        qsizetype length;
        switch (tag) {
        case 0: length = 0; break;
        case 1: length = 4; break;
        case 2:
        case 3: length = 8; break;
        case 4: length = 1; break;
        case 5:
        case 6:
        case 7:
        case 8: {
            if (valueAt + 4 > size)
                return std::nullopt;
            const qsizetype k = u32At(b, valueAt);
            // The prefix plus the payload: an integer list of 3 items takes 4 + 3 * 4 = 16 bytes.
            // Text and bytes count one byte per unit.
            length = 4 + k * (tag == 7 ? 4 : tag == 8 ? 8 : 1);
            break;
        }
        // Tags 9 and 10 hold items with lengths of their own and are not walked, so a handle id
        // behind such a field is not found.
        default: return std::nullopt;
        }
        // Also covers a match below: a returned position has its four bytes inside the array,
        // which readAt and writeAt rely on.
        if (length > size - valueAt)
            return std::nullopt;
        if (tag == 1 && keyLength == key.size() && std::memcmp(b.constData() + pos + 1, key.constData(), key.size()) == 0)
            return valueAt;
        pos = valueAt + length;
    }
    return std::nullopt;
}

std::optional<qsizetype> requestPosition(const QByteArray &request)
{
    if (request.isEmpty())
        return std::nullopt;
    const qsizetype n = quint8(request[0]);
    if (request.size() < n + 3)
        return std::nullopt;
    // The count follows the length byte and the name. For "open", n is 4, the count is at 5 and
    // the first field at 7.
    return scan(request, n + 1, n + 3);
}

std::optional<qsizetype> replyPosition(const QByteArray &reply)
{
    // Only status 1 has fields; error and cancelled replies have no handle id to find.
    if (reply.size() < 3 || quint8(reply[0]) != 1)
        return std::nullopt;
    return scan(reply, 1, 3);
}

std::optional<qint64> readAt(const QByteArray &b, std::optional<qsizetype> at)
{
    if (!at)
        return std::nullopt;
    qint32 v;
    std::memcpy(&v, b.constData() + *at, 4);
    return v;
}

QByteArray writeAt(const QByteArray &b, std::optional<qsizetype> at, qint64 id)
{
    if (!at)
        return b;
    QByteArray out = b;
    // The field keeps its four-byte size, so no length or offset changes. The id must fit an
    // int32. Calling data() on the copy detaches it, which leaves the input as it was.
    const qint32 v = qint32(id);
    std::memcpy(out.data() + *at, &v, 4);
    return out;
}

} // namespace

std::optional<QString> peekRequestOp(const QByteArray &request)
{
    if (request.isEmpty())
        return std::nullopt;
    const qsizetype n = quint8(request[0]);
    if (request.size() < n + 1)
        return std::nullopt;
    // Needs the name alone, so it succeeds even if the fields are cut short. Malformed UTF-8 is
    // replaced here, not reported.
    return QString::fromUtf8(request.constData() + 1, n);
}

std::optional<qint64> peekRequestHandleId(const QByteArray &request)
{
    return readAt(request, requestPosition(request));
}

std::optional<qint64> peekResponseHandleId(const QByteArray &reply)
{
    return readAt(reply, replyPosition(reply));
}

QByteArray rewriteRequestHandleId(const QByteArray &request, qint64 id)
{
    return writeAt(request, requestPosition(request), id);
}

QByteArray rewriteResponseHandleId(const QByteArray &reply, qint64 id)
{
    return writeAt(reply, replyPosition(reply), id);
}

QByteArray buildCancelledResponse()
{
    // This lone status byte is what decodeResponse turns into PdfCancelled.
    return QByteArray(1, '\x02');
}

} // namespace WirePeek
