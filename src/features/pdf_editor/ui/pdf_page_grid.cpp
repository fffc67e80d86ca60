/*
 * Lays out a document's pages as rows of equal tiles, paints them with their thumbnails, and turns
 * presses and drags into the onTap, onDelete and onDrop calls. Tile places are computed from the
 * width whenever they are asked for, so painting, hit tests and rendering agree without a stored
 * layout. Scrolling, resizing, a new state and each finished render lead to schedule(), which
 * drops far thumbnails and starts missing ones through renderPage(). Pages are numbered from 1,
 * and 0 stands for no page. Outdated renders are recognised by the shared m_alive flag, which is
 * replaced whenever the whole thumbnail cache is emptied.
 */
#include "features/pdf_editor/ui/pdf_page_grid.h"

#include "features/pdf_editor/engine/pdf_renderer.h"
#include "platform/haptics.h"
#include "toolkit/adaptive_draggable.h"
#include "toolkit/drop_target.h"
#include "utils/detached.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace {

const QColor kIndigo{0xFF818CF8};
const QColor kRed{0xFFEF4444};
// The carried copy of a thumbnail.
constexpr QSize kCarried(90, 120);
// Thumbnails within this many view heights stay; farther ones are dropped.
constexpr int kKeepScreens = 3;

} // namespace

PdfPageGrid::PdfPageGrid(QScrollArea *scroll, QWidget *parent)
    : QWidget(parent)
    , m_scroll(scroll)
{
    if (scroll) {
        // A taller viewport shows more tiles without moving the scroll bar, so its resizes are
        // watched as well.
        scroll->viewport()->installEventFilter(this);
        connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { schedule(); });
    }
    makeDraggable();
    DropTarget::Callbacks drops;
    drops.willAcceptAt = [this](const QVariant &payload, QPointF at) { return dropPageAt(payload, at) > 0; };
    drops.onAccept = [this](const QVariant &payload, QPointF at) {
        const std::pair<int, int> drop{payload.toInt(), dropPageAt(payload, at)};
        // Pages move once the drag is over, not inside the platform's drag loop.
        if (m_dragging)
            m_dropped = drop;
        else if (onDrop)
            onDrop(drop.first, drop.second);
    };
    drops.onHoverAt = [this](std::optional<QPointF> at) {
        // Off the grid the hover is empty and over a gap it is 0; neither matches a page in
        // paintEvent(). The comparison below saves repaints while the pointer moves within one
        // tile.
        const std::optional<int> over = at ? std::optional<int>(pageAt(at->toPoint())) : std::nullopt;
        if (over != m_hover) {
            m_hover = over;
            update();
        }
    };
    new DropTarget(this, std::move(drops));
}

void PdfPageGrid::makeDraggable()
{
    new AdaptiveDraggable(this, [this](const QMouseEvent &, QPoint at) -> std::optional<AdaptiveDraggable::Config> {
        const int page = m_locked ? 0 : pageAt(at);
        // A press in a gap or on a delete badge starts no drag, so a badge press stays a click.
        if (page == 0 || badgeAt(at) != 0)
            return std::nullopt;
        AdaptiveDraggable::Config drag;
        // The page travels as a plain int, the type dropPageAt() insists on.
        drag.data = page;
        // One drag at a time, and none while the editor works on the pages.
        drag.maxSimultaneousDrags = m_busy ? 0 : 1;
        drag.feedback = [this, page](QPoint) {
            const qreal dpr = devicePixelRatioF();
            // The pixmap is sized in device pixels but painted in logical ones: at a ratio of 2 it
            // has 180 by 240 pixels for a 90 by 120 picture, and the point (45, 60) returned below
            // is its centre.
            QPixmap picture(kCarried * dpr);
            picture.setDevicePixelRatio(dpr);
            picture.fill(Qt::transparent);
            QPainter p(&picture);
            p.setRenderHint(QPainter::Antialiasing);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.setOpacity(0.95);
            paintTile(p, page, QRect(QPoint(0, 0), kCarried));
            return AdaptiveDraggable::Feedback{picture, QPoint(kCarried.width() / 2, kCarried.height() / 2)};
        };
        drag.onDragStarted = [this, page] {
            Haptics::mediumImpact();
            // Forgetting the press keeps a release after the drag from counting as a tap; clearing
            // the drop keeps an earlier one from running when this drag ends.
            m_pressed.reset();
            m_dropped.reset();
            m_dragging = page;
            update();
        };
        drag.onDragEnd = [this](const AdaptiveDraggable::DragEnd &) {
            m_dragging.reset();
            m_hover.reset();
            update();
            // The drag state is cleared and the drop taken out before onDrop runs, so a setState()
            // called from there finds no drag under way and the same drop cannot run twice.
            if (const std::optional<std::pair<int, int>> drop = std::exchange(m_dropped, std::nullopt); drop && onDrop)
                onDrop(drop->first, drop->second);
        };
        return drag;
    });
}

