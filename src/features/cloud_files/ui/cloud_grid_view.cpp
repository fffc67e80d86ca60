/*
 * Draws the drive's tiles straight onto a scrolling viewport and turns raw pointer and drag events
 * into calls on the host. The model keeps folders before files in one list and reports either a
 * reset or runs of changed rows, which the view answers with a new scroll range or a partial
 * repaint. Pointer events arrive through an event filter on the viewport; a press records its row,
 * place and modifiers, and the move, release and hold handlers decide from these whether it was a
 * tap, a drag or a rubber band. Layout, hit tests and the band work in content coordinates, and
 * one pair of functions converts to and from the viewport. Both kinds of drag run to their end
 * inside the handler that starts them, so the view checks afterwards that it still exists.
 */
#include "features/cloud_files/ui/cloud_grid_view.h"

#include "features/cloud_files/desktop_drag_out.h"
#include "utils/colors.h"

#include <QApplication>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QLineF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTimer>

namespace {
// Gap above the first row of tiles. It is part of the scroll range, of both coordinate conversions
// and of the paint offset, so these have to change together or clicks land beside what is drawn.
constexpr double kTop = 4;
// Time a folder's highlight takes to go from 0 to 1 or back.
constexpr double kHighlightMs = 120;
} // namespace

// ---- model

int CloudGridModel::rowCount(const QModelIndex &parent) const
{
    // Zero below a valid parent keeps the model a flat list, as Qt expects of list models.
    return parent.isValid() ? 0 : int(m_tiles.size());
}

QVariant CloudGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_tiles.size())
        return {};
    const CloudTile &t = m_tiles.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return t.isFolder ? t.folder.folderName : t.file.originalFilename;
    case kindRole:
        return t.isFolder ? QStringLiteral("folder") : QStringLiteral("file");
    case idRole:
        return t.isFolder ? t.folder.folderUgid : t.file.fileUgid;
    default:
        return {};
    }
}

// Updates flags in place and emits one dataChanged for each unbroken run of changed rows. With 2
// folders and 4 files where rows 2, 3 and 5 change, it reports 2 to 3 and then 5 to 5.
void CloudGridModel::setFlags(const QSet<QString> &selected, const QSet<QString> &pendingEdits, const QSet<QString> &failedUploads)
{
    int first = -1;
    // Runs one step past the last tile on purpose: there nothing differs, which closes a run that
    // reaches the end of the list.
    for (int i = 0; i <= m_tiles.size(); ++i) {
        bool differs = false;
        // Folders carry none of these flags, so they count as unchanged and also end a run.
        if (i < m_tiles.size() && !m_tiles.at(i).isFolder) {
            const CloudTile &t = m_tiles.at(i);
            const bool sel = selected.contains(t.file.fileUgid);
            const bool edit = pendingEdits.contains(t.file.fileUgid);
            const bool failed = failedUploads.contains(t.file.fileUgid);
            differs = sel != t.selected || edit != t.pendingEdit || failed != t.uploadFailed;
            if (differs) {
                m_tiles[i].selected = sel;
                m_tiles[i].pendingEdit = edit;
                m_tiles[i].uploadFailed = failed;
            }
        }
        if (differs && first < 0)
            first = i;
        if (!differs && first >= 0) {
            Q_EMIT dataChanged(index(first), index(i - 1));
            first = -1;
        }
    }
}

// Compares the caller's lists with the tiles without building new ones. Order matters, and the
// selection, edit and upload flags are left out, so a true result says nothing about them.
bool CloudGridModel::holds(const QList<FileFolder> &folders, const QList<CloudFile> &files) const
{
    if (m_tiles.size() != folders.size() + files.size())
        return false;
    for (int i = 0; i < folders.size(); ++i) {
        const CloudTile &t = m_tiles.at(i);
        const FileFolder &f = folders.at(i);
        if (!t.isFolder || t.folder.folderUgid != f.folderUgid || t.folder.folderName != f.folderName || t.folder.folderColor != f.folderColor
            || t.folder.filesCount != f.filesCount || t.folder.pendingOp != f.pendingOp)
            return false;
    }
    for (int i = 0; i < files.size(); ++i) {
        // Files follow the folders, so file i sits at folders.size() + i; with 3 folders, file 0
        // is row 3.
        const CloudTile &t = m_tiles.at(folders.size() + i);
        const CloudFile &f = files.at(i);
        if (t.isFolder || t.file.fileUgid != f.fileUgid || t.file.originalFilename != f.originalFilename || t.file.pendingOp != f.pendingOp
            || t.file.folderUgid != f.folderUgid || t.file.fileType != f.fileType || t.file.transcodeStatus != f.transcodeStatus)
            return false;
    }
    return true;
}

