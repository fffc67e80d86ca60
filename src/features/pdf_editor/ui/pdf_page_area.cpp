/*
 * Lays out one page or a facing pair, keeps a widget stack per shown page, and turns pointer,
 * touch, wheel and gesture input into zooming, panning, page turns, page taps and pen strokes. New
 * inputs lead to rebuild(), which computes unzoomed page boxes; placePages() then maps those boxes
 * through the shared zoom matrix, and runs alone when just the matrix changes. Input is mostly
 * observed through an event filter on the area, its child widgets and the native window, so the
 * layers still get their events. Pages count from 1 here, while the document's page sizes and text
 * layouts are asked for from 0.
 */
#include "features/pdf_editor/ui/pdf_page_area.h"

#include "features/pdf_editor/ui/pdf_page_image.h"
#include "features/pdf_editor/pdf_page_text_state.h"
#include "features/pdf_editor/ui/annotation_text_layer.h"
#include "features/pdf_editor/ui/pdf_page_stack.h"
#include "features/pdf_editor/ui/pdf_selection_bar_host.h"
#include "toolkit/adaptive_draggable.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QTimer>
#include <QTouchEvent>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace {

// Sorts an event into mouse, stylus or touch. The synthesized check comes first because such an
// event would otherwise be judged by the device it names.
PdfPointerKind kindOf(const QPointerEvent *event)
{
    // Mouse events made from a finger come from the touch screen whatever device they name.
    if (const auto *mouse = dynamic_cast<const QMouseEvent *>(event); mouse && mouse->source() != Qt::MouseEventNotSynthesized)
        return PdfPointerKind::touch;
    switch (pointerKindOf(event)) {
    case PointerKind::mouse:
        return PdfPointerKind::mouse;
    case PointerKind::stylus:
        return PdfPointerKind::stylus;
    // A device of an unknown kind is treated as a finger.
    case PointerKind::touch:
    case PointerKind::other:
        break;
    }
    return PdfPointerKind::touch;
}

// Being a coroutine, this gives the text loader a task that ends with a null layout, so both
// branches of the loader return the same type.
QCoro::Task<PdfTextLayout::Ptr> noLayout()
{
    co_return PdfTextLayout::Ptr();
}

// A Ctrl+wheel notch of 120 zooms by this factor.
constexpr double kWheelZoomPerNotch = 1.1;

} // namespace

PdfPageArea::PdfPageArea(QWidget *parent)
    : QWidget(parent)
    , m_textState(new PdfPageTextState(this))
    , m_barHost(nullptr)
{
    setObjectName(QStringLiteral("pdfPageArea"));
    // Child widgets made later, the bar host below among them, are picked up by the ChildAdded
    // case in eventFilter().
    watch(this);
    // A document without a renderer behind it (a scripted one) has no text to select.
    m_textState->setLoader([](std::shared_ptr<PdfRenderer> document, int page) {
        return document ? PdfTextLayout::load(std::move(document), page - 1) : noLayout();
    });
    // The bar stands over the pages, outside the zoom, so it keeps its size.
    m_barHost = new PdfSelectionBarHost(this, m_textState);
}

PdfPageArea::~PdfPageArea()
{
    if (m_watchedWindow)
        m_watchedWindow->removeEventFilter(this);
}

