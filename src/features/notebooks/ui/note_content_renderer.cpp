/*
 * Stacks a note's content blocks from top to bottom and makes their widgets only when they come
 * near the visible part. Blocks not made yet take up an estimated height; fill makes those in
 * range and place stacks everything again at the real heights. Since real heights differ from
 * estimates, fill picks an anchor block and corrects the scroll position so that it stays put on
 * the screen. Scrolling fills the visible part at once, while resizes, layout requests and paints
 * queue one later pass that also looks ahead.
 */
#include "features/notebooks/ui/note_content_renderer.h"

#include "features/notebooks/mind_map.h"
#include "features/notebooks/ui/chart_block.h"
#include "features/notebooks/ui/mermaid_block.h"
#include "features/notebooks/ui/mind_map_block.h"
#include "features/notebooks/ui/note_markdown.h"
#include "utils/ai_markdown.h"
#include "widgets/common/markdown_view.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QPaintEvent>
#include <QResizeEvent>
#include <QScrollBar>

namespace {

// Stands in for the width until the renderer has a real one.
constexpr int kEstimateWidth = 400;
// A chart's card before it is made: the plot, its padding and the space around the card.
constexpr int kChartEstimate = 220 + 2 * 16 + 2 * 8;

bool isText(const ContentBlock &block)
{
    return block.type == QLatin1String("text");
}

// Asks for the height at this width first and falls back on the size hint when the view has no
// such answer. The view's own minimum and maximum height then bound the result.
int viewHeight(const QWidget *view, int width)
{
    int h = view->hasHeightForWidth() ? view->heightForWidth(width) : -1;
    if (h < 0)
        h = view->sizeHint().height();
    return qBound(view->minimumHeight(), h, view->maximumHeight());
}

} // namespace

NoteContentRenderer::NoteContentRenderer(const QString &content, bool isRtl, bool isPapercraft, const QString &fontFamily,
                                         QWidget *parent)
    : QWidget(parent)
    , m_blocks(NoteContent::blocksOf(content))
    , m_rtl(isRtl)
    , m_papercraft(isPapercraft)
    , m_family(fontFamily)
{
    setObjectName(QStringLiteral("noteContent"));
    setLayoutDirection(isRtl ? Qt::RightToLeft : Qt::LeftToRight);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // The lists below run parallel to the blocks and share their index. Their size doesn't change
    // afterwards.
    const int n = int(m_blocks->size());
    m_views.fill(nullptr, n);
    m_made.fill(false, n);
    m_tops.assign(size_t(n), 0);
    m_lines.resize(size_t(n));
    for (int i = 0; i < n; ++i) {
        const ContentBlock &b = m_blocks->at(i);
        if (!isText(b))
            continue;
        // The line lengths are taken once from the trimmed text, so that the height can be
        // estimated for any width without building the view.
        const QString text = AiMarkdown::jsTrim(b.content);
        if (text.isEmpty())
            make(i); // shows nothing: no view to wait for
        else
            m_lines[size_t(i)] = NoteMarkdown::lineLengths(text);
    }
    // Until the renderer knows where it shows, its start is what a first screen needs.
    int filled = 0;
    // The heights here are for a width of 400, and text views made now are built later, in
    // resizeEvent. Blocks with no view add nothing, so the loop goes on past them.
    for (int i = 0; i < n && filled < kEagerHeight; ++i) {
        make(i);
        filled += heightOf(i, kEstimateWidth);
    }
}

NoteContentRenderer::~NoteContentRenderer() = default;

// Null means that the block shows nothing: blank text, an unknown type, or content from which a
// chart or map can't be made.
QWidget *NoteContentRenderer::viewOf(const ContentBlock &block)
{
    if (isText(block)) {
        const QString text = AiMarkdown::jsTrim(block.content);
        if (text.isEmpty())
            return nullptr;
        return NoteMarkdown::textView(text, NoteMarkdown::sheet(m_papercraft, m_family, m_rtl), this);
    }
    if (block.type == QLatin1String("math"))
        return NoteMarkdown::mathView(block.content, NoteMarkdown::sheet(m_papercraft, m_family, m_rtl), this);
    if (block.type == QLatin1String("mermaid"))
        return new MermaidBlock(block.content, m_papercraft, m_family, this);
    if (block.type == QLatin1String("chartjs"))
        return ChartBlock::make(block.content, m_papercraft, m_family, this);
    if (block.type == QLatin1String("markmap"))
        return MindMapBlock::make(block.content, m_papercraft, m_family, this);
    return nullptr;
}