void CloudGridModel::setTiles(QList<CloudTile> tiles)
{
    bool same = tiles.size() == m_tiles.size();
    for (int i = 0; same && i < tiles.size(); ++i) {
        const CloudTile &a = tiles.at(i);
        const CloudTile &b = m_tiles.at(i);
        same = a.isFolder == b.isFolder
            && (a.isFolder ? a.folder.folderUgid == b.folder.folderUgid && a.folder.folderName == b.folder.folderName
                                 && a.folder.folderColor == b.folder.folderColor && a.folder.filesCount == b.folder.filesCount
                                 && a.folder.pendingOp == b.folder.pendingOp
                           : a.file.fileUgid == b.file.fileUgid && a.file.originalFilename == b.file.originalFilename
                                 && a.file.pendingOp == b.file.pendingOp && a.file.folderUgid == b.file.folderUgid);
    }
    if (!same) {
        beginResetModel();
        // The swap and the new folder count both happen between begin and end, so whoever reacts
        // to modelReset finds the list and the count in step.
        m_tiles = std::move(tiles);
        m_folders = int(std::count_if(m_tiles.cbegin(), m_tiles.cend(), [](const CloudTile &t) { return t.isFolder; }));
        endResetModel();
        return;
    }
    // Only flags changed (a selection): tell the rows that differ, in runs.
    int first = -1;
    // Both lists have the same length here, so one index serves both. The extra step past the end
    // closes an open run, as in setFlags.
    for (int i = 0; i <= tiles.size(); ++i) {
        const bool differs = i < tiles.size()
            && (tiles.at(i).selected != m_tiles.at(i).selected || tiles.at(i).pendingEdit != m_tiles.at(i).pendingEdit
                || tiles.at(i).uploadFailed != m_tiles.at(i).uploadFailed);
        if (differs) {
            m_tiles[i].selected = tiles.at(i).selected;
            m_tiles[i].pendingEdit = tiles.at(i).pendingEdit;
            m_tiles[i].uploadFailed = tiles.at(i).uploadFailed;
            if (first < 0)
                first = i;
        } else if (first >= 0) {
            Q_EMIT dataChanged(index(first), index(i - 1));
            first = -1;
        }
    }
}

// ---- view

CloudGridView::CloudGridView(CloudGridModel *model, CloudGridHost *host, QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_model(model)
    , m_host(host)
    , m_painter(std::make_unique<CloudTilePainter>(DrivePalette::of(false)))
    , m_highlightTick(new QTimer(this))
    , m_hold(new QTimer(this))
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Together with the transparent style sheet this lets whatever lies behind the grid show
    // through between the tiles.
    viewport()->setAutoFillBackground(false);
    viewport()->setAcceptDrops(true);
    // Without tracking, Qt sends mouse moves only while a button is down, which is all that onMove
    // looks at.
    viewport()->setMouseTracking(false);
    viewport()->installEventFilter(this);
    setStyleSheet(QStringLiteral("QAbstractScrollArea { background: transparent; }"));
    // Single shot, so one press gives at most one hold.
    m_hold->setSingleShot(true);
    m_hold->setInterval(kHoldMs);
    connect(m_hold, &QTimer::timeout, this, &CloudGridView::onHold);
    m_highlightTick->setInterval(16);
    connect(m_highlightTick, &QTimer::timeout, this, &CloudGridView::stepHighlights);
    // A reset can change the number of rows, so the scroll range is recomputed before repainting.
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        updateScroll();
        viewport()->update();
    });
    connect(model, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &from, const QModelIndex &to) {
        // Unites the rectangles of the changed rows, so a selection change repaints that area and
        // not the whole viewport.
        QRectF dirty;
        for (int row = from.row(); row <= to.row(); ++row)
            dirty |= tileRect(row);
        viewport()->update(dirty.toAlignedRect().adjusted(-2, -2, 2, 2));
    });
}