void PdfPageArea::setInputs(PdfPageAreaInputs inputs)
{
    // Both comparisons need the old inputs, so they must stay ahead of the move into m_in.
    const bool toolChanged = inputs.tool != m_in.tool || inputs.canEdit != m_in.canEdit;
    const bool placeChanged =
        inputs.page != m_in.page || inputs.spread != m_in.spread || inputs.document != m_in.document;
    m_in = std::move(inputs);
    // Another page, spread or document, or a tool that draws or writes: the selection goes.
    if (placeChanged || (m_in.canEdit && m_in.tool != EditorTool::select))
        m_textState->forgetSelection();
    // The layouts belong to one document; another one starts them afresh.
    m_textState->setDocument(m_in.document ? m_in.document->renderer() : nullptr);
    // An unchanged transform keeps its one connection; connecting again on each call would make
    // onTransform() run several times per change.
    if (m_in.transform != m_listened) {
        if (m_listened)
            disconnect(m_listened, nullptr, this, nullptr);
        m_listened = m_in.transform;
        if (m_listened)
            connect(m_listened, &PdfZoomTransform::changed, this, &PdfPageArea::onTransform);
    }
    // This runs before rebuild(), so a half-drawn stroke is dropped while its page stack can still
    // be found and told.
    if (toolChanged) {
        // The old tool's pointer handlers go with its layer.
        m_tap.cancel();
        penCancel();
    }
    rebuild();
}

// Gives the pages to lay out, left to right: none without a document or with a page out of range,
// and one at the end of a spread. For page 3 of 3 in spread mode the list is just 3.
QList<int> PdfPageArea::shownPages() const
{
    QList<int> pages;
    if (!m_in.document || m_in.page < 1 || m_in.page > m_in.document->pageCount())
        return pages;
    pages.append(m_in.page);
    if (m_in.spread && m_in.page + 1 <= m_in.document->pageCount())
        pages.append(m_in.page + 1);
    return pages;
}

PdfPageStack *PdfPageArea::pageStack(int page) const
{
    const auto it = m_stacks.find(page);
    return it == m_stacks.end() ? nullptr : it->second;
}

QRectF PdfPageArea::pageBox(int page) const
{
    const auto it = m_boxes.find(page);
    return it == m_boxes.end() ? QRectF() : it->second;
}

// While a text edit is open its own page decides, not the current page. In a spread the edit may
// be on the right-hand page, as with page 4 when m_in.page is 3.
QWidget *PdfPageArea::editTextLayer() const
{
    const int editPage = m_in.editSession ? m_in.editSession->pageNumber : m_in.page;
    PdfPageStack *stack = pageStack(editPage);
    return stack ? stack->noteLayer() : nullptr;
}

// Brings the stacks in line with shownPages(). Stacks of pages that stay visible are reused, so
// their widgets survive a change of inputs or size.
void PdfPageArea::rebuild()
{
    const QList<int> pages = shownPages();
    for (auto it = m_stacks.begin(); it != m_stacks.end();) {
        if (!pages.contains(it->first)) {
            // The stroke must end before the erase, since penCancel() looks the stack up in
            // m_stacks to clear its live points.
            if (m_strokePage == it->first)
                penCancel();
            // A page turn can be reached from an event of this very stack, so deletion waits for
            // the event loop; hiding takes the page off the screen at once.
            it->second->deleteLater();
            it->second->hide();
            it = m_stacks.erase(it);
        } else {
            ++it;
        }
    }
    m_boxes.clear();
    const QSizeF viewport(size());
    const double room = pages.size() == 2 ? (viewport.width() - kPageGap) / 2 : viewport.width();
    const double ratio = devicePixelRatioF();
    double total = 0;
    std::vector<QSizeF> boxes;
    for (int page : pages) {
        const QSizeF points = m_in.document->pageSize(page - 1);
        QSizeF box;
        // A page without a size, or an area not yet laid out, gets an empty box, which also avoids
        // dividing by zero.
        if (points.width() > 0 && points.height() > 0 && room > 0 && viewport.height() > 0) {
            // The tighter side decides the scale. A 600 by 800 point page in a 900 by 600 area
            // gets min(1.5, 0.75) = 0.75, so its box is 450 by 600.
            const double s = std::min(room / points.width(), viewport.height() / points.height());
            // Pages end on whole device pixels.
            box = QSizeF(std::floor(points.width() * s * ratio) / ratio, std::floor(points.height() * s * ratio) / ratio);
        }
        boxes.push_back(box);
        total += box.width();
    }
    if (pages.size() == 2)
        total += kPageGap;
    // Whatever width the pages and their gap leave over is split evenly: a 450 wide page in a 900
    // wide area starts at 225.
    double x = (viewport.width() - total) / 2;
    for (size_t i = 0; i < size_t(pages.size()); ++i) {
        const int page = pages[qsizetype(i)];
        const QSizeF box = boxes[i];
        // Boxes are stored unzoomed, and placePages() applies the matrix afresh each time, so
        // rounding does not build up from one zoom to the next.
        m_boxes[page] = QRectF(QPointF(x, (viewport.height() - box.height()) / 2), box);
        x += box.width() + kPageGap;
        // The reference is into the map: a page new to it starts as a null pointer, and the
        // assignment below fills that entry.
        PdfPageStack *&stack = m_stacks[page];
        if (!stack) {
            stack = new PdfPageStack(this, page);
            watch(stack);
            stack->show();
        }
        const int editPage = m_in.editSession ? m_in.editSession->pageNumber : m_in.page;
        stack->setLayerInputs(m_in, box, page == editPage);
    }
    placePages();
}

