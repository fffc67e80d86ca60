/*
 * Turns pointer and key input over one page into changes of a PdfTextSelection and paints what
 * that selection reports back. A press fixes the kind of drag, moves extend the selection by it,
 * and the release ends the gesture; m_pressed ties the three together. The selection's changed
 * signal leads to onSelectionChanged, which repaints and tells listeners about new text. Layout,
 * gate and widget size together decide which pixels take pointers, so refreshGate follows a change
 * of each.
 */
#include "features/pdf_editor/ui/pdf_text_layer.h"

#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "widgets/common/theme_look.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointingDevice>
#include <QStyleHints>

namespace {

using G = PdfTextSelection::Granularity;

// Either sign is enough: the event comes from a touch screen device, or the system made the mouse
// event itself.
bool fromTouch(const QMouseEvent *event)
{
    const QInputDevice *device = event->device();
    return (device && device->type() == QInputDevice::DeviceType::TouchScreen) ||
           event->source() == Qt::MouseEventSynthesizedBySystem;
}

} // namespace

PdfTextLayer::PdfTextLayer(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pdfTextLayer"));
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::ClickFocus);
    setCursor(Qt::IBeamCursor);
    connect(&m_selection, &PdfTextSelection::changed, this, &PdfTextLayer::onSelectionChanged);
}

// The mask is built from the lines of the layout, so the gate is read again once the new layout is
// in. With a null layout the mask is dropped, and passesThrough turns presses away instead.
void PdfTextLayer::setTextLayout(PdfTextLayout::Ptr layout)
{
    m_selection.setSize(size());
    m_selection.setLayout(std::move(layout));
    refreshGate();
}

void PdfTextLayer::setSelectionColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void PdfTextLayer::setGate(std::function<bool()> gate)
{
    m_gate = std::move(gate);
    refreshGate();
}

void PdfTextLayer::refreshGate()
{
    // Outside the mask, presses reach whatever lies below, siblings included.
    const PdfTextLayout::Ptr &layout = m_selection.layout();
    // Without a layout or an open gate the layer takes pointers over its whole box. The empty
    // region in the signal stands for that, not for "nowhere".
    if (!layout || !m_gate || !m_gate()) {
        clearMask();
        emit inputRegionChanged(QRegion());
        return;
    }
    QRegion region;
    const double m = kOffTextMargin;
    for (const PdfTextLine &line : layout->lines())
        region += layout->toLocal(line.rect, size()).adjusted(-m, -m, m, m).toAlignedRect();
    // Qt treats an empty mask as no mask, which would make a page without text catch each pointer.
    // One pixel outside the widget keeps the mask set and still lets everything through.
    if (region.isEmpty())
        region = QRegion(-1, -1, 1, 1);
    setMask(region);
    emit inputRegionChanged(region);
}

// An unset gate counts as shut, so the layer keeps presses off the text too. The margin is the one
// refreshGate puts around the lines.
bool PdfTextLayer::passesThrough(QPointF local) const
{
    const PdfTextLayout::Ptr &layout = m_selection.layout();
    if (!layout)
        return true;
    return m_gate && m_gate() && !layout->nearText(local, size(), kOffTextMargin);
}

void PdfTextLayer::copySelection() const
{
    if (const std::optional<QString> text = m_selection.selectedContent())
        QGuiApplication::clipboard()->setText(*text);
}

// Only a repeated true is swallowed. A repeated false is sent again on purpose of the key and menu
// paths: they change the selection without a true before it, and listeners still hear that it has
// settled.
void PdfTextLayer::setChanging(bool changing)
{
    if (changing == m_changing && changing)
        return;
    m_changing = changing;
    emit statusChanged(changing);
}

// A drag can change the geometry without changing the text, so the text is compared with the last
// one sent. No selection and an empty one both count as the empty string. The repaint is needed
// either way.
void PdfTextLayer::onSelectionChanged()
{
    const QString content = m_selection.selectedContent().value_or(QString());
    if (content != m_lastContent) {
        m_lastContent = content;
        emit selectionContentChanged(content);
    }
    update();
}