void CloudGridView::setPalette(const DrivePalette &palette)
{
    m_palette = palette;
    m_painter = std::make_unique<CloudTilePainter>(palette);
    viewport()->update();
}

void CloudGridView::takePointerFirst()
{
    // Qt runs the filter installed last first, so removing this one and installing it again moves
    // it ahead of filters added since. Call it after those filters are in place.
    viewport()->removeEventFilter(this);
    viewport()->installEventFilter(this);
}

CloudGridLayout CloudGridView::gridLayout() const
{
    // Built afresh on each call from the present width and row count, so there is no cached layout
    // to go stale. A viewport 832 wide leaves 800 for tiles after a margin of 16 on both sides.
    return CloudGridLayout::make(viewport()->width() - 2 * kMargin, m_model->rowCount());
}

QRectF CloudGridView::toViewport(const QRectF &content) const
{
    // Right to left, the first tile stands at the right.
    const double x = layoutDirection() == Qt::RightToLeft ? viewport()->width() - kMargin - content.right() : content.left() + kMargin;
    // Content coordinates run from the leading edge and ignore scrolling. Right to left in a
    // viewport 832 wide, a tile spanning 0 to 150 lands at x = 832 - 16 - 150 = 666, so its right
    // edge stands 16 from the border.
    return QRectF(x, content.top() + kTop - verticalScrollBar()->value(), content.width(), content.height());
}

QRectF CloudGridView::tileRect(int row) const
{
    return toViewport(gridLayout().tileRect(row));
}

QRect CloudGridView::globalTileRect(int row) const
{
    const QRectF r = tileRect(row);
    return QRect(viewport()->mapToGlobal(r.topLeft().toPoint()), r.size().toSize());
}

QPointF CloudGridView::toContent(QPointF p) const
{
    // Exact inverse of toViewport, mirroring included: right to left in a viewport 832 wide, x =
    // 816 maps back to content 0. Changing one without the other breaks hit testing.
    const double x = layoutDirection() == Qt::RightToLeft ? viewport()->width() - kMargin - p.x() : p.x() - kMargin;
    return QPointF(x, p.y() + verticalScrollBar()->value() - kTop);
}

int CloudGridView::rowAt(QPointF viewportPoint) const
{
    return gridLayout().indexAt(toContent(viewportPoint));
}

int CloudGridView::rowAtGlobal(QPoint global) const
{
    const QPoint local = viewport()->mapFromGlobal(global);
    // Rows scrolled out of view still have positions in the layout, so without this test a point
    // outside the viewport could match a tile nobody sees.
    if (!viewport()->rect().contains(local))
        return -1;
    return rowAt(local);
}

std::optional<QRectF> CloudGridView::marqueeRect() const
{
    // The band is kept in content coordinates and converted when asked for, so its pressed corner
    // stays with the tiles as the grid scrolls.
    const std::optional<QRectF> r = m_marquee.rect();
    if (!r)
        return std::nullopt;
    return toViewport(*r);
}

QString CloudGridView::keyOf(int row) const
{
    const CloudTile &t = m_model->tile(row);
    // The prefix keeps a folder and a file apart even if their ids were equal. startInAppDrag
    // builds its file keys in the same form, and paintTiles looks them up, so the two must match.
    return t.isFolder ? QStringLiteral("folder_") + t.folder.folderUgid : QStringLiteral("file_") + t.file.fileUgid;
}

void CloudGridView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // A new width can change how the tiles wrap and a new height changes the page, so the range is
    // worked out again.
    updateScroll();
}

void CloudGridView::scrollContentsBy(int, int)
{
    viewport()->update();
}

void CloudGridView::updateScroll()
{
    const double content = kTop + gridLayout().contentHeight() + kBottomSpace;
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(40);
    // With a layout 1000 high in a viewport of 600, the range ends at 4 + 1000 + 150 - 600 = 554.
    // Content shorter than the viewport gives 0, not a negative maximum.
    verticalScrollBar()->setRange(0, std::max(0, int(std::ceil(content)) - viewport()->height()));
}