// Zooms by giving each stack its real on-screen geometry. A null transform counts as unzoomed.
void PdfPageArea::placePages()
{
    const QTransform m = m_in.transform ? m_in.transform->matrix() : QTransform();
    for (auto &[page, stack] : m_stacks) {
        const QRectF r = m.mapRect(pageBox(page));
        // Edges are rounded rather than the width, and QRect's second corner is inclusive, hence
        // the minus one. Edges at 10.4 and 110.6 become 10 and 110, a width of 101.
        stack->setGeometry(QRect(QPoint(int(std::lround(r.left())), int(std::lround(r.top()))),
                                 QPoint(int(std::lround(r.right())) - 1, int(std::lround(r.bottom())) - 1)));
    }
}

// The bar follows after the stacks have moved, because its place depends on where the pages now
// are.
void PdfPageArea::onTransform()
{
    placePages();
    m_barHost->follow();
    // The small margin over 1 keeps floating-point residue from counting as zoomed; the same
    // threshold is used for panning below.
    const bool zoomed = zoomScale() > 1.001;
    setCursor(zoomed && viewerPans() ? Qt::OpenHandCursor : Qt::ArrowCursor);
}

void PdfPageArea::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const QSize now = size();
    if (m_viewport != now) {
        const bool hadSize = m_viewport.has_value();
        m_viewport = now;
        // The clamp is put off until after rebuild() has made boxes for the new size. The very
        // first size has no earlier view to correct.
        if (hadSize)
            QTimer::singleShot(0, this, [this] { clampTransform(); });
    }
    rebuild();
}

void PdfPageArea::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Touch points reach the window before any widget; watching them there leaves them to flow
    // on, so the page area sees two fingers even where a layer takes the first.
    QWindow *window = this->window()->windowHandle();
    // The native window can differ from one show to the next, for instance after a move to another
    // top-level widget, so the filter moves along with it.
    if (window != m_watchedWindow) {
        if (m_watchedWindow)
            m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = window;
        if (window)
            window->installEventFilter(this);
    }
}

// A filter sees just the events of the object it is installed on, so the whole widget subtree
// needs it. Watching an object twice is harmless, since Qt keeps a single entry per filter.
void PdfPageArea::watch(QObject *object)
{
    object->installEventFilter(this);
    for (QObject *child : object->children())
        if (child->isWidgetType())
            watch(child);
}

void PdfPageArea::zoomIn()
{
    zoomToStep(PdfZoom::Direction::in);
}

void PdfPageArea::zoomOut()
{
    zoomToStep(PdfZoom::Direction::out);
}

void PdfPageArea::resetZoom()
{
    if (m_in.transform)
        m_in.transform->setMatrix(QTransform());
}

void PdfPageArea::clampTransform()
{
    if (!m_viewport || !m_in.transform)
        return;
    m_in.transform->setMatrix(PdfZoom::clampPdfTransform(m_in.transform->matrix(), QSizeF(*m_viewport)));
}

