#pragma once

#include <QString>
#include <QVariantMap>

#include <functional>

class QWidget;

// The bodies one room shows inside another room's page, by name: a host page asks for the body
// of a module name, the room that owns the module adds its builder, and neither includes the
// other. A later builder of a name replaces the earlier one, so a stand-in registered first
// gives way to the real module when its room installs.
class NamedModules
{
public:
    struct Request {
        QWidget *host = nullptr; // the page the body stands in
        QVariantMap args;
        // The opener's close callback; the host runs it at most once, however often it is called.
        std::function<void()> onClose;
        // Closes the host's route.
        std::function<void()> closeHost;
        // What the host does once the body's own open action ran (the dashboard's todo card
        // then shows the planner).
        std::function<void()> onOpen;
    };
    using Builder = std::function<QWidget *(const Request &request)>;
    // Told of arguments that arrived after the body was built (a title looked up later).
    using Updater = std::function<void(QWidget *body, const QVariantMap &args)>;

    static void add(const QString &name, Builder builder, Updater updater = {});
    static bool has(const QString &name);
    // The body, or null for a name nobody added.
    static QWidget *make(const QString &name, const Request &request);
    static void update(const QString &name, QWidget *body, const QVariantMap &args);

    static void reset();
};
