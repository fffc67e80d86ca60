#include "features/productivity/todo/ui/todo_task_list.h"

#include "features/productivity/focus/focus_provider.h"
#include "features/productivity/todo/ui/todo_controls.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "platform/reduce_motion.h"
#include "toolkit/animation_controller.h"
#include "toolkit/handle_reorder.h"
#include "toolkit/icons.h"
#include "toolkit/idle_pausable_loops.h"
#include "toolkit/row_swipe.h"
#include "utils/app_state.h"
#include "utils/clock.h"

#include <QContextMenuEvent>
#include <QEasingCurve>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QVariantAnimation>

namespace {

constexpr int kBox = 40;
constexpr int kDot = 9;

// Scales the alpha the colour already has instead of replacing it: a colour at 0.5 with `a` of
// 0.12 ends at 0.06.
QColor withAlpha(QColor c, double a)
{
    c.setAlphaF(float(c.alphaF() * a));
    return c;
}

// Notes of nothing but white space count as none. Measuring and painting both ask here, so a row
// never reserves a notes line that is not drawn.
bool hasNotes(const TodoItem &t)
{
    return t.notes && !t.notes->trimmed().isEmpty();
}

// Width kept free at the end of a tile for the drag handle; an archive has no handle and gives the
// room to the text.
int endInset(bool archive)
{
    return archive ? 0 : TodoTileDelegate::kHandle;
}

// The band is wider than the dot itself: 9 * 3 + 6 = 33 pixels. A change here changes the text
// width, so cached heights depend on the look too.
int dotWidth(const TodoItem &t, FocusTaskDot::Look look)
{
    return t.isCompleted || look == FocusTaskDot::Look::none ? 0 : kDot * 3 + 6;
}

} // namespace

// --- model

bool TodoTaskModel::setTasks(const QList<TodoItem> &tasks)
{
    // Finds the smallest change that turns the old rows into the new ones: same rows, one removed,
    // one added, else a full reset. Returns true only for the reset, which tells the view that its
    // scroll position has to be restored.
    const qsizetype before = m_tasks.size();
    const qsizetype after = tasks.size();
    // Compares the ids of both lists while passing over one index in either; -1 skips nothing.
    // From [a, b, c] to [a, c], `first` is 1 and same(1, -1) matches a with a, passes b, and
    // matches c with c.
    const auto same = [&](qsizetype skipOld, qsizetype skipNew) {
        qsizetype i = 0, j = 0;
        while (i < before && j < after) {
            if (i == skipOld) {
                ++i;
                continue;
            }
            if (j == skipNew) {
                ++j;
                continue;
            }
            if (m_tasks[i].todoUgid != tasks[j].todoUgid)
                return false;
            ++i;
            ++j;
        }
        return true;
    };
    // The first row whose id differs, or the shorter length when one list starts with the other.
    // With one task more or less, this is the only place where the change can be.
    qsizetype first = 0;
    while (first < qMin(before, after) && m_tasks[first].todoUgid == tasks[first].todoUgid)
        ++first;
    if (before == after && first == before) {
        // Same rows: tell only those whose task changed.
        for (qsizetype i = 0; i < after; ++i) {
            if (m_tasks[i].clientUpdatedAtMs == tasks[i].clientUpdatedAtMs && m_tasks[i].title == tasks[i].title
                && m_tasks[i].isCompleted == tasks[i].isCompleted && m_tasks[i].notes == tasks[i].notes
                && m_tasks[i].dueDate == tasks[i].dueDate && m_tasks[i].priority == tasks[i].priority
                && m_tasks[i].isSkipped == tasks[i].isSkipped)
                continue;
            m_tasks[i] = tasks[i];
            Q_EMIT dataChanged(index(int(i)), index(int(i)));
        }
        return false;
    }
    if (after == before - 1 && same(first, -1)) {
        beginRemoveRows({}, int(first), int(first));
        m_tasks.removeAt(first);
        endRemoveRows();
        // The ids now agree, so this second call ends in the same-rows branch, which updates
        // changed tasks and returns false. It goes no deeper than that.
        return setTasks(tasks);
    }
    if (after == before + 1 && same(-1, first)) {
        beginInsertRows({}, int(first), int(first));
        m_tasks.insert(first, tasks[first]);
        endInsertRows();
        return setTasks(tasks);
    }
    beginResetModel();
    m_tasks = tasks;
    endResetModel();
    return true;
}

// A linear search by id, giving -1 when the task is not in the list. Rows shift with each update,
// so animations keep the id and look the row up again on every step.
int TodoTaskModel::rowOf(const QString &todoUgid) const
{
    for (qsizetype i = 0; i < m_tasks.size(); ++i)
        if (m_tasks[i].todoUgid == todoUgid)
            return int(i);
    return -1;
}

int TodoTaskModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_tasks.size());
}