void NoteContentRenderer::make(int block)
{
    if (m_made[block])
        return;
    // Set before the view is known, so a block without a view counts as made too. It then has
    // height 0 and is not tried again.
    m_made[block] = true;
    QWidget *view = viewOf(m_blocks->at(block));
    m_views[block] = view;
    if (!view)
        return;
    // Laid out at once at the width it gets, so it is placed at its real height; one made
    // before the renderer has its width waits for it.
    if (auto *text = qobject_cast<MarkdownView *>(view); text && widthKnown())
        text->build(width());
    // A view that has already set its own visibility keeps it. Others need the call, because a
    // child added to a visible parent starts hidden.
    if (!view->testAttribute(Qt::WA_WState_ExplicitShowHide))
        view->show();
}

const std::vector<int> &NoteContentRenderer::estimates(int width) const
{
    // The cache holds one width. Asking for another recalculates the whole list, so switching
    // between two widths gains nothing from it.
    if (width != m_estimatedWidth) {
        m_estimated.assign(m_blocks->size(), 0);
        for (int i = 0; i < int(m_blocks->size()); ++i)
            m_estimated[size_t(i)] = estimateOf(i, width);
        m_estimatedWidth = width;
    }
    return m_estimated;
}

int NoteContentRenderer::estimateOf(int block, int width) const
{
    const ContentBlock &b = m_blocks->at(block);
    if (isText(b))
        return m_lines[size_t(block)].empty() ? 0 : NoteMarkdown::estimatedHeight(m_lines[size_t(block)], width);
    if (b.type == QLatin1String("math"))
        return NoteMarkdown::kMathEstimate;
    if (b.type == QLatin1String("mermaid"))
        return MermaidBlock::kWaitingHeight + 2 * MermaidBlock::kMargin;
    if (b.type == QLatin1String("chartjs"))
        return kChartEstimate;
    if (b.type == QLatin1String("markmap")) {
        const QWidget *w = window();
        // The same sum as the map block's own height while it loads, without the toolbar. Making
        // the block therefore moves nothing until its toolbar appears.
        return MindMapZoom::mapHeight(w && w != this ? w->height() : 700) + 2 * MindMapBlock::kMargin;
    }
    return 0;
}

int NoteContentRenderer::heightOf(int block, int width) const
{
    // A made block answers with its real height, even if that is 0; estimates count only before
    // that.
    if (!m_made[block])
        return estimates(width)[size_t(block)];
    const QWidget *view = m_views[block];
    return view ? viewHeight(view, width) : 0;
}

int NoteContentRenderer::heightForWidth(int width) const
{
    width = qMax(1, width);
    int total = 0;
    for (int i = 0; i < int(m_blocks->size()); ++i)
        total += heightOf(i, width);
    return total;
}

QSize NoteContentRenderer::sizeHint() const
{
    return QSize(kEstimateWidth, heightForWidth(widthKnown() ? width() : kEstimateWidth));
}

QSize NoteContentRenderer::minimumSizeHint() const
{
    return QSize(0, 0);
}

// Adds the heights up afresh instead of reading m_tops, so it also works before place has run. A
// block past the end gives the total height, a negative one 0.
int NoteContentRenderer::blockTop(int block) const
{
    int top = 0;
    const int w = widthKnown() ? width() : kEstimateWidth;
    for (int i = 0; i < block && i < int(m_blocks->size()); ++i)
        top += heightOf(i, w);
    return top;
}

// Writes m_tops, which fill and paintEvent read, and returns true only when the total height has
// changed. A parent layout is told just in that case, which keeps layout requests from chasing
// each other.
bool NoteContentRenderer::place()
{
    const int w = width();
    if (!widthKnown() || w <= 0)
        return false;
    int y = 0;
    for (int i = 0; i < int(m_blocks->size()); ++i) {
        m_tops[size_t(i)] = y;
        const int h = heightOf(i, w);
        if (QWidget *view = m_views[i]; view && view->geometry() != QRect(0, y, w, h))
            view->setGeometry(0, y, w, h);
        y += h;
    }
    if (y == m_placedHeight)
        return false;
    m_placedHeight = y;
    updateGeometry();
    return true;
}

