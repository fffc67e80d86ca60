#pragma once

#include "features/pdf_editor/pdf_text_layout.h"

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <list>
#include <memory>
#include <optional>

class PdfRenderer;

// One page's layout load, shared by everyone who asks while the page stays cached.
class PdfTextLoad : public QObject
{
    Q_OBJECT
public:
    bool isDone() const { return m_done; }
    // None while pending, and for a page without text.
    const PdfTextLayout::Ptr &result() const { return m_result; }
    void finish(PdfTextLayout::Ptr result);

signals:
    void finished();

private:
    bool m_done = false;
    PdfTextLayout::Ptr m_result;
};

// What the page area keeps for text selection across its pages: the recent pages' layouts,
// the selected text and its page, and where the selection bar stands. Pages count from 1.
class PdfPageTextState : public QObject
{
    Q_OBJECT
public:
    static constexpr int kCachedPages = 12;
    // Pixels around a line box that still count as on the text when the viewer pans.
    static constexpr double kOffTextMargin = 4;

    // Starts the load of a page's layout; the default reads the document's renderer.
    using Loader = std::function<QCoro::Task<PdfTextLayout::Ptr>(std::shared_ptr<PdfRenderer>, int page)>;
    // The selection's bounds in the page area, or none when that page's layer is gone.
    using BoundsOf = std::function<std::optional<QRectF>(int page)>;

    explicit PdfPageTextState(QObject *parent = nullptr);

    void setLoader(Loader loader) { m_loader = std::move(loader); }
    void setBoundsOf(BoundsOf boundsOf) { m_boundsOf = std::move(boundsOf); }
    void setAreaSize(QSizeF size) { m_areaSize = size; }

    // Another document empties the cache.
    void setDocument(std::shared_ptr<PdfRenderer> document);
    const std::shared_ptr<PdfRenderer> &document() const { return m_document; }
    std::shared_ptr<PdfTextLoad> textOf(int page);
    QList<int> cachedPages() const;

    void onSelectionChanged(int page, const std::optional<QString> &content);
    // `changing` while a drag or a key still extends the selection.
    void onSelectionStatus(int page, bool changing);
    // Another page, spread or document, or a tool that does not select: forget the selection.
    void forgetSelection();

    // The bar after the next turn of the event loop, once however often asked.
    void scheduleBar();
    void placeBar();
    bool isBarPending() const { return m_barPending; }
    std::optional<QRectF> barRect() const { return m_barRect; }
    void hideBar();

    const QString &selectedText() const { return m_selectedText; }
    std::optional<int> selectionPage() const { return m_selectionPage; }
    // The selected text, with the bar hidden; empty when nothing is worth running.
    QString takeForAction();

    bool offTextMovesPage(int page, bool viewerPans, double zoomScale) const;
    // Where the bar of `barSize` stands for a selection at `rect` in an area of `areaSize`.
    static QPointF barPosition(QRectF rect, QSizeF barSize, QSizeF areaSize);

signals:
    void barRectChanged();
    void selectionChanged();

private:
    void setBar(std::optional<QRectF> rect);

    Loader m_loader;
    BoundsOf m_boundsOf;
    QSizeF m_areaSize;
    std::shared_ptr<PdfRenderer> m_document;
    // Least recently used first.
    std::list<std::pair<int, std::shared_ptr<PdfTextLoad>>> m_cache;
    QString m_selectedText;
    std::optional<int> m_selectionPage;
    std::optional<QRectF> m_barRect;
    bool m_barPending = false;
};
