/*
 * Keeps a process-wide table of route builders and puts the route built for a name on a
 * navigator's stack. push and replace find the navigator first, then call make, then hand the
 * route over and wait for its result. open starts push as a detached task for callers that don't
 * wait.
 */
#include "toolkit/named_routes.h"

#include "toolkit/navigator.h"
#include "toolkit/route.h"
#include "utils/detached.h"
#include "utils/diag.h"
#include "utils/reset_registry.h"

#include <QHash>

namespace {

QHash<QString, NamedRoutes::Builder> &builders()
{
    static QHash<QString, NamedRoutes::Builder> b;
    [[maybe_unused]] static const bool reset =
        ResetRegistry::add(ResetRegistry::Stage::rooms, QStringLiteral("NamedRoutes"), [] { b.clear(); });
    return b;
}

} // namespace

void NamedRoutes::add(const QString &name, Builder builder)
{
    builders().insert(name, std::move(builder));
}

bool NamedRoutes::has(const QString &name)
{
    return builders().contains(name);
}

Route *NamedRoutes::make(const QString &name, QWidget *context, const QVariantMap &args)
{
    const auto it = builders().constFind(name);
    if (it == builders().constEnd() || !*it) {
        Diag::line(QStringLiteral("[Routes] nobody builds the route ") + name);
        return nullptr;
    }
    // A copy: a builder may add routes of its own.
    const Builder build = *it;
    return build(Request{context, args});
}

// The name and the arguments come by value so that the coroutine's frame holds its own copies:
// open passes on references that may be gone while the task still waits.
QCoro::Task<QVariant> NamedRoutes::push(QWidget *context, QString name, QVariantMap args)
{
    Navigator *navigator = Navigator::of(context);
    if (!navigator)
        co_return QVariant();
    // Built only once a navigator is known, since without one nothing would take the route over.
    Route *route = make(name, context, args);
    if (!route)
        co_return QVariant();
    co_return co_await navigator->push(route);
}

QCoro::Task<QVariant> NamedRoutes::replace(QWidget *context, QString name, QVariantMap args)
{
    Navigator *navigator = Navigator::of(context);
    if (!navigator)
        co_return QVariant();
    Route *route = make(name, context, args);
    if (!route)
        co_return QVariant();
    // The asking screen's own route: one opened above it meanwhile (a file handed over, a
    // sheet) stays where it is. A screen whose route has already left replaces nothing.
    if (Route *own = Route::of(context); own && own->navigator() == navigator)
        co_return co_await navigator->replaceRoute(own, route);
    // Reached when the context lies in no route, or in a route of a navigator other than the one
    // found.
    co_return co_await navigator->replace(route);
}

void NamedRoutes::open(QWidget *context, const QString &name, const QVariantMap &args, const QString &tag)
{
    Detached::start(push(context, name, args), tag);
}

void NamedRoutes::reset()
{
    builders().clear();
}
