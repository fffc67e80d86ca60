#pragma once

#include "features/pdf_editor/pdf_page_source.h"
#include "features/pdf_editor/pdf_tile.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class ClockTimer;
class PdfZoomTransform;

// One page's picture: a base image of the whole page at the box's device pixels and, while the
// page is zoomed in, one sharp tile over the visible part. The widget is the zoomed page box;
// `setBoxSize` gives the box at zoom 1. Renders are debounced, each can be cancelled, and a result
// that was superseded is dropped; meanwhile the previous picture stays, stretched.
class PdfPageImage : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kBaseDelayMs = 120;
    static constexpr int kTileDelayMs = 150;

    explicit PdfPageImage(QWidget *parent = nullptr);
    ~PdfPageImage() override;

    // `page` counts from 1; a page outside the document stays white.
    void setPage(std::shared_ptr<const PdfPageSource> document, int page);
    void setTransform(PdfZoomTransform *transform);
    // The widget whose rectangle is the visible part of the zoomed pages.
    void setViewport(QWidget *viewport) { m_viewport = viewport; }
    void setBoxSize(QSizeF box);

    int page() const { return m_page; }
    QSize baseTarget() const { return m_target.value_or(QSize()); }
    const QImage &baseImage() const { return m_base; }
    bool hasTile() const { return m_tile.has_value(); }
    QRectF tileRect() const { return m_tile ? m_tile->rect : QRectF(); }
    QSize tileImageSize() const { return m_tile ? m_tile->image.size() : QSize(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Tile {
        QImage image;
        QRectF rect;
        double scale = 0;
    };

    bool pageExists() const;
    void ensureBase(QSizeF size);
    void renderBase();
    QCoro::Task<> runBase(std::shared_ptr<const PdfPageSource> document, int page, QSize target, quint64 generation,
                          PdfCancelToken token);
    void scheduleTile();
    void updateTile();
    void renderTile(const PdfTileSpec &spec, double scale);
    QCoro::Task<> runTile(std::shared_ptr<const PdfPageSource> document, int page, PdfTileSpec spec, double scale,
                          quint64 generation, PdfCancelToken token);
    void dropTile();
    void clearTile();
    void cancelBase();

    std::shared_ptr<const PdfPageSource> m_document;
    int m_page = 0;
    QPointer<PdfZoomTransform> m_transform;
    QPointer<QWidget> m_viewport;
    QSizeF m_box;
    qreal m_ratio = 1;

    QImage m_base;
    std::optional<QSize> m_target;
    quint64 m_baseGeneration = 0;
    ClockTimer *m_baseTimer;
    std::optional<PdfCancelToken> m_baseToken;

    std::optional<Tile> m_tile;
    quint64 m_tileGeneration = 0;
    ClockTimer *m_tileTimer;
    std::optional<PdfCancelToken> m_tileToken;
};
