/*
 * Keeps one QObject per type in a process-wide registry and makes it on first request.
 * declareSlot() stores a factory, getSlot() runs it once and then returns the same object, and
 * findSlot() looks without making. The registry owns the objects; reset() destroys them and drops
 * the declarations too, so types must be declared again before the next getSlot().
 */
#include "toolkit/app_state.h"

#include "utils/reset_registry.h"

#include <QString>

#include <algorithm>

namespace {

struct Slot {
    std::type_index type;
    QString name;
    std::function<std::unique_ptr<QObject>()> make;
    std::unique_ptr<QObject> object;
    // True while the factory runs, which is how a cycle shows: if A's factory asks for B and B's
    // asks for A, the second request for A throws.
    bool making = false;
};

struct Registry {
    std::vector<Slot> entries; // in declaration order
    std::vector<QObject *> made; // in creation order
};

Registry &registry()
{
    static Registry r;
    [[maybe_unused]] static const bool reset =
        ResetRegistry::add(ResetRegistry::Stage::state, QStringLiteral("AppState"), [] { AppState::reset(); });
    return r;
}

// The pointer goes into a vector: it is invalid once another slot is declared, so it must not be
// kept across a factory call.
Slot *slotFor(std::type_index type)
{
    for (Slot &s : registry().entries) {
        if (s.type == type)
            return &s;
    }
    return nullptr;
}

} // namespace

void AppState::declareSlot(std::type_index type, const char *name, std::function<std::unique_ptr<QObject>()> make)
{
    // Before the object is made, a second declaration replaces the factory and keeps the slot's
    // place in the order.
    if (Slot *s = slotFor(type)) {
        if (s->object || s->making)
            throw std::logic_error("AppState: " + std::string(name) + " was made already");
        s->make = std::move(make);
        return;
    }
    registry().entries.push_back(Slot{type, QString::fromLatin1(name), std::move(make), nullptr, false});
}

QObject *AppState::getSlot(std::type_index type)
{
    Slot *s = slotFor(type);
    if (!s)
        throw std::logic_error(std::string("AppState: no declaration for ") + type.name());
    if (s->object)
        return s->object.get();
    if (s->making)
        throw std::logic_error("AppState: " + s->name.toStdString() + " asked for itself while being made");
    s->making = true;
    const QString name = s->name;
    std::unique_ptr<QObject> object;
    try {
        // Runs a copy, since a declaration made by the factory can move the slot and its function
        // in memory.
        auto make = s->make;
        object = make();
    } catch (...) {
        // Clears the mark so that a later request can try again.
        if (Slot *again = slotFor(type))
            again->making = false;
        throw;
    }
    // The factory may have declared or made others; look the slot up again.
    s = slotFor(type);
    s->making = false;
    // The slot stays unmade, so the next request runs the factory again.
    if (!object)
        throw std::logic_error("AppState: the factory of " + name.toStdString() + " made nothing");
    s->object = std::move(object);
    // Recorded after the factory returned, so whatever it asked for comes earlier: if A needs B,
    // the order is B, A and reset() destroys A first.
    registry().made.push_back(s->object.get());
    return s->object.get();
}

QObject *AppState::findSlot(std::type_index type)
{
    Slot *s = slotFor(type);
    return s ? s->object.get() : nullptr;
}

bool AppState::declared(std::type_index type)
{
    return slotFor(type) != nullptr;
}

QStringList AppState::declaredOrder()
{
    QStringList out;
    for (const Slot &s : registry().entries)
        out << s.name;
    return out;
}

QStringList AppState::madeOrder()
{
    QStringList out;
    // These are the class names of the objects, which may differ from the names given at
    // declaration.
    for (QObject *o : registry().made)
        out << QString::fromLatin1(o->metaObject()->className());
    return out;
}

void AppState::reset()
{
    Registry &r = registry();
    // Newest first: later objects may hold on to earlier ones.
    for (auto it = r.made.rbegin(); it != r.made.rend(); ++it) {
        for (Slot &s : r.entries) {
            if (s.object.get() == *it)
                s.object.reset();
        }
    }
    r.made.clear();
    r.entries.clear();
}