void CloudGridView::paintTiles(QPaintEvent *event)
{
    QPainter p(viewport());
    p.setRenderHint(QPainter::Antialiasing);
    const CloudGridLayout g = gridLayout();
    // Turns a viewport y into a content y, the same shift as in toContent, so the dirty strip can
    // be asked of the layout directly.
    const double offset = verticalScrollBar()->value() - kTop;
    const QRect dirty = event->rect();
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    for (int row : g.inBand(dirty.top() + offset, dirty.bottom() + offset)) {
        const QRectF r = toViewport(g.tileRect(row));
        const CloudTile &t = m_model->tile(row);
        // The band test looks at height only. This one uses the area the tile really paints, which
        // may differ from its layout rectangle, and skips tiles beside the dirty part.
        if (!m_painter->paintedRect(r, t).intersects(dirty))
            continue;
        const QString key = keyOf(row);
        const bool faint = m_dragged.contains(key);
        if (faint)
            p.setOpacity(0.35);
        // A folder without an entry in the highlight map yields 0, so the map needs to hold only
        // folders that are lit or fading.
        m_painter->paint(p, r, t, rtl, t.isFolder ? m_highlight.value(t.folder.folderUgid) : 0.0);
        if (faint)
            p.setOpacity(1.0);
    }
    // Drawn after the tiles so the band lies over them.
    if (const std::optional<QRectF> m = marqueeRect()) {
        const QColor accent(CloudTilePainter::kAccent);
        p.setPen(QPen(Colors::withOpacity(accent, 0.8), 1));
        p.setBrush(Colors::withOpacity(accent, 0.15));
        p.drawRoundedRect(*m, 3, 3);
    }
}

bool CloudGridView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != viewport())
        return QAbstractScrollArea::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Paint:
        paintTiles(static_cast<QPaintEvent *>(event));
        // Painting is finished here; returning true keeps the event from being handled again
        // further on.
        return true;
    case QEvent::MouseButtonPress:
    // Qt replaces the second press of a double click with this event. Treated as a press, it lets
    // two quick clicks count as two taps.
    case QEvent::MouseButtonDblClick:
        return onPress(static_cast<QMouseEvent *>(event));
    case QEvent::MouseMove:
        return onMove(static_cast<QMouseEvent *>(event));
    case QEvent::MouseButtonRelease:
        return onRelease(static_cast<QMouseEvent *>(event));
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::DragLeave:
    case QEvent::Drop:
        return onDrag(event);
    default:
        return false;
    }
}

bool CloudGridView::onPress(QMouseEvent *event)
{
    const QPointF at = event->position();
    const int row = rowAt(at);
    const auto inside = [this](QPointF p) { return gridLayout().indexAt(p) >= 0; };
    // Tests the full set of held buttons, so a right press while the left is down is not a
    // secondary click.
    if (event->buttons() == Qt::RightButton) {
        if (row >= 0)
            m_host->tileSecondary(row);
        else
            m_host->backgroundMenu();
        return true;
    }
    if (event->buttons() != Qt::LeftButton)
        return false;
    // The marquee hears of every plain left press, on a tile or not, and uses the callback to tell
    // which it was.
    m_marquee.press(toContent(at), event->buttons(), inside);
    m_pressRow = row;
    m_pressAt = at;
    m_pressGlobal = event->globalPosition().toPoint();
    m_pressModifiers = event->modifiers();
    m_pressOnDot = row >= 0 && CloudTilePainter::menuDotRect(tileRect(row), layoutDirection() == Qt::RightToLeft).contains(at);
    m_dragging = false;
    // Only files wait for a hold. A press on the menu dot must stay a click, and a folder moves
    // inside the drive by plain dragging.
    if (row >= 0 && !m_pressOnDot && !m_model->tile(row).isFolder)
        m_hold->start();
    return false; // pull-to-refresh and the rest still see the press
}

