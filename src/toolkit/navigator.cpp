/*
 * Keeps the routes of one widget in a list, bottom to top, and ties each to a shared completion
 * that its opener awaits. New routes mostly come in through insert, which adopts, shows and
 * animates them. A route that goes is taken off the list first, then completed, and its widget is
 * hidden and deleted later, so widgets can outlive their place on the stack. updateVisibility
 * works out from the list and the entered flags which routes show, and stackChanged tells
 * listeners of pushes, removals and replacements.
 */
#include "toolkit/navigator.h"

#include "toolkit/back_request.h"

#include <QApplication>
#include <QResizeEvent>

namespace {
QPointer<Navigator> g_root;

bool isInside(const QWidget *widget, const QWidget *ancestor)
{
    return widget && ancestor && (widget == ancestor || ancestor->isAncestorOf(widget));
}
} // namespace

Navigator::Navigator(QWidget *parent)
    : QWidget(parent)
{
    BackRequest::install();
}

Navigator::~Navigator()
{
    if (g_root == this)
        g_root = nullptr;
    // The routes go with the widget; their destruction must not reach the stack any more.
    for (Route *route : findChildren<Route *>(Qt::FindDirectChildrenOnly))
        disconnect(route, nullptr, this, nullptr);
    m_routes.clear();
}

Navigator *Navigator::root()
{
    return g_root;
}

void Navigator::setRoot(Navigator *navigator)
{
    g_root = navigator;
}

Navigator *Navigator::of(const QWidget *context)
{
    // The walk starts at the context itself, so a navigator passed in answers with itself.
    for (const QWidget *w = context; w; w = w->parentWidget()) {
        if (auto *navigator = qobject_cast<const Navigator *>(w))
            return const_cast<Navigator *>(navigator);
    }
    return g_root;
}

QCoro::Task<QVariant> Navigator::push(Route *route)
{
    // Held as a shared pointer because the route may be deleted before the task that awaits its
    // result resumes.
    std::shared_ptr<RouteCompletion> completion = insert(route);
    co_return co_await RouteAwaiter(completion);
}

QCoro::Task<QVariant> Navigator::replace(Route *route, QVariant result)
{
    // Read before insert, which makes the new route the current one.
    Route *old = current();
    std::shared_ptr<RouteCompletion> completion = insert(route);
    if (old) {
        m_routes.removeAll(old);
        old->complete(result);
        retireUnder(old, route);
        updateVisibility();
        // insert already sent this signal while both routes were on the list; only now do
        // listeners see the final stack.
        Q_EMIT stackChanged();
    }
    co_return co_await RouteAwaiter(completion);
}

QCoro::Task<QVariant> Navigator::replaceRoute(Route *old, Route *route, QVariant result)
{
    const int index = old ? m_routes.indexOf(old) : -1;
    if (index < 0) {
        delete route;
        co_return QVariant();
    }
    if (old == current())
        co_return co_await replace(route, std::move(result));
    // Beneath what covers it: in place at once, without a transition nobody would see.
    adopt(route, index);
    // adopt makes the new route the topmost child, so it is lowered beneath the old one and thus
    // beneath whatever covers that. In the list, replacing B in A, B, C gives A, new, B, C and
    // then A, new, C.
    route->stackUnder(old);
    m_routes.removeAll(old);
    old->complete(result);
    leave(old, false);
    // animateIn isn't run here, so the signal is sent by hand; the handler from adopt then sets
    // m_entered and updates the visibility.
    Q_EMIT route->entered();
    Q_EMIT stackChanged();
    const std::shared_ptr<RouteCompletion> completion = route->m_completion;
    co_return co_await RouteAwaiter(completion);
}

QCoro::Task<QVariant> Navigator::pushAndRemoveUntil(Route *route, RoutePredicate keep)
{
    std::shared_ptr<RouteCompletion> completion = insert(route);
    // The route right beneath the new one stays in view until that one has come in; deeper ones
    // are hidden and deleted at once.
    const Route *below = m_routes.size() > 1 ? m_routes.at(m_routes.size() - 2).data() : nullptr;
    // Going down keeps the lower indices valid while entries are removed. With A, B, C and a
    // pushed D, i starts at 2 (C); if keep holds for A, the stack ends as A, D.
    for (int i = m_routes.size() - 2; i >= 0; --i) {
        Route *r = m_routes.at(i);
        if (keep && keep(r))
            break;
        m_routes.removeAt(i);
        r->complete(QVariant());
        if (r == below) {
            retireUnder(r, route);
        } else {
            r->setAttribute(Qt::WA_TransparentForMouseEvents);
            r->hide();
            r->deleteLater();
        }
    }
    updateVisibility();
    Q_EMIT stackChanged();
    co_return co_await RouteAwaiter(completion);
}

bool Navigator::pop(const QVariant &result)
{
    if (!canPop())
        return false;
    removeWithResult(current(), result);
    return true;
}

