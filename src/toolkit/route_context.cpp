/*
 * Helpers that let a widget find its place in the window and leave its route without holding a
 * navigator.
 */
#include "toolkit/route_context.h"

#include "toolkit/navigator.h"
#include "toolkit/route.h"

#include <QWidget>

QRect shareOrigin(const QWidget *context)
{
    if (!context)
        return QRect(0, 0, 1, 1);
    const QWidget *window = context->window();
    if (context->testAttribute(Qt::WA_WState_Created) && context->isVisible() && !context->size().isEmpty())
        return QRect(context->mapTo(window, QPoint(0, 0)), context->size());
    // The fallback is a point in the window's own coordinates: an 800 by 600 window gives (400,
    // 300).
    return QRect(window->width() / 2, window->height() / 2, 1, 1);
}

void closeOwnRoute(const QWidget *context)
{
    Route *route = context ? Route::of(context) : nullptr;
    if (!route || !route->isActive())
        return;
    Navigator *nav = route->navigator();
    if (!nav)
        return;
    if (nav->current() == route)
        nav->pop();
    else
        nav->remove(route);
}