QVariant TodoTaskModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_tasks.size())
        return {};
    const TodoItem &t = m_tasks[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return t.title;
    case Qt::AccessibleDescriptionRole:
        // The text comes from a callback the view installs, because whether a box is ticked
        // depends on the view's archive and leaving state, which the model does not know.
        return m_boxLabel ? m_boxLabel(t) : QString();
    case kTaskRole:
        return t.todoUgid;
    default:
        return {};
    }
}

// --- delegate

TodoTileDelegate::TodoTileDelegate(TodoTaskList *list)
    : QStyledItemDelegate(list)
    , m_list(list)
{
}

// Drops the cached heights and due labels along with the old colours, so the next layout and paint
// build them afresh.
void TodoTileDelegate::setPalette(const TodoPalette &palette)
{
    m_palette = palette;
    m_heights.clear();
    m_dues.clear();
}

QFont TodoTileDelegate::font(int px, QFont::Weight weight) const
{
    QFont f = m_list->font();
    f.setPixelSize(px);
    f.setWeight(weight);
    return f;
}

// The gap belongs to the bottom of each row, so rows touch while tiles do not. The side insets are
// equal, which makes mirroring within the row or within the tile give the same place.
QRect TodoTileDelegate::tileRect(const QRect &row) const
{
    return row.adjusted(kSideInset, 0, -kSideInset, -kGap);
}

// Worked out left to right and then mirrored for right-to-left layouts. paintTile draws the box at
// the same place, so a change to one must be made to the other or taps will miss the drawn box.
QRect TodoTileDelegate::checkRect(const QRect &row) const
{
    const QRect tile = tileRect(row);
    const QRect box(tile.left() + 4, tile.top() + (tile.height() - kBox) / 2, kBox, kBox);
    return QStyle::visualRect(m_list->layoutDirection(), row, box);
}

// Empty in an archive, where no handle is painted. The `+ 1` is there because QRect::right() is
// the last pixel inside the rect, not the edge after it.
QRect TodoTileDelegate::handleRect(const QRect &row) const
{
    if (m_list->archive())
        return {};
    const QRect tile = tileRect(row);
    const QRect handle(tile.right() + 1 - kHandle, tile.top(), kHandle, tile.height());
    return QStyle::visualRect(m_list->layoutDirection(), row, handle);
}

// Returns null for a date that cannot be read, and caches that answer as well. The pointer leads
// into the cache, so it must not be kept past the next call, which may clear or grow the cache.
const TodoTileDelegate::Due *TodoTileDelegate::dueOf(const QString &dueDate) const
{
    const QDateTime now = Clock::instance().now();
    if (now.date() != m_duesDay) {
        // Labels and day counts are relative to today, so all of them expire when the date
        // changes.
        m_dues.clear();
        m_duesDay = now.date();
    }
    auto it = m_dues.find(dueDate);
    if (it == m_dues.end()) {
        std::optional<Due> due;
        if (const std::optional<int> days = TodoDue::inDays(dueDate, now))
            due = Due{TodoDue::label(CurrentTexts::of(m_list), todoLanguageCode(), dueDate, now), *days};
        it = m_dues.insert(dueDate, due);
    }
    return it->has_value() ? &**it : nullptr;
}

// Wraps the title and adds up the row height, cached per task id. The result is a reference into
// the cache, to be used before another task is measured.
const TodoTileDelegate::Height &TodoTileDelegate::measured(const TodoItem &task, int width) const
{
    const int looks = m_list->looksEpoch();
    const bool archive = m_list->archive();
    Height &cached = m_heights[task.todoUgid];
    // Everything that can change the wrapping or the height has to be compared here, or a row
    // keeps a stale size. The looks epoch stands in for the focus dots, since a dot narrows the
    // text.
    if (cached.width == width && cached.looks == looks && cached.archive == archive && cached.done == task.isCompleted
        && cached.priority == task.priority && cached.title == task.title && cached.notes == task.notes
        && cached.dueDate == task.dueDate)
        return cached;
    const FocusTaskDot::Look look = m_list->lookOf(task);
    const int tileWidth = width - 2 * kSideInset;
    // Start margin, box, gap, end padding, handle and dot all come off the tile. paintTile reaches
    // the same width through x0 and x1; if the two differ, lines wrapped here no longer fit where
    // they are drawn.
    const int textWidth = tileWidth - 4 - kBox - 6 - 12 - endInset(archive) - dotWidth(task, look);
    const QFont title = font(14, QFont::Medium);
    const QStringList lines = todoTitleLines(task.title, title, qMax(1, textWidth), 2, m_list->layoutDirection());
    int column = int(lines.size()) * QFontMetrics(title).lineSpacing();
    QString notesLine;
    if (hasNotes(task)) {
        const QFont notes = font(12, QFont::Normal);
        column += 2 + QFontMetrics(notes).lineSpacing();
        notesLine = QFontMetrics(notes).elidedText(task.notes->simplified(), Qt::ElideRight, qMax(1, textWidth));
    }
    if (TodoMetaRow::hasMeta(task))
        column += 4 + QFontMetrics(font(11, QFont::DemiBold)).height() + 4;
    // The tile is never lower than the box plus 12. Two title lines of 17 pixels and nothing else
    // make 34, so the box's 40 wins and the tile is 52 high, with the gap added below it.
    cached = Height{width, looks, archive, task.isCompleted, task.priority, task.title, task.notes, task.dueDate,
                    qMax(kBox, column) + 12 + kGap, lines, notesLine};
    return cached;
}

