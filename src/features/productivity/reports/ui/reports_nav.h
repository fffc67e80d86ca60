#pragma once

#include <functional>

class QWidget;
class Route;

// How any screen opens the focus reports: the home screen registers the route builder.
class ReportsNav
{
public:
    using RouteBuilder = std::function<Route *()>;

    static bool hasRouteBuilder();
    static void setRouteBuilder(RouteBuilder builder);
    // Pushes the built route on the navigator of `context`.
    static void open(QWidget *context);
};