int PdfPageGrid::dropPageAt(const QVariant &payload, QPointF at) const
{
    // Without the type test, toInt() could turn some other draggable's payload into a number that
    // looks like a page.
    if (m_busy || m_locked || payload.metaType() != QMetaType::fromType<int>())
        return 0;
    const int page = pageAt(at.toPoint());
    return page != payload.toInt() ? page : 0;
}

// Running renders share ownership of the flag, so they can still read it after the grid is gone.
PdfPageGrid::~PdfPageGrid()
{
    *m_alive = false;
}

void PdfPageGrid::setState(std::shared_ptr<PdfRenderer> document, int version, int currentPage, bool busy, bool locked,
                           bool rtl)
{
    // The same document object with another version counts as changed content, so its thumbnails
    // are outdated too.
    if (document != m_document || version != m_version) {
        // Renders still running belong to the old document; their results are dropped.
        *m_alive = false;
        // A fresh flag is needed: setting the old one back to true would revive the renders that
        // still hold it.
        m_alive = std::make_shared<bool>(true);
        m_thumbs.clear();
        m_inFlight.clear();
        m_rendersStarted = 0;
        m_document = std::move(document);
        m_version = version;
    }
    m_currentPage = currentPage;
    m_busy = busy;
    m_locked = locked;
    m_rtl = rtl;
    if (m_busy || m_locked)
        m_dragging.reset();
    updateGeometry();
    // The height depends on the page count, so it is set here as well as on a resize.
    setMinimumHeight(heightForWidth(width()));
    update();
    schedule();
}

int PdfPageGrid::pageCount() const
{
    return m_document ? m_document->pageCount() : 0;
}

// Rounding the column count up keeps tiles at or below kMaxTileWidth. For a width of 390, inner is
// 358 and (358 + 12) / 132 = 2.8 gives 3 columns; the two gaps take 24, which leaves tiles about
// 111.3 wide and 154.6 high. The lower bounds of 1 keep a very narrow grid from dividing by zero.
PdfPageGrid::Geometry PdfPageGrid::geometryFor(int width) const
{
    Geometry g;
    const double inner = std::max(1, width - 2 * kSidePadding);
    g.columns = std::max(1, int(std::ceil((inner + kSpacing) / double(kMaxTileWidth + kSpacing))));
    g.tileWidth = (inner - kSpacing * (g.columns - 1)) / g.columns;
    g.tileHeight = g.tileWidth / kAspect;
    return g;
}

int PdfPageGrid::columns() const
{
    return geometryFor(width()).columns;
}

int PdfPageGrid::heightForWidth(int width) const
{
    const Geometry g = geometryFor(width);
    // Integer division that rounds up: 7 pages in 3 columns need (7 + 2) / 3 = 3 rows. At a width
    // of 390 that makes 4 + 3 * 154.6 + 2 * 12 + 16, rounded up to 508.
    const int rows = (pageCount() + g.columns - 1) / g.columns;
    if (rows == 0)
        return kTopPadding + kBottomPadding;
    return int(std::ceil(kTopPadding + rows * g.tileHeight + (rows - 1) * kSpacing + kBottomPadding));
}

QSize PdfPageGrid::sizeHint() const
{
    return QSize(390, heightForWidth(390));
}

