/*
 * Translates between WireMap values and the engine's byte format. A request is a length-prefixed
 * name followed by a field block; a reply is a status byte followed by a field block or an error
 * text. Encoding appends to byte arrays and recurses through innerMap for nested maps. Decoding
 * runs through a Reader that checks each length against the remaining bytes before it moves on,
 * and recurses through readInner with a depth limit. Both directions share the Tag numbers, which
 * must stay in step with the ones wire_peek.cpp spells out as digits.
 */
#include "features/pdf_editor/engine/wire_codec.h"

#include "features/pdf_editor/engine/pdf_errors.h"

#include <QStringDecoder>

#include <cstring>
#include <limits>
#include <stdexcept>

namespace WireCodec {

namespace {

// The position in this list is the byte written to the wire, from tNull as 0 to tList as 10, so
// inserting or reordering entries changes the format.
enum Tag : quint8 { tNull, tInt32, tInt64, tFloat, tBool, tString, tBytes, tIntList, tFloatList, tStringList, tList };

template<typename T>
void put(QByteArray &out, T value)
{
    // Copies the number as it lies in memory, so the little-endian format relies on a
    // little-endian host.
    out.append(reinterpret_cast<const char *>(&value), sizeof(T));
}

void putLength(QByteArray &out, qsizetype n)
{
    // Checked before the cast, since a larger size would wrap and announce a length that does not
    // match the payload.
    if (n < 0 || quint64(n) > std::numeric_limits<quint32>::max())
        throw std::invalid_argument("value too long for the wire format");
    put<quint32>(out, quint32(n));
}

void putText(QByteArray &out, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    putLength(out, utf8.size());
    out += utf8;
}

void putKey(QByteArray &out, const QString &key)
{
    const QByteArray utf8 = key.toUtf8();
    // The length has to fit one byte and counts UTF-8 bytes, not characters: 128 letters of two
    // bytes each make 256 and are refused.
    if (utf8.size() > 255)
        throw std::invalid_argument("key longer than 255 bytes");
    out.append(char(quint8(utf8.size())));
    out += utf8;
}

// Declared ahead because maps and values encode each other recursively.
QByteArray innerMap(const WireMap &map);

// Layout is the tag, the item count, then each item as its own length and bytes. The decoder reads
// every item under this tag as an encoded map.
void putBlobs(QByteArray &out, const QList<QByteArray> &items)
{
    out.append(char(tList));
    putLength(out, items.size());
    for (const QByteArray &item : items) {
        putLength(out, item.size());
        out += item;
    }
}

void putMaps(QByteArray &out, const std::vector<WireMap> &items)
{
    QList<QByteArray> blobs;
    // Each map is encoded on its own first, because its byte length has to stand in front of it.
    for (const WireMap &m : items)
        blobs.append(innerMap(m));
    putBlobs(out, blobs);
}

void putInts(QByteArray &out, const QList<qint64> &items)
{
    out.append(char(tIntList));
    putLength(out, items.size());
    for (qint64 v : items)
        put<qint32>(out, qint32(quint32(quint64(v)))); // each as its low 32 bits
}

// Writes tag and payload; false for a null value (left out).
bool putValue(QByteArray &out, const WireValue &value)
{
    using V = WireValue;
    if (value.isNull())
        return false;
    if (const qint64 *i = value.as<qint64>()) {
        // Small integers take four bytes and the rest eight. The lower bound leaves out
        // -2147483648, which therefore goes out as tInt64 although it would fit an int32;
        // 2147483648 does so because it does not fit.
        if (*i >= -2147483647 && *i <= 2147483647) {
            out.append(char(tInt32));
            put<qint32>(out, qint32(*i));
        } else {
            out.append(char(tInt64));
            put<qint64>(out, *i);
        }
    } else if (const double *d = value.as<double>()) {
        out.append(char(tFloat));
        put<double>(out, *d);
    } else if (const bool *b = value.as<bool>()) {
        out.append(char(tBool));
        out.append(char(*b ? 1 : 0));
    } else if (const QString *s = value.as<QString>()) {
        out.append(char(tString));
        putText(out, *s);
    } else if (const QByteArray *bytes = value.as<QByteArray>()) {
        out.append(char(tBytes));
        putLength(out, bytes->size());
        out += *bytes;
    } else if (const V::IntList *ints = value.as<V::IntList>()) {
        putInts(out, *ints);
    } else if (const V::FloatList *floats = value.as<V::FloatList>()) {
        out.append(char(tFloatList));
        putLength(out, floats->size());
        for (double v : *floats)
            put<double>(out, v);
    } else if (const QStringList *strings = value.as<QStringList>()) {
        out.append(char(tStringList));
        putLength(out, strings->size());
        for (const QString &s : *strings)
            putText(out, s);
    } else if (const V::BlobList *blobs = value.as<V::BlobList>()) {
        putBlobs(out, *blobs);
    } else if (const V::MapList *maps = value.as<V::MapList>()) {
        putMaps(out, *maps);
    } else if (const WireMap *map = value.as<WireMap>()) {
        // There is no tag for a single map, so it travels as tBytes. The decoder hands it back as
        // a QByteArray, not as a WireMap; maps inside a list do come back as maps.
        const QByteArray inner = innerMap(*map);
        out.append(char(tBytes));
        putLength(out, inner.size());
        out += inner;
    } else if (const V::List *list = value.as<V::List>()) {
        // An untyped list gets its tag from its elements, and one element of another kind, a null
        // included, rules a branch out. For an empty list the test holds at once, so it is written
        // as an integer list of count 0.
        auto all = [list](auto test) {
            for (const WireValue &item : *list)
                if (!test(item))
                    return false;
            return true;
        };
        if (all([](const WireValue &v) { return v.as<qint64>() != nullptr; })) {
            QList<qint64> ints;
            for (const WireValue &item : *list)
                ints.append(*item.as<qint64>());
            putInts(out, ints);
        } else if (all([](const WireValue &v) { return v.as<QByteArray>() != nullptr; })) {
            QList<QByteArray> blobs;
            for (const WireValue &item : *list)
                blobs.append(*item.as<QByteArray>());
            putBlobs(out, blobs);
        } else if (all([](const WireValue &v) { return v.as<WireMap>() != nullptr; })) {
            std::vector<WireMap> maps;
            for (const WireValue &item : *list)
                maps.push_back(*item.as<WireMap>());
            putMaps(out, maps);
        } else {
            throw std::invalid_argument("a list must hold integers, byte arrays or maps only");
        }
    }
    return true;
}

QByteArray fields(const WireMap &map)
{
    // The body is built first because the count in front of it must leave out the null fields. For
    // {a: null, b: 5} the result is 01 00 for the count, 01 62 for the key, 01 for the tag and 05
    // 00 00 00 for the value.
    QByteArray body;
    quint32 count = 0;
    for (const auto &[key, value] : map.entries()) {
        if (value.isNull())
            continue;
        QByteArray field;
        putKey(field, key);
        putValue(field, value);
        body += field;
        ++count;
    }
    // Must come before the narrowing to 16 bits below, where 65,536 would turn into 0.
    if (count > 65535)
        throw std::invalid_argument("more than 65,535 fields");
    QByteArray out;
    put<quint16>(out, quint16(count));
    return out + body;
}

QByteArray innerMap(const WireMap &map)
{
    // A nested map has the same layout as the top-level fields, without a name or status byte.
    return fields(map);
}

// A cursor over reply bytes. Its position never passes the end, because get and bytes both call
// need before they advance. It keeps a reference, so the byte array must outlive it.
class Reader
{
public:
    Reader(const QByteArray &bytes, qsizetype pos) : m_bytes(bytes), m_pos(pos) {}

