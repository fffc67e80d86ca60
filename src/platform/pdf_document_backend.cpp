#include "platform/pdf_document_backend.h"

#include "platform/modules.h"
#include "utils/reset_registry.h"

#include <atomic>

namespace PdfDocumentBackend {

namespace {

class UnavailableBackend : public Backend
{
public:
    Opened open(QIODevice *, const QString &) override { return {nullptr, Error::moduleUnavailable}; }
    Opened openFile(const QString &, const QString &) override { return {nullptr, Error::moduleUnavailable}; }
};

// Read on the renderer's thread, set on the tests' own.
std::atomic<Backend *> overridden{nullptr};

} // namespace

Backend &unavailable()
{
    static UnavailableBackend standIn;
    return standIn;
}

Backend &backend()
{
    if (Backend *chosen = overridden.load())
        return *chosen;
    static Backend *const loaded =
        Modules::face<Backend>(QStringLiteral("tavora_pdf_render"), "tavora_pdf_render_backend");
    return loaded ? *loaded : unavailable();
}

void setOverride(Backend *backend)
{
    // Registered where it is set, on the thread the resets run on.
    [[maybe_unused]] static const bool reset = ResetRegistry::add(
        ResetRegistry::Stage::platform, QStringLiteral("PdfDocumentBackend"), [] { overridden.store(nullptr); });
    overridden.store(backend);
}

} // namespace PdfDocumentBackend