// Returns true for the end handle, false for the start and nothing for a miss. The knob's centre
// hangs 9 px below the edge point and is caught within 18 px: with an edge at (100, 200) the knob
// is at (100, 209), and a touch at (112, 215) is about 13 px away, a hit. Where both are in reach,
// the end wins.
std::optional<bool> PdfTextLayer::handleAt(QPointF local) const
{
    if (!showsHandles())
        return std::nullopt;
    const PdfTextSelection::Geometry &g = m_selection.geometry();
    auto near = [&](const std::optional<PdfTextSelection::Point> &p) {
        if (!p)
            return false;
        const QPointF knob = p->position + QPointF(0, kHandleRadius);
        return QLineF(knob, local).length() <= kHandleRadius * 2;
    };
    if (near(g.end))
        return true;
    if (near(g.start))
        return false;
    return std::nullopt;
}

void PdfTextLayer::resizeEvent(QResizeEvent *)
{
    m_selection.setSize(size());
    refreshGate();
}

void PdfTextLayer::press(QMouseEvent *event)
{
    const QPointF p = event->position();
    if (event->button() != Qt::LeftButton || !m_selection.layout() || passesThrough(p)) {
        event->ignore();
        return;
    }
    event->accept();
    setFocus(Qt::MouseFocusReason);
    // Has to be set before handleAt, which finds handles only in touch mode. A mouse press
    // therefore hides them and starts an ordinary selection, even on top of a knob.
    m_touch = fromTouch(event);
    m_pressed = true;
    m_moved = false;
    m_dragHandle = handleAt(p);
    // Taking a handle returns before the click count, so it can't become part of a double or
    // triple click.
    if (m_dragHandle) {
        setChanging(true);
        return;
    }
    const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    const bool again = m_sinceLastPress.isValid() && m_sinceLastPress.elapsed() <= interval &&
                       QLineF(p, m_lastPress).length() <= QGuiApplication::styleHints()->startDragDistance();
    // Time and distance are measured from the previous press, not the first. Presses at 0, 300 and
    // 600 ms count 1, 2, 3 with an interval of 400 ms; a fourth quick one stays at 3.
    m_clicks = again ? std::min(m_clicks + 1, 3) : 1;
    m_sinceLastPress.start();
    m_lastPress = p;
    setChanging(true);
    if (m_clicks == 3) {
        m_selection.selectParagraph(p, false);
        m_dragGranularity = G::line;
    } else if (m_clicks == 2) {
        m_selection.selectWord(p);
        m_dragGranularity = G::word;
    } else if ((event->modifiers() & Qt::ShiftModifier) && m_selection.start()) {
        m_selection.edgeUpdate(true, p, G::character);
        m_dragGranularity = G::character;
    } else {
        // Both edges are put on the same point, start first, so that the moves that follow only
        // have to carry the end.
        m_selection.clear();
        m_selection.edgeUpdate(false, p, G::character);
        m_selection.edgeUpdate(true, p, G::character);
        m_dragGranularity = G::character;
    }
}

void PdfTextLayer::mousePressEvent(QMouseEvent *event)
{
    press(event);
}

void PdfTextLayer::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Where the press before it was delivered too, it already counted this click.
    if (!m_pressed)
        press(event);
}

void PdfTextLayer::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed) {
        event->ignore();
        return;
    }
    const QPointF p = event->position();
    // Jitter under one pixel is ignored until the first real move, after which m_moved lets the
    // drag come back to its origin. A handle is exempt, since m_lastPress doesn't hold the point
    // where it was taken.
    if (!m_moved && QLineF(p, m_lastPress).length() < 1 && !m_dragHandle)
        return;
    m_moved = true;
    if (m_dragHandle)
        m_selection.edgeUpdate(*m_dragHandle, p, G::character);
    else
        m_selection.edgeUpdate(true, p, m_dragGranularity);
}

void PdfTextLayer::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_pressed) {
        event->ignore();
        return;
    }
    m_pressed = false;
    m_dragHandle.reset();
    // A plain click leaves a caret, which selects nothing.
    if (m_selection.geometry().status == PdfTextSelection::Status::collapsed)
        m_selection.clear();
    setChanging(false);
}

