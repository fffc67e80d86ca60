#pragma once

#include <QtGlobal>

#include <cmath>
#include <optional>

namespace Numbers {

// The change from `previous` to `current` in whole percent, halves rounded away from zero; none
// without a previous amount or at 0 %.
inline std::optional<qint64> percentChange(qint64 current, qint64 previous)
{
    if (previous <= 0)
        return std::nullopt;
    const qint64 v = std::llround(double(current - previous) * 100.0 / double(previous));
    if (v == 0)
        return std::nullopt;
    return v;
}

} // namespace Numbers
