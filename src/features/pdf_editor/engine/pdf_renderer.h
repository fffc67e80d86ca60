#pragma once

#include "features/pdf_editor/engine/pdf_render_worker.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>

#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

// A page's text with one box per UTF-16 unit of the text (same index), as fractions of the page
// as shown: origin top-left, rotation applied. Lines are separated by "\n"; a unit the renderer
// gives no box has an empty one.
struct PdfPageText {
    QString text;
    QList<QRectF> charBoxes;
};

class PdfRenderError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// One open document for drawing pages and reading their text. Everything runs on the renderer's
// own thread; each call is a task the caller awaits. Pages are numbered from 0.
class PdfRenderer
{
public:
    // Throw PdfRenderError when the document cannot be read.
    static QCoro::Task<std::shared_ptr<PdfRenderer>> open(QByteArray bytes, QString password = {});
    static QCoro::Task<std::shared_ptr<PdfRenderer>> openFile(QString path, QString password = {});
    ~PdfRenderer();
    PdfRenderer(const PdfRenderer &) = delete;
    PdfRenderer &operator=(const PdfRenderer &) = delete;

    int pageCount() const { return int(m_pages.size()); }
    // In points, as shown (a quarter-turned page has its sides swapped).
    QSizeF pageSize(int page) const;
    // Clockwise: 0, 90, 180 or 270.
    int pageRotation(int page) const;

    // The region of the page drawn at fullSize pixels, on background; an empty region is the
    // whole page, and a region is cut down to the page. Yields nothing when token is cancelled before the render starts; throws
    // PdfRenderError for a page outside the document or a failed render.
    QCoro::Task<std::optional<QImage>> render(int page, QSize fullSize, QRect region = {},
                                              QColor background = Qt::white, PdfCancelToken token = {}) const;
    // The whole page fitted into box, never coarser than 72 dots per inch, on white.
    QCoro::Task<std::optional<QImage>> thumbnail(int page, QSize box, PdfCancelToken token = {}) const;
    static QSize thumbnailSize(QSizeF pagePoints, QSize box);

    // Read once per page, then kept. Yields nothing when token is cancelled before it is done.
    QCoro::Task<std::optional<PdfPageText>> pageText(int page, PdfCancelToken token = {}) const;

    struct Document;

private:
    struct PageInfo {
        QSizeF size;
        int rotation = 0;
    };
    PdfRenderer(std::shared_ptr<Document> document, std::vector<PageInfo> pages);
    static QCoro::Task<std::shared_ptr<PdfRenderer>> openWith(std::shared_ptr<Document> document);
    void checkPage(int page) const;

    std::shared_ptr<Document> m_document;
    std::vector<PageInfo> m_pages;
};
