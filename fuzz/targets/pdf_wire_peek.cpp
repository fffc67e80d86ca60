// Peeking and rewriting handle ids in requests and replies: bounded reads on any bytes, and a
// rewrite changes the id and nothing else.
#include "features/pdf_editor/engine/wire_peek.h"

#include <cstdint>
#include <cstdlib>

namespace {

void check(const QByteArray &bytes, std::optional<qint64> (*peek)(const QByteArray &),
           QByteArray (*rewrite)(const QByteArray &, qint64))
{
    const std::optional<qint64> id = peek(bytes);
    const QByteArray rewritten = rewrite(bytes, 0x12345678);
    if (rewritten.size() != bytes.size())
        std::abort();
    if (!id) {
        if (rewritten != bytes)
            std::abort();
        return;
    }
    if (peek(rewritten) != 0x12345678)
        std::abort();
    if (rewrite(rewritten, *id) != bytes)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    WirePeek::peekRequestOp(input);
    check(input, &WirePeek::peekRequestHandleId, &WirePeek::rewriteRequestHandleId);
    check(input, &WirePeek::peekResponseHandleId, &WirePeek::rewriteResponseHandleId);
    return 0;
}
