#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// The page the tutor is asked about, as a one-page PDF in Base64. Asking again about the same
// page of the same content does not run the engine again; new content or another page does.
class PdfTutorPageSource
{
public:
    using Extract = std::function<QCoro::Task<QByteArray>(QByteArray pdf, int index)>;

    // `bytesOf` and `pageOf` read the editor's content and its current 1-based page.
    PdfTutorPageSource(std::function<QByteArray()> bytesOf, std::function<int()> pageOf, Extract extract = {});
    ~PdfTutorPageSource();
    PdfTutorPageSource(const PdfTutorPageSource &) = delete;
    PdfTutorPageSource &operator=(const PdfTutorPageSource &) = delete;

    // None (with a log line) when the page cannot be extracted.
    QCoro::Task<std::optional<QString>> currentPageBase64();

private:
    std::function<QByteArray()> m_bytesOf;
    std::function<int()> m_pageOf;
    Extract m_extract;
    QByteArray m_bytes;
    int m_page = 0;
    std::optional<QString> m_base64;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
