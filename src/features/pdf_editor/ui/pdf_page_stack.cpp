#include "features/pdf_editor/ui/pdf_page_stack.h"

#include "features/pdf_editor/ui/pdf_page_image.h"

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
    QPointF fraction(const QMouseEvent *event) const
    {
        return pdfPageFraction(event->position(), QSizeF(size()));
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        event->accept();
        if (event->button() == Qt::LeftButton)
            m_area->penDown(m_page, fraction(event));
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        event->accept();
        m_area->penMove(m_page, fraction(event));
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        event->accept();
        if (event->button() == Qt::LeftButton)
            m_area->penUp(m_page);
    }
    void hideEvent(QHideEvent *) override { m_area->penCancel(); }

private:
    PdfPageArea *m_area;
    int m_page;
};

} // namespace

PdfPageStack::PdfPageStack(PdfPageArea *area, int page)
    : QWidget(area)
    , m_area(area)
    , m_page(page)
    , m_image(new PdfPageImage(this))
    , m_pen(new PdfPenLayer(area, page, this))
{
    setObjectName(QStringLiteral("pdfPage%1").arg(page));
    m_image->setObjectName(QStringLiteral("pdfPageImage"));
    m_image->setViewport(area);
    m_pen->setObjectName(QStringLiteral("pdfPenLayer"));
    m_pen->hide();
}

void PdfPageStack::setLayerInputs(const PdfPageAreaInputs &inputs, QSizeF box, bool editPage)
{
    Q_UNUSED(editPage);
    m_box = box;
    m_image->setTransform(inputs.transform);
    m_image->setPage(inputs.document, m_page);
    m_image->setBoxSize(box);
    m_pen->setVisible(m_area->penActive());
    if (m_notes)
        m_notes->setAttribute(Qt::WA_TransparentForMouseEvents, m_area->penActive());
}

void PdfPageStack::resizeEvent(QResizeEvent *)
{
    for (QWidget *layer : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        layer->setGeometry(rect());
}
