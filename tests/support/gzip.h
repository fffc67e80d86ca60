#pragma once

#include <QByteArray>

// Compresses bodies the way servers do, so tests and benchmarks can serve them.
namespace TestGzip {

enum class Format { gzip, zlib, rawDeflate };

QByteArray compress(const QByteArray &data, Format format = Format::gzip);

} // namespace TestGzip