QSize TodoTileDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    const TodoItem *task = m_list->taskAt(index);
    if (!task)
        return {};
    const int width = m_list->viewport()->width();
    const int full = fullHeight(*task, width);
    // A row may be leaving and folding after a swipe at once; the smaller share wins. With a full
    // height of 60 and shares of 1 and 0.5, the row is 30 high, and at 0 it takes no room.
    const double left = qMin(m_list->exitValue(task->todoUgid), m_list->collapseValue(task->todoUgid));
    return {width, left >= 1 ? full : int(full * left)};
}

void TodoTileDelegate::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const TodoItem *task = m_list->taskAt(index);
    if (!task)
        return;
    const QRect row = option.rect;
    const int full = fullHeight(*task, row.width());
    const double left = m_list->exitValue(task->todoUgid);
    if (left <= 0)
        return;
    p->save();
    p->setClipRect(row);
    // The tile keeps its full height while the row shrinks, and the clip to the row cuts it off
    // from below, so the content is not squeezed or wrapped anew during a fold.
    const QRect tile(row.left() + kSideInset, row.top(), row.width() - 2 * kSideInset, full - kGap);
    if (const std::optional<RowSwipe::Side> side = m_list->dismissedSide(task->todoUgid)) {
        // Slid out: only its action is left, folding away with the row.
        paintAction(p, tile, tile, *side == RowSwipe::Side::start);
        p->restore();
        return;
    }
    if (left < 1)
        p->setOpacity(left);
    const int dx = m_list->swipe()->offset(index);
    // A positive offset uncovers the left end, a negative one the right. With dx of -30 the
    // uncovered strip is the tile's last 30 pixels.
    if (dx != 0) {
        const QRect uncovered = dx > 0 ? QRect(tile.left(), tile.top(), dx, tile.height())
                                       : QRect(tile.right() + 1 + dx, tile.top(), -dx, tile.height());
        paintAction(p, tile, uncovered, m_list->swipe()->uncovered(index) == RowSwipe::Side::start);
        // Moved only after the action is painted, so the action stays in place and the tile slides
        // over it.
        p->translate(dx, 0);
    }
    // A leaving task is drawn ticked before its data says it is completed. isChecked follows the
    // same rule for the accessible text.
    paintTile(p, tile, *task, m_list->archive() || m_list->isLeaving(task->todoUgid));
    p->restore();
}

// Fills the whole tile with the action's colour, but clips the icon and label to the uncovered
// part. The tile painted afterwards hides the rest of the fill.
void TodoTileDelegate::paintAction(QPainter *p, const QRect &tile, const QRect &uncovered, bool start) const
{
    const AppLocalizations &t = CurrentTexts::of(m_list);
    const QColor back = QColor::fromRgba(start ? TodoPalette::done : TodoPalette::danger);
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setPen(Qt::NoPen);
    p->setBrush(back);
    p->drawRoundedRect(QRectF(tile), 12, 12);
    const QString icon = start ? (m_list->archive() ? QStringLiteral("round/undo") : QStringLiteral("round/check"))
                               : QStringLiteral("round/delete");
    const QString label = start ? (m_list->archive() ? t.todoRestore() : t.todoComplete()) : t.commonDelete();
    const QFont f = font(12, QFont::DemiBold);
    const int lineH = QFontMetrics(f).height();
    // Icon of 20, gap of 2 and one label line, centred together as one block; the label therefore
    // starts 22 below the block's top.
    const int block = 20 + 2 + lineH;
    // The action sits in the middle of the uncovered part.
    const QRect room = uncovered;
    p->setClipRect(uncovered, Qt::IntersectClip);
    const int top = room.top() + (room.height() - block) / 2;
    Icons::paint(*p, QRectF(room.center().x() - 10, top, 20, 20), icon, Qt::white);
    p->setFont(f);
    p->setPen(Qt::white);
    p->drawText(QRect(room.left(), top + 22, room.width(), lineH), Qt::AlignCenter,
                QFontMetrics(f).elidedText(label, Qt::ElideRight, qMax(0, room.width() - 8)));
    p->restore();
}