    void need(qsizetype n) const
    {
        // Compares with what is left instead of adding n to the position, so a huge announced
        // length cannot overflow the sum.
        if (n < 0 || n > m_bytes.size() - m_pos)
            throw PdfWireError("reply ends before a length it announces");
    }
    template<typename T>
    T get()
    {
        need(sizeof(T));
        T v;
        // Copied rather than cast, since a number may start at any offset and need not be aligned.
        std::memcpy(&v, m_bytes.constData() + m_pos, sizeof(T));
        m_pos += sizeof(T);
        return v;
    }
    QByteArray bytes(qsizetype n)
    {
        need(n);
        QByteArray out = m_bytes.mid(m_pos, n);
        m_pos += n;
        return out;
    }
    QString text(qsizetype n)
    {
        const QByteArray raw = bytes(n);
        // Stateless makes a sequence cut off at the end count as an error; otherwise the decoder
        // would hold it back for a next call that never comes.
        auto decoder = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString s = decoder(raw);
        if (decoder.hasError())
            throw PdfWireError("malformed UTF-8 in the reply");
        return s;
    }
    // Reads an item count and checks that the smallest possible payload is there before the caller
    // reserves or loops. With itemSize 4, a count of 1,000 needs 4,000 bytes left. For strings and
    // maps the 4 is just each item's length prefix; their contents are checked as they are read.
    qsizetype count(qsizetype itemSize)
    {
        const quint32 n = get<quint32>();
        need(qsizetype(quint64(n) * quint64(itemSize)) < 0 ? -1 : qsizetype(quint64(n) * quint64(itemSize)));
        return qsizetype(n);
    }

private:
    const QByteArray &m_bytes;
    qsizetype m_pos;
};

WireMap readFields(Reader &r, int depth);

WireMap readInner(const QByteArray &bytes, int depth)
{
    // Bounds the recursion. The reply itself is depth 0, so 32 levels of nested maps decode and
    // the 33rd throws.
    if (depth > 32)
        throw PdfWireError("maps nested too deeply");
    // A fresh Reader over just this item's bytes keeps a wrong length inside it from running into
    // the next item.
    Reader r(bytes, 0);
    return readFields(r, depth);
}

WireValue readValue(Reader &r, quint8 tag, int depth)
{
    switch (tag) {
    case tInt32: return qint64(r.get<qint32>());
    case tInt64: return r.get<qint64>();
    case tFloat: return r.get<double>();
    case tBool: return r.get<quint8>() != 0;
    case tString: return r.text(r.get<quint32>());
    case tBytes: return r.bytes(r.get<quint32>());
    case tIntList: {
        const qsizetype n = r.count(4);
        QList<qint64> out;
        out.reserve(n);
        // Items are stored as int32 and widened with their sign, so -1 stays -1.
        for (qsizetype i = 0; i < n; ++i)
            out.append(r.get<qint32>());
        return out;
    }
    case tFloatList: {
        const qsizetype n = r.count(8);
        QList<double> out;
        out.reserve(n);
        for (qsizetype i = 0; i < n; ++i)
            out.append(r.get<double>());
        return out;
    }
    case tStringList: {
        const qsizetype n = r.count(4);
        QStringList out;
        for (qsizetype i = 0; i < n; ++i)
            out.append(r.text(r.get<quint32>()));
        return out;
    }
    case tList: {
        const qsizetype n = r.count(4);
        std::vector<WireMap> out;
        for (qsizetype i = 0; i < n; ++i)
            out.push_back(readInner(r.bytes(r.get<quint32>()), depth + 1));
        return out;
    }
    default: return WireValue(); // null, and unknown tags carry no payload
    }
}

WireMap readFields(Reader &r, int depth)
{
    const quint16 count = r.get<quint16>();
    WireMap map;
    for (quint16 i = 0; i < count; ++i) {
        // Key, tag and value are read in separate statements because each read moves the cursor,
        // and C++ does not fix the order in which function arguments are evaluated.
        const QString key = r.text(r.get<quint8>());
        const quint8 tag = r.get<quint8>();
        // A repeated key keeps its first position and takes the last value.
        map.set(key, readValue(r, tag, depth));
    }
    return map;
}

} // namespace

QByteArray encodeRequest(const QString &name, const WireMap &map)
{
    QByteArray out;
    // The name uses the key layout, so it shares the 255-byte limit; "open" starts the request
    // with 04.
    putKey(out, name);
    return out + fields(map);
}

WireMap decodeResponse(const QByteArray &reply)
{
    // An empty reply is reported as an error map, the same shape as status 0, rather than thrown.
    if (reply.isEmpty())
        return WireMap{{QStringLiteral("error"), QStringLiteral("empty response")}};
    const quint8 status = quint8(reply[0]);
    // Tested before any length is read, since a cancelled reply may be this single byte.
    if (status == 2)
        throw PdfCancelled();
    Reader r(reply, 1);
    if (status == 0)
        return WireMap{{QStringLiteral("error"), r.text(r.get<quint32>())}};
    // The shortest reply with fields is the status byte and a two-byte count, 01 00 00 for an
    // empty map.
    if (reply.size() < 3)
        throw PdfWireError("reply shorter than its field count");
    return readFields(r, 0);
}

QByteArray encodeReply(const WireMap &map)
{
    return QByteArray(1, '\x01') + fields(map);
}

} // namespace WireCodec