// With 3 columns, page 4 has index 3, so it starts row 1 in column 0, or in column 2 when the grid
// runs right to left. Rounding outwards to whole pixels means tiles may differ by a pixel in size.
QRect PdfPageGrid::tileRect(int page) const
{
    const Geometry g = geometryFor(width());
    const int index = page - 1;
    int column = index % g.columns;
    if (m_rtl)
        column = g.columns - 1 - column;
    const int row = index / g.columns;
    const double x = kSidePadding + column * (g.tileWidth + kSpacing);
    const double y = kTopPadding + row * (g.tileHeight + kSpacing);
    return QRectF(x, y, g.tileWidth, g.tileHeight).toAlignedRect();
}

QRect PdfPageGrid::badgeRect(int page) const
{
    // QRect::right() is the last pixel inside the tile, so both branches let the badge stand out 6
    // pixels at the side, as it does at the top.
    const QRect t = tileRect(page);
    // The reading-end corner at the top.
    const int x = m_rtl ? t.left() - 6 : t.right() - kBadge + 7;
    return QRect(x, t.top() - 6, kBadge, kBadge);
}

// Finds the cell by division, then checks the tile itself, because a cell includes the gap after
// its tile. At a width of 390 the point (130, 50) falls in the first cell, but tile 1 ends at x =
// 127, so the result is 0.
int PdfPageGrid::pageAt(QPoint p) const
{
    const Geometry g = geometryFor(width());
    const double cellW = g.tileWidth + kSpacing;
    const double cellH = g.tileHeight + kSpacing;
    // Rounding down, not towards zero, makes points in the top or left padding give -1 instead of
    // the first row or column.
    const int row = int(std::floor((p.y() - kTopPadding) / cellH));
    int column = int(std::floor((p.x() - kSidePadding) / cellW));
    if (row < 0 || column < 0 || column >= g.columns)
        return 0;
    if (m_rtl)
        column = g.columns - 1 - column;
    const int page = row * g.columns + column + 1;
    if (page > pageCount() || !tileRect(page).contains(p))
        return 0;
    return page;
}

// The visible strip in the grid's own coordinates. It takes the scroll value as the strip's top,
// which holds while the grid starts at the top of the scrolled content.
QRect PdfPageGrid::viewRect() const
{
    if (!m_scroll)
        return rect();
    const int top = m_scroll->verticalScrollBar()->value();
    return QRect(0, top, width(), m_scroll->viewport()->height());
}

bool PdfPageGrid::visibleTilesReady() const
{
    const QRect view = viewRect();
    for (int page = 1; page <= pageCount(); ++page) {
        const QRect t = tileRect(page);
        // Tile tops never decrease with the page number, so no later tile can be in view either.
        if (t.top() > view.bottom())
            break;
        if (t.intersects(view) && !m_thumbs.contains(page))
            return false;
    }
    return true;
}

void PdfPageGrid::schedule()
{
    if (!m_document || width() <= 0)
        return;
    const QRect view = viewRect();
    const int h = std::max(1, view.height());
    // The kept range is wider than the wanted one below, so small scrolls back and forth do not
    // render the same tiles again.
    const QRect keep = view.adjusted(0, -kKeepScreens * h, 0, kKeepScreens * h);
    for (auto it = m_thumbs.begin(); it != m_thumbs.end();) {
        if (!tileRect(it.key()).intersects(keep))
            it = m_thumbs.erase(it);
        else
            ++it;
    }
    // What is on screen first, then one screen below it.
    const QRect wanted = view.adjusted(0, 0, 0, h);
    const Geometry g = geometryFor(width());
    // Starts at the row holding the top of the view instead of page 1. With 3 columns, a scroll of
    // 1000 and rows about 166.6 apart, 996 / 166.6 gives row 5, so the scan begins at page 16.
    // Going upwards in page number serves the screen before the part below it.
    const int firstRow = std::max(0, int((wanted.top() - kTopPadding) / (g.tileHeight + kSpacing)));
    for (int page = firstRow * g.columns + 1; page <= pageCount() && m_inFlight.size() < kMaxRendering; ++page) {
        const QRect t = tileRect(page);
        if (t.top() > wanted.bottom())
            break;
        if (t.intersects(wanted) && !m_thumbs.contains(page) && !m_inFlight.contains(page))
            renderPage(page);
    }
}

