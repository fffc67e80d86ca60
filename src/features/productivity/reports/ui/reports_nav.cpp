/*
 * Holds a single route builder for the whole program and calls it for a new route on each open;
 * without a builder, or a navigator for the context, open() does nothing.
 */
#include "features/productivity/reports/ui/reports_nav.h"

#include "toolkit/navigator.h"
#include "toolkit/route.h"
#include "utils/detached.h"
#include "utils/reset_registry.h"

namespace {
ReportsNav::RouteBuilder &slot()
{
    static ReportsNav::RouteBuilder builder;
    // Static, so the reset is registered just once.
    [[maybe_unused]] static const bool reset =
        ResetRegistry::add(ResetRegistry::Stage::screens, QStringLiteral("ReportsNav"), [] { builder = nullptr; });
    return builder;
}
} // namespace

bool ReportsNav::hasRouteBuilder()
{
    return bool(slot());
}

void ReportsNav::setRouteBuilder(RouteBuilder builder)
{
    slot() = std::move(builder);
}

void ReportsNav::open(QWidget *context)
{
    if (!slot())
        return;
    if (Navigator *nav = Navigator::of(context))
        Detached::start(nav->push(slot()()), QStringLiteral("[Reports] "));
}
