#pragma once

#include "toolkit/route.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <functional>

// A stack of routes drawn in one widget: the top route is current and gets the input; opaque
// routes hide what lies below them, sheets and dialogs let it show through their scrim.
// Every push is a task that completes with the result its route was closed with.
class Navigator : public QWidget
{
    Q_OBJECT
public:
    using RoutePredicate = std::function<bool(const Route *)>;

    explicit Navigator(QWidget *parent = nullptr);
    ~Navigator() override;

    // The root window's navigator, through which services without a screen of their own
    // push routes.
    static Navigator *root();
    static void setRoot(Navigator *navigator);
    // The nearest navigator above `context`, else the root one.
    static Navigator *of(const QWidget *context);

    QCoro::Task<QVariant> push(Route *route);
    // Puts `route` in place of the current route, whose own push completes with `result`.
    QCoro::Task<QVariant> replace(Route *route, QVariant result = QVariant());
    // Puts `route` in place of `old` wherever `old` stands: routes opened over `old` stay on top.
    // As `replace` when `old` is current; when `old` has left the stack, `route` is dropped.
    QCoro::Task<QVariant> replaceRoute(Route *old, Route *route, QVariant result = QVariant());
    // Pushes `route`, then removes the routes below it from the top down until `keep` holds for
    // one; a predicate that never holds leaves `route` alone on the stack.
    QCoro::Task<QVariant> pushAndRemoveUntil(Route *route, RoutePredicate keep);

    // Closes the current route with `result`. The last route stays: answers false then.
    bool pop(const QVariant &result = QVariant());
    bool canPop() const { return m_routes.size() > 1; }
    // Pops routes until `keep` holds for the current one.
    void popUntil(const RoutePredicate &keep);
    // Takes a route out wherever it stands; its push completes without a result.
    void remove(Route *route);

    bool isCurrent(const Route *route) const;
    Route *current() const;
    // Bottom to top.
    QList<Route *> routes() const;

Q_SIGNALS:
    // The stack changed: a route came, went or was replaced.
    void stackChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class Route;
    // Takes `route` into the stack at `at`, without showing it.
    void adopt(Route *route, qsizetype at);
    std::shared_ptr<RouteCompletion> insert(Route *route);
    void removeWithResult(Route *route, const QVariant &result);
    void leave(Route *route, bool animated);
    void retireUnder(Route *old, Route *incoming);
    void updateVisibility();
    void focusCurrent();

    QList<QPointer<Route>> m_routes;
};