void PdfPageGrid::renderPage(int page)
{
    // Marked before the task starts, so that the loop in schedule() counts it against
    // kMaxRendering and does not ask for the page twice.
    m_inFlight.insert(page, true);
    ++m_rendersStarted;
    // Remembered for resizeEvent(), which compares it to see whether the pictures still fit.
    m_tileSize = tileRect(page).size();
    const qreal dpr = devicePixelRatioF();
    const QSize box = (QSizeF(tileRect(page).size()) * dpr).toSize();
    std::shared_ptr<PdfRenderer> document = m_document;
    std::shared_ptr<bool> alive = m_alive;
    QPointer<PdfPageGrid> self(this);
    // The lambda captures nothing: its captures would die with the lambda object while the
    // coroutine is suspended, whereas parameters are copied into the coroutine's own frame.
    auto task = [](QPointer<PdfPageGrid> self, std::shared_ptr<bool> alive, std::shared_ptr<PdfRenderer> document,
                   int page, QSize box, qreal dpr) -> QCoro::Task<> {
        std::optional<QImage> image;
        try {
            // The tile's size in device pixels, never finer than 72 dots per inch.
            const QSizeF points = document->pageSize(page - 1);
            // An A4 page of 595 by 842 points in a box of 224 by 310 pixels is rendered at 219 by
            // 310. A page of 100 by 140 points would be enlarged, so it is rendered at its own
            // size and scaled up afterwards.
            QSizeF fitted = points.scaled(QSizeF(box), Qt::KeepAspectRatio);
            if (fitted.width() > points.width())
                fitted = points;
            const QSize size(std::max(1, int(std::lround(fitted.width()))), std::max(1, int(std::lround(fitted.height()))));
            image = co_await document->render(page - 1, size);
        } catch (const std::exception &) {
            image = std::nullopt;
        }
        // Must come before any use of the grid. An outdated result must not touch m_inFlight
        // either, since the same page may be rendering anew.
        if (!self || !*alive)
            co_return;
        self->m_inFlight.remove(page);
        QImage shown = image ? image->scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation) : QImage();
        if (shown.isNull()) {
            // A page that does not render stays white rather than being asked for again.
            shown = QImage(QSize(1, 1), QImage::Format_RGB32);
            shown.fill(Qt::white);
        }
        shown.setDevicePixelRatio(dpr);
        self->m_thumbs.insert(page, shown);
        self->update(self->tileRect(page).adjusted(-8, -8, 8, 8));
        Q_EMIT self->thumbnailReady(page);
        // A slot is free again, so the next missing tile is started; this chain runs until the
        // wanted range is filled. It also drops this picture if its tile was scrolled far away
        // meanwhile.
        self->schedule();
    };
    Detached::start(task(self, alive, document, page, box, dpr), QStringLiteral("[PageManager] "));
}

// Draws into whatever rectangle it is given, so it serves both the grid and the smaller carried
// copy.
void PdfPageGrid::paintTile(QPainter &p, int page, const QRect &r) const
{
    const bool current = page == m_currentPage;
    QPainterPath shape;
    shape.addRoundedRect(QRectF(r), 8, 8);
    p.save();
    p.setClipPath(shape);
    p.fillRect(r, Qt::white);
    const auto found = m_thumbs.constFind(page);
    if (found != m_thumbs.constEnd()) {
        // Stored pictures are in device pixels; dividing by their ratio gives the logical size,
        // which is then fitted and centred on the white tile.
        const QSizeF logical = QSizeF(found->size()) / found->devicePixelRatio();
        const QSizeF fitted = logical.scaled(QSizeF(r.size()), Qt::KeepAspectRatio);
        const QRectF target(r.left() + (r.width() - fitted.width()) / 2, r.top() + (r.height() - fitted.height()) / 2,
                            fitted.width(), fitted.height());
        p.drawImage(target, *found);
    }
    // Ends the rounded clip first, as it would cut into the border drawn next.
    p.restore();
    p.setPen(current ? QPen(kIndigo, 2) : QPen(QColor(255, 255, 255, 31), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);

    // The number at the bottom corner on the reading-start side.
    QFont f = font();
    f.setPixelSize(11);
    f.setWeight(QFont::DemiBold);
    p.setFont(f);
    const QString number = QString::number(page);
    const int w = QFontMetrics(f).horizontalAdvance(number) + 12;
    const QRect label(m_rtl ? r.right() - 5 - w : r.left() + 5, r.bottom() - 23, w, 18);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(15, 23, 42, 200));
    p.drawRoundedRect(label, 6, 6);
    p.setPen(Qt::white);
    p.drawText(label, Qt::AlignCenter, number);
}

