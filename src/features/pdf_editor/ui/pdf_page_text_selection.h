#pragma once

#include "features/pdf_editor/pdf_page_text_state.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class PdfTextLayer;

// The text-selection layer of one shown page, named "page-text-<page>": it loads the page's
// layout through the page area's state and, once loaded, carries the page's PdfTextLayer
// filling it. Stack it above the page's raster and drawings, the same size as the page.
class PdfPageTextSelection : public QWidget
{
    Q_OBJECT
public:
    // `offTextMovesPage` is asked on every press (viewer pans, page zoomed, not the selection's).
    PdfPageTextSelection(int page, PdfPageTextState *state, std::function<bool()> offTextMovesPage,
                         QWidget *parent = nullptr);

    int page() const { return m_page; }
    PdfTextLayer *layer() const { return m_layer; }
    // Asks again for the layout: a cached load changes nothing, a new document loads anew.
    void reload();
    // The selection's bounds in `area`'s coordinates; none when nothing is selected here.
    std::optional<QRectF> selectionBoundsIn(const QWidget *area) const;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void use(const std::shared_ptr<PdfTextLoad> &load);

    int m_page;
    QPointer<PdfPageTextState> m_state;
    PdfTextLayer *m_layer;
    std::shared_ptr<PdfTextLoad> m_asked;
    bool m_shownOnce = false;
};