QAbstractScrollArea *NoteContentRenderer::area() const
{
    return qobject_cast<QAbstractScrollArea *>(m_area.data());
}

void NoteContentRenderer::watchScrolling()
{
    QAbstractScrollArea *found = nullptr;
    // An area counts only when the renderer lies inside its viewport, so one that holds it some
    // other way is passed over.
    for (QWidget *w = parentWidget(); w && !found; w = w->parentWidget())
        if (auto *a = qobject_cast<QAbstractScrollArea *>(w); a && a->viewport()->isAncestorOf(this))
            found = a;
    if (found == area())
        return;
    // The connections and the filter of the old area must go first, or its scrolling would go on
    // triggering fills here.
    for (const QMetaObject::Connection &c : std::as_const(m_watching))
        disconnect(c);
    m_watching.clear();
    if (QAbstractScrollArea *old = area())
        old->viewport()->removeEventFilter(this);
    m_area = found;
    if (!found)
        return;
    // A viewport can grow without the renderer being resized; eventFilter then queues a fill for
    // the newly visible part.
    found->viewport()->installEventFilter(this);
    // Made while the reader scrolls, before the frame paints, so a block never shows empty.
    m_watching << connect(found->verticalScrollBar(), &QScrollBar::valueChanged, this, &NoteContentRenderer::fillSeenPart);
    m_watching << connect(found->verticalScrollBar(), &QScrollBar::rangeChanged, this, &NoteContentRenderer::scheduleFill);
}

// The viewport in the renderer's own coordinates, so its top is how far the note has been scrolled
// past. It can reach beyond the renderer's edges, and it is empty while the renderer is hidden or
// has no width.
QRect NoteContentRenderer::seenPart() const
{
    if (!isVisible() || width() <= 0)
        return QRect();
    if (const QAbstractScrollArea *scroll = area()) {
        const QWidget *viewport = scroll->viewport();
        return QRect(mapFrom(viewport, QPoint(0, 0)), viewport->size());
    }
    return visibleRegion().boundingRect();
}

void NoteContentRenderer::fillSeenPart()
{
    // What is in view now, before the frame paints; what lies ahead right after it.
    fill(0);
    scheduleFill();
}

void NoteContentRenderer::fill(int ahead)
{
    // Sending the posted layout requests and setting the scroll bar below can both lead back here.
    if (m_filling)
        return;
    const QRect seen = seenPart();
    if (seen.isEmpty() || !seen.intersects(rect().adjusted(0, -ahead, 0, ahead)))
        return;
    m_filling = true;
    place();
    const int n = int(m_blocks->size());
    // The first view that starts in view keeps its place on the screen while what is above
    // it takes its real height (the first block when none is made there yet).
    QAbstractScrollArea *scroll = area();
    QWidget *viewport = scroll ? scroll->viewport() : nullptr;
    int anchor = -1;
    int anchorOnScreen = 0;
    const int offset = seen.top();
    // With the renderer's top still in view, nothing lies above that could push the rest, so no
    // anchor is needed.
    if (viewport && seen.top() > 0) {
        for (int i = 0; i < n && m_tops[size_t(i)] <= seen.bottom(); ++i) {
            if (m_tops[size_t(i)] < seen.top())
                continue;
            // The first block that starts in view is a provisional anchor; the first one with a
            // view replaces it and ends the search. With seen.top() at 500, tops of 300, 520 and
            // 700 and only the last one made, 520 is taken first and then 700.
            if (anchor < 0 || m_views[i]) {
                anchor = i;
                if (m_views[i])
                    break;
            }
        }
        if (anchor >= 0)
            anchorOnScreen = mapTo(viewport, QPoint(0, m_tops[size_t(anchor)])).y();
    }
    const int anchorTop = anchor >= 0 ? m_tops[size_t(anchor)] : 0;
    bool madeAny = false;
    // Real heights can pull further blocks into range, so passes repeat until one makes nothing.
    // Each repeat has made at least one block, so the loop ends.
    for (bool more = true; more;) {
        more = false;
        // The range moves along with the anchor. If the blocks above it grow by 120, what will be
        // on the screen after the scroll correction lies 120 lower as well.
        const int shift = anchor >= 0 ? m_tops[size_t(anchor)] - anchorTop : 0;
        const int from = offset + shift - ahead;
        const int to = offset + shift + seen.height() + ahead;
        const int w = width();
        for (int i = 0; i < n; ++i) {
            const int top = m_tops[size_t(i)];
            if (top > to)
                break;
            if (!m_made[i] && top + heightOf(i, w) >= from) {
                make(i);
                more = true;
            }
        }
        if (more) {
            madeAny = true;
            // Tops are not updated during a pass, so the next pass would otherwise judge by old
            // places.
            place();
        }
    }
    if (madeAny && anchor >= 0) {
        // Let the page take the new height now, then scroll by what moved.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // How far the anchor has drifted on the screen. Adding it to the scroll value brings the
        // anchor back: 120 lower means scrolling 120 further.
        const int moved = mapTo(viewport, QPoint(0, m_tops[size_t(anchor)])).y() - anchorOnScreen;
        if (moved != 0 && scroll)
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->value() + moved);
    }
    m_filling = false;
    if (madeAny)
        scheduleFill();
}

