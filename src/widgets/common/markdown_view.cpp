/*
 * Shows one tree of boxes as a widget, laying it out for the widget's width and painting it at the
 * origin. The tree is either handed over ready or made by a stored function when first painted,
 * selected whole or built on request; until then heights come from an estimate. Painting, hit
 * testing and selection go through `layoutAt`, which remembers the last width and fill mode, so
 * box positions match the current width. A selection is a pair of marks, each a text box's index
 * in reading order and a position in it, pushed into the boxes by `applySelection`.
 */
#include "widgets/common/markdown_view.h"

#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QWheelEvent>

#include <cmath>

using namespace MarkdownBoxes;

MarkdownView::MarkdownView(QWidget *parent)
    : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Without this flag, layouts would not ask `heightForWidth`, and wrapped text would not get
    // its height.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

MarkdownView::~MarkdownView() = default;

// Replaces the tree and all that depends on it: `m_dragging` points into the old tree, and the
// marks index its text boxes. A width of -1 matches no real width, so the next `layoutAt` lays the
// new tree out.
void MarkdownView::setContent(BoxPtr root)
{
    m_root = std::move(root);
    m_maker = nullptr;
    m_estimate = nullptr;
    m_dragging = nullptr;
    m_laidOutWidth = -1;
    m_sizeHint.reset();
    m_anchor = m_focus = Mark{};
    updateGeometry();
    update();
}

void MarkdownView::setLazyContent(Maker maker, Estimate estimate)
{
    m_root.reset();
    m_maker = std::move(maker);
    m_estimate = std::move(estimate);
    m_dragging = nullptr;
    m_laidOutWidth = -1;
    m_sizeHint.reset();
    updateGeometry();
    update();
}

// Does nothing once a tree exists or when there is no maker. The maker is dropped after one call,
// so it runs once even if it answers null. The estimated size hint is discarded, and `built` goes
// out last, when the state is already consistent.
void MarkdownView::ensureBuilt()
{
    if (m_root || !m_maker)
        return;
    m_root = m_maker();
    m_maker = nullptr;
    m_laidOutWidth = -1;
    m_sizeHint.reset();
    updateGeometry();
    Q_EMIT built();
}

// Builds the tree ahead of its first paint and answers the real height instead of the estimate.
int MarkdownView::build(int width)
{
    ensureBuilt();
    return heightForWidth(width);
}

// Const because size queries need it, yet it changes the boxes' own layout. Only the latest width
// and fill are remembered: `sizeHint` asks first without fill, then with it, and so costs two
// layouts.
QSizeF MarkdownView::layoutAt(qreal width, bool fill) const
{
    if (!m_root)
        return QSizeF();
    if (width != m_laidOutWidth || fill != m_laidOutFill) {
        m_root->layout(width, fill);
        m_laidOutWidth = width;
        m_laidOutFill = fill;
    }
    return m_root->size();
}

qreal MarkdownView::idealWidth(qreal maxWidth) const
{
    if (!m_root)
        return maxWidth;
    // Rounded up so that the text still fits when laid out at the whole number: 200.3 becomes 201,
    // while 200 could wrap a line once more.
    return std::ceil(layoutAt(maxWidth, false).width());
}

QList<ShownItem> MarkdownView::shownItems() const
{
    QList<ShownItem> items;
    if (!m_root)
        return items;
    // A widget with no width yet is laid out at the preferred width, so the items still have
    // sensible places.
    layoutAt(width() > 0 ? width() : kPreferredWidth, true);
    m_root->collect(QPointF(0, 0), items);
    return items;
}

QSize MarkdownView::sizeHint() const
{
    // Kept until the content changes or is built, since working it out disturbs the layout made
    // for the current width.
    if (!m_sizeHint) {
        const int w = int(idealWidth(kPreferredWidth));
        m_sizeHint = QSize(w, heightForWidth(w));
    }
    return *m_sizeHint;
}

QSize MarkdownView::minimumSizeHint() const
{
    // Lets a parent layout squeeze the view below its preferred width; the text then wraps anew.
    return QSize(0, 0);
}

int MarkdownView::heightForWidth(int width) const
{
    // `qMax` keeps a zero or negative width from reaching the estimate or the boxes.
    if (!m_root)
        return m_estimate ? m_estimate(qMax(1, width)) : 0;
    return int(std::ceil(layoutAt(qMax(1, width), true).height()));
}