void TodoTileDelegate::paintTile(QPainter *p, const QRect &tile, const TodoItem &task, bool checked) const
{
    const Qt::LayoutDirection dir = m_list->layoutDirection();
    const auto mirror = [&](const QRect &r) { return QStyle::visualRect(dir, tile, r); };
    p->setRenderHint(QPainter::Antialiasing);
    // Half a pixel inwards, so that the one-pixel border falls on whole pixels and stays inside
    // the tile.
    const QRectF frame = QRectF(tile).adjusted(0.5, 0.5, -0.5, -0.5);
    p->setPen(Qt::NoPen);
    // An opaque coat under the palette's tile colour, which keeps the swipe action behind from
    // showing through should that colour be translucent.
    p->setBrush(QColor::fromRgba(m_palette.paper ? 0xFFFFFCF6 : 0xFF0D2252));
    p->drawRoundedRect(frame, 12, 12);
    p->setPen(QPen(m_palette.tileBorder(), 1));
    p->setBrush(m_palette.tile());
    p->drawRoundedRect(frame, 12, 12);

    TodoCheckbox::paintBox(*p, QRectF(mirror(QRect(tile.left() + 4, tile.top() + (tile.height() - kBox) / 2, kBox, kBox))),
                           m_palette, checked, task.isCompleted && task.isSkipped);

    const FocusTaskDot::Look look = m_list->lookOf(task);
    const int x0 = tile.left() + 4 + kBox + 6;
    // The text ends where the dot's band begins; without a dot the band is 0 wide and the text
    // runs on to the handle or the end padding.
    const int x1 = tile.right() + 1 - 12 - endInset(m_list->archive()) - dotWidth(task, look);
    const int width = qMax(1, x1 - x0);
    const QFont titleFont = [&] {
        QFont f = font(14, QFont::Medium);
        f.setStrikeOut(task.isCompleted);
        return f;
    }();
    // Shaped once per content and width; the strike-out of a done title changes no line.
    const Height &shaped = measured(task, tile.width() + 2 * kSideInset);
    const QStringList &lines = shaped.lines;
    const int step = QFontMetrics(titleFont).lineSpacing();
    int column = int(lines.size()) * step;
    const bool notes = hasNotes(task);
    const QFont notesFont = font(12, QFont::Normal);
    if (notes)
        column += 2 + QFontMetrics(notesFont).lineSpacing();
    // Null both without a due date and with one that cannot be read, so neither draws a chip.
    const Due *due = task.dueDate ? dueOf(*task.dueDate) : nullptr;
    const bool flag = task.priority >= 1 && task.priority <= 3;
    const QFont chipFont = font(11, QFont::DemiBold);
    const int chipH = QFontMetrics(chipFont).height() + 4;
    if (due || flag)
        column += 4 + chipH;
    // Centres the text block in the tile. `column` has to count the same parts that are drawn
    // below, or the block sits off centre.
    int y = tile.top() + (tile.height() - column) / 2;

    p->setFont(titleFont);
    p->setPen(task.isCompleted ? m_palette.dim() : m_palette.text());
    // The column's place follows the layout, but the side a line hugs follows the text: a
    // right-to-left title lines up on the right even in a left-to-right window.
    const Qt::LayoutDirection titleDir = todoTextDirection(task.title, dir);
    for (const QString &line : lines) {
        p->drawText(mirror(QRect(x0, y, width, step)), (titleDir == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                    line);
        y += step;
    }
    if (notes) {
        y += 2;
        const int h = QFontMetrics(notesFont).lineSpacing();
        p->setFont(notesFont);
        p->setPen(m_palette.dim());
        const QString &text = shaped.notesLine;
        p->drawText(mirror(QRect(x0, y, width, h)),
                    (todoTextDirection(text, dir) == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, text);
        y += h;
    }
    if (due || flag) {
        y += 4;
        int x = x0;
        if (due) {
            // A completed task is never coloured as late. Otherwise -1 days is red, 0 is amber and
            // anything later is dim.
            const QColor colour = task.isCompleted ? m_palette.dim()
                                  : due->days < 0  ? m_palette.red()
                                  : due->days == 0 ? m_palette.amber()
                                                   : m_palette.dim();
            const int textW = QFontMetrics(chipFont).horizontalAdvance(due->label);
            // Padding 6, icon 11, gap 3, the label and padding 6: a label of 40 makes a chip 66
            // wide.
            const QRect chip = mirror(QRect(x, y, 6 + 11 + 3 + textW + 6, chipH));
            p->setPen(Qt::NoPen);
            p->setBrush(withAlpha(colour, 0.12));
            p->drawRoundedRect(QRectF(chip), 8, 8);
            const QRect icon = mirror(QRect(x + 6, y + (chipH - 11) / 2, 11, 11));
            Icons::paint(*p, QRectF(icon), QStringLiteral(":/assets/icons/todo/event.svg"), colour);
            p->setFont(chipFont);
            p->setPen(colour);
            p->drawText(mirror(QRect(x + 6 + 11 + 3, y, textW, chipH)), Qt::AlignCenter, due->label);
            // `x` stays in left-to-right coordinates and each rect is mirrored only when drawn, so
            // the flag follows the chip in both directions.
            x += chip.width() + 8;
        }
        if (flag) {
            const QColor colour = task.priority == 1 ? m_palette.blue() : task.priority == 2 ? m_palette.amber() : m_palette.red();
            Icons::paint(*p, QRectF(mirror(QRect(x, y + (chipH - 14) / 2, 14, 14))), QStringLiteral(":/assets/icons/todo/flag.svg"),
                         colour);
        }
    }
    if (look != FocusTaskDot::Look::none) {
        const QRect dot = mirror(QRect(x1, tile.top(), dotWidth(task, look), tile.height()));
        FocusTaskDot::paintDot(*p, QPointF(dot.center().x() + 0.5, dot.center().y() + 0.5), kDot, look, m_list->blinkPhase());
    }
    if (!m_list->archive()) {
        const QRect handle = mirror(QRect(tile.right() + 1 - kHandle, tile.top(), kHandle, tile.height()));
        Icons::paint(*p, QRectF(handle.center().x() - 11, handle.center().y() - 11, 22, 22), QStringLiteral("round/drag_handle"),
                     m_palette.faint());
    }
}

// --- view

TodoTaskList::TodoTaskList(const TodoPalette &palette, QWidget *parent)
    : QListView(parent)
    , m_model(new TodoTaskModel(this))
    , m_delegate(new TodoTileDelegate(this))
    , m_blink(new AnimationController(this, 900))
    , m_loops(new IdlePausableLoops(this))
{
    setObjectName(QStringLiteral("todoTaskList"));
    setModel(m_model);
    setItemDelegate(m_delegate);
    m_model->setBoxLabel([this](const TodoItem &task) {
        const AppLocalizations &t = CurrentTexts::of(this);
        return isChecked(task.todoUgid) ? t.todoMarkNotDone() : t.todoMarkDone();
    });
    m_delegate->setPalette(palette);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(false);
    viewport()->setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_TranslucentBackground);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QListView { background: transparent; border: none; }"
                                 "QScrollBar:vertical { width: 4px; background: transparent; }"
                                 "QScrollBar::handle:vertical { background: rgba(128,128,128,0.35); border-radius: 2px; }"
                                 "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }"));

    // The handle's press must come before the swipe's: the filter added last sees it first.
    m_swipe = new RowSwipe(this, [this](const QModelIndex &index, RowSwipe::Side) {
        // A row already fading or folding takes no new swipe, which would ask for a second action
        // on the same task.
        const QString id = index.data(TodoTaskModel::kTaskRole).toString();
        return !isLeaving(id) && !isDismissed(id);
    });
    m_swipe->setAnimated(!ReduceMotion::isOn());
    m_swipe->setHoldsDismissed(true);
    // A triggered swipe acts at once, while a dismissed one goes through dismiss(), which folds
    // the row first and acts afterwards.
    connect(m_swipe, &RowSwipe::triggered, this, [this](const QModelIndex &index, RowSwipe::Side side) {
        if (const std::optional<TodoItem> task = taskOf(index))
            act(*task, side);
    });
    connect(m_swipe, &RowSwipe::dismissed, this, &TodoTaskList::dismiss);
    m_handles = new HandleReorder(this, [this](const QModelIndex &index) { return m_delegate->handleRect(visualRect(index)); });
    connect(m_handles, &HandleReorder::dragStarted, this, [this] { m_swipe->close(); });
    connect(m_handles, &HandleReorder::dropped, this, [this](int from, int to) {
        // The slot counts the row's own old place; the todo state wants where it ends up.
        const int final = to > from ? to - 1 : to;
        if (final != from)
            Q_EMIT moved(from, final);
    });

    m_blink->setValue(1);
    connect(m_blink, &AnimationController::valueChanged, this, [this] {
        // Only the rows in view that carry a running dot are painted again.
        const QRect shown = viewport()->rect();
        // Starts from the row under the viewport's top corner and stops at the first one below the
        // bottom, so the cost of a frame follows the rows on screen and not the length of the
        // list.
        for (QModelIndex at = indexAt(shown.topLeft() + QPoint(1, 1)); at.isValid(); at = m_model->index(at.row() + 1)) {
            const QRect r = visualRect(at);
            if (r.top() > shown.bottom())
                break;
            if (const TodoItem *t = taskAt(at); t && lookOf(*t) == FocusTaskDot::Look::running)
                viewport()->update(r);
        }
    });
    if (FocusProvider *focus = AppState::find<FocusProvider>())
        connect(focus, &FocusProvider::changed, this, [this] {
            // A timer's tick changes no dot; only a dot come or gone changes a row's height.
            if (rereadDots())
                relayout();
        });
}

