#include "features/pdf_editor/engine/pdf_render_worker.h"

#include <QCoreApplication>

PdfCancelToken::PdfCancelToken()
    : m_flag(std::make_shared<std::atomic_bool>(false))
{
}

PdfRenderWorker &PdfRenderWorker::instance()
{
    static PdfRenderWorker worker;
    return worker;
}

PdfRenderWorker::PdfRenderWorker()
{
    // PDFium's own statics go before this one at exit, so the queue is finished while the
    // application object still stands.
    qAddPostRoutine([] { instance().m_worker.stop(); });
}