void PdfPageGrid::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect dirty = event->rect();
    for (int page = 1; page <= pageCount(); ++page) {
        QRect r = tileRect(page);
        if (r.top() > dirty.bottom() + kBadge)
            break;
        // The margin takes in the badge's overhang and the enlarged drop target: a tile 155 high
        // grows by about 6 pixels at each end.
        if (!r.adjusted(-8, -8, 8, 8).intersects(dirty))
            continue;
        const bool source = m_dragging == page;
        const bool target = m_dragging && m_hover == page && page != *m_dragging;
        p.save();
        if (source)
            p.setOpacity(0.25);
        if (target) {
            const QPointF c = QRectF(r).center();
            p.translate(c);
            p.scale(1.08, 1.08);
            p.translate(-c);
        }
        paintTile(p, page, r);
        p.restore();
        // While busy the badges stay visible but faded, and mouseReleaseEvent() ignores them.
        if (!m_dragging && !m_locked) {
            const QRect b = badgeRect(page);
            p.save();
            p.setOpacity(m_busy ? 0.45 : 1.0);
            p.setPen(Qt::NoPen);
            p.setBrush(kRed);
            p.drawEllipse(b);
            p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
            const QRectF x = QRectF(b).adjusted(7.5, 7.5, -7.5, -7.5);
            p.drawLine(x.topLeft(), x.bottomRight());
            p.drawLine(x.topRight(), x.bottomLeft());
            p.restore();
        }
    }
}

void PdfPageGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_document && pageCount() > 0 && tileRect(1).size() != m_tileSize) {
        // Pictures made for another tile size would show blurred: make them again.
        *m_alive = false;
        m_alive = std::make_shared<bool>(true);
        m_thumbs.clear();
        m_inFlight.clear();
    }

    setMinimumHeight(heightForWidth(width()));
    schedule();
}

bool PdfPageGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (m_scroll && watched == m_scroll->viewport() && event->type() == QEvent::Resize)
        schedule();
    // The event is only observed and goes on to the viewport.
    return QWidget::eventFilter(watched, event);
}

// Badges reach beyond their tiles, so pageAt() cannot find them and they are tested one by one.
// The test is on the circle, so a corner of its square still belongs to the tile.
int PdfPageGrid::badgeAt(QPoint at) const
{
    if (m_locked || m_dragging)
        return 0;
    for (int page = 1; page <= pageCount(); ++page) {
        const QRect b = badgeRect(page);
        if (b.top() > at.y())
            break;
        if (QRegion(b, QRegion::Ellipse).contains(at))
            return page;
    }
    return 0;
}

void PdfPageGrid::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint at = event->position().toPoint();
    m_pressed.reset();
    m_pressOnBadge = false;
    // The badge is asked first because it overlaps its tile.
    if (const int page = badgeAt(at)) {
        m_pressed = page;
        m_pressOnBadge = true;
    } else if (const int page = pageAt(at)) {
        m_pressed = page;
    }
}

void PdfPageGrid::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint at = event->position().toPoint();
    // The press is taken out before any callback runs, so each press leads to one call at most.
    const std::optional<int> pressed = std::exchange(m_pressed, std::nullopt);
    if (!pressed)
        return;
    if (m_pressOnBadge) {
        if (!m_busy && QRegion(badgeRect(*pressed), QRegion::Ellipse).contains(at) && onDelete)
            onDelete(*pressed);
        // A press that began on a badge never becomes a tap, even when released on the tile.
        return;
    }
    if (pageAt(at) == *pressed && onTap)
        onTap(*pressed);
}