void TodoTaskList::setPalette(const TodoPalette &palette)
{
    m_delegate->setPalette(palette);
    relayout();
}

// The layout asks for the size hints again later, from the event loop, so several calls in a row
// cost one layout. The repaint is asked for separately, since rows may look different at the same
// height.
void TodoTaskList::relayout()
{
    scheduleDelayedItemsLayout();
    viewport()->update();
}

void TodoTaskList::setBottomInset(int px)
{
    if (px == m_bottom)
        return;
    m_bottom = px;
    updateGeometries();
}

void TodoTaskList::updateGeometries()
{
    QListView::updateGeometries();
    // The list ends with free room below its last tile, scrolled with it.
    QScrollBar *bar = verticalScrollBar();
    // The base call above has just set the range anew, so the inset is added once and does not
    // pile up. A maximum of 200 with an inset of 80 becomes 280. An empty list gets no extra room.
    if (m_model->rowCount() > 0)
        bar->setRange(0, qMax(0, bar->maximum() + m_bottom));
}

// Clears the state of rows that are going, then updates the model, then starts new exits. That
// order matters: setLeaving(true) ignores an id that has no row yet.
void TodoTaskList::setTasks(const QList<TodoItem> &tasks, bool archive, const QSet<QString> &leaving)
{
    // Done before anything is measured, because the archive flag changes the text width, the ticks
    // and the swipe actions.
    if (archive != m_archive) {
        m_archive = archive;
        m_delegate->forget();
        m_swipe->close();
    }
    QSet<QString> shown;
    for (const TodoItem &t : tasks)
        shown.insert(t.todoUgid);
    // A row folding away whose task is gone has nothing left to do.
    const QStringList folding = m_dismissed.keys();
    // Walks a copy of the keys, as dropDismissal removes entries from the hash. The dropped
    // swipe's action is not sent.
    for (const QString &id : folding)
        if (!shown.contains(id))
            dropDismissal(id);
    // Exits of tasks no longer shown or no longer leaving stop.
    const QList<QString> marked(m_leaving.begin(), m_leaving.end());
    for (const QString &id : marked)
        if (!shown.contains(id) || !leaving.contains(id))
            setLeaving(id, false);
    // Compares only the number of rows, and must be read before the model changes.
    const bool sameRows = m_model->rowCount() == tasks.size();
    const int scrolled = verticalScrollBar()->value();
    if (m_model->setTasks(tasks)) {
        // A new order or another list: the rows start over where the list was scrolled to.
        executeDelayedItemsLayout();
        // Works only after the layout has been forced, because until then the scroll bar has no
        // range for the new rows and would cut the value off.
        verticalScrollBar()->setValue(scrolled);
    }
    for (const QString &id : leaving)
        if (shown.contains(id))
            setLeaving(id, true);
    rereadDots();
    // With an unchanged count no insert or removal may have caused a layout, yet heights can
    // differ, as when an edited title grows to a second line.
    if (sameRows)
        relayout();
}

