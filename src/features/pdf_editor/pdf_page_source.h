#pragma once

#include "features/pdf_editor/engine/pdf_renderer.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QSizeF>

#include <memory>
#include <optional>

// The open document as the page view sees it: page sizes and renders. Pages are numbered from 0
// here, as in the renderer. Tests put a scripted source in its place.
class PdfPageSource
{
public:
    virtual ~PdfPageSource() = default;

    virtual int pageCount() const = 0;
    // In points, as shown.
    virtual QSizeF pageSize(int page) const = 0;
    // The region of the page drawn at fullSize pixels (the whole page when region is empty).
    virtual QCoro::Task<std::optional<QImage>> render(int page, QSize fullSize, QRect region, QColor background,
                                                      PdfCancelToken token) const = 0;
    // The renderer behind it, for the page text; none for a scripted source.
    virtual std::shared_ptr<PdfRenderer> renderer() const { return nullptr; }
};

// The source over an open renderer.
class PdfRendererSource : public PdfPageSource
{
public:
    explicit PdfRendererSource(std::shared_ptr<PdfRenderer> renderer)
        : m_renderer(std::move(renderer))
    {
    }

    int pageCount() const override { return m_renderer->pageCount(); }
    QSizeF pageSize(int page) const override { return m_renderer->pageSize(page); }
    QCoro::Task<std::optional<QImage>> render(int page, QSize fullSize, QRect region, QColor background,
                                              PdfCancelToken token) const override
    {
        return m_renderer->render(page, fullSize, region, background, std::move(token));
    }
    std::shared_ptr<PdfRenderer> renderer() const override { return m_renderer; }

private:
    std::shared_ptr<PdfRenderer> m_renderer;
};
