#pragma once

#include "utils/device_helper.h"

class QWidget;

namespace DeviceHelper {

// The tablet test for the window that shows `context`: its shortest side in logical pixels is
// at least 600. A window can be resized across it, so layouts ask again on every resize.
bool isTablet(const QWidget *context);

} // namespace DeviceHelper