bool CloudGridView::onMove(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return false;
    const QPointF at = event->position();
    if (m_pressRow >= 0) {
        // Moves that began on a tile are swallowed until the pointer is more than 4 pixels away,
        // so a shaky click remains a tap. An offset of (3, 2) is about 3.6 and still waits; (3, 3)
        // is about 4.2 and starts the drag.
        if (m_dragging || m_pressOnDot || QLineF(at, m_pressAt).length() <= kDragSlop)
            return true;
        // Stopped before the drag begins; otherwise the hold could fire while the drag is running
        // and start a second one.
        m_hold->stop();
        m_dragging = true;
        const int row = m_pressRow;
        const bool folder = m_model->tile(row).isFolder;
        if (folder && !(event->modifiers() & Qt::AltModifier))
            startInAppDrag(row, false);
        else
            startDragOut(row);
        m_pressRow = -1;
        return true;
    }
    const auto inside = [this](QPointF p) { return gridLayout().indexAt(p) >= 0; };
    // Reached only when no tile press is pending, so the rubber band and a tile drag do not
    // compete for the same move.
    if (m_marquee.move(toContent(at), inside) == CloudMarquee::Step::marqueeChanged) {
        updateMarquee();
        return true;
    }
    return false;
}

bool CloudGridView::onRelease(QMouseEvent *event)
{
    // A release ends the wait whatever follows, so a short tap cannot turn into a hold later.
    m_hold->stop();
    const QPointF at = event->position();
    const auto inside = [this](QPointF p) { return gridLayout().indexAt(p) >= 0; };
    const CloudMarquee::Step step = m_marquee.release(toContent(at), inside);
    // Copied and cleared at once, so every early return below leaves no pending press behind.
    const int row = m_pressRow;
    m_pressRow = -1;
    if (step == CloudMarquee::Step::marqueeEnded) {
        // Wipes the band from where it was last drawn.
        viewport()->update(m_lastBand.toAlignedRect().adjusted(-2, -2, 2, 2));
        m_lastBand = QRectF();
        return true; // not a pull either
    }
    if (step == CloudMarquee::Step::clearSelection)
        m_host->clickedEmptySpace();
    if (event->button() != Qt::LeftButton || row < 0 || m_dragging)
        return false;
    // A tap has to end close to where it began and on the same tile, which also covers a grid that
    // scrolled or changed under a still pointer.
    if (QLineF(at, m_pressAt).length() > kDragSlop || rowAt(at) != row)
        return false;
    if (m_pressOnDot) {
        if (CloudTilePainter::menuDotRect(tileRect(row), layoutDirection() == Qt::RightToLeft).contains(at))
            m_host->tileMenu(row);
        return true;
    }
    // A modifier counts if it was held at the press or at the release, so letting go of the key
    // slightly early does not lose it.
    m_host->tileTapped(row, m_pressModifiers | event->modifiers());
    return true;
}

void CloudGridView::onHold()
{
    const int row = m_pressRow;
    // The list may have shrunk during the 500 ms, so the stored row is checked against the model
    // before use.
    if (row < 0 || row >= m_model->rowCount() || m_dragging)
        return;
    m_dragging = true;
    // Cleared before the drag starts, so a release arriving afterwards is not taken for a tap.
    m_pressRow = -1;
    startInAppDrag(row, true);
}

void CloudGridView::updateMarquee()
{
    const std::optional<QRectF> r = m_marquee.rect();
    if (!r)
        return;
    // Collects every file under the whole band each time and not just the new ones, so the host
    // receives the full set. Folders the band touches are skipped.
    QStringList ids;
    const int folders = m_model->folderCount();
    for (int row : gridLayout().overlapping(*r))
        if (row >= folders)
            ids << m_model->tile(row).file.fileUgid;
    m_host->marqueeSelected(ids);
    // Only where the band was and is; the tiles that changed repaint themselves.
    const QRectF now = *marqueeRect();
    viewport()->update((now | m_lastBand).toAlignedRect().adjusted(-2, -2, 2, 2));
    m_lastBand = now;
}