void MarkdownView::paintEvent(QPaintEvent *event)
{
    if (!m_root) {
        ensureBuilt();
        // The maker may have answered null; then there is nothing to paint.
        if (!m_root)
            return;
    }
    layoutAt(width(), true);
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The boxes skip what lies outside the part repainted.
    p.setClipRect(event->rect());
    m_root->paint(p, QPointF(0, 0));
}

void MarkdownView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_root)
        layoutAt(width(), true);
}

void MarkdownView::wheelEvent(QWheelEvent *event)
{
    if (!m_root) {
        event->ignore();
        return;
    }
    layoutAt(width(), true);
    ScrollBox *scroller = m_root->scrollerAt(event->position(), QPointF(0, 0));
    if (scroller && scroller->overflow() > 0) {
        const bool shift = event->modifiers() & Qt::ShiftModifier;
        qreal delta = 0;
        // Pixel deltas, where present, are used as they are. A vertical movement counts only with
        // Shift; otherwise delta stays 0 and the event is ignored, so a surrounding scroll area
        // can take it.
        if (!event->pixelDelta().isNull())
            delta = event->pixelDelta().x() != 0 ? -event->pixelDelta().x() : (shift ? -event->pixelDelta().y() : 0);
        else
            delta = (event->angleDelta().x() != 0 ? -event->angleDelta().x() : (shift ? -event->angleDelta().y() : 0))
                    / 120.0 * 48;
        // At the end of its range the box does not move, and the event passes on to the parent.
        if (delta != 0 && scroller->scrollBy(delta)) {
            update();
            event->accept();
            return;
        }
    }
    event->ignore();
}

// --- selection -----------------------------------------------------------------------------

std::vector<PlacedText> MarkdownView::texts() const
{
    std::vector<PlacedText> out;
    if (!m_root)
        return out;
    layoutAt(width(), true);
    m_root->placeTexts(QPointF(0, 0), out);
    return out;
}

// With boxes starting at y 0, 40 and 90, a point at y 60 outside all of them picks the second; a
// point above the first keeps index 0. The box then turns the point, made relative to its corner,
// into a text position.
std::optional<MarkdownView::Mark> MarkdownView::markAt(QPointF point) const
{
    const std::vector<PlacedText> placed = texts();
    if (placed.empty())
        return std::nullopt;
    // The box under the point, else the last one that starts above it (reading order).
    int best = 0;
    for (int i = 0; i < int(placed.size()); ++i) {
        const QRectF rect(placed[i].at, placed[i].box->size());
        if (rect.contains(point)) {
            best = i;
            break;
        }
        if (placed[i].at.y() <= point.y())
            best = i;
    }
    return Mark{best, placed[size_t(best)].box->positionAt(point - placed[size_t(best)].at)};
}

void MarkdownView::applySelection()
{
    const std::vector<PlacedText> placed = texts();
    // The focus may lie before the anchor when dragging backwards, so the marks are ordered first.
    const Mark from = std::min(m_anchor, m_focus);
    const Mark to = std::max(m_anchor, m_focus);
    const QColor color = [this] {
        QColor c = palette().color(QPalette::Highlight);
        c.setAlphaF(0.45);
        return c;
    }();
    for (int i = 0; i < int(placed.size()); ++i) {
        TextBox *box = placed[size_t(i)].box;
        // Boxes outside the range are cleared too, as they may still show an earlier, larger
        // selection. From box 1 position 5 to box 3 position 2, box 1 is selected from 5 on, box 2
        // whole and box 3 up to 2.
        if (i < from.box || i > to.box || from == to)
            box->clearSelection();
        else
            box->setSelection(i == from.box ? from.position : 0, i == to.box ? to.position : box->length(), color);
    }
    update();
}

bool MarkdownView::hasSelection() const
{
    return m_selectable && !(m_anchor == m_focus);
}

QString MarkdownView::selectedText() const
{
    if (!hasSelection())
        return QString();
    const std::vector<PlacedText> placed = texts();
    const Mark from = std::min(m_anchor, m_focus);
    const Mark to = std::max(m_anchor, m_focus);
    QStringList parts;
    // Needs ordered marks, like `applySelection`; each box's share becomes a part of its own,
    // separated by a newline.
    for (int i = from.box; i <= to.box && i < int(placed.size()); ++i) {
        const TextBox *box = placed[size_t(i)].box;
        parts << box->textIn(i == from.box ? from.position : 0, i == to.box ? to.position : box->length());
    }
    return parts.join(u'\n');
}

