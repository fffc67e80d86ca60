/*
 * Connects the page text state to the floating selection bar over the page area. The state gets
 * the area's size and a function for the selection's bounds from here, and its barRectChanged
 * signal leads to place(), which moves or hides the bar. Actions on the bar go the other way and
 * take their text from the state.
 */
#include "features/pdf_editor/ui/pdf_selection_bar_host.h"

#include "features/pdf_editor/pdf_page_text_state.h"
#include "features/pdf_editor/ui/pdf_page_text_selection.h"
#include "widgets/common/text_selection_actions.h"
#include "widgets/common/text_selection_bar.h"

#include <QEvent>
#include <QWidget>

PdfSelectionBarHost::PdfSelectionBarHost(QWidget *area, PdfPageTextState *state)
    : QObject(area), m_area(area), m_state(state)
{
    m_bar = new TextSelectionBar(
        [this](const QString &action) {
            if (!m_state)
                return;
            // Nothing runs when the state has no text to give.
            const QString text = m_state->takeForAction();
            if (!text.isEmpty())
                TextSelectionActions::run(m_area, action, text);
        },
        [this] {
            if (m_state)
                m_state->hideBar();
            TextSelectionActions::openSettings(m_area);
        },
        area);
    m_bar->hide();
    // Finds the layer by the object name PdfPageTextSelection gives itself, so both must use the
    // same pattern. A page without such a widget has no bounds.
    state->setBoundsOf([this](int page) -> std::optional<QRectF> {
        if (!m_area)
            return std::nullopt;
        const auto *layer = m_area->findChild<PdfPageTextSelection *>(QStringLiteral("page-text-%1").arg(page));
        return layer ? layer->selectionBoundsIn(m_area) : std::nullopt;
    });
    // The event filter reports later resizes only, so the first size is passed by hand.
    state->setAreaSize(area->size());
    connect(state, &PdfPageTextState::barRectChanged, this, &PdfSelectionBarHost::place);
    area->installEventFilter(this);
}

void PdfSelectionBarHost::follow()
{
    // Only a bar that has a place is scheduled again; a resize does not bring up a hidden one.
    if (m_state && m_state->barRect())
        m_state->scheduleBar();
}

bool PdfSelectionBarHost::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_area && event->type() == QEvent::Resize && m_state) {
        // The new size goes in first, so the bar is not scheduled against the old one.
        m_state->setAreaSize(m_area->size());
        follow();
    }
    return QObject::eventFilter(watched, event);
}

void PdfSelectionBarHost::place()
{
    if (!m_area || !m_state)
        return;
    const std::optional<QRectF> rect = m_state->barRect();
    if (!rect) {
        m_bar->hide();
        return;
    }
    const QSize size = m_bar->sizeWithin(m_area->size());
    const QPointF at = PdfPageTextState::barPosition(*rect, QSizeF(size), QSizeF(m_area->size()));
    m_bar->setGeometry(QRect(at.toPoint(), size));
    // Raised each time, since page widgets added to the area later would lie over the bar.
    m_bar->raise();
    m_bar->show();
}