void CloudGridView::startInAppDrag(int row, bool fromHold)
{
    // A copy, not a reference: the model can be reset while the drag runs, which would leave a
    // reference dangling.
    const CloudTile tile = m_model->tile(row);
    CloudDragPayload payload;
    if (tile.isFolder)
        payload.folder = tile.folder;
    else
        payload.files = m_host->dragBundle(row);
    const int count = tile.isFolder ? 1 : int(payload.files.size());
    m_dragged.clear();
    if (tile.isFolder) {
        m_dragged << keyOf(row);
    } else {
        for (const CloudFile &f : payload.files)
            m_dragged << QStringLiteral("file_") + f.fileUgid;
    }
    viewport()->update();
    // Events keep being handled while the drag runs, so the view can be destroyed before exec
    // returns. No member may be touched until this pointer has been tested.
    QPointer<CloudGridView> self(this);
    auto *drag = new QDrag(this);
    drag->setMimeData(new CloudDragMime(payload));
    const QPixmap image = m_painter->dragImage(tile, gridLayout().tileRect(row).size(), count, layoutDirection() == Qt::RightToLeft,
                                               devicePixelRatioF());
    drag->setPixmap(image);
    // Centres the image under the pointer in logical pixels: a pixmap 300 wide at ratio 2 gives
    // 300 / 2 / 2 = 75.
    drag->setHotSpot(QPoint(int(image.width() / image.devicePixelRatio() / 2), 24));
    const QPoint pressGlobal = m_pressGlobal;
    const Qt::DropAction result = CloudDrag::exec(drag, Qt::MoveAction, Qt::MoveAction);
    drag->deleteLater();
    if (!self)
        return;
    // Runs for a drop and a cancelled drag alike, so no tile stays faint and no folder stays lit.
    m_dragged.clear();
    m_dragging = false;
    setInAppHover(-1);
    viewport()->update();
    // A hold released where it started is a long press: the tile's menu.
    if (fromHold && result == Qt::IgnoreAction && QLineF(QCursor::pos(), pressGlobal).length() < kMenuSlop)
        m_host->tileMenu(row);
}

void CloudGridView::startDragOut(int row)
{
    // Asked before any drag object is created, so a row that cannot be exported leaves nothing to
    // clean up.
    const std::optional<CloudDragOutMime::Export> exportNow = m_host->exportFor(row);
    if (!exportNow)
        return;
    const CloudTile tile = m_model->tile(row);
    QPointer<CloudGridView> self(this);
    auto *drag = new QDrag(this);
    drag->setMimeData(new CloudDragOutMime(*exportNow));
    const QPixmap image = m_painter->dragImage(tile, gridLayout().tileRect(row).size(), 1, layoutDirection() == Qt::RightToLeft,
                                               devicePixelRatioF());
    drag->setPixmap(image);
    drag->setHotSpot(QPoint(int(image.width() / image.devicePixelRatio() / 2), 24));
    auto *operation = new DragOperation(this);
    // The operation is registered before it is marked started, and it gets its result only after
    // exec has returned.
    DesktopDragOut::begin(operation, tile.isFolder);
    // Started is the moment the platform's drag loop is entered.
    operation->markStarted();
    // Only a copy is offered, in contrast to the move used inside the drive.
    const Qt::DropAction result = CloudDrag::exec(drag, Qt::CopyAction, Qt::CopyAction);
    operation->complete(result);
    operation->deleteLater();
    drag->deleteLater();
    if (self)
        m_dragging = false;
}

void CloudGridView::setInAppHover(int row)
{
    // Row -1 gives an empty id, which stands for no folder. The id is kept in place of the row so
    // the highlight stays with its folder if rows shift.
    const QString id = row >= 0 ? m_model->tile(row).folder.folderUgid : QString();
    if (id == m_inAppHover)
        return;
    m_inAppHover = id;
    stepHighlights();
}

void CloudGridView::setHoveredFolder(const std::optional<QString> &folderUgid)
{
    // Repeated calls for the same folder, as come with every drag move, return here and leave the
    // running fade alone.
    if (m_hovered == folderUgid)
        return;
    m_hovered = folderUgid;
    stepHighlights();
}

