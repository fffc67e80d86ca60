#pragma once

#include <QColor>

// The navigation's own colours, shared by the floating bar and the tablet rail.
namespace MenuStyle {

inline const QColor navy{0xFF00123E};
inline const QColor navy2{0xFF011A53};
inline const QColor indigo{0xFF1E3A8A};
inline const QColor animePurple{0xFF9370DB};
inline const QColor animeNight{0xFF1A0B2E};

} // namespace MenuStyle
