#pragma once

#include "utils/reset_registry.h"

#include <QFunctionPointer>
#include <QString>
#include <QStringList>

#include <atomic>
#include <mutex>

// Engines the app loads on first use instead of at start (the web engine, the JavaScript engine
// behind formulas, Qt Multimedia behind platform/media_backend.h, Qt PDF behind
// platform/pdf_document_backend.h, Qt's text to speech behind platform/speech_backend.h, the
// HTTP client, libcurl, behind platform/network_backend.h): each is a module of its own
// next to the app, or in the build tree for the tests and benchmarks, reached through one
// exported function.
namespace Modules {

// Where modules are looked for, in order: the app's folder, the install's (../lib/tavora from
// it), then the build tree's. Found once,
// on the first ask after the application object is made, also when several threads load their
// first module at the same time.
const QStringList &directories();

// Loads `module` ("tavora_web") once and answers its `symbol`; nullptr, with a diagnostic line,
// when the module cannot be loaded. Any thread may ask.
QFunctionPointer resolve(const QString &module, const char *symbol);

// What the entry point `symbol` of `module` hands out, a face that lives as long as the process;
// nullptr when the module cannot be loaded. Callers keep it in a function's static, so it is
// asked once, also when two threads ask first at the same time.
template <typename Face>
Face *face(const QString &module, const char *symbol)
{
    using Entry = Face *(*)();
    const auto entry = reinterpret_cast<Entry>(resolve(module, symbol));
    return entry ? entry() : nullptr;
}

// A module's face as the app reaches it: the one a test put in force, else the module's (loaded
// on the first ask), else the stand-in its caller names. Any thread may ask; a test sets it on
// its own thread, and the test kit's reset brings back the module. Kept in a function's static.
template <typename Face>
class FaceSlot
{
public:
    // `name` is the reset's.
    FaceSlot(QString module, const char *symbol, QString name)
        : m_module(std::move(module))
        , m_symbol(symbol)
        , m_name(std::move(name))
    {
    }

    Face &get(Face &standIn)
    {
        if (Face *chosen = m_override.load())
            return *chosen;
        std::call_once(m_loading, [this] { m_loaded = face<Face>(m_module, m_symbol); });
        return m_loaded ? *m_loaded : standIn;
    }

    // Null brings back the module.
    void setOverride(Face *chosen)
    {
        std::call_once(m_registering, [this] {
            ResetRegistry::add(ResetRegistry::Stage::platform, m_name, [this] { m_override.store(nullptr); });
        });
        m_override.store(chosen);
    }

private:
    const QString m_module;
    const char *const m_symbol;
    const QString m_name;
    std::atomic<Face *> m_override{nullptr};
    std::once_flag m_loading;
    std::once_flag m_registering;
    Face *m_loaded = nullptr;
};

} // namespace Modules
