/*
 * Builds the layers of one page and passes the page area's inputs on to them. setLayerInputs()
 * pushes the complete state each time, so a layer needs no knowledge of what changed, while
 * setLivePoints() replaces just the stroke under way. In the other direction the pen layer reports
 * presses, moves and releases to the area as page fractions, and the area is asked for the live
 * points, the pen state and whether text can be selected.
 */
#include "features/pdf_editor/ui/pdf_page_stack.h"

#include "features/pdf_editor/pdf_page_text_state.h"
#include "features/pdf_editor/ui/annotation_ink_layer.h"
#include "features/pdf_editor/ui/annotation_text_layer.h"
#include "features/pdf_editor/ui/pdf_page_image.h"
#include "features/pdf_editor/ui/pdf_page_text_selection.h"

#include <QMouseEvent>

namespace {

// Takes every pointer on the page while the pen is active, so nothing below sees it.
class PdfPenLayer : public QWidget
{
public:
    PdfPenLayer(PdfPageArea *area, int page, QWidget *parent)
        : QWidget(parent)
        , m_area(area)
        , m_page(page)
    {
        setCursor(Qt::CrossCursor);
    }

protected:
    // Measured against the layer's current size, which is the zoomed box, so the result does not
    // depend on the zoom.
    QPointF fraction(const QMouseEvent *event) const
    {
        return pdfPageFraction(event->position(), QSizeF(size()));
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        // Accepted before the button is looked at: other buttons draw nothing, yet they must not
        // pass through to the parent either.
        event->accept();
        if (event->button() == Qt::LeftButton)
            m_area->penDown(m_page, fraction(event));
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        event->accept();
        // Without mouse tracking, moves come while a button is held, whichever it is, so penMove()
        // can arrive with no penDown() before it.
        m_area->penMove(m_page, fraction(event));
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        event->accept();
        if (event->button() == Qt::LeftButton)
            m_area->penUp(m_page);
    }
    // A hidden layer can no longer count on the release event, so the stroke is given up here.
    // This also runs when no stroke is under way.
    void hideEvent(QHideEvent *) override { m_area->penCancel(); }

private:
    PdfPageArea *m_area;
    int m_page;
};

} // namespace

// Siblings stack in the order they are created, and members are initialised in the order the
// header declares them, so reordering those fields would reorder the layers. The text gate is a
// function because pans and zoom have to be read at the moment it is asked.
PdfPageStack::PdfPageStack(PdfPageArea *area, int page)
    : QWidget(area)
    , m_area(area)
    , m_page(page)
    // Made bottom to top, so each lies over the one before.
    , m_image(new PdfPageImage(this))
    , m_ink(new AnnotationInkLayer(this))
    , m_pen(new PdfPenLayer(area, page, this))
    , m_selection(new PdfPageTextSelection(
          page, area->textState(),
          [area, page] { return area->textState()->offTextMovesPage(page, area->viewerPans(), area->zoomScale()); },
          this))
    , m_notes(new AnnotationTextLayer(this))
{
    setObjectName(QStringLiteral("pdfPage%1").arg(page));
    m_image->setObjectName(QStringLiteral("pdfPageImage"));
    m_image->setViewport(area);
    m_pen->setObjectName(QStringLiteral("pdfPenLayer"));
    // An explicit hide() keeps the layer hidden when the stack is shown, until setLayerInputs()
    // finds the pen active.
    m_pen->hide();
}

void PdfPageStack::setLayerInputs(const PdfPageAreaInputs &inputs, QSizeF box, bool editPage)
{
    m_box = box;
    m_image->setTransform(inputs.transform);
    m_image->setPage(inputs.document, m_page);
    m_image->setBoxSize(box);

    // Annotations that are neither drawing nor text are left out. With no `annotationsOf` both
    // lists stay empty, which clears what the layers showed before.
    QList<PdfAnnotation> drawings, notes;
    if (inputs.annotationsOf)
        for (const PdfAnnotation &annotation : inputs.annotationsOf(m_page)) {
            if (annotation.isDrawing())
                drawings.append(annotation);
            else if (annotation.isText())
                notes.append(annotation);
        }
    AnnotationPainter::Input ink;
    // Shared and constant, so the copy of the input that setLivePoints() makes does not copy the
    // drawings.
    ink.drawings = std::make_shared<const QList<PdfAnnotation>>(std::move(drawings));
    ink.selectedUgid = inputs.selectedUgid;
    ink.livePoints = m_area->livePointsFor(m_page);
    ink.color = inputs.color;
    ink.strokeWidth = inputs.strokeWidth;
    m_ink->setInput(std::move(ink));

    const bool pen = m_area->penActive();
    // Hiding a visible pen layer runs its hideEvent(), and so penCancel(), in the middle of this
    // method.
    m_pen->setVisible(pen);

    // Read before the visibility changes: a layer that is shown for the first time starts its own
    // load in showEvent() and needs no reload here. isVisibleTo() ignores whether the stack itself
    // is on screen.
    const bool wasSelectable = m_selection->isVisibleTo(this);
    m_selection->setVisible(m_area->textSelectable());
    // Rebuilt after a load was asked for: a cached load is the same and changes nothing.
    if (wasSelectable && m_selection->isVisibleTo(this))
        m_selection->reload();

    AnnotationTextLayer::Input text;
    text.notes = std::move(notes);
    text.selectedUgid = inputs.selectedUgid;
    // The open note belongs to one page, so the other pages get no session.
    if (inputs.editSession && inputs.editSession->pageNumber == m_page)
        text.editSession = inputs.editSession;
    text.fontSize = inputs.fontSize;
    text.color = inputs.color;
    text.selectMode = inputs.canEdit && inputs.tool == EditorTool::select;
    text.textMode = inputs.canEdit && inputs.tool == EditorTool::text;
    text.textPlaceholder = inputs.textPlaceholder;
    m_notes->setInput(std::move(text));
    // The callbacks are matched by position, so their order must follow the fields of the struct
    // they fill.
    m_notes->setCallbacks({inputs.onTextTap, inputs.onPushUndo, inputs.onTextDragUpdate, inputs.onDeleteAnnotation,
                           inputs.onCommitEdit});
    // The notes lie above the pen layer and would take its presses; while the pen is active they
    // let them through.
    m_notes->setAttribute(Qt::WA_TransparentForMouseEvents, pen);
    // Only the edit page's note layer is the one the screen reads an open note from.
    m_notes->setObjectName(editPage ? QStringLiteral("pdfEditTextLayer") : QStringLiteral("pdfTextLayer"));
}

void PdfPageStack::setLivePoints(std::shared_ptr<const QList<AnnotationPoint>> points)
{
    AnnotationPainter::Input ink = m_ink->input();
    ink.livePoints = std::move(points);
    m_ink->setInput(std::move(ink));
}

void PdfPageStack::resizeEvent(QResizeEvent *)
{
    // Direct children only, since widgets inside a layer are placed by that layer. A new layer is
    // covered without being listed here.
    for (QWidget *layer : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        layer->setGeometry(rect());
}
