// The PDF module's entry: Qt PDF behind the app's document face (platform/pdf_document_backend.h).
#include "platform/pdf_document_backend.h"

#include <QPdfDocument>
#include <QPdfDocumentRenderOptions>
#include <QPdfLink>
#include <QPdfSearchModel>
#include <QPdfSelection>

namespace {

using namespace PdfDocumentBackend;

// Anything Qt reports beyond the listed cases, its own unknown error included, ends up as unknown.
Error errorOf(QPdfDocument::Error error)
{
    switch (error) {
    case QPdfDocument::Error::None:
        return Error::none;
    case QPdfDocument::Error::DataNotYetAvailable:
        return Error::dataNotYetAvailable;
    case QPdfDocument::Error::FileNotFound:
        return Error::fileNotFound;
    case QPdfDocument::Error::InvalidFileFormat:
        return Error::invalidFileFormat;
    case QPdfDocument::Error::IncorrectPassword:
        return Error::incorrectPassword;
    case QPdfDocument::Error::UnsupportedSecurityScheme:
        return Error::unsupportedSecurityScheme;
    default:
        return Error::unknown;
    }
}

Selection selectionOf(const QPdfSelection &selection)
{
    return Selection{selection.text(), selection.bounds()};
}

// Keeps one QPdfDocument behind the face; load() must have returned none before the other methods
// are of use, which opened() ensures.
class QtPdfDocument : public Document
{
public:
    int pageCount() const override { return m_pdf.pageCount(); }
    QSizeF pagePointSize(int page) const override { return m_pdf.pagePointSize(page); }

    QImage render(int page, QSize imageSize, const RenderOptions &options) override
    {
        QPdfDocumentRenderOptions qtOptions;
        // QSize and QRect count as empty once either side is zero or less, so 0 by 200 is left out
        // too and Qt's default stands.
        if (!options.scaledSize.isEmpty())
            qtOptions.setScaledSize(options.scaledSize);
        if (!options.scaledClipRect.isEmpty())
            qtOptions.setScaledClipRect(options.scaledClipRect);
        return m_pdf.render(page, imageSize, qtOptions);
    }

    Selection selectionAtIndex(int page, int start, int length) override
    {
        return selectionOf(m_pdf.getSelectionAtIndex(page, start, length));
    }

    Selection allText(int page) override { return selectionOf(m_pdf.getAllText(page)); }

    // The outer list has one entry for each match on the page. The inner list holds that match's
    // rectangles, as a match that runs over a line break needs more than one.
    QList<QList<QRectF>> search(int page, const QString &text) override
    {
        // One model for the document's life: it keeps what it has read of each page.
        if (!m_search) {
            m_search = std::make_unique<QPdfSearchModel>();
            m_search->setDocument(&m_pdf);
        }
        m_search->setSearchString(text);
        QList<QList<QRectF>> places;
        for (const QPdfLink &link : m_search->resultsOnPage(page))
            places.append(link.rectangles());
        return places;
    }

    // A device, when given, wins over the path, which is then ignored. The device stays the
    // caller's and must live as long as the document reads from it.
    Error load(QIODevice *device, const QString &path, const QString &password)
    {
        // Set before loading, because Qt needs the password while it opens the file.
        if (!password.isEmpty())
            m_pdf.setPassword(password);
        if (device)
            m_pdf.load(device);
        else
            m_pdf.load(path);
        // The device form of load() returns nothing, so for both forms the outcome is taken from
        // the document's state.
        if (m_pdf.status() == QPdfDocument::Status::Ready)
            return Error::none;
        const Error error = errorOf(m_pdf.error());
        // A document that is not ready yet names no error must still count as failed, or opened()
        // would hand it out as usable.
        return error == Error::none ? Error::unknown : error;
    }

private:
    QPdfDocument m_pdf;
    // Declared after the document, so it goes first.
    std::unique_ptr<QPdfSearchModel> m_search;
};

// The result holds a document exactly when its error is none; on failure the half-loaded document
// is destroyed on return.
Opened opened(QIODevice *device, const QString &path, const QString &password)
{
    auto document = std::make_unique<QtPdfDocument>();
    const Error error = document->load(device, path, password);
    if (error != Error::none)
        return {nullptr, error};
    return {std::move(document), Error::none};
}

class QtPdfBackend : public Backend
{
public:
    Opened open(QIODevice *device, const QString &password) override { return opened(device, {}, password); }
    Opened openFile(const QString &path, const QString &password) override { return opened(nullptr, path, password); }
};

} // namespace

// C linkage keeps the symbol's name unmangled, so it can be looked up by that plain name. The
// backend is a static of this module: callers must not delete it.
extern "C" Q_DECL_EXPORT Backend *tavora_pdf_render_backend()
{
    static QtPdfBackend backend;
    return &backend;
}