void NoteContentRenderer::scheduleFill()
{
    // Requests that come before the queued pass has run are folded into it.
    if (m_fillQueued)
        return;
    m_fillQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared first, so that the fill can queue a further pass of its own.
            m_fillQueued = false;
            fill(kAhead);
        },
        Qt::QueuedConnection);
}

// Makes the block if needed and scrolls its top to the top of the viewport, as far as the scroll
// bar's range allows. Outside a scroll area it stops after making and placing; an index out of
// range does nothing.
void NoteContentRenderer::revealBlock(int block)
{
    if (block < 0 || block >= int(m_blocks->size()))
        return;
    watchScrolling();
    make(block);
    place();
    if (!area())
        return;
    // The page must take its new height first, since setValue would be cut off at the old range.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // Asked for again, because the events just sent can change what surrounds the renderer.
    QAbstractScrollArea *scroll = area();
    if (!scroll)
        return;
    QScrollBar *bar = scroll->verticalScrollBar();
    const int onScreen = mapTo(scroll->viewport(), QPoint(0, m_tops[size_t(block)])).y();
    // A block shown at 350 with the bar at 200 needs the value 550.
    bar->setValue(bar->value() + onScreen);
    fill(kAhead);
}

bool NoteContentRenderer::event(QEvent *event)
{
    // The child views have no layout above them here, so their changed size hints arrive as this
    // event and are handled by placing them by hand.
    if (event->type() == QEvent::LayoutRequest) {
        // A view took another height (a diagram placed, a map loaded).
        place();
        scheduleFill();
        return true;
    }
    return QWidget::event(event);
}

bool NoteContentRenderer::eventFilter(QObject *watched, QEvent *event)
{
    // The viewport is a child of the scroll area, which is how its resize is told from other
    // watched events.
    if (event->type() == QEvent::Resize && m_area && watched->parent() == m_area.data())
        scheduleFill();
    return QWidget::eventFilter(watched, event);
}

void NoteContentRenderer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (width() <= 0)
        return;
    // A change of height alone needs no building.
    if (event->oldSize().width() != width()) {
        // The views made before the width was known are laid out for it now.
        for (QWidget *view : std::as_const(m_views))
            if (auto *text = qobject_cast<MarkdownView *>(view))
                if (!text->isBuilt())
                    text->build(width());
    }
    place();
    if (isVisible())
        scheduleFill();
}

void NoteContentRenderer::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // By now the renderer stands in its final surroundings, so this is where the scroll area is
    // looked up.
    watchScrolling();
    place();
    scheduleFill();
}

// A safety net for blocks that come into view without a scroll or resize. It only queues the fill,
// since making and placing widgets would change the layout in the middle of painting.
void NoteContentRenderer::paintEvent(QPaintEvent *event)
{
    // Only placeholders paint here, as nothing: once in view they get their views.
    const QRect dirty = event->rect();
    for (int i = 0; i < int(m_blocks->size()); ++i) {
        // The tops never decrease, so nothing further down can touch the dirty part.
        if (m_tops[size_t(i)] > dirty.bottom())
            break;
        if (!m_made[i] && m_tops[size_t(i)] + heightOf(i, width()) > dirty.top()) {
            scheduleFill();
            return;
        }
    }
}
