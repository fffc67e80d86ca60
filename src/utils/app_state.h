#pragma once

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <stdexcept>
#include <typeindex>
#include <vector>

// The app-wide state objects. Each is declared once by its room, with a factory that makes it
// and does its wiring; it is made the first time something asks for it and lives until the
// process ends, so the wiring runs exactly once.
class AppState
{
public:
    template<typename T>
    using Factory = std::function<std::unique_ptr<T>()>;
    template<typename T>
    using Hook = std::function<void(T &)>;

    // A second declaration of the same type replaces the factory while nothing was made yet.
    // `place` orders the declarations (lower first, equal ones as declared), whatever order the
    // rooms declare them in.
    template<typename T>
    static void declare(int place, Factory<T> factory)
    {
        declareSlot(typeid(T), T::staticMetaObject.className(), place,
                    [factory = std::move(factory)]() -> std::unique_ptr<QObject> { return factory(); });
    }
    template<typename T>
    static void declare(Factory<T> factory)
    {
        declare<T>(0, std::move(factory));
    }

    // Wiring another room adds to T's: runs right after T is made (at once when it was made
    // already), in the order added. Forgotten with the declarations.
    template<typename T>
    static void whenMade(Hook<T> hook)
    {
        addMadeHook(typeid(T), [hook = std::move(hook)](QObject *object) { hook(*static_cast<T *>(object)); });
    }

    // Makes the object on first use. Asking for a type nobody declared, or for an object from
    // inside its own factory, is a programming error and throws std::logic_error.
    template<typename T>
    static T &get()
    {
        return *static_cast<T *>(getSlot(typeid(T)));
    }

    // The object when it was made already; never makes it.
    template<typename T>
    static T *find()
    {
        return static_cast<T *>(findSlot(typeid(T)));
    }

    template<typename T>
    static bool isDeclared()
    {
        return declared(typeid(T));
    }

    // Class names in the order of declaration, and in the order the objects were made.
    static QStringList declaredOrder();
    static QStringList madeOrder();

    // At exit and in tests: destroys every made object, newest first, and forgets every
    // declaration and hook.
    static void reset();

private:
    static void declareSlot(std::type_index type, const char *name, int place,
                            std::function<std::unique_ptr<QObject>()> make);
    static void addMadeHook(std::type_index type, std::function<void(QObject *)> hook);
    static QObject *getSlot(std::type_index type);
    static QObject *findSlot(std::type_index type);
    static bool declared(std::type_index type);
};
