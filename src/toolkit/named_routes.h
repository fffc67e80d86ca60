#pragma once

#include <QCoroTask>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>

class QWidget;
class Route;

// The screens one room opens in another's, by name: the room that owns a screen adds the
// builder of its route, others ask for the route by name with the arguments the name takes,
// and neither includes the other.
class NamedRoutes
{
public:
    struct Request {
        QWidget *context = nullptr; // the screen that asks; the route's texts follow its scope
        QVariantMap args;
    };
    using Builder = std::function<Route *(const Request &request)>;

    // A second builder of a name replaces the first.
    static void add(const QString &name, Builder builder);
    static bool has(const QString &name);
    // The route, or null (logged) for a name nobody added.
    static Route *make(const QString &name, QWidget *context = nullptr, const QVariantMap &args = {});

    // Pushes the route on the navigator of `context` (the root one when null) and completes
    // with its result; without such a route or navigator, at once with an invalid QVariant.
    static QCoro::Task<QVariant> push(QWidget *context, QString name, QVariantMap args = {});
    // Puts the route in place of the route of `context` on that navigator (the current one when
    // `context` has none), leaving routes opened above it on top, and nothing once that route has
    // left the stack; the same otherwise.
    static QCoro::Task<QVariant> replace(QWidget *context, QString name, QVariantMap args = {});
    // push, started and left to run; what it ends with is logged with `tag`.
    static void open(QWidget *context, const QString &name, const QVariantMap &args = {},
                     const QString &tag = QStringLiteral("[Routes] "));

    static void reset();
};
