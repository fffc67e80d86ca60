// The engine's reading of requests: any bytes decode or fail with an exception, never read
// past the end; a request the app writes decodes to the fields it was written from.
#include "features/pdf_editor/engine/native/engine_wire.h"
#include "features/pdf_editor/engine/wire_codec.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cstdlib>
#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    try {
        PdfEngineWire::decodeRequest(data, size);
    } catch (const std::exception &) {
    }
    // The first bytes choose an operation name and an integer list the app encodes.
    if (size < 2)
        return 0;
    const size_t n = std::min<size_t>(data[0] % 101, size - 1);
    const QString name = QString::fromLatin1(reinterpret_cast<const char *>(data + 1), qsizetype(n));
    QList<qint64> pages;
    for (size_t i = 1; i + 4 <= size; i += 4) {
        int32_t v;
        std::memcpy(&v, data + i, 4);
        pages.append(v);
    }
    const QByteArray request = WireCodec::encodeRequest(
        name, WireMap{{QStringLiteral("handleId"), qint64(size)}, {QStringLiteral("pages"), pages}});
    const PdfEngineWire::Request decoded =
        PdfEngineWire::decodeRequest(reinterpret_cast<const uint8_t *>(request.constData()), size_t(request.size()));
    if (decoded.op != name.toUtf8().toStdString() || decoded.integer("handleId") != int64_t(size))
        std::abort();
    const std::vector<int64_t> back = decoded.integers("pages");
    if (back.size() != size_t(pages.size()))
        std::abort();
    for (size_t i = 0; i < back.size(); ++i)
        if (back[i] != pages[qsizetype(i)])
            std::abort();
    return 0;
}
