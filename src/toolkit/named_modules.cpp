/*
 * Keeps one process-wide table from module name to a pair of callbacks, filled by add and read by
 * make and update, which both look up a name and run a copy of its callback.
 */
#include "toolkit/named_modules.h"

#include "utils/reset_registry.h"

#include <QHash>

namespace {

struct Entry {
    NamedModules::Builder build;
    NamedModules::Updater update;
};

QHash<QString, Entry> &entries()
{
    static QHash<QString, Entry> e;
    [[maybe_unused]] static const bool reset =
        ResetRegistry::add(ResetRegistry::Stage::rooms, QStringLiteral("NamedModules"), [] { e.clear(); });
    return e;
}

} // namespace

void NamedModules::add(const QString &name, Builder builder, Updater updater)
{
    entries().insert(name, Entry{std::move(builder), std::move(updater)});
}

bool NamedModules::has(const QString &name)
{
    return entries().contains(name);
}

QWidget *NamedModules::make(const QString &name, const Request &request)
{
    const auto it = entries().constFind(name);
    // A name added with an empty builder gives null here, although has answers true for it.
    if (it == entries().constEnd() || !it->build)
        return nullptr;
    // A copy: a builder may add modules of its own.
    const Builder build = it->build;
    return build(request);
}

void NamedModules::update(const QString &name, QWidget *body, const QVariantMap &args)
{
    const auto it = entries().constFind(name);
    if (body && it != entries().constEnd() && it->update) {
        // Copied as in make: the updater may call add, and replacing its own entry would destroy
        // the function while it runs.
        const Updater update = it->update;
        update(body, args);
    }
}

void NamedModules::reset()
{
    entries().clear();
}
