#include "utils/byte_size_text.h"

#include <cmath>

namespace ByteSizeText {

QString of(qint64 bytes)
{
    constexpr qint64 kb = 1024, mb = kb * 1024, gb = mb * 1024;
    if (bytes < kb)
        return QString::number(bytes) + QStringLiteral(" B");
    // Rounding up to the next unit reads as that unit ("1.0 MB", not "1024 KB").
    if (bytes < mb && std::lround(double(bytes) / kb) < 1024)
        return QString::number(std::lround(double(bytes) / kb)) + QStringLiteral(" KB");
    if (bytes < gb && std::round(double(bytes) / mb * 10) < 10240)
        return QString::number(double(bytes) / mb, 'f', 1) + QStringLiteral(" MB");
    return QString::number(double(bytes) / gb, 'f', 1) + QStringLiteral(" GB");
}

} // namespace ByteSizeText