void TodoTaskList::setLeaving(const QString &todoUgid, bool leaving)
{
    // Asking again for the state a row already has does nothing, so repeated setTasks calls do not
    // restart a running exit.
    if (leaving == m_leaving.contains(todoUgid))
        return;
    const QModelIndex index = indexOf(todoUgid);
    if (!leaving) {
        // Cancels an exit and gives the row its full height back. Once out of these containers,
        // the animation is ignored by its own handlers until it is deleted.
        m_leaving.remove(todoUgid);
        m_exit.remove(todoUgid);
        if (QVariantAnimation *anim = m_exits.take(todoUgid))
            anim->deleteLater();
        relayout();
        return;
    }
    if (!index.isValid())
        return;
    m_leaving.insert(todoUgid);
    if (m_swipe->offset(index) != 0)
        m_swipe->close();
    auto *anim = new QVariantAnimation(this);
    anim->setDuration(TodoExit::durationMs);
    anim->setEasingCurve(QEasingCurve::InCubic);
    anim->setStartValue(1.0);
    anim->setEndValue(0.0);
    m_exits.insert(todoUgid, anim);
    connect(anim, &QVariantAnimation::valueChanged, this, [this, todoUgid](const QVariant &v) {
        if (!m_leaving.contains(todoUgid))
            return;
        // This value drives both the row's height and its opacity. The size hint signal makes the
        // view lay the rows out again.
        m_exit.insert(todoUgid, v.toDouble());
        const QModelIndex at = indexOf(todoUgid);
        if (at.isValid())
            Q_EMIT m_delegate->sizeHintChanged(at);
    });
    // The id stays in m_leaving and its exit value stays at 0, so the row remains folded until the
    // task leaves the list or setLeaving(id, false) is called.
    connect(anim, &QVariantAnimation::finished, this, [this, todoUgid, anim] {
        if (m_exits.value(todoUgid) != anim)
            return;
        m_exits.remove(todoUgid);
        anim->deleteLater();
        // Sent last, when the animation is already off the books, so that a listener may call
        // setTasks or setLeaving straight away.
        Q_EMIT gone(todoUgid);
    });
    viewport()->update(visualRect(index));
    anim->start();
}

QStringList TodoTaskList::ids() const
{
    QStringList out;
    for (const TodoItem &t : m_model->tasks())
        out << t.todoUgid;
    return out;
}

// Gives a copy, which outlives model changes; use it wherever a signal or an event loop may run
// before the task is used.
std::optional<TodoItem> TodoTaskList::taskOf(const QModelIndex &index) const
{
    const TodoItem *task = taskAt(index);
    return task ? std::optional<TodoItem>(*task) : std::nullopt;
}

