/*
 * Produces the current page as Base64 and remembers the last result. currentPageBase64 reads page
 * and content once, answers from the stored copy when both match, and otherwise awaits the
 * extractor and stores what it returned.
 */
#include "features/pdf_editor/pdf_tutor_page_source.h"

#include "features/pdf_editor/pdf_page_ops/pdf_page_ops_service.h"
#include "utils/diag.h"

// An empty `extract` selects the page operations service; passing one replaces the engine.
PdfTutorPageSource::PdfTutorPageSource(std::function<QByteArray()> bytesOf, std::function<int()> pageOf,
                                       Extract extract)
    : m_bytesOf(std::move(bytesOf))
    , m_pageOf(std::move(pageOf))
    , m_extract(extract ? std::move(extract) : Extract(&PdfPageOpsService::extractSinglePage))
{
}

PdfTutorPageSource::~PdfTutorPageSource()
{
    *m_alive = false;
}

QCoro::Task<std::optional<QString>> PdfTutorPageSource::currentPageBase64()
{
    std::shared_ptr<bool> alive = m_alive;
    // The page current when asked, even if the learner pages on meanwhile.
    const int page = m_pageOf();
    const QByteArray bytes = m_bytesOf();
    // Shared data settles the comparison without reading bytes; equal content in a separate buffer
    // still matches.
    if (m_base64 && page == m_page && (bytes.isSharedWith(m_bytes) || bytes == m_bytes))
        co_return std::optional<QString>(*m_base64);
    try {
        // The copy in the coroutine's frame keeps the callable alive if this object is destroyed
        // during the wait.
        Extract extract = m_extract;
        // The extractor counts from 0: page 3 is index 2.
        const QByteArray single = co_await extract(bytes, page - 1);
        const QString base64 = QString::fromLatin1(single.toBase64());
        // The caller still gets its result when the source is gone; only storing it is skipped.
        if (!*alive)
            co_return std::optional<QString>(base64);
        m_bytes = bytes;
        m_page = page;
        m_base64 = base64;
        co_return std::optional<QString>(*m_base64);
    } catch (const std::exception &e) {
        Diag::line(QStringLiteral("[PdfEditor] tutor page extraction failed: ") + QString::fromUtf8(e.what()));
        co_return std::nullopt;
    }
}
