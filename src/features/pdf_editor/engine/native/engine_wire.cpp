/*
 * Turns request bytes into a Request of named, typed values and builds the reply bytes sent back.
 * decodeRequest runs a bounds-checked Reader over the input and readValue picks the type from each
 * field's tag; the Request getters then check that type when an operation asks for it. In the
 * other direction a ReplyWriter gathers encoded fields and their count, which bytes() puts behind
 * a success status. Malformed input is reported by exceptions. Numbers are copied in the machine's
 * own byte order.
 */
#include "features/pdf_editor/engine/native/engine_wire.h"

#include <cstring>

namespace PdfEngineWire {

namespace {

// Keeps m_pos at or below m_length: each read calls need first and advances only afterwards. The
// data is borrowed and must outlive the reader.
class Reader
{
public:
    Reader(const uint8_t *data, size_t length) : m_data(data), m_length(length) {}

    void need(size_t n) const
    {
        // Compares with what is left instead of adding to m_pos, which could wrap for a huge n.
        // With 10 bytes and m_pos at 8, asking for 3 throws.
        if (n > m_length - m_pos)
            throw std::out_of_range("request ends early");
    }
    uint8_t u8()
    {
        need(1);
        return m_data[m_pos++];
    }
    template<typename T>
    T fixed()
    {
        need(sizeof(T));
        T value;
        // Copied, not cast, because a value may start at any offset and so be misaligned.
        std::memcpy(&value, m_data + m_pos, sizeof(T));
        m_pos += sizeof(T);
        return value;
    }
    std::string bytes(size_t n)
    {
        need(n);
        std::string out(reinterpret_cast<const char *>(m_data + m_pos), n);
        m_pos += n;
        return out;
    }
    std::string text(size_t n)
    {
        std::string out = bytes(n);
        if (!validUtf8(out))
            throw std::runtime_error("malformed UTF-8 in the request");
        return out;
    }
    // Counts are checked against what is left before anything is allocated for them.
    uint32_t count(size_t itemSize)
    {
        const uint32_t n = fixed<uint32_t>();
        // itemSize is the least an item can take; for strings that is their 4-byte length. With 12
        // bytes left and itemSize 4, a count of 3 passes and 4 throws.
        if (itemSize > 0 && n > (m_length - m_pos) / itemSize)
            throw std::out_of_range("request ends early");
        return n;
    }

private:
    const uint8_t *m_data;
    size_t m_length;
    size_t m_pos = 0;
};

// Tags 1 and 2 both end up as int64_t, and the 32-bit items of tag 7 are widened too, so the
// getters needn't know which width was sent.
Value readValue(Reader &r, uint8_t tag)
{
    Value value;
    switch (tag) {
    case 1: value.v = int64_t(r.fixed<int32_t>()); break;
    case 2: value.v = r.fixed<int64_t>(); break;
    case 3: value.v = r.fixed<double>(); break;
    case 4: value.v = r.u8() != 0; break;
    case 5: value.v = r.text(r.fixed<uint32_t>()); break;
    // Text lists and byte lists share one C++ type, so the alternative is chosen by index: 7 for
    // text, 8 for bytes. A single byte block is stored as a byte list of one.
    case 6: value.v.emplace<8>(std::vector<std::string>{r.bytes(r.fixed<uint32_t>())}); break;
    case 7: {
        std::vector<int64_t> list(r.count(4));
        for (int64_t &item : list)
            item = r.fixed<int32_t>();
        value.v = std::move(list);
        break;
    }
    case 8: {
        std::vector<double> list(r.count(8));
        for (double &item : list)
            item = r.fixed<double>();
        value.v = std::move(list);
        break;
    }
    case 9: {
        std::vector<std::string> list(r.count(4));
        for (std::string &item : list)
            item = r.text(r.fixed<uint32_t>());
        value.v.emplace<7>(std::move(list));
        break;
    }
    case 10: {
        std::vector<std::string> list(r.count(4));
        for (std::string &item : list)
            item = r.bytes(r.fixed<uint32_t>());
        value.v.emplace<8>(std::move(list));
        break;
    }
    default: break; // null, and unknown tags carry no payload
    }
    return value;
}

// Throws only when the name is absent; a field sent as null is found and then fails the caller's
// type check.
const Value &field(const Fields &fields, const std::string &key)
{
    auto it = fields.find(key);
    if (it == fields.end())
        throw std::runtime_error("missing field " + key);
    return it->second;
}

void putU16(std::string &out, uint16_t v) { out.append(reinterpret_cast<const char *>(&v), 2); }
void putU32(std::string &out, uint32_t v) { out.append(reinterpret_cast<const char *>(&v), 4); }

} // namespace

// Besides the bit patterns it refuses overlong forms, surrogates and values above 0x10FFFF.
bool validUtf8(const std::string &text)
{
    const auto *s = reinterpret_cast<const unsigned char *>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        size_t extra;
        uint32_t cp;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // Catches a sequence cut off by the end of the text before its bytes are read. i is below
        // n here, so the subtraction can't wrap.
        if (extra > n - i - 1)
            return false;
        for (size_t k = 1; k <= extra; ++k) {
            if ((s[i + k] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        // Indexed by the number of continuation bytes: the smallest code point that needs that
        // length. C0 80 decodes to 0, below 0x80, and is refused.
        static const uint32_t least[] = {0, 0x80, 0x800, 0x10000};
        if (cp < least[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

// Reads the operation name, a 16-bit field count, then for each field its name, tag and value;
// names have a one-byte length. If a name comes twice, the later value wins.
Request decodeRequest(const uint8_t *data, size_t length)
{
    Reader r(data, length);
    Request request;
    request.op = r.text(r.u8());
    const uint16_t count = r.fixed<uint16_t>();
    for (uint16_t i = 0; i < count; ++i) {
        std::string key = r.text(r.u8());
        const uint8_t tag = r.u8();
        request.fields[key] = readValue(r, tag);
    }
    return request;
}

// A null field counts as absent, so boolean and string give their fallback for it.
bool Request::has(const std::string &key) const
{
    auto it = fields.find(key);
    return it != fields.end() && !std::holds_alternative<std::monostate>(it->second.v);
}

int64_t Request::integer(const std::string &key) const
{
    const Value &v = field(fields, key);
    if (const auto *i = std::get_if<int64_t>(&v.v))
        return *i;
    throw std::runtime_error("field " + key + " is not an integer");
}

// Whole numbers may arrive as integers, so these are accepted and converted: 612 reads as 612.0.
double Request::number(const std::string &key) const
{
    const Value &v = field(fields, key);
    if (const auto *d = std::get_if<double>(&v.v))
        return *d;
    if (const auto *i = std::get_if<int64_t>(&v.v))
        return double(*i);
    throw std::runtime_error("field " + key + " is not a number");
}

bool Request::boolean(const std::string &key, bool fallback) const
{
    if (!has(key))
        return fallback;
    if (const auto *b = std::get_if<bool>(&field(fields, key).v))
        return *b;
    throw std::runtime_error("field " + key + " is not a truth value");
}

std::string Request::string(const std::string &key, const std::string &fallback) const
{
    if (!has(key))
        return fallback;
    if (const auto *s = std::get_if<std::string>(&field(fields, key).v))
        return *s;
    throw std::runtime_error("field " + key + " is not a string");
}

std::vector<int64_t> Request::integers(const std::string &key) const
{
    const Value &v = field(fields, key);
    if (const auto *l = std::get_if<std::vector<int64_t>>(&v.v))
        return *l;
    throw std::runtime_error("field " + key + " is not an integer list");
}

ReplyWriter::ReplyWriter() = default;

// Writes what precedes each value. The length takes one byte, so names must stay within 255 bytes.
void ReplyWriter::key(const std::string &key, uint8_t tag)
{
    m_fields.push_back(char(uint8_t(key.size())));
    m_fields += key;
    m_fields.push_back(char(tag));
    ++m_count;
}

void ReplyWriter::integer(const std::string &k, int64_t value)
{
    // Small values take 4 bytes under tag 1, others 8 under tag 2: 5 goes the short way,
    // 3000000000 the long way.
    if (value >= -2147483647 && value <= 2147483647) {
        key(k, 1);
        const int32_t v = int32_t(value);
        m_fields.append(reinterpret_cast<const char *>(&v), 4);
    } else {
        key(k, 2);
        m_fields.append(reinterpret_cast<const char *>(&value), 8);
    }
}

void ReplyWriter::number(const std::string &k, double value)
{
    key(k, 3);
    m_fields.append(reinterpret_cast<const char *>(&value), 8);
}

void ReplyWriter::boolean(const std::string &k, bool value)
{
    key(k, 4);
    m_fields.push_back(value ? 1 : 0);
}

void ReplyWriter::string(const std::string &k, const std::string &value)
{
    key(k, 5);
    putU32(m_fields, uint32_t(value.size()));
    m_fields += value;
}

// Each map becomes a length-prefixed byte block, so the list has the same layout that readValue
// reads for tag 10.
void ReplyWriter::mapList(const std::string &k, const std::vector<ReplyWriter> &items)
{
    key(k, 10);
    putU32(m_fields, uint32_t(items.size()));
    for (const ReplyWriter &item : items) {
        const std::string inner = item.innerMap();
        putU32(m_fields, uint32_t(inner.size()));
        m_fields += inner;
    }
}

// Leaves out the status byte, so the result can be nested in a list or joined with another map, as
// run does for "open".
std::string ReplyWriter::innerMap() const
{
    std::string out;
    putU16(out, m_count);
    return out + m_fields;
}

std::string ReplyWriter::bytes() const
{
    return std::string(1, '\x01') + innerMap();
}

std::string errorReply(const std::string &message)
{
    // A message from libqpdf may carry bytes of the file's own names; keep it valid UTF-8.
    std::string text = validUtf8(message) ? message : std::string("the PDF could not be processed");
    // Built with a count because a string made from the literal "\0" would be empty and lose the
    // status byte.
    std::string out(1, '\0');
    putU32(out, uint32_t(text.size()));
    return out + text;
}

// The status byte is the whole reply; no length or fields follow.
std::string cancelledReply()
{
    return std::string(1, '\x02');
}

} // namespace PdfEngineWire
