/*
 * Shows, raises and activates a window, leaving the minimised state first; null is ignored.
 */
#include "widgets/common/bring_forward.h"

#include <QWidget>

void bringForward(QWidget *window)
{
    if (!window)
        return;
    if (window->isMinimized())
        window->showNormal();
    window->show();
    window->raise();
    window->activateWindow();
}
