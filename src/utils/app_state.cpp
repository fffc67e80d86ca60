/*
 * Keeps one slot per declared type in a process-wide registry and makes each object on first
 * request. getSlot() runs the factory, stores the object, notes it in creation order and then runs
 * the hooks waiting for that type. The slots own the objects, while the creation list holds plain
 * pointers that let reset() destroy them in reverse.
 */
#include "utils/app_state.h"

#include "utils/reset_registry.h"

#include <QString>

#include <algorithm>

namespace {

struct Slot {
    std::type_index type;
    QString name;
    int place;
    std::function<std::unique_ptr<QObject>()> make;
    std::unique_ptr<QObject> object;
    bool making = false;
};

struct MadeHook {
    std::type_index type;
    std::function<void(QObject *)> run;
};

struct Registry {
    std::vector<Slot> entries; // in declaration order
    std::vector<QObject *> made; // in creation order
    std::vector<MadeHook> hooks; // in the order added
};

Registry &registry()
{
    static Registry r;
    [[maybe_unused]] static const bool reset =
        ResetRegistry::add(ResetRegistry::Stage::state, QStringLiteral("AppState"), [] { AppState::reset(); });
    return r;
}

Slot *slotFor(std::type_index type)
{
    for (Slot &s : registry().entries) {
        if (s.type == type)
            return &s;
    }
    return nullptr;
}

} // namespace

void AppState::declareSlot(std::type_index type, const char *name, int place,
                           std::function<std::unique_ptr<QObject>()> make)
{
    // A new declaration swaps the factory only; the slot keeps its first name and place.
    if (Slot *s = slotFor(type)) {
        if (s->object || s->making)
            throw std::logic_error("AppState: " + std::string(name) + " was made already");
        s->make = std::move(make);
        return;
    }
    std::vector<Slot> &entries = registry().entries;
    // Inserting before the first higher place keeps equal ones in order: with places 0, 0, 5, a
    // new 0 goes third.
    const auto after = std::find_if(entries.begin(), entries.end(), [place](const Slot &s) { return s.place > place; });
    entries.insert(after, Slot{type, QString::fromLatin1(name), place, std::move(make), nullptr, false});
}

void AppState::addMadeHook(std::type_index type, std::function<void(QObject *)> hook)
{
    // A hook run here is not stored. During the factory call the object is still null, so a hook
    // added then is stored and runs with the rest.
    if (Slot *s = slotFor(type); s && s->object) {
        hook(s->object.get());
        return;
    }
    registry().hooks.push_back(MadeHook{type, std::move(hook)});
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
        // Runs a copy, since a declaration made inside the factory can move the slots, and the
        // running function with them.
        auto make = s->make;
        object = make();
    } catch (...) {
        // Clearing the flag lets a later request try again after a failed factory.
        if (Slot *again = slotFor(type))
            again->making = false;
        throw;
    }
    // The factory may have declared or made others; look the slot up again.
    s = slotFor(type);
    s->making = false;
    if (!object)
        throw std::logic_error("AppState: the factory of " + name.toStdString() + " made nothing");
    // Stored before the hooks run, so a hook that asks for this type gets the object.
    s->object = std::move(object);
    QObject *made = s->object.get();
    // Objects the factory asked for are already listed. If A's factory gets B, the order is B, A,
    // and reset() destroys A first.
    registry().made.push_back(made);
    // A hook may declare or make others too: walk a copy.
    std::vector<std::function<void(QObject *)>> hooks;
    for (const MadeHook &h : registry().hooks) {
        if (h.type == type)
            hooks.push_back(h.run);
    }
    for (const auto &hook : hooks)
        hook(made);
    return made;
}

QObject *AppState::findSlot(std::type_index type)
{
    // Null means undeclared, not made yet or still being made.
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
    r.hooks.clear();
}
