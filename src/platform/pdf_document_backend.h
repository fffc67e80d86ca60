#pragma once

#include <QImage>
#include <QList>
#include <QPolygonF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <memory>

class QIODevice;

// Qt PDF, with PDFium inside, is a module of its own (tavora_pdf_render, under src/pdf/) that the
// first PDF opened loads (platform/modules.h): a start that opens no PDF never pays for it. This
// header is all the app and the module see of each other: no Qt PDF type crosses it. A document
// is used by one thread at a time, the one that opened it; any thread may open the first one.
namespace PdfDocumentBackend {

// Why a document did not open; none when it did.
enum class Error {
    none,
    unknown,
    dataNotYetAvailable,
    fileNotFound,
    invalidFileFormat,
    incorrectPassword,
    unsupportedSecurityScheme,
    moduleUnavailable,
};

// A run of a page's text with its outlines, in points from the page's top-left.
struct Selection {
    QString text;
    QList<QPolygonF> bounds;
};

// Empty fields draw the whole page at the image's size; otherwise the page is scaled to
// scaledSize pixels and its scaledClipRect drawn into the image.
struct RenderOptions {
    QSize scaledSize;
    QRect scaledClipRect;
};

class Document
{
public:
    virtual ~Document() = default;
    virtual int pageCount() const = 0;
    virtual QSizeF pagePointSize(int page) const = 0;
    // Null when the page cannot be drawn; uncovered pixels are left transparent.
    virtual QImage render(int page, QSize imageSize, const RenderOptions &options) = 0;
    // Up to `length` characters from `start`.
    virtual Selection selectionAtIndex(int page, int start, int length) = 0;
    virtual Selection allText(int page) = 0;
    // The rectangles of each place `text` is found on the page, case folded, in text order.
    virtual QList<QList<QRectF>> search(int page, const QString &text) = 0;
};

struct Opened {
    std::unique_ptr<Document> document; // null unless error is none
    Error error = Error::none;
};

class Backend
{
public:
    virtual ~Backend() = default;
    // Reads `device`, which it does not own and which has to outlive the document.
    virtual Opened open(QIODevice *device, const QString &password) = 0;
    virtual Opened openFile(const QString &path, const QString &password) = 0;
};

// The module's backend, loaded on the first call. When the module cannot load, a stand-in that
// opens no document: every PDF then fails to open as a broken one does.
Backend &backend();
// The stand-in itself.
Backend &unavailable();
// Seam: tests put a backend of their own (the stand-in) in force; null brings back the module.
void setOverride(Backend *backend);

} // namespace PdfDocumentBackend

// The module's one entry point, exported as "tavora_pdf_render_backend", is a
// `PdfDocumentBackend::Backend *()` (read through Modules::face).