// Points into the model's own list, so it holds only until the next setTasks. Null for an invalid
// index or a row past the end.
const TodoItem *TodoTaskList::taskAt(const QModelIndex &index) const
{
    if (!index.isValid() || index.row() >= m_model->tasks().size())
        return nullptr;
    return &m_model->tasks()[index.row()];
}

// Dots are matched by title, not by id, so open tasks with the same title show the same dot.
// Completed tasks show none.
FocusTaskDot::Look TodoTaskList::lookOf(const TodoItem &task) const
{
    return task.isCompleted ? FocusTaskDot::Look::none : FocusTaskDot::lookIn(m_looks, task.title);
}

QModelIndex TodoTaskList::indexOf(const QString &todoUgid) const
{
    const int row = m_model->rowOf(todoUgid);
    return row < 0 ? QModelIndex() : m_model->index(row);
}

bool TodoTaskList::isChecked(const QString &todoUgid) const
{
    return indexOf(todoUgid).isValid() && (m_archive || m_leaving.contains(todoUgid));
}

bool TodoTaskList::isSkipped(const QString &todoUgid) const
{
    const std::optional<TodoItem> t = taskOf(indexOf(todoUgid));
    return t && t->isCompleted && t->isSkipped;
}

QRect TodoTaskList::rowRect(const QString &todoUgid) const
{
    const QModelIndex index = indexOf(todoUgid);
    return index.isValid() ? visualRect(index) : QRect();
}

// Empty for an unknown id, and also for a row folded to height 0, whose rect is not valid.
QRect TodoTaskList::checkRect(const QString &todoUgid) const
{
    const QRect row = rowRect(todoUgid);
    return row.isValid() ? m_delegate->checkRect(row) : QRect();
}

QRect TodoTaskList::handleRect(const QString &todoUgid) const
{
    const QRect row = rowRect(todoUgid);
    return row.isValid() ? m_delegate->handleRect(row) : QRect();
}

double TodoTaskList::blinkPhase() const
{
    return m_blink->value();
}

// Reads the focus dots again, starts or stops the blink, and tells whether any dot changed. A
// timer that merely ticks gives equal looks and returns false.
bool TodoTaskList::rereadDots()
{
    QHash<QString, FocusTaskDot::Look> looks = FocusTaskDot::looksByTitle();
    // Epoch 0 means the dots were never read, so the first call counts as a change even when there
    // are none. Each new epoch makes all cached heights stale.
    const bool changed = looks != m_looks || m_looksEpoch == 0;
    if (changed) {
        m_looks = std::move(looks);
        ++m_looksEpoch;
    }
    // The phase runs while any timer runs; each frame paints only the rows in view that show it.
    m_running = m_looks.values().contains(FocusTaskDot::Look::running);
    const bool running = m_running;
    if (running && !ReduceMotion::isOn()) {
        if (!m_blink->isAnimating())
            m_loops->idleLoop(m_blink, [this] { m_blink->repeat(true); }, 1.0);
    } else {
        // Without a running timer, or with reduced motion, the phase rests at 1, the value it was
        // given at construction.
        m_loops->cancelIdleLoop(m_blink);
        m_blink->stop();
        m_blink->setValue(1);
    }
    return changed;
}

void TodoTaskList::mousePressEvent(QMouseEvent *event)
{
    // Remembers the row, not the point, and persistently, so the index follows its task if rows
    // are added or removed before the release. Other buttons clear it.
    m_pressed = event->button() == Qt::LeftButton ? QPersistentModelIndex(indexAt(event->position().toPoint())) : QPersistentModelIndex();
    QListView::mousePressEvent(event);
}

void TodoTaskList::mouseMoveEvent(QMouseEvent *event)
{
    // No rubber band and no item drag: a sideways drag is the swipe's, the handle's the reorder's.
    event->accept();
}

void TodoTaskList::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    const QModelIndex index = indexAt(at);
    const QPersistentModelIndex pressed = std::exchange(m_pressed, QPersistentModelIndex());
    QListView::mouseReleaseEvent(event);
    // A tap counts only when it ends on the row where it began.
    if (event->button() != Qt::LeftButton || !index.isValid() || index != pressed)
        return;
    const std::optional<TodoItem> task = taskOf(index);
    // The side insets and the gap between tiles belong to a row but not to its tile, so a tap
    // there does nothing.
    if (!task || isDismissed(task->todoUgid) || !m_delegate->tileRect(visualRect(index)).contains(at))
        return;
    if (m_delegate->checkRect(visualRect(index)).contains(at))
        Q_EMIT checkTapped(*task);
    else
        Q_EMIT opened(*task);
}

