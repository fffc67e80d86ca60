#pragma once

#include <QFunctionPointer>
#include <QString>
#include <QStringList>

// Engines the app loads on first use instead of at start (the web engine, the JavaScript engine
// behind formulas, Qt Multimedia behind platform/media_backend.h, Qt PDF behind
// platform/pdf_document_backend.h, Qt Network behind platform/network_backend.h): each is a module of its own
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

} // namespace Modules
