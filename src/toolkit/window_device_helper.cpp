/*
 * Asks the size-based overload about the widget's top-level window; null is no tablet.
 */
#include "toolkit/window_device_helper.h"

#include <QWidget>

namespace DeviceHelper {

bool isTablet(const QWidget *context)
{
    if (!context)
        return false;
    const QWidget *window = context->window();
    return isTablet(QSizeF(window->size()));
}

} // namespace DeviceHelper
