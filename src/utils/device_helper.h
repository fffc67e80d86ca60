#pragma once

#include <QSizeF>

namespace DeviceHelper {

constexpr double kTabletShortestSide = 600.0;

// A window whose shortest side is at least 600 logical pixels gets the tablet layout.
inline bool isTablet(QSizeF logicalSize)
{
    return qMin(logicalSize.width(), logicalSize.height()) >= kTabletShortestSide;
}

} // namespace DeviceHelper