void Navigator::popUntil(const RoutePredicate &keep)
{
    // canPop comes first, so the loop ends at the bottom route even if keep is empty or never
    // holds.
    while (canPop() && !(keep && keep(current())))
        removeWithResult(current(), QVariant());
}

void Navigator::remove(Route *route)
{
    removeWithResult(route, QVariant());
}

bool Navigator::isCurrent(const Route *route) const
{
    return route && current() == route;
}

Route *Navigator::current() const
{
    for (int i = m_routes.size() - 1; i >= 0; --i) {
        if (m_routes.at(i))
            return m_routes.at(i);
    }
    return nullptr;
}

QList<Route *> Navigator::routes() const
{
    QList<Route *> out;
    for (const QPointer<Route> &r : m_routes) {
        if (r)
            out << r.data();
    }
    return out;
}

void Navigator::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Goes over the children rather than m_routes, so a route that has left the list but is still
    // animating out is resized too.
    for (QObject *child : children()) {
        if (auto *route = qobject_cast<Route *>(child))
            route->setGeometry(rect());
    }
}

void Navigator::adopt(Route *route, qsizetype at)
{
    route->m_navigator = this;
    route->setParent(this);
    route->attachContent();
    route->setGeometry(rect());
    m_routes.insert(at, route);
    // The QPointer is already null when destroyed is emitted, so the entry is found by being null,
    // not by comparing addresses.
    connect(route, &QObject::destroyed, this, [this] {
        m_routes.removeIf([](const QPointer<Route> &r) { return r.isNull(); });
    });
    // Until this signal a route doesn't count as covering anything, which keeps the routes beneath
    // it visible while it comes in.
    connect(route, &Route::entered, this, [this, route] {
        route->m_entered = true;
        updateVisibility();
    });
}

std::shared_ptr<RouteCompletion> Navigator::insert(Route *route)
{
    if (Route *below = current()) {
        QWidget *focus = QApplication::focusWidget();
        // Noted before the new route takes the focus, so that focusCurrent can give it back when
        // this route is on top again.
        below->m_lastFocus = isInside(focus, below) ? focus : nullptr;
    }
    adopt(route, m_routes.size());
    route->show();
    route->raise();
    route->animateIn();
    focusCurrent();
    Q_EMIT stackChanged();
    return route->m_completion;
}

void Navigator::removeWithResult(Route *route, const QVariant &result)
{
    const int index = m_routes.indexOf(route);
    if (!route || index < 0)
        return;
    const bool wasCurrent = index == m_routes.size() - 1;
    // Off the list before it completes, so whatever the result sets off sees the stack without it,
    // and a repeated removal stops at the index check.
    m_routes.removeAt(index);
    route->complete(result);
    leave(route, wasCurrent);
    focusCurrent();
    Q_EMIT stackChanged();
}

void Navigator::retireUnder(Route *old, Route *incoming)
{
    // The old route stays beneath the incoming one until that one has come in.
    old->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The incoming route may have entered during insert already; waiting for the signal would then
    // miss it.
    if (incoming->m_entered) {
        old->hide();
        old->deleteLater();
        return;
    }
    connect(incoming, &Route::entered, old, &QObject::deleteLater);
    // Covers an incoming route that is destroyed before it ever enters.
    connect(incoming, &QObject::destroyed, old, &QObject::deleteLater);
}

void Navigator::leave(Route *route, bool animated)
{
    route->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The route is off the list by now, so what it was hiding shows again before it moves out.
    updateVisibility();
    if (!animated) {
        route->hide();
        route->deleteLater();
        return;
    }
    route->raise();
    QPointer<Route> guard(route);
    route->animateOut([guard] {
        if (guard) {
            guard->hide();
            guard->deleteLater();
        }
    });
}

void Navigator::updateVisibility()
{
    const QList<Route *> stack = routes();
    int firstShown = 0;
    // Looks for the topmost route that is opaque and has entered. With pages A and B and a sheet
    // C, all entered, the search passes C and stops at B: A is hidden, B and C show. If none
    // qualifies, firstShown stays 0 and the whole stack shows.
    for (int i = stack.size() - 1; i >= 0; --i) {
        if (stack.at(i)->isOpaque() && stack.at(i)->m_entered) {
            firstShown = i;
            break;
        }
    }
    for (int i = 0; i < stack.size(); ++i)
        stack.at(i)->setVisible(i >= firstShown);
}

void Navigator::focusCurrent()
{
    Route *top = current();
    if (!top)
        return;
    // Focus that is already somewhere inside the top route is left where it is.
    if (isInside(QApplication::focusWidget(), top))
        return;
    QWidget *last = top->m_lastFocus;
    if (last && isInside(last, top))
        last->setFocus(Qt::OtherFocusReason);
    else
        top->setFocus(Qt::OtherFocusReason);
}
