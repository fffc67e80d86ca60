#include "platform/pdf_document_backend.h"

#include "platform/modules.h"

namespace PdfDocumentBackend {

namespace {

class UnavailableBackend : public Backend
{
public:
    Opened open(QIODevice *, const QString &) override { return {nullptr, Error::moduleUnavailable}; }
    Opened openFile(const QString &, const QString &) override { return {nullptr, Error::moduleUnavailable}; }
};

// Built on first use; backend and setOverride must share this one slot.
Modules::FaceSlot<Backend> &slot()
{
    static Modules::FaceSlot<Backend> slot(QStringLiteral("tavora_pdf_render"), "tavora_pdf_render_backend",
                                           QStringLiteral("PdfDocumentBackend"));
    return slot;
}

} // namespace

Backend &unavailable()
{
    static UnavailableBackend standIn;
    return standIn;
}

Backend &backend()
{
    return slot().get(unavailable());
}

void setOverride(Backend *backend)
{
    slot().setOverride(backend);
}

} // namespace PdfDocumentBackend