void TodoTaskList::contextMenuEvent(QContextMenuEvent *event)
{
    // A copy, because the menu runs its own event loop, in which setTasks may replace the model's
    // tasks before a choice is made.
    const std::optional<TodoItem> task = taskOf(indexAt(event->pos()));
    if (!task)
        return;
    const AppLocalizations &t = CurrentTexts::of(this);
    QMenu menu(this);
    QAction *finish = menu.addAction(Icons::pixmap(m_archive ? QStringLiteral("round/undo") : QStringLiteral("round/check"),
                                                   QSizeF(18, 18), QColor::fromRgba(TodoPalette::done)),
                                     m_archive ? t.todoRestore() : t.todoComplete());
    QAction *del = menu.addAction(Icons::pixmap(QStringLiteral("round/delete"), QSizeF(18, 18), QColor::fromRgba(TodoPalette::danger)),
                                  t.commonDelete());
    QPointer<TodoTaskList> self(this);
    QAction *chosen = menu.exec(event->globalPos());
    if (!self || !chosen)
        return;
    if (chosen == finish)
        Q_EMIT finishAsked(*task);
    else if (chosen == del)
        Q_EMIT deleteAsked(*task);
}

// Titles wrap to the width, so a new width can change every row's height.
void TodoTaskList::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    relayout();
}

// The start side finishes a task, which the archive labels as restoring; the other side deletes
// it. The receiver of finishAsked has to tell the two meanings apart.
void TodoTaskList::act(const TodoItem &task, RowSwipe::Side side)
{
    if (side == RowSwipe::Side::start)
        Q_EMIT finishAsked(task);
    else
        Q_EMIT deleteAsked(task);
}

// The share of its height a swiped-out row still has; 1 for a row that is not folding.
double TodoTaskList::collapseValue(const QString &todoUgid) const
{
    const auto it = m_dismissed.constFind(todoUgid);
    return it == m_dismissed.constEnd() ? 1.0 : it->left;
}

std::optional<RowSwipe::Side> TodoTaskList::dismissedSide(const QString &todoUgid) const
{
    const auto it = m_dismissed.constFind(todoUgid);
    return it == m_dismissed.constEnd() ? std::nullopt : std::optional<RowSwipe::Side>(it->side);
}

// Folds a row that was swiped out and only then sends its action. With reduced motion the action
// goes out at once and no dismissal is recorded.
void TodoTaskList::dismiss(const QModelIndex &index, RowSwipe::Side side)
{
    const std::optional<TodoItem> task = taskOf(index);
    if (!task)
        return;
    if (ReduceMotion::isOn()) {
        act(*task, side);
        return;
    }
    const QString id = task->todoUgid;
    dropDismissal(id);
    auto *anim = new QVariantAnimation(this);
    anim->setDuration(RowSwipe::kSlideMs);
    anim->setEasingCurve(QEasingCurve::InOutCubic);
    anim->setStartValue(1.0);
    anim->setEndValue(0.0);
    // Keeps the task itself, so the action can still be sent at the end of the fold or handed over
    // by takeDismissals.
    m_dismissed.insert(id, Dismissal{*task, side, 1.0, anim});
    connect(anim, &QVariantAnimation::valueChanged, this, [this, id, anim](const QVariant &v) {
        auto it = m_dismissed.find(id);
        // A newer swipe of the same task may have replaced this entry; the old animation must not
        // move the new one's fold.
        if (it == m_dismissed.end() || it->anim != anim)
            return;
        it->left = v.toDouble();
        if (const QModelIndex at = indexOf(id); at.isValid())
            Q_EMIT m_delegate->sizeHintChanged(at);
    });
    connect(anim, &QVariantAnimation::finished, this, [this, id, anim] {
        const auto it = m_dismissed.find(id);
        if (it == m_dismissed.end() || it->anim != anim)
            return;
        // Cleared so that dropDismissal does not stop and delete the animation a second time.
        it->anim = nullptr;
        anim->deleteLater();
        // Folded away until the action takes the task out of the list.
        const Dismissal done = *it;
        // Uses the copy, since a listener may call setTasks, which can remove the entry behind
        // `it`. If the task is still listed afterwards, the drop below lets its row return at full
        // height.
        act(done.task, done.side);
        dropDismissal(id);
    });
    viewport()->update(visualRect(index));
    anim->start();
}

void TodoTaskList::dropDismissal(const QString &todoUgid)
{
    const auto it = m_dismissed.constFind(todoUgid);
    if (it == m_dismissed.constEnd())
        return;
    // Stopping an animation partway does not emit finished, so the pending action is not sent from
    // here.
    if (it->anim) {
        it->anim->stop();
        it->anim->deleteLater();
    }
    m_dismissed.remove(todoUgid);
    relayout();
}

// Hands the pending actions to the caller and ends their folds without a signal; from then on,
// carrying them out is up to the caller.
QList<QPair<TodoItem, RowSwipe::Side>> TodoTaskList::takeDismissals()
{
    QList<QPair<TodoItem, RowSwipe::Side>> out;
    const QStringList ids = m_dismissed.keys();
    for (const QString &id : ids) {
        const Dismissal d = m_dismissed.value(id);
        out.append({d.task, d.side});
        dropDismissal(id);
    }
    return out;
}

void TodoTaskList::finishDismissals()
{
    // All entries are taken out before the first signal, so a listener that calls setTasks cannot
    // drop the actions still waiting.
    for (const auto &[task, side] : takeDismissals())
        act(task, side);
}