// Returns false for a key that is no zoom command so the caller can use it otherwise. A recognised
// key returns true even if there is no transform to change.
bool PdfPageArea::handleZoomKey(const QKeyEvent &event)
{
    const bool modifier = event.modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    const auto command = PdfZoom::zoomCommandFor(event.key(), modifier);
    if (!command)
        return false;
    switch (*command) {
    case PdfZoomCommand::zoomIn:
        zoomIn();
        break;
    case PdfZoomCommand::zoomOut:
        zoomOut();
        break;
    case PdfZoomCommand::reset:
        resetZoom();
        break;
    }
    return true;
}

// Steps about the middle of the area, as a key or button has no pointer position to zoom around.
void PdfPageArea::zoomToStep(PdfZoom::Direction direction)
{
    if (!m_viewport || !m_in.transform)
        return;
    const QSizeF size(*m_viewport);
    const QPointF centre(size.width() / 2, size.height() / 2);
    const double next = PdfZoom::nextZoomStep(direction, zoomScale());
    m_in.transform->setMatrix(PdfZoom::zoomTo(m_in.transform->matrix(), centre, size, next));
}

// Zooms about a point in this widget's coordinates, with the scale held to the allowed range. It
// does nothing while the pen is active, unlike zoomToStep().
void PdfPageArea::zoomAbout(QPointF focal, double scale)
{
    if (!m_viewport || !m_in.transform || penActive())
        return;
    const double s = std::clamp(scale, PdfZoom::minScale, PdfZoom::maxScale);
    m_in.transform->setMatrix(PdfZoom::zoomTo(m_in.transform->matrix(), focal, QSizeF(*m_viewport), s));
}

void PdfPageArea::panBy(QPointF delta)
{
    if (!m_viewport || !m_in.transform)
        return;
    // The translation comes after the zoom in the product, so delta is in screen pixels: at scale
    // 2, a delta of 10 moves the page 10 pixels, not 20.
    const QTransform moved = m_in.transform->matrix() * QTransform::fromTranslate(delta.x(), delta.y());
    m_in.transform->setMatrix(PdfZoom::clampPdfTransform(moved, QSizeF(*m_viewport)));
}

PagingContext PdfPageArea::pagingContext() const
{
    return PagingContext{penActive(), m_in.editSession != nullptr, textSelectable(), zoomScale()};
}

void PdfPageArea::turn(PageTurn turn)
{
    if (turn == PageTurn::previous && m_in.onPrevPage)
        m_in.onPrevPage();
    else if (turn == PageTurn::next && m_in.onNextPage)
        m_in.onNextPage();
}

// Walks up from the receiver to the stack that holds it. Zero means it lies outside the pages,
// which works because page numbers start at 1.
int PdfPageArea::pageOf(QObject *receiver) const
{
    for (QObject *o = receiver; o && o != this; o = o->parent())
        if (auto *stack = qobject_cast<PdfPageStack *>(o))
            return stack->page();
    return 0;
}

// Starts a stroke at a point given as a fraction of the page. A second press during a stroke is
// ignored, so the first keeps its page and points.
void PdfPageArea::penDown(int page, QPointF fraction)
{
    if (m_penDown || !penActive())
        return;
    m_penDown = true;
    m_strokePage = page;
    m_strokePoints = {AnnotationPoint{fraction.x(), fraction.y()}};
    m_livePoints = std::make_shared<const QList<AnnotationPoint>>(m_strokePoints);
    if (PdfPageStack *stack = pageStack(page))
        stack->setLivePoints(m_livePoints);
}

std::shared_ptr<const QList<AnnotationPoint>> PdfPageArea::livePointsFor(int page) const
{
    return m_strokePage == page ? m_livePoints : nullptr;
}

