// The app's reading of engine replies: any bytes decode or fail with a typed error, and what
// decodes survives encoding and decoding again unchanged.
#include "features/pdf_editor/engine/pdf_errors.h"
#include "features/pdf_editor/engine/wire_codec.h"

#include <cstdint>
#include <cstdlib>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    WireMap decoded;
    try {
        decoded = WireCodec::decodeResponse(input);
    } catch (const PdfWireError &) {
        return 0;
    } catch (const PdfCancelled &) {
        return 0;
    }
    // Nulls are left out by the encoder, so compare from the first re-encoding on; bytes, not
    // values, so a NaN compares equal to itself.
    const QByteArray once = WireCodec::encodeReply(decoded);
    const WireMap again = WireCodec::decodeResponse(once);
    if (WireCodec::encodeReply(again) != once)
        std::abort();
    return 0;
}