void MarkdownView::selectAll()
{
    if (!m_selectable)
        return;
    // Lazy content must exist before its last box and length can be known.
    ensureBuilt();
    const std::vector<PlacedText> placed = texts();
    if (placed.empty())
        return;
    m_anchor = Mark{0, 0};
    m_focus = Mark{int(placed.size()) - 1, placed.back().box->length()};
    applySelection();
}

void MarkdownView::clearSelection()
{
    m_anchor = m_focus = Mark{};
    applySelection();
}

void MarkdownView::copySelection() const
{
    // An empty selection leaves the clipboard as it was.
    if (hasSelection())
        QGuiApplication::clipboard()->setText(selectedText());
}

void MarkdownView::setSelectable(bool selectable)
{
    m_selectable = selectable;
    setFocusPolicy(selectable ? Qt::ClickFocus : Qt::NoFocus);
    setCursor(selectable ? Qt::IBeamCursor : Qt::ArrowCursor);
    if (!selectable)
        clearSelection();
}

void MarkdownView::fillMenu(QMenu &menu)
{
    const AppLocalizations &t = CurrentTexts::of(this);
    const bool any = hasSelection();
    QAction *copy = menu.addAction(t.commonCopy(), this, &MarkdownView::copySelection);
    copy->setObjectName(QStringLiteral("copy"));
    copy->setEnabled(any);
    QAction *all = menu.addAction(t.textActionSelectAll(), this, &MarkdownView::selectAll);
    all->setObjectName(QStringLiteral("selectAll"));
}

// --- pointer and keys ----------------------------------------------------------------------

void MarkdownView::mousePressEvent(QMouseEvent *event)
{
    if (!m_root) {
        event->ignore();
        return;
    }
    layoutAt(width(), true);
    ScrollBox *scroller = m_root->scrollerAt(event->position(), QPointF(0, 0));
    // A plain drag over an overflowing box scrolls it; holding Shift selects there instead.
    if (event->button() == Qt::LeftButton && scroller && scroller->overflow() > 0 && !(event->modifiers() & Qt::ShiftModifier)) {
        m_dragging = scroller;
        m_dragFrom = event->position();
        event->accept();
        return;
    }
    if (m_selectable && event->button() == Qt::LeftButton) {
        if (const std::optional<Mark> at = markAt(event->position())) {
            // Shift keeps the old anchor and so extends the selection. A plain press puts both
            // marks in one place, which clears the earlier selection until the pointer moves.
            if (!(event->modifiers() & Qt::ShiftModifier))
                m_anchor = *at;
            m_focus = *at;
            m_selecting = true;
            applySelection();
        }
        event->accept();
        return;
    }
    event->ignore();
}

void MarkdownView::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging) {
        // Moving the pointer 10 pixels left scrolls by +10, so the content follows it. The start
        // point advances on every move, even at the end of the range, so turning back takes effect
        // at once.
        if (m_dragging->scrollBy(m_dragFrom.x() - event->position().x()))
            update();
        m_dragFrom = event->position();
        event->accept();
        return;
    }
    if (m_selecting) {
        if (const std::optional<Mark> at = markAt(event->position())) {
            m_focus = *at;
            applySelection();
        }
        event->accept();
        return;
    }
    event->ignore();
}

void MarkdownView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_dragging && !m_selecting) {
        event->ignore();
        return;
    }
    m_dragging = nullptr;
    m_selecting = false;
    event->accept();
}

void MarkdownView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!m_selectable || !m_root) {
        event->ignore();
        return;
    }
    if (const std::optional<Mark> at = markAt(event->position())) {
        const std::vector<PlacedText> placed = texts();
        // The index from `markAt` fits this second list because both come from the same tree and
        // layout.
        const auto [from, to] = placed[size_t(at->box)].box->wordAt(at->position);
        m_anchor = Mark{at->box, from};
        m_focus = Mark{at->box, to};
        applySelection();
    }
    event->accept();
}

void MarkdownView::keyPressEvent(QKeyEvent *event)
{
    if (m_selectable && event->matches(QKeySequence::SelectAll)) {
        selectAll();
        event->accept();
        return;
    }
    if (m_selectable && event->matches(QKeySequence::Copy)) {
        copySelection();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void MarkdownView::contextMenuEvent(QContextMenuEvent *event)
{
    if (!m_selectable) {
        event->ignore();
        return;
    }
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("textMenu"));
    // `popup` returns at once, so the menu has to outlive this method and deletes itself on
    // closing.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setLayoutDirection(layoutDirection());
    fillMenu(*menu);
    menu->popup(event->globalPos());
}