void PdfPageArea::penMove(int page, QPointF fraction)
{
    // A stroke belongs to the page it began on; moves reported for the facing page are left out.
    if (!m_penDown || m_strokePage != page)
        return;
    // A new list each move, so the painter sees a change.
    QList<AnnotationPoint> points = m_strokePoints;
    points.append(AnnotationPoint{fraction.x(), fraction.y()});
    m_strokePoints = std::move(points);
    m_livePoints = std::make_shared<const QList<AnnotationPoint>>(m_strokePoints);
    if (PdfPageStack *stack = pageStack(page))
        stack->setLivePoints(m_livePoints);
}

void PdfPageArea::penUp(int page)
{
    if (!m_penDown)
        return;
    // The points and page are copied first because penCancel() clears them. The callback comes
    // last, so if it sends new inputs no live stroke is left to get in the way.
    const QList<AnnotationPoint> points = m_strokePoints;
    const int strokePage = m_strokePage.value_or(page);
    penCancel();
    // A press without a move has one point and commits nothing.
    if (points.size() >= 2 && m_in.onStrokeCommitted)
        m_in.onStrokeCommitted(strokePage, points);
}

// Ends the stroke without committing it. It may be called with no stroke running, and then no
// stack is touched.
void PdfPageArea::penCancel()
{
    const std::optional<int> page = m_strokePage;
    m_penDown = false;
    m_strokePage.reset();
    m_strokePoints.clear();
    m_livePoints.reset();
    if (page)
        if (PdfPageStack *stack = pageStack(*page))
            stack->setLivePoints(nullptr);
}

// Watches without taking: false lets the event travel on to its layer. Just a handled wheel or
// native gesture is stopped here.
bool PdfPageArea::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ChildAdded:
        if (auto *child = static_cast<QChildEvent *>(event)->child(); child && child->isWidgetType() && watched != m_watchedWindow)
            watch(child);
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        // The window filter also delivers the native window's mouse events; these are skipped so
        // that one press is not counted for both window and widget.
        if (watched->isWidgetType())
            observePointer(watched, static_cast<QMouseEvent *>(event));
        break;
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        // Touch is counted at the window alone, not again at the widgets it is passed on to.
        if (watched == m_watchedWindow)
            observeTouch(static_cast<QTouchEvent *>(event));
        break;
    // Both propagate to the parents unless accepted, so a handled one is accepted here.
    case QEvent::Wheel:
        if (watched->isWidgetType() && handleWheel(static_cast<QWheelEvent *>(event))) {
            event->accept();
            return true;
        }
        break;
    case QEvent::NativeGesture:
        if (watched->isWidgetType() && handleNativeGesture(static_cast<QNativeGestureEvent *>(event))) {
            event->accept();
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}

