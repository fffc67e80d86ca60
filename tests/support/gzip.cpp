/*
 * Deflates a whole buffer in a single zlib pass, wrapped as the caller's format asks, and throws
 * when zlib cannot start or finish.
 */
#include "support/gzip.h"

#include <zlib.h>

#include <stdexcept>

namespace TestGzip {

QByteArray compress(const QByteArray &data, Format format)
{
    // zlib reads the wrapper from this number: 15 is the largest window with a zlib header, 16
    // more asks for a gzip header, and a negative value for no header.
    const int windowBits = format == Format::gzip ? 15 + 16 : format == Format::zlib ? 15 : -15;
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2 failed");
    // deflateBound gives the worst case, so one deflate call with Z_FINISH can end the stream
    // without a loop that grows the buffer.
    QByteArray out(static_cast<qsizetype>(deflateBound(&stream, static_cast<uLong>(data.size()))) + 32, Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&stream, Z_FINISH);
    deflateEnd(&stream);
    if (rc != Z_STREAM_END)
        throw std::runtime_error("deflate did not finish");
    out.resize(static_cast<qsizetype>(stream.total_out));
    return out;
}

} // namespace TestGzip