void CloudGridView::stepHighlights()
{
    // The first step of a fade counts as 16 ms, later ones as the time really passed, at most 50.
    // At 16 ms a step adds 16 / 120, about 0.13, so a full fade takes 8 steps; after a stall one
    // step adds at most about 0.42.
    const double dt = m_highlightClock.isValid() ? std::min<double>(m_highlightClock.restart(), 50) : 16;
    if (!m_highlightClock.isValid())
        m_highlightClock.start();
    const double step = dt / kHighlightMs;
    bool moving = false;
    // A separate set of ids, so entries can be removed from the map inside the loop. Adding the
    // two hovered folders brings in those that have no entry yet.
    QSet<QString> ids(m_highlight.keyBegin(), m_highlight.keyEnd());
    if (!m_inAppHover.isEmpty())
        ids.insert(m_inAppHover);
    if (m_hovered)
        ids.insert(*m_hovered);
    for (const QString &id : ids) {
        const double target = (id == m_inAppHover || id == m_hovered) ? 1.0 : 0.0;
        double v = m_highlight.value(id);
        // Clamped at the target, so the value cannot overshoot and the comparison that ends the
        // animation becomes exact.
        v = target > v ? std::min(target, v + step) : std::max(target, v - step);
        if (v <= 0 && target == 0)
            m_highlight.remove(id);
        else
            m_highlight.insert(id, v);
        moving = moving || v != target;
    }
    if (moving && !m_highlightTick->isActive())
        m_highlightTick->start();
    if (!moving) {
        // With all values at rest the timer stops. The clock is invalidated too, so the next fade
        // starts with a 16 ms step and does not count the idle time.
        m_highlightTick->stop();
        m_highlightClock.invalidate();
    }
    viewport()->update();
}

bool CloudGridView::onDrag(QEvent *event)
{
    // Handled before the cast below, because a leave event is not a QDropEvent and has neither
    // position nor data. Both kinds of hover are cleared, whichever drag it was.
    if (event->type() == QEvent::DragLeave) {
        setInAppHover(-1);
        m_host->outsideDrag(std::nullopt, false);
        return true;
    }
    // Enter and move events derive from QDropEvent in Qt, so one cast serves the three remaining
    // types.
    auto *drag = static_cast<QDropEvent *>(event);
    const QPoint global = viewport()->mapToGlobal(drag->position().toPoint());
    if (const CloudDragPayload *payload = CloudDragMime::payloadOf(drag->mimeData())) {
        const int row = rowAt(drag->position());
        const bool onFolder = row >= 0 && m_model->tile(row).isFolder;
        // The host is asked anew on each event, the drop included, so the answer fits the folder
        // under the pointer at that moment.
        const bool takes = onFolder && m_host->accepts(*payload, m_model->tile(row).folder);
        if (event->type() == QEvent::DragEnter) {
            drag->acceptProposedAction(); // to hear the moves; each move says yes or no
            setInAppHover(takes ? row : -1);
            return true;
        }
        if (event->type() == QEvent::DragMove) {
            setInAppHover(takes ? row : -1);
            if (takes)
                drag->acceptProposedAction();
            else
                drag->ignore();
            return true;
        }
        setInAppHover(-1);
        if (!takes) {
            drag->ignore();
            return true;
        }
        drag->acceptProposedAction();
        // Target and payload are copied because the deferred call runs after this event, when the
        // drag's data may be gone and the model changed.
        const FileFolder target = m_model->tile(row).folder;
        const CloudDragPayload copy = *payload;
        // The drag's loop ends before the move runs.
        QPointer<CloudGridView> self(this);
        QTimer::singleShot(0, this, [self, copy, target] {
            if (self)
                self->m_host->dropped(copy, target);
        });
        return true;
    }
    if (!drag->mimeData()->hasUrls()) {
        drag->ignore();
        return true;
    }
    if (event->type() == QEvent::Drop) {
        // Keeps only local files, so web links dropped along with them are left out and the list
        // may reach the host empty.
        QStringList paths;
        for (const QUrl &url : drag->mimeData()->urls())
            if (url.isLocalFile())
                paths << url.toLocalFile();
        drag->acceptProposedAction();
        m_host->outsideDrop(paths, global);
        return true;
    }
    drag->acceptProposedAction();
    // Enter and move both end here; the flag tells the host which one it was.
    m_host->outsideDrag(global, event->type() == QEvent::DragEnter);
    return true;
}