void PdfPageArea::observePointer(QObject *receiver, QMouseEvent *event)
{
    // A mouse event that a widget ignores goes on to its parent, which is watched too. Matching
    // type, time and position reveal the repeat, so the innermost receiver, seen first, is the one
    // that counts.
    const SeenEvent seen{int(event->type()), event->timestamp(), event->globalPosition()};
    if (seen == m_lastSeen)
        return;
    m_lastSeen = seen;
    const PdfPointerKind kind = kindOf(event);
    const qint64 ms = qint64(event->timestamp());
    const int page = pageOf(receiver);
    PdfPageStack *stack = page ? pageStack(page) : nullptr;
    // A press on a note is the note layer's own; it is no tap on the page.
    QWidget *notes = stack ? stack->noteLayer() : nullptr;
    // The note layer's mask lets it see only presses on a note, its delete button or the editor.
    const bool onNote = notes && (receiver == notes || notes->isAncestorOf(static_cast<QWidget *>(receiver)));
    // With touch seen at the window, the synthesized mouse copies would count each finger twice.
    const bool feedsSwipe = !(m_touchSeen && kind == PdfPointerKind::touch);

    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (feedsSwipe)
            m_swipe.down(kind, event->globalPosition(), ms);
        // A tap needs the left button alone, on a page and off its notes. Other presses also drop
        // a tap already begun.
        if (!penActive() && page && !onNote)
            m_tap.down(0, kind, event->buttons() == Qt::LeftButton, page, event->globalPosition(), ms);
        else
            m_tap.cancel();
        break;
    case QEvent::MouseMove:
        m_tap.move(0, event->globalPosition());
        break;
    case QEvent::MouseButtonRelease: {
        if (feedsSwipe)
            turn(m_swipe.up(event->globalPosition(), ms, pagingContext()));
        // Off the pages, -1 is passed, which equals no page number.
        const int upPage = page ? page : -1;
        const std::optional<int> tapped = m_tap.up(0, upPage, ms);
        if (tapped && !penActive() && m_in.onPageTap) {
            // The turn above may already have replaced the pages, so the stack is looked up again
            // by number and may be gone.
            if (PdfPageStack *tappedStack = pageStack(*tapped)) {
                const QPointF local = tappedStack->mapFromGlobal(event->globalPosition());
                const QSizeF zoomed(tappedStack->size());
                // Dividing by the zoomed size gives a fraction that zoom does not affect: 150 of
                // 600 pixels and 300 of 1200 both give 0.25.
                m_in.onPageTap(*tapped, QPointF(local.x() / zoomed.width(), local.y() / zoomed.height()));
            }
        }
        break;
    }
    default:
        break;
    }
}

// Feeds the swipe from raw touch points in global coordinates. From the first touch on,
// m_touchSeen makes observePointer() leave finger events out of the swipe.
void PdfPageArea::observeTouch(QTouchEvent *event)
{
    m_touchSeen = true;
    const QRectF area(mapToGlobal(QPointF(0, 0)), QSizeF(size()));
    const qint64 ms = qint64(event->timestamp());
    if (event->type() == QEvent::TouchCancel) {
        m_swipe.cancel();
        m_tap.cancel();
        return;
    }
    for (const QEventPoint &point : event->points()) {
        // A finger counts only if it lands inside the area, but its release counts wherever it
        // happens, so a swipe may end outside.
        if (point.state() == QEventPoint::Pressed && area.contains(point.globalPosition())) {
            m_swipe.down(PdfPointerKind::touch, point.globalPosition(), ms);
            // Two fingers are a pinch or a scroll, so the tap begun by the first is dropped.
            if (m_swipe.pointersDown() > 1)
                m_tap.cancel();
        } else if (point.state() == QEventPoint::Released && m_swipe.pointersDown() > 0) {
            turn(m_swipe.up(point.globalPosition(), ms, pagingContext()));
        }
    }
}

// Returns true when the event is used up here. Ctrl or Meta zooms, a phased trackpad scroll goes
// to the tracker, and a plain wheel pans a zoomed page.
bool PdfPageArea::handleWheel(QWheelEvent *event)
{
    const bool control = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    if (control) {
        // The mouse's pinch: Ctrl+wheel zooms about the pointer.
        const double notches = event->angleDelta().y() / 120.0;
        // The power makes notches multiply: 240 is two notches and zooms by 1.21, and -120 divides
        // by 1.1.
        if (notches != 0)
            zoomAbout(mapFromGlobal(event->globalPosition()), zoomScale() * std::pow(kWheelZoomPerNotch, notches));
        return true;
    }
    // Exact pixels are used when the device reports them; otherwise a notch of 120 becomes 30
    // pixels.
    const QPointF delta = event->pixelDelta().isNull() ? QPointF(event->angleDelta()) / 4.0 : QPointF(event->pixelDelta());
    switch (event->phase()) {
    case Qt::ScrollBegin:
        m_trackpadTotal = QPointF();
        m_trackpad.start(pagingContext());
        return true;
    case Qt::ScrollUpdate: {
        m_trackpadTotal += delta;
        // The tracker gets the distance since ScrollBegin, not the single step. A scale of 1.01
        // stands for a pinch in progress.
        const auto result = m_trackpad.update(m_pinching ? 1.01 : 1.0, 0, m_trackpadTotal, pagingContext(),
                                              viewerPans(), m_viewport.has_value());
        // A scroll the tracker ignores still pans a zoomed page, except during a pinch, where the
        // sideways drift of the fingers would shift the view.
        if (result == PdfTrackpadTracker::Update::panView
            || (result == PdfTrackpadTracker::Update::ignored && viewerPans() && zoomScale() > 1.001 && !m_pinching))
            panBy(delta);
        return true;
    }
    case Qt::ScrollEnd:
        turn(m_trackpad.end());
        return true;
    // Momentum arrives after the fingers lift. It carries a zoomed page on and is otherwise
    // swallowed, so it cannot turn a page.
    case Qt::ScrollMomentum:
        if (zoomScale() > 1.001)
            panBy(delta);
        return true;
    case Qt::NoScrollPhase:
        break;
    }
    // A plain wheel moves a zoomed page.
    if (zoomScale() > 1.001) {
        panBy(delta);
        return true;
    }
    // An unzoomed page has no use for a plain wheel, so the event is left to others.
    return false;
}

