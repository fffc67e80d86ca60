/*
 * Gets the text layout of one page from the shared text state, hands it to the PdfTextLayer child
 * and reports the selection made there back to the state. Loading starts after the first show or
 * through reload(), and `m_asked` remembers the latest load so that older results are dropped. The
 * widget's mask follows the input region of the text layer, which lets presses elsewhere reach the
 * layers below.
 */
#include "features/pdf_editor/ui/pdf_page_text_selection.h"

#include "features/pdf_editor/ui/pdf_text_layer.h"
#include "widgets/common/text_selection_actions.h"

#include <QMenu>

#include <QTimer>

PdfPageTextSelection::PdfPageTextSelection(int page, PdfPageTextState *state, std::function<bool()> offTextMovesPage,
                                           QWidget *parent)
    : QWidget(parent), m_page(page), m_state(state), m_layer(new PdfTextLayer(this))
{
    setObjectName(QStringLiteral("page-text-%1").arg(page));
    setAttribute(Qt::WA_TranslucentBackground);
    // Only the text layer takes pointers; the rest of the box lets them through.
    setAttribute(Qt::WA_NoSystemBackground);
    m_layer->hide();
    // The box itself takes no pointers: only where its layer does, once it has one.
    setMask(QRegion(-1, -1, 1, 1));
    // Qt treats an empty mask as no mask, so a hidden layer gets one pixel outside the box
    // instead, which leaves nothing to hit. An empty region from a visible layer means the whole
    // box takes input. Any other region is moved from the layer's coordinates to this widget's.
    connect(m_layer, &PdfTextLayer::inputRegionChanged, this, [this](const QRegion &region) {
        if (!m_layer->isVisibleTo(this))
            setMask(QRegion(-1, -1, 1, 1));
        else if (region.isEmpty())
            clearMask();
        else
            setMask(region.translated(m_layer->pos()));
    });
    m_layer->setGate(std::move(offTextMovesPage));
    // No text is passed on as nullopt, so the state need not tell an empty string from no
    // selection.
    connect(m_layer, &PdfTextLayer::selectionContentChanged, this, [this](const QString &text) {
        if (m_state)
            m_state->onSelectionChanged(m_page, text.isEmpty() ? std::nullopt : std::optional<QString>(text));
    });
    connect(m_layer, &PdfTextLayer::statusChanged, this, [this](bool changing) {
        if (m_state)
            m_state->onSelectionStatus(m_page, changing);
    });
    // The selected text is read when an action asks for it, not when the menu is built. Without a
    // selection only the last item stays enabled, so this relies on the order in which menuItems()
    // returns them.
    m_layer->setMenuExtender([this](QMenu &menu) {
        QPointer<QMenu> guard(&menu);
        const QList<QAction *> items = TextSelectionActions::menuItems(
            this, [guard] { if (guard) guard->close(); },
            [this] { return m_layer->selection().selectedContent().value_or(QString()); }, &menu);
        const bool any = m_layer->selection().selectedContent().has_value();
        for (QAction *item : items) {
            item->setEnabled(any || item == items.last());
            menu.addAction(item);
        }
    });
    if (state)
        connect(state, &PdfPageTextState::selectionChanged, m_layer, [this] {
            // Another page took the selection: this one lets go of its own.
            if (m_state && m_state->selectionPage() != m_page && m_layer->selection().selectedContent())
                m_layer->selection().clear();
            // Asked again on each selection change, because the gate's answer can depend on the
            // selection.
            m_layer->refreshGate();
        });
}

void PdfPageTextSelection::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // After the first frame, so a fast scroll past the page starts no read.
    QTimer::singleShot(0, this, [this] {
        if (isVisible())
            reload();
    });
}

void PdfPageTextSelection::reload()
{
    if (!m_state)
        return;
    // The state returns the same object for a cached load, so comparing pointers is enough to see
    // that nothing changed.
    const std::shared_ptr<PdfTextLoad> load = m_state->textOf(m_page);
    if (load == m_asked)
        return;
    m_asked = load;
    if (load->isDone()) {
        use(load);
        return;
    }
    // The connection belongs to the load, so a shared pointer captured here would keep the load
    // alive through itself; `m_asked` owns it instead. A load that was replaced in the meantime no
    // longer equals `m_asked`, and its result is ignored.
    connect(load.get(), &PdfTextLoad::finished, this, [this, weak = std::weak_ptr<PdfTextLoad>(load)] {
        const std::shared_ptr<PdfTextLoad> done = weak.lock();
        if (done && done == m_asked && isVisible())
            use(done);
    });
}

// The same layout is not set again, which leaves the current selection alone. Position and
// visibility come before the layout, because the mask handler reads both if the new layout changes
// the input region. A null result hides the layer.
void PdfPageTextSelection::use(const std::shared_ptr<PdfTextLoad> &load)
{
    if (load->result() == m_layer->textLayout())
        return;
    m_layer->setGeometry(rect());
    m_layer->setVisible(load->result() != nullptr);
    m_layer->setTextLayout(load->result());
}

void PdfPageTextSelection::resizeEvent(QResizeEvent *)
{
    m_layer->setGeometry(rect());
}

// `area` must be an ancestor, as mapTo() requires. With the layer at (20, 300) in the area, bounds
// starting at (10, 5) come back starting at (30, 305).
std::optional<QRectF> PdfPageTextSelection::selectionBoundsIn(const QWidget *area) const
{
    if (!m_layer->isVisible() || !area)
        return std::nullopt;
    const std::optional<QRectF> bounds = m_layer->selectionBounds();
    if (!bounds)
        return std::nullopt;
    const QPoint topLeft = m_layer->mapTo(area, QPoint(0, 0));
    return bounds->translated(topLeft);
}
