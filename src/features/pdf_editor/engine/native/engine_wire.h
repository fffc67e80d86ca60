#pragma once

// The engine's side of the request and reply bytes: it reads requests and writes replies.
// No Qt here: the engine library links libqpdf and the C++ runtime only.

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace PdfEngineWire {

struct Value;
using Fields = std::map<std::string, Value>;

struct Value {
    std::variant<std::monostate, int64_t, double, bool, std::string, std::vector<int64_t>,
                 std::vector<double>, std::vector<std::string>, std::vector<std::string> /* blobs */>
        v;
};

struct Request {
    std::string op;
    Fields fields;

    bool has(const std::string &key) const;
    // Each throws std::runtime_error when the field is missing or of another kind.
    int64_t integer(const std::string &key) const;
    double number(const std::string &key) const;
    bool boolean(const std::string &key, bool fallback) const;
    std::string string(const std::string &key, const std::string &fallback) const;
    std::vector<int64_t> integers(const std::string &key) const;
};

// Throws std::out_of_range when a length or count runs past the end, std::runtime_error on
// malformed UTF-8 in the name, a key or a string.
Request decodeRequest(const uint8_t *data, size_t length);

// A reply of status 1, fields in the order added.
class ReplyWriter
{
public:
    ReplyWriter();
    void integer(const std::string &key, int64_t value);
    void number(const std::string &key, double value);
    void boolean(const std::string &key, bool value);
    void string(const std::string &key, const std::string &value);
    // A list of inner maps (tag 10), each already written with a nested ReplyWriter.
    void mapList(const std::string &key, const std::vector<ReplyWriter> &items);
    std::string bytes() const;
    std::string innerMap() const;

private:
    void key(const std::string &key, uint8_t tag);
    std::string m_fields;
    uint16_t m_count = 0;
};

std::string errorReply(const std::string &message);
std::string cancelledReply();

bool validUtf8(const std::string &text);

} // namespace PdfEngineWire