void PdfTextLayer::keyPressEvent(QKeyEvent *event)
{
    if (!m_selection.layout()) {
        event->ignore();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        m_selection.selectAll();
        setChanging(false);
        return;
    }
    if (event->matches(QKeySequence::Copy)) {
        copySelection();
        return;
    }
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    if (!shift) {
        event->ignore();
        return;
    }
    // The line of the end edge decides, as that is the edge the arrows move. Without an end the
    // line at offset 0 is used, and an index below zero counts as left to right.
    const bool rtlLine = [&] {
        const PdfTextLayout &layout = *m_selection.layout();
        const int l = layout.lineIndexOf(m_selection.end().value_or(0));
        return l >= 0 && layout.lines()[l].rtl;
    }();
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right: {
        // On a right-to-left line the right arrow goes back in the text.
        const bool forward = (event->key() == Qt::Key_Right) != rtlLine;
        m_selection.extendGranularly(forward, true, ctrl ? G::word : G::character);
        break;
    }
    case Qt::Key_Up:
    case Qt::Key_Down: {
        // The place of the end edge on screen goes along as the reference for the line above or
        // below.
        const auto &end = m_selection.geometry().end;
        const QPointF x = end ? end->position : QPointF();
        m_selection.extendDirectionally(event->key() == Qt::Key_Up ? PdfTextSelection::Direction::previousLine
                                                                   : PdfTextSelection::Direction::nextLine,
                                        x, true);
        break;
    }
    case Qt::Key_Home:
    case Qt::Key_End:
        m_selection.extendGranularly(event->key() == Qt::Key_End, true, ctrl ? G::document : G::line);
        break;
    default:
        event->ignore();
        return;
    }
    setChanging(false);
}

void PdfTextLayer::buildContextMenu(QMenu &menu)
{
    const AppLocalizations &t = CurrentTexts::of(this);
    menu.setLayoutDirection(ThemeLooks::direction());
    const bool any = m_selection.selectedContent().has_value();
    QAction *copy = menu.addAction(t.commonCopy(), this, [this] { copySelection(); });
    copy->setObjectName(QStringLiteral("copy"));
    copy->setEnabled(any);
    QAction *all = menu.addAction(t.textActionSelectAll(), this, [this] {
        m_selection.selectAll();
        setChanging(false);
    });
    all->setObjectName(QStringLiteral("selectAll"));
    if (m_menuExtender) {
        menu.addSeparator();
        m_menuExtender(menu);
    }
}

void PdfTextLayer::contextMenuEvent(QContextMenuEvent *event)
{
    if (!m_selection.layout() || passesThrough(event->pos())) {
        event->ignore();
        return;
    }
    auto *menu = new QMenu(this);
    // popup returns at once while the menu is still open, so the menu has to free itself when it
    // closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    buildContextMenu(*menu);
    menu->popup(event->globalPos());
}

void PdfTextLayer::paintEvent(QPaintEvent *)
{
    const PdfTextSelection::Geometry &g = m_selection.geometry();
    if (g.rects.isEmpty())
        return;
    QPainter p(this);
    for (const QRectF &r : g.rects)
        p.fillRect(r, m_color);
    if (!showsHandles())
        return;
    p.setRenderHint(QPainter::Antialiasing);
    QColor knob = m_color;
    // The selection colour is translucent to let the page show through; the handles use the same
    // colour made opaque.
    knob.setAlpha(255);
    for (const auto &point : {g.start, g.end}) {
        if (!point)
            continue;
        // The point lies at the foot of its line: the stem rises from it by the line height and
        // the knob hangs below. handleAt relies on the same offset.
        const QPointF base = point->position;
        p.setPen(QPen(knob, 2));
        p.drawLine(base, base - QPointF(0, point->lineHeight));
        p.setPen(Qt::NoPen);
        p.setBrush(knob);
        p.drawEllipse(base + QPointF(0, kHandleRadius), kHandleRadius, kHandleRadius);
    }
}
