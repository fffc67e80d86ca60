#pragma once

#include "features/pdf_editor/ui/pdf_page_area.h"

#include <QWidget>

class AnnotationInkLayer;
class AnnotationTextLayer;
class PdfPageImage;
class PdfPageTextSelection;

// One shown page of the page area, its layers from the bottom: the raster, the drawings, the
// tool's pointer layer, the text selection and the text notes, each filling the page box.
// The widget is the zoomed box; the layers work in page fractions, so they keep their place.
class PdfPageStack : public QWidget
{
    Q_OBJECT
public:
    PdfPageStack(PdfPageArea *area, int page);

    int page() const { return m_page; }
    PdfPageImage *image() const { return m_image; }
    QWidget *penLayer() const { return m_pen; }
    AnnotationInkLayer *inkLayer() const { return m_ink; }
    PdfPageTextSelection *textSelection() const { return m_selection; }
    AnnotationTextLayer *noteLayer() const { return m_notes; }
    QSizeF boxSize() const { return m_box; }

    // `editPage`: the note layer of this page is the one the screen reads an open note from.
    void setLayerInputs(const PdfPageAreaInputs &inputs, QSizeF box, bool editPage);
    // The stroke being drawn on this page (none when it ends).
    void setLivePoints(std::shared_ptr<const QList<AnnotationPoint>> points);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    PdfPageArea *m_area;
    int m_page;
    QSizeF m_box;
    PdfPageImage *m_image;
    AnnotationInkLayer *m_ink;
    QWidget *m_pen;
    PdfPageTextSelection *m_selection;
    AnnotationTextLayer *m_notes;
};