bool PdfPageArea::handleNativeGesture(QNativeGestureEvent *event)
{
    switch (event->gestureType()) {
    case Qt::BeginNativeGesture:
        m_pinching = true;
        return true;
    case Qt::EndNativeGesture:
        m_pinching = false;
        return true;
    case Qt::ZoomNativeGesture:
        // A pinch never turns the page, even when the fingers also moved sideways.
        m_trackpad.update(1.0 + event->value(), 0, m_trackpadTotal, pagingContext(), viewerPans(), m_viewport.has_value());
        // The value is a step relative to the current scale: 0.05 at scale 1.5 gives 1.575.
        zoomAbout(mapFromGlobal(event->globalPosition()), zoomScale() * (1.0 + event->value()));
        return true;
    case Qt::RotateNativeGesture:
        // Zero rotation is passed as a tiny non-zero value, so the tracker can still tell that a
        // rotation took place. The page itself is not rotated.
        m_trackpad.update(1.0, event->value() == 0 ? 1e-6 : event->value(), m_trackpadTotal, pagingContext(),
                          viewerPans(), m_viewport.has_value());
        return true;
    // Toggles between the whole page and double size about the pointer. With the pen active it is
    // swallowed and changes nothing.
    case Qt::SmartZoomNativeGesture:
        if (penActive())
            return true;
        if (zoomScale() > 1.001)
            resetZoom();
        else
            zoomAbout(mapFromGlobal(event->globalPosition()), 2.0);
        return true;
    default:
        return false;
    }
}

void PdfPageArea::mousePressEvent(QMouseEvent *event)
{
    // A press no layer took: the viewer pans a zoomed page.
    if (viewerPans() && zoomScale() > 1.001 && event->button() == Qt::LeftButton) {
        // A set m_dragFrom marks a pan in progress; the move and release handlers ignore events
        // without it.
        m_dragFrom = event->globalPosition();
        setCursor(Qt::ClosedHandCursor);
        event->accept();
        return;
    }
    event->ignore();
}

void PdfPageArea::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragFrom) {
        event->ignore();
        return;
    }
    const QPointF now = event->globalPosition();
    // Each move pans by the step since the last one: a press at 100 followed by moves to 110 and
    // 125 pans by 10, then 15.
    panBy(now - *m_dragFrom);
    m_dragFrom = now;
    event->accept();
}

void PdfPageArea::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_dragFrom) {
        event->ignore();
        return;
    }
    m_dragFrom.reset();
    // The zoom or tool may have changed during the drag, so the cursor is worked out anew rather
    // than restored.
    setCursor(zoomScale() > 1.001 && viewerPans() ? Qt::OpenHandCursor : Qt::ArrowCursor);
    event->accept();
}
