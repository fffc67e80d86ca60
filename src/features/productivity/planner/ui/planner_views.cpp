/*
 * Lays out and paints the planner's day, week, month and side panel views. setContext() stores the
 * shared context and calls relayout(), which empties the item lists and lets the view's build()
 * refill them through helpers such as addTask() and addZone(). Painting walks the items forwards
 * and hit testing walks them backwards, so what is added later lies on top and is hit first. Task
 * and event items hold an index into m_tasks or m_events, so these lists are rebuilt together. The
 * month view wraps its cells in addBlock(), which carries unchanged cells and their pictures over
 * to the next layout.
 */
#include "features/productivity/planner/ui/planner_views.h"

#include "features/productivity/focus/focus_format.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "l10n/local_digits.h"
#include "platform/haptics.h"
#include "toolkit/named_modules.h"
#include "utils/colors.h"
#include "utils/detached.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextOption>
#include <QToolTip>

#include <cmath>

namespace {

// The first character with a strong direction decides. Digits, spaces and punctuation are passed
// over, so "12 " followed by a Hebrew word counts as right to left. A text without such a
// character, the empty one included, counts as left to right.
bool isRtlText(const QString &text)
{
    for (const QChar c : text) {
        const QChar::Direction d = c.direction();
        if (d == QChar::DirL)
            return false;
        if (d == QChar::DirR || d == QChar::DirAL)
            return true;
    }
    return false;
}

// Tasks of a day in the views' order: overdue (today only), open, then done.
QList<PlannerTask> entriesOf(const PlannerDay &day, bool withDone = true)
{
    // The day's skipped tasks are not part of this list, so counts and rows built from it leave
    // them out.
    QList<PlannerTask> out = day.overdue;
    out += day.open;
    if (withDone)
        out += day.done;
    return out;
}

// Everything a tile shows of an entry, its colour included, for a block's signature.
void signTask(QString &s, const PlannerTask &t, const PlannerCtx &ctx)
{
    // Two control characters keep the parts apart: one opens an entry, the other separates the
    // title from its neighbours. Without them, different entries could run together into the same
    // signature.
    s += u'\x1e';
    s += t.todoUgid;
    s += u'\x1f';
    s += t.title;
    s += u'\x1f';
    // Both flags share one digit: 1 is completed, 2 is skipped, 3 is both. The label's colour goes
    // in by value because it comes from the context and can change while the task stays the same.
    // A newly painted property has to be added here, or a kept picture goes on showing the old
    // one.
    s += QString::number(int(t.isCompleted) + 2 * int(t.isSkipped)) + u',' + t.dueDate.value_or(QString()) + u','
         + QString::number(t.priority) + u',' + QString::number(t.sortOrder) + u','
         + (t.completedAtMs ? QString::number(*t.completedAtMs) : QString()) + u',' + t.labelUgid.value_or(QString()) + u','
         + (ctx.labelColor(t) ? QString::number(ctx.labelColor(t)->rgba(), 16) : QString());
}

// The event counterpart of signTask(). The floating flag belongs here as well as the start,
// because timeOf() tells floating events from the others. The calendar's colour is signed by
// value, so recolouring a calendar redraws its events.
void signEvent(QString &s, const CalendarEvent &e, const PlannerCtx &ctx)
{
    s += u'\x1e';
    s += e.title;
    s += u'\x1f';
    s += e.subUgid + u',' + QString::number(int(e.allDay) + 2 * int(e.floating)) + u',' + e.startDate.value_or(QString()) + u','
         + e.endDate.value_or(QString()) + u',' + (e.startMs ? QString::number(*e.startMs) : QString()) + u','
         + QString::number(ctx.calendarColor(e.subUgid).rgba(), 16);
}

} // namespace

PlannerCanvas::PlannerCanvas(QWidget *parent)
    : QWidget(parent)
{
    setAcceptDrops(true);
    // Without tracking, Qt sends move events only while a button is held, and the delayed event
    // tooltips would not start on a plain hover.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    m_drag = new AdaptiveDraggable(this, [this](const QMouseEvent &, QPoint at) { return dragAt(at); });
}

void PlannerCanvas::setContext(const PlannerCtx &ctx)
{
    m_ctx = ctx;
    // Cached fonts are keyed by size, weight and strike-out alone, so a new look with another font
    // family would go unnoticed if they were kept.
    m_fonts.clear();
    setLayoutDirection(ctx.look.direction);
    relayout();
}

void PlannerCanvas::relayout()
{
    m_items.clear();
    m_tasks.clear();
    m_events.clear();
    m_height = 0;
    // Keys of hosted widgets used in this layout are collected here afresh. Whatever is in
    // m_hosted but not in this set at the end is removed.
    m_placed.clear();
    m_blocks.clear();
    m_keeping.clear();
    // Nothing to lay out before the first context.
    if (!m_ctx.frame.first.isEmpty())
        build(qMax(1, width()));
    // Blocks this layout did not place again are gone.
    m_kept = std::move(m_keeping);
    // A container that was moved from may hold anything, so it is emptied explicitly before the
    // next layout uses it.
    m_keeping.clear();
    // Runs after build(), since it needs the finished items, and before the sweep below, since
    // host() marks the dots as placed. In the other order the sweep would remove every dot.
    placeFocusDots();
    for (auto it = m_hosted.begin(); it != m_hosted.end();) {
        if (m_placed.contains(it.key())) {
            ++it;
            continue;
        }
        // deleteLater() lets a handler of that widget finish if it is what started this layout. A
        // widget already destroyed elsewhere reads as null here and just loses its entry.
        if (*it)
            (*it)->deleteLater();
        it = m_hosted.erase(it);
    }
    setMinimumHeight(m_height);
    updateGeometry();
    update();
}

// Gives back the child widget kept under this key, making it on first use, and moves it to the
// given place. The rectangle is used as it stands, so callers mirror it beforehand. A null result
// means that there was no widget and none could be made; the caller can then draw a substitute.
// With show false, visibility is left to the widget and its maker.
QWidget *PlannerCanvas::host(const QString &key, QRectF rect, const std::function<QWidget *()> &make, bool show)
{
    // The map holds guarded pointers, so a child deleted from outside turns into null and is made
    // again.
    QPointer<QWidget> widget = m_hosted.value(key);
    if (!widget && make)
        widget = make();
    if (!widget) {
        m_hosted.remove(key);
        return nullptr;
    }
    // setParent() hides a widget, which is why a widget that has to be visible is shown after this
    // point.
    if (widget->parentWidget() != this)
        widget->setParent(this);
    m_hosted.insert(key, widget);
    m_placed.insert(key);
    widget->setGeometry(rect.toAlignedRect());
    if (show)
        widget->show();
    return widget;
}

// Width of the text at the end of a task row. The extra text wins over the label name, as in
// paintItem(). Both painting and the focus dots take their spacing from here, so the two agree on
// where the tail ends.
qreal PlannerCanvas::tailWidth(const Item &item) const
{
    if (item.extra.isEmpty() && item.text.isEmpty())
        return 0;
    const QString tail = !item.extra.isEmpty() ? item.extra : item.text;
    const QFont small = fontOf(item.extra.isEmpty() ? 12 : 11);
    // A text 60 wide takes 64; one 200 wide is held to 140 and is shortened when painted.
    return qMin<qreal>(140, QFontMetricsF(small).horizontalAdvance(tail) + 4);
}

void PlannerCanvas::placeFocusDots()
{
    if (!m_ctx.focusDot)
        return;
    QHash<QString, int> seen;
    for (Item &item : m_items) {
        if (item.kind != Item::task)
            continue;
        const PlannerTask &task = m_tasks[item.index];
        // A done task gets no dot. A dot it had while open is not placed again, so relayout()
        // removes it.
        if (task.isCompleted)
            continue;
        const int size = item.large ? 9 : 7;
        // The box is wider than the dot size: 27 by 21 for a small row and 33 by 27 for a large
        // one.
        const QSizeF box(size * 3 + 6, size * 3);
        // After the title, before the extra text or the label.
        const qreal tail = tailWidth(item);
        // Without a tail the dot's box ends 4 from the row's end. With a tail of 64 the gap is 4 +
        // 64 + 6 = 74, which clears the tail, as that lies between 8 and 72 from the end.
        const qreal gap = 4 + (tail > 0 ? tail + 6 : 0);
        const qreal x = rtl() ? item.rect.left() + gap : item.rect.right() - gap - box.width();
        const QRectF at(QPointF(x, item.rect.center().y() - box.height() / 2), box);
        // A task listed twice (a leftover on its own day too) has a marker each time.
        const int n = seen[task.todoUgid]++;
        // The first dot of task X is "dot-X" and the second "dot-X-1". With one shared key the
        // second row would take the first row's widget away.
        const QString key = QStringLiteral("dot-") + task.todoUgid + (n ? QStringLiteral("-%1").arg(n) : QString());
        // The task is captured by reference, which holds because host() calls this function before
        // it returns.
        const auto make = [this, &task, size] { return m_ctx.focusDot(task.title, size, this); };
        // The title gives up room only when the dot is set to show. isVisibleTo() answers that
        // even while the canvas itself is still hidden, where isVisible() would say no.
        if (QWidget *dot = host(key, at, make, false); dot && dot->isVisibleTo(this))
            item.trail = box.width();
    }
}

// Item rectangles are absolute and computed for one width, so a resize needs a full layout, not
// just a repaint.
void PlannerCanvas::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}

// Builders compute positions as for left to right, and the add helpers flip them here. On a canvas
// 400 wide, a rectangle from 10 to 110 moves to 290 to 390. Code that sets an item's rectangle
// directly has to call this itself, and once only, since a second call flips it back.
QRectF PlannerCanvas::mirrored(QRectF rect) const
{
    if (!rtl())
        return rect;
    rect.moveLeft(width() - rect.right());
    return rect;
}

// Gives the first item with that name. The pointer goes into m_items, so the next layout makes it
// invalid.
const PlannerCanvas::Item *PlannerCanvas::find(const QString &name) const
{
    for (const Item &item : m_items)
        if (item.name == name)
            return &item;
    return nullptr;
}

// Stores a copy of the task and an item pointing at it by index. The height comes back so that
// builders can stack rows with y += addTask(...).
qreal PlannerCanvas::addTask(const PlannerTask &task, QRectF rect, bool large, const QString &extra, bool showLabel)
{
    Item item;
    item.kind = Item::task;
    item.rect = mirrored(rect);
    item.index = int(m_tasks.size());
    item.large = large;
    item.extra = extra;
    item.name = QStringLiteral("task-") + task.todoUgid;
    // The label name is wanted by the caller, left out on a phone, and skipped for a label the
    // context does not know. It goes into the text field, which gives way to the extra text when
    // both are set.
    if (showLabel && !m_ctx.isPhone() && task.labelUgid && m_ctx.labels.contains(*task.labelUgid))
        item.text = m_ctx.labels.value(*task.labelUgid).name;
    m_tasks << task;
    m_items << item;
    return rect.height();
}

// Events get neither a name nor a tap, so find() does not reach them and a press goes to whatever
// lies beneath; hovering shows their tooltip.
qreal PlannerCanvas::addEvent(const CalendarEvent &event, QRectF rect, bool large)
{
    Item item;
    item.kind = Item::event;
    item.rect = mirrored(rect);
    item.index = int(m_events.size());
    item.large = large;
    m_events << event;
    m_items << item;
    return rect.height();
}

void PlannerCanvas::addText(QRectF rect, const QString &text, const QColor &color, qreal size, int weight, int align, const QString &name)
{
    Item item;
    item.kind = Item::label;
    item.rect = mirrored(rect);
    item.text = text;
    item.color = color;
    item.size = size;
    item.weight = weight;
    item.align = align;
    item.name = name;
    m_items << item;
}

// A border colour with zero alpha means no outline at all, which is how callers ask for a plain
// filled shape.
void PlannerCanvas::addBox(QRectF rect, const QColor &fill, const QColor &border, qreal radius, qreal opacity, bool dashed)
{
    Item item;
    item.kind = Item::box;
    item.rect = mirrored(rect);
    item.fill = fill;
    item.color = border;
    item.radius = radius;
    item.opacity = opacity;
    item.dashed = dashed;
    m_items << item;
}

// Painting a button draws its text and nothing else; callers add a box for a background. With an
// empty text it is an invisible area that can be tapped.
void PlannerCanvas::addButton(QRectF rect, const QString &text, const QColor &color, std::function<void()> tap, const QString &name,
                              qreal size, int weight)
{
    Item item;
    item.kind = Item::button;
    item.rect = mirrored(rect);
    item.text = text;
    item.color = color;
    item.size = size;
    item.weight = weight;
    item.align = Qt::AlignCenter;
    item.tap = std::move(tap);
    item.name = name;
    m_items << item;
}

// A zone marks the area where a dropped task lands on the given day. Its tap may be empty, and
// then itemAt() passes over it and it serves for drops alone. It goes in before the rows it
// surrounds, so that they are hit first.
void PlannerCanvas::addZone(QRectF rect, const QString &day, std::function<void()> tap)
{
    Item item;
    item.kind = Item::zone;
    item.rect = mirrored(rect);
    item.day = day;
    item.tap = std::move(tap);
    item.name = QStringLiteral("day-") + day;
    m_items << item;
}

// Draws the week's figures from the top of the given rectangle, whose height is ignored, and
// returns the bottom it reached. The caller carries on from there.
qreal PlannerCanvas::addWeekSummary(QRectF at, const PlannerRangeSummary &summary, const QList<FocusStatsLabel> &labels)
{
    const AppLocalizations &t = CurrentTexts::of(this);
    const PlannerLook &look = m_ctx.look;
    const qreal x = at.left() + 14, w = at.width() - 28;
    qreal y = at.top() + 12;
    // The frame has to lie beneath its contents but its height is known last. It is added first,
    // its index is remembered, and its rectangle is filled in at the end.
    const int start = int(m_items.size());
    addBox(at, Qt::transparent, Colors::withOpacity(look.faint, 0.5), 16, 1, true);
    addText(QRectF(x, y, w, 18), t.plannerThisWeek(), look.dim, 12, 600);
    y += 20;
    addText(QRectF(x, y, w, 22), t.plannerDoneOf(m_ctx.number(summary.done), m_ctx.number(summary.total)), look.text, 15, 700,
            Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("summary-done"));
    y += 26;
    addBox(QRectF(x, y, w, 6), look.field, Qt::transparent, 3);
    // An empty week gives 0 instead of a division by zero, and the bound keeps the bar inside its
    // track. 3 done of 4 gives 0.75, so a track of 200 is filled to 150.
    const qreal share = summary.total > 0 ? qBound(0.0, double(summary.done) / summary.total, 1.0) : 0;
    if (share > 0)
        addBox(QRectF(x, y, w * share, 6), look.brand, Qt::transparent, 3);
    y += 12;
    QStringList counts;
    if (summary.overdue > 0)
        counts << t.plannerLeftCount(m_ctx.number(summary.overdue));
    if (summary.skipped > 0)
        counts << t.plannerSkippedCount(m_ctx.number(summary.skipped));
    if (!counts.isEmpty()) {
        addText(QRectF(x, y, w, 18), counts.join(QStringLiteral(" \u00B7 ")), look.faint, 12);
        y += 20;
    }
    QList<FocusStatsLabel> shown;
    // Takes the first three labels with focus time in the order given; nothing is sorted here.
    for (const FocusStatsLabel &l : labels)
        if (l.focusSeconds > 0 && shown.size() < 3)
            shown << l;
    if (!shown.isEmpty()) {
        addText(QRectF(x, y, w, 18), t.plannerFocus(), look.dim, 12, 600);
        y += 20;
        for (const FocusStatsLabel &l : shown) {
            // The statistics carry their own name and colour, which come first. The current label
            // fills in what they lack, and after it come the faint colour and the text for no
            // label.
            const PlannerLabel current = l.labelUgid ? m_ctx.labels.value(*l.labelUgid) : PlannerLabel{};
            const QColor dot = QColor::fromString(l.color.value_or(current.color));
            addBox(QRectF(x, y + 5, 8, 8), dot.isValid() ? dot : look.faint, Qt::transparent, 4);
            const QString name = l.name.value_or(current.name.isEmpty() ? t.focusLabelNone() : current.name);
            // The name starts at 14 and is w - 90 wide, so it ends at w - 76, exactly where the
            // time column begins.
            addText(QRectF(x + 14, y, w - 90, 18), name, look.text, 12.5);
            addText(QRectF(x + w - 76, y, 76, 18), localDigits(formatFocusDuration(t, l.focusSeconds), m_ctx.lang), look.dim, 12, 400,
                    Qt::AlignRight | Qt::AlignVCenter);
            y += 20;
        }
    }
    y += 8;
    m_items[start].rect = mirrored(QRectF(at.left(), at.top(), at.width(), y - at.top()));
    return y;
}

// A painted block, kept through a shared pointer by both the current layout and the block saved
// for the next one. A picture made during painting is therefore still there after a relayout. The
// position is in canvas coordinates, and a changed density or dot spacing makes the picture
// outdated.
struct PlannerCanvas::Picture {
    QImage image;
    QPoint at;
    qreal dpr = 0;
    QList<qreal> trails; // the focus markers' room the picture was drawn with
};

// Adds a group of items that can be reused while its signature stays the same. The signature has
// to cover everything make() reads, positions included, because the saved rectangles are absolute.
// Tap functions of a reused block are the old ones, so they must read changing data through the
// view and not through captured copies. Keys have to be unique within one layout.
void PlannerCanvas::addBlock(const QString &key, const QString &signature, const std::function<void()> &make)
{
    Placed placed;
    placed.begin = m_items.size();
    Block block;
    if (const auto kept = m_kept.constFind(key); kept != m_kept.constEnd() && kept->signature == signature) {
        block = *kept;
        const int tasks = int(m_tasks.size()), events = int(m_events.size());
        m_items.reserve(m_items.size() + block.items.size());
        // Saved indexes count from the block's own first task or event and are shifted to the
        // current lists. With 10 tasks already placed, a saved index of 2 becomes 12.
        for (Item item : block.items) {
            if (item.kind == Item::task)
                item.index += tasks;
            else if (item.kind == Item::event)
                item.index += events;
            m_items << std::move(item);
        }
        m_tasks += block.tasks;
        m_events += block.events;
    } else {
        // The sizes before make() mark where the block's own tasks and events begin, so they can
        // be cut out of the shared lists afterwards.
        const qsizetype tasks = m_tasks.size(), events = m_events.size();
        make();
        block.key = key;
        block.signature = signature;
        block.items = m_items.mid(placed.begin);
        block.tasks = m_tasks.mid(tasks);
        block.events = m_events.mid(events);
        for (Item &item : block.items) {
            if (item.kind == Item::task)
                item.index -= int(tasks);
            else if (item.kind == Item::event)
                item.index -= int(events);
            // A null rectangle stands for no bounds yet, so the first item sets them and the rest
            // extend them.
            block.bounds = block.bounds.isNull() ? item.rect : block.bounds.united(item.rect);
        }
        // Left empty here; paintBlock() fills it when the block is first painted, so blocks
        // outside the exposed area cost no drawing.
        block.picture = std::make_shared<Picture>();
    }
    placed.end = m_items.size();
    // Bounds and picture are copied out before the block is moved into the map below.
    placed.bounds = block.bounds;
    placed.picture = block.picture;
    m_blocks << placed;
    m_keeping.insert(key, std::move(block));
}

// Copies the block from its picture, drawing that picture first when it is missing or outdated.
// Returns false when a picture cannot be used, and the caller then paints the items one at a time.
bool PlannerCanvas::paintBlock(QPainter &p, const Placed &block)
{
    // Only a plain offset keeps the picture's pixels where they belong.
    if (p.worldTransform().type() > QTransform::TxTranslate)
        return false;
    // The room for dots is set after the blocks are saved and is not in the signature, so it is
    // compared here. A dot that appears or vanishes makes the titles shorten differently and needs
    // a new picture.
    QList<qreal> trails;
    for (qsizetype i = block.begin; i < block.end; ++i) {
        const Item &item = m_items[i];
        if (item.kind != Item::task)
            continue;
        // The dragged task is drawn faded for as long as its drag lasts.
        if (m_dragging && m_tasks[item.index].todoUgid == m_draggedId)
            return false;
        trails << item.trail;
    }
    const qreal dpr = p.device() ? p.device()->devicePixelRatio() : 1.0;
    Picture &picture = *block.picture;
    if (picture.image.isNull() || picture.dpr != dpr || picture.trails != trails) {
        // One unit of margin on each side keeps softened edges from being cut off. The image below
        // is sized in device pixels: an area of 100 by 50 at density 2 gives 200 by 100.
        const QRect area = block.bounds.toAlignedRect().adjusted(-1, -1, 1, 1);
        QImage image((QSizeF(area.size()) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(dpr);
        image.fill(Qt::transparent);
        QPainter into(&image);
        into.setRenderHint(QPainter::Antialiasing);
        into.setLayoutDirection(p.layoutDirection());
        // Items keep their canvas coordinates; the shift brings the block's corner to the corner
        // of the image.
        into.translate(-area.topLeft());
        // Zones stay out of the picture because their ring follows the pointer during a drag, with
        // no layout in between.
        for (qsizetype i = block.begin; i < block.end; ++i)
            if (m_items[i].kind != Item::zone)
                paintItem(into, m_items[i]);
        into.end();
        picture.image = std::move(image);
        picture.at = area.topLeft();
        picture.dpr = dpr;
        picture.trails = std::move(trails);
    }
    p.drawImage(QPointF(picture.at), picture.image);
    // A day's ring while a task is dragged over it.
    for (qsizetype i = block.begin; i < block.end; ++i)
        if (m_items[i].kind == Item::zone)
            paintItem(p, m_items[i]);
    return true;
}

// Finds the topmost item of the wanted kinds. A task counts as it is, while the other kinds need a
// tap function. A button inside a day zone is found before the zone, as it was added later.
const PlannerCanvas::Item *PlannerCanvas::itemAt(QPointF at, std::initializer_list<Item::Kind> kinds) const
{
    for (qsizetype i = m_items.size() - 1; i >= 0; --i) {
        const Item &item = m_items[i];
        if (!item.rect.contains(at))
            continue;
        for (Item::Kind k : kinds)
            if (item.kind == k && (k == Item::task || item.tap))
                return &item;
    }
    return nullptr;
}

// Looks at zones alone, so a drop onto a task row still finds the day that row lies in.
std::optional<QString> PlannerCanvas::zoneAt(QPointF at) const
{
    for (qsizetype i = m_items.size() - 1; i >= 0; --i)
        if (m_items[i].kind == Item::zone && m_items[i].rect.contains(at))
            return m_items[i].day;
    return std::nullopt;
}

void PlannerCanvas::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF exposed = event->rect();
    m_painted = 0;
    qsizetype next = 0;
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        // Blocks are stored in item order, so one forward index is enough. Empty blocks end where
        // they begin and are stepped over here as well.
        while (next < m_blocks.size() && m_blocks[next].end <= i)
            ++next;
        if (next < m_blocks.size() && m_blocks[next].begin == i) {
            const Placed &block = m_blocks[next];
            if (!block.bounds.intersects(exposed)) {
                // The loop adds one afterwards: for a block covering items 10 to 24 the end is 25,
                // i becomes 24, and painting goes on at 25.
                i = block.end - 1;
                continue;
            }
            // When this fails, the code below paints the first item, and the following ones come
            // through the loop singly, since the block's begin no longer matches.
            if (paintBlock(p, block)) {
                m_painted += int(block.end - block.begin);
                i = block.end - 1;
                continue;
            }
        }
        const Item &item = m_items[i];
        if (!item.rect.intersects(exposed) && item.kind != Item::zone)
            continue;
        ++m_painted;
        paintItem(p, item);
    }
}

// Paints one item of any kind, either on the widget or into a block's picture. Pen, font and
// opacity are restored at the end, so items cannot affect one another.
void PlannerCanvas::paintItem(QPainter &p, const Item &item)
{
    const PlannerLook &look = m_ctx.look;
    p.save();
    p.setOpacity(item.opacity);
    switch (item.kind) {
    case Item::box:
        paintBox(p, item);
        break;
    case Item::label:
    case Item::button: {
        p.setPen(item.color);
        p.setFont(fontOf(item.size, item.weight));
        const QFontMetricsF m(p.font());
        Qt::Alignment align = Qt::Alignment(item.align);
        // The rectangle was mirrored when the item was added but the alignment was not, so left
        // and right are swapped here.
        if (rtl() && (align & Qt::AlignLeft))
            align = (align & ~Qt::AlignLeft) | Qt::AlignRight;
        else if (rtl() && (align & Qt::AlignRight))
            align = (align & ~Qt::AlignRight) | Qt::AlignLeft;
        // The side is already the mirrored one: a right-to-left painter would turn it back.
        if (rtl())
            align |= Qt::AlignAbsolute;
        p.drawText(item.rect, int(align), m.elidedText(item.text, Qt::ElideRight, item.rect.width()));
        break;
    }
    case Item::bar:
        p.setPen(Qt::NoPen);
        p.setBrush(item.color);
        p.drawRoundedRect(item.rect, 1.5, 1.5);
        break;
    case Item::zone:
        if (m_hover == item.day) {
            p.setPen(QPen(look.brand, 2));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(item.rect.adjusted(1, 1, -1, -1), 12, 12);
        }
        break;
    case Item::task: {
        const PlannerTask &task = m_tasks[item.index];
        const bool open = !task.isCompleted;
        // Replaces the item's own opacity. paintBlock() refuses blocks that hold the dragged task,
        // so the fading does not end up in a kept picture.
        if (m_dragging && task.todoUgid == m_draggedId)
            p.setOpacity(0.35);
        if (item.large) {
            p.setPen(QPen(look.tileBorder, 1));
            p.setBrush(look.tile);
            p.drawRoundedRect(item.rect.adjusted(0.5, 2, -0.5, -2), 12, 12);
        }
        // The circle is centred in the area that toggles the task: 40 wide for large rows, 26 for
        // small ones. mouseReleaseEvent() uses the same two numbers, and they have to change
        // together.
        const qreal size = item.large ? 20 : 14, hit = item.large ? 40 : 26;
        const qreal cx = rtl() ? item.rect.right() - hit / 2 : item.rect.left() + hit / 2;
        const QRectF circle(cx - size / 2, item.rect.center().y() - size / 2, size, size);
        if (open) {
            // A pen 2 wide spreads 1 to either side of its path, so the ellipse is drawn 1 further
            // in to keep the ring within the circle.
            p.setPen(QPen(m_ctx.labelColor(task).value_or(look.faint), 2));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(circle.adjusted(1, 1, -1, -1));
        } else {
            // The skipped look belongs to this branch, so a task needs the completed flag too
            // before its cross is drawn.
            p.setPen(Qt::NoPen);
            p.setBrush(task.isSkipped ? look.field : look.green);
            p.drawEllipse(circle);
            p.setPen(QPen(task.isSkipped ? look.dim : QColor(Qt::white), 1.8, Qt::SolidLine, Qt::RoundCap));
            // Half the mark's height. In a large row a tick uses 20 * 0.22 = 4.4 and a cross uses
            // 4.
            const qreal k = size * (task.isSkipped ? 0.2 : 0.22);
            const QPointF c = circle.center();
            if (task.isSkipped) {
                p.drawLine(c + QPointF(-k, -k), c + QPointF(k, k));
                p.drawLine(c + QPointF(-k, k), c + QPointF(k, -k));
            } else {
                p.drawPolyline(QList<QPointF>{c + QPointF(-k * 1.3, 0), c + QPointF(-k * 0.3, k), c + QPointF(k * 1.4, -k)});
            }
        }
        // Space taken from the title at either end. With a dot of 27 and a tail of 64 the end is 8
        // + 27 + 64 + 6 = 105. The dot's box reaches 74 + 27 = 101 from the end, so 4 remain
        // between it and the title.
        qreal start = hit, end = 8 + item.trail;
        QStringList tails;
        if (!item.extra.isEmpty())
            tails << item.extra;
        const QFont font = fontOf(item.large ? 14 : 12.5, 500, !open);
        p.setFont(font);
        const QFontMetricsF m(font);
        QRectF tailRect;
        if (!item.extra.isEmpty() || !item.text.isEmpty()) {
            const QString tail = !item.extra.isEmpty() ? item.extra : item.text;
            const QFont small = fontOf(item.extra.isEmpty() ? 12 : 11);
            const qreal tw = tailWidth(item);
            end += tw + 6;
            tailRect = rtl() ? QRectF(item.rect.left() + 8, item.rect.top(), tw, item.rect.height())
                             : QRectF(item.rect.right() - 8 - tw, item.rect.top(), tw, item.rect.height());
            p.save();
            p.setFont(small);
            p.setPen(item.extra.isEmpty() ? look.faint : look.amber);
            p.drawText(tailRect, Qt::AlignVCenter | Qt::AlignHCenter, QFontMetricsF(small).elidedText(tail, Qt::ElideRight, tw));
            p.restore();
        }
        const QRectF title = rtl() ? QRectF(item.rect.left() + end, item.rect.top(), item.rect.width() - start - end, item.rect.height())
                                   : QRectF(item.rect.left() + start, item.rect.top(), item.rect.width() - start - end, item.rect.height());
        p.setPen(open ? look.text : look.dim);
        // A title is written in its own direction, whatever the interface's.
        const bool ownRtl = isRtlText(task.title);
        QTextOption option(Qt::AlignVCenter | (ownRtl ? Qt::AlignRight : Qt::AlignLeft));
        option.setTextDirection(ownRtl ? Qt::RightToLeft : Qt::LeftToRight);
        // A long title in a large row may wrap onto a second line. It is first shortened to a
        // little under two line widths, so at a width of 200 to 392, because wrapping at words can
        // leave part of the first line unused.
        if (item.large && m.horizontalAdvance(task.title) > title.width()) {
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            const QString two = m.elidedText(task.title, Qt::ElideRight, title.width() * 2 - 8);
            p.drawText(title.adjusted(0, 3, 0, -3), two, option);
        } else {
            option.setWrapMode(QTextOption::NoWrap);
            p.drawText(title, m.elidedText(task.title, Qt::ElideRight, title.width()), option);
        }
        break;
    }
    case Item::event: {
        const CalendarEvent &event = m_events[item.index];
        const QRectF r = item.rect;
        const qreal sx = rtl() ? r.right() - 12 : r.left() + 4;
        p.setPen(Qt::NoPen);
        p.setBrush(m_ctx.calendarColor(event.subUgid));
        p.drawRoundedRect(QRectF(sx, r.center().y() - 4, 8, 8), 2, 2);
        // Distance from the row's start to the next text: past the coloured square, and further
        // past the time when there is one. A time 30 wide takes 36 with its spacing, which puts
        // the title at 54.
        qreal offset = 18;
        const QString time = timeOf(event);
        if (!time.isEmpty()) {
            const QFont tf = fontOf(item.large ? 12 : 11);
            const qreal tw = QFontMetricsF(tf).horizontalAdvance(time) + 6;
            p.setFont(tf);
            p.setPen(look.faint);
            QTextOption option(Qt::AlignVCenter | Qt::AlignLeft);
            option.setTextDirection(Qt::LeftToRight); // times read left to right everywhere
            p.drawText(rtl() ? QRectF(r.right() - offset - tw, r.top(), tw, r.height()) : QRectF(r.left() + offset, r.top(), tw, r.height()),
                       time, option);
            offset += tw;
        }
        const QFont font = fontOf(item.large ? 13 : 11.5);
        p.setFont(font);
        p.setPen(look.dim);
        const QRectF title = rtl() ? QRectF(r.left() + 4, r.top(), r.width() - offset - 4, r.height())
                                   : QRectF(r.left() + offset, r.top(), r.width() - offset - 4, r.height());
        const bool ownRtl = isRtlText(event.title);
        QTextOption option(Qt::AlignVCenter | (ownRtl ? Qt::AlignRight : Qt::AlignLeft));
        option.setTextDirection(ownRtl ? Qt::RightToLeft : Qt::LeftToRight);
        option.setWrapMode(QTextOption::NoWrap);
        p.drawText(title, QFontMetricsF(font).elidedText(event.title, Qt::ElideRight, title.width()), option);
        break;
    }
    }
    p.restore();
}

// Builds a font once per size, weight and strike-out. Sizes count in eighths, so 12.5 at weight
// 500 gives (100 * 1000 + 500) * 2 = 201000, and 201001 when struck out. The weight has to stay
// below 1000 to keep the keys apart.
QFont PlannerCanvas::fontOf(qreal size, int weight, bool struck) const
{
    const int key = (qRound(size * 8) * 1000 + weight) * 2 + int(struck);
    auto found = m_fonts.find(key);
    if (found == m_fonts.end()) {
        QFont font = m_ctx.look.font(size, weight);
        font.setStrikeOut(struck);
        found = m_fonts.insert(key, font);
    }
    return *found;
}

// Formats an event's start once and remembers it. The language and the floating flag are part of
// the key, since the same instant can read differently with either. Events that last the whole day
// or have no start give an empty text.
QString PlannerCanvas::timeOf(const CalendarEvent &event)
{
    if (event.allDay || !event.startMs)
        return {};
    const QString key = m_ctx.lang + u'|' + QString::number(*event.startMs) + (event.floating ? u'f' : u'l');
    if (const auto found = m_times.constFind(key); found != m_times.constEnd())
        return *found;
    // Drops the whole cache when it has grown large, so browsing through many months does not let
    // it grow without end.
    if (m_times.size() > 4096)
        m_times.clear();
    return *m_times.insert(key, PlannerModel::eventTime(event, m_ctx.lang));
}

namespace {

// Shared by all canvases of the process, so a box drawn for one view can be copied in another. It
// holds images without any lock and is meant for the thread that paints.
QHash<QString, QImage> &boxPictures()
{
    static QHash<QString, QImage> pictures;
    return pictures;
}

} // namespace

void PlannerCanvas::paintBox(QPainter &p, const Item &item)
{
    // Half the width of the dashed pen, which is 1.2, so the outline stays within the item's
    // rectangle.
    const QRectF shape = item.rect.adjusted(0.6, 0.6, -0.6, -0.6);
    const auto draw = [&item](QPainter &on, QRectF at) {
        QPen pen(item.color, item.dashed ? 1.2 : 1);
        // Qt measures dash patterns in pen widths. Dividing by 1.2 gives dashes of 5 and gaps of 4
        // units.
        if (item.dashed)
            pen.setDashPattern({5 / 1.2, 4 / 1.2});
        on.setPen(item.color.alpha() ? pen : Qt::NoPen);
        on.setBrush(item.fill);
        on.drawRoundedRect(at, item.radius, item.radius);
    };
    const qreal dpr = p.device() ? p.device()->devicePixelRatio() : 1.0;
    const QTransform world = p.worldTransform();
    // Filling a large rounded shape costs far more than copying it, and most days' boxes are
    // alike: a large box is drawn once per look, size and place within a pixel, then copied.
    // Scaled painting, a fractional density and small boxes draw directly.
    if (world.type() > QTransform::TxTranslate || dpr != std::floor(dpr) || shape.width() * shape.height() < 1600) {
        draw(p, shape);
        return;
    }
    // The corner in device pixels, split into a whole pixel and a rest. At density 2 with no
    // offset, a left edge at 10.8 lies at 21.6: the whole part is 21 and the rest of 0.6 rounds to
    // 0.5.
    const QPointF device = (shape.topLeft() + QPointF(world.dx(), world.dy())) * dpr;
    const QPoint whole(int(std::floor(device.x())), int(std::floor(device.y())));
    // Its place within the pixel to a quarter, so a copy shades its edges as the box would.
    const QPointF within(std::round((device.x() - whole.x()) * 4) / 4, std::round((device.y() - whole.y()) * 4) / 4);
    constexpr int kMargin = 2;
    // Holds what changes the pixels of the copy. The item's opacity is left out on purpose: the
    // picture is drawn at full strength and the painter's current opacity applies when it is
    // copied.
    const QString key = QString::number(qRound(shape.width() * 64)) + u',' + QString::number(qRound(shape.height() * 64)) + u','
                        + QString::number(item.fill.rgba(), 16) + u',' + QString::number(item.color.rgba(), 16) + u','
                        + QString::number(item.radius) + u',' + QString::number(int(item.dashed)) + u',' + QString::number(dpr) + u','
                        + QString::number(within.x()) + u',' + QString::number(within.y());
    QHash<QString, QImage> &pictures = boxPictures();
    auto found = pictures.find(key);
    if (found == pictures.end()) {
        // The limit bounds memory. Clearing everything is simple, and the boxes in use are drawn
        // again as they are painted.
        if (pictures.size() > 256)
            pictures.clear();
        const QSizeF size = shape.size() * dpr;
        QImage image(int(std::ceil(size.width() + within.x())) + 2 * kMargin + 1, int(std::ceil(size.height() + within.y())) + 2 * kMargin + 1,
                     QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter into(&image);
        into.setRenderHint(QPainter::Antialiasing);
        // The shift comes before the scaling, so margin and rest count in image pixels and not in
        // logical units.
        into.translate(kMargin + within.x(), kMargin + within.y());
        into.scale(dpr, dpr);
        draw(into, QRectF(QPointF(0, 0), shape.size()));
        into.end();
        image.setDevicePixelRatio(dpr);
        found = pictures.insert(key, image);
    }
    p.save();
    // The offset of the painter is already part of the whole pixel position, so it has to be taken
    // off or it would count twice. Dividing by the density returns to logical units: pixel 21 less
    // the margin of 2 is drawn at 9.5 for density 2.
    p.resetTransform();
    p.drawImage(QPointF(whole.x() - kMargin, whole.y() - kMargin) / dpr, *found);
    p.restore();
}

// Remembers what was pressed; the action follows on release, which leaves room for the press to
// become a drag instead.
void PlannerCanvas::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressAt = event->position();
    m_pressed = -1;
    // Kept as an index and not as a pointer, since a layout before the release replaces the items
    // in memory.
    if (const Item *item = itemAt(event->position(), {Item::task, Item::button, Item::label, Item::zone}))
        m_pressed = int(item - m_items.constData());
}

void PlannerCanvas::mouseMoveEvent(QMouseEvent *event)
{
    // A held task either becomes a drag (the draggable takes that move) or stays a tap.
    if (m_pressAt && (event->buttons() & Qt::LeftButton) && m_pressed >= 0 && m_items[m_pressed].kind == Item::task)
        return;
    int tip = -1;
    for (const Item &item : m_items)
        if (item.kind == Item::event && item.rect.contains(event->position()))
            tip = item.index;
    // The timer restarts when the pointer reaches another event, not on movements within the same
    // one, so a slightly moving hand still gets its tooltip.
    if (tip != m_tipEvent) {
        m_tipEvent = tip;
        QToolTip::hideText();
        m_tipTimer.stop();
        if (tip >= 0)
            m_tipTimer.start(600, this);
    }
    // Updated on moves, so the tooltip opens where the pointer is when the timer fires and not
    // where it entered the event.
    m_tipAt = event->position().toPoint();
}

void PlannerCanvas::leaveEvent(QEvent *event)
{
    m_tipTimer.stop();
    m_tipEvent = -1;
    QWidget::leaveEvent(event);
}

void PlannerCanvas::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_tipTimer.timerId())
        return QWidget::timerEvent(event);
    m_tipTimer.stop();
    // The canvas may have been laid out while the timer ran, so the index is checked against the
    // current events.
    if (m_tipEvent < 0 || m_tipEvent >= m_events.size())
        return;
    const CalendarEvent &e = m_events[m_tipEvent];
    QStringList parts{e.title};
    if (const QString time = PlannerModel::eventTime(e, m_ctx.lang); !time.isEmpty())
        parts << time;
    if (const auto c = m_ctx.calendars.constFind(e.subUgid); c != m_ctx.calendars.constEnd() && !c->name.isEmpty())
        parts << c->name;
    QToolTip::showText(mapToGlobal(m_tipAt), parts.join(QStringLiteral(" \u00B7 ")), this);
}

// Carries out the tap that mousePressEvent() noted. A release outside the pressed item cancels it.
void PlannerCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    // The press may have missed, been taken over by a drag, or been followed by a layout with
    // fewer items.
    if (!m_pressAt || m_pressed < 0 || m_pressed >= m_items.size()) {
        m_pressAt.reset();
        return;
    }
    // A copy, because the tap may lay the canvas out again, as opening a week card does. That
    // empties m_items, and a reference would leave the function running inside a destroyed item.
    const Item item = m_items[m_pressed];
    m_pressAt.reset();
    m_pressed = -1;
    if (!item.rect.contains(event->position()))
        return;
    if (item.kind == Item::task) {
        const PlannerTask task = m_tasks[item.index];
        // The part at the row's start that toggles instead of opening. In a large row starting at
        // x = 4, a release at 40 is 36 from the start and toggles; one at 60 is 56 away and opens
        // the task.
        const qreal hit = item.large ? 40 : 26;
        const qreal fromStart = rtl() ? item.rect.right() - event->position().x() : event->position().x() - item.rect.left();
        if (fromStart <= hit) {
            Haptics::lightImpact();
            if (m_ctx.onToggle)
                m_ctx.onToggle(task);
        } else if (m_ctx.onOpen) {
            m_ctx.onOpen(task);
        }
        return;
    }
    if (item.tap)
        item.tap();
}

// Asked by the draggable whether something can be dragged from this point. No value means that the
// press stays an ordinary one. The task is copied, so a layout during the drag does not pull it
// away from the callbacks.
std::optional<AdaptiveDraggable::Config> PlannerCanvas::dragAt(QPoint at)
{
    const Item *item = itemAt(at, {Item::task});
    if (!item || item->index < 0 || item->index >= m_tasks.size())
        return std::nullopt;
    const PlannerTask task = m_tasks[item->index];
    // Done and won't-do tasks stay on their day; a press on them is a tap.
    if (task.isCompleted || task.isSkipped)
        return std::nullopt;
    AdaptiveDraggable::Config config;
    config.slop = AdaptiveDraggable::platformSlop();
    config.actions = Qt::MoveAction;
    config.mimeData = [id = task.todoUgid] { return PlannerDrag::mimeOf(id); };
    config.feedback = [this, task](QPoint) {
        return AdaptiveDraggable::Feedback{PlannerDrag::ghost(task, m_ctx.labelColor(task), m_ctx.look, devicePixelRatioF()),
                                           PlannerDrag::kHotSpot};
    };
    // The canvas can be destroyed while a drag is under way, so the start and end callbacks check
    // a guarded pointer first.
    QPointer<PlannerCanvas> self(this);
    config.onDragStarted = [self, id = task.todoUgid] {
        if (!self)
            return;
        // The press is the drag's now: its release opens nothing.
        self->m_pressAt.reset();
        self->m_pressed = -1;
        self->m_dragging = true;
        self->m_draggedId = id;
        self->update();
    };
    config.onDragEnd = [self](const AdaptiveDraggable::DragEnd &) {
        if (!self)
            return;
        // Clearing the flag and the id ends the fading and lets paintBlock() use the picture of
        // that block again.
        self->m_dragging = false;
        self->m_draggedId.clear();
        self->update();
    };
    return config;
}

// Decided by the data alone, without looking at the position. Qt sends move events after an
// accepted enter, and those then check for a day.
void PlannerCanvas::dragEnterEvent(QDragEnterEvent *event)
{
    if (PlannerDrag::todoOf(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void PlannerCanvas::dragMoveEvent(QDragMoveEvent *event)
{
    // The drop is offered while the pointer is over a day's zone. The canvas repaints when the day
    // changes, not on each move, as nothing else depends on the position.
    const std::optional<QString> day = PlannerDrag::todoOf(event->mimeData()) ? zoneAt(event->position()) : std::nullopt;
    if (day != m_hover) {
        m_hover = day;
        update();
    }
    if (day)
        event->acceptProposedAction();
    else
        event->ignore();
}

void PlannerCanvas::dragLeaveEvent(QDragLeaveEvent *)
{
    m_hover.reset();
    update();
}

void PlannerCanvas::dropEvent(QDropEvent *event)
{
    // A drop comes without a leave event, so the ring has to be cleared here too.
    m_hover.reset();
    update();
    const std::optional<QString> id = PlannerDrag::todoOf(event->mimeData());
    const std::optional<QString> day = zoneAt(event->position());
    if (!id || !day || !m_ctx.taskById) {
        event->ignore();
        return;
    }
    // The drag carries just an id, and it may come from another canvas, such as the side panel.
    // The task is looked up at the moment of the drop, and one that is gone by then is refused.
    const std::optional<PlannerTask> task = m_ctx.taskById(*id);
    if (!task) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    Haptics::selectionClick();
    if (m_ctx.onMove)
        m_ctx.onMove(*task, *day);
}

// The day view.

PlannerDayView::PlannerDayView(QWidget *parent)
    : PlannerCanvas(parent)
{
}

// Stacks the week strip, today's leftovers, the day's own area and the focus time from top to
// bottom, with y as the running position.
void PlannerDayView::build(qreal width)
{
    const AppLocalizations &t = CurrentTexts::of(this);
    const PlannerLook &look = m_ctx.look;
    const QString anchor = m_ctx.frame.anchor;
    const QString today = m_ctx.today;
    qreal y = 0;
    // The week strip.
    const qreal cw = width / 7.0;
    for (int i = 0; i < m_ctx.frame.week.size(); ++i) {
        const QString day = m_ctx.frame.week[i];
        const QRectF cell(i * cw + 2, y, cw - 4, 64);
        const bool selected = day == anchor;
        // The fading applies to the cell's box; the texts above it keep their full strength.
        const qreal opacity = m_ctx.isPast(day) && !selected ? 0.6 : 1;
        addBox(cell, selected ? Colors::withOpacity(look.brand, look.paper ? 0.14 : 0.18) : Qt::transparent,
               selected ? Colors::withOpacity(look.brand, 0.6) : Qt::transparent, 12, opacity);
        // A strip cell does two things: a tap opens its day, and a task dropped on it moves there.
        addZone(cell, day, [this, day] {
            if (m_ctx.onOpenDay)
                m_ctx.onOpenDay(day);
        });
        const PlannerDay entry = m_data.tasks.value(day);
        // Overdue tasks count towards today and no other day; skipped ones do not count. Today
        // with 2 open, 3 done and 1 overdue shows 3/6, and a day with a total of 0 shows nothing.
        const int total = int(entry.open.size() + entry.done.size() + (day == today ? entry.overdue.size() : 0));
        addText(QRectF(cell.left(), cell.top() + 4, cell.width(), 16),
                weekdayName(day, m_ctx.lang, m_ctx.isPhone() ? QStringLiteral("EEEEE") : QStringLiteral("E")),
                m_ctx.redDay(day) ? look.red : look.faint, 11, 500, Qt::AlignCenter);
        addText(QRectF(cell.left(), cell.top() + 20, cell.width(), 22), m_ctx.dayLabel(day), day == today ? look.brand : look.text, 16, 700,
                Qt::AlignCenter, QStringLiteral("strip-") + day);
        addText(QRectF(cell.left(), cell.top() + 42, cell.width(), 16),
                total ? m_ctx.number(entry.done.size()) + u'/' + m_ctx.number(total) : QString(), look.faint, 11, 400, Qt::AlignCenter,
                QStringLiteral("count-") + day);
    }
    y += 74;
    // Today's leftovers.
    if (anchor == today && !m_data.leftovers.isEmpty()) {
        const qreal top = y;
        // The box goes in first to lie beneath the rows, with a height of 0. Its real height is
        // set through this index once the rows are placed.
        const int boxAt = int(m_items.size());
        addBox(QRectF(0, y, width, 0), Colors::withOpacity(look.amber, 0.07), Colors::withOpacity(look.amber, 0.35));
        y += 8;
        addText(QRectF(12, y, width * 0.55, 26), t.plannerLeftOver(m_ctx.number(m_data.leftovers.size())), look.amber, 13.5, 700);
        // The button gets its own copy of the leftovers, so it moves the tasks that were on screen
        // when it was laid out, even if m_data changes meanwhile.
        const QList<PlannerTask> all = m_data.leftovers;
        addButton(QRectF(width - 12 - width * 0.4, y, width * 0.4, 26), t.plannerMoveAllToday(), look.brand, [this, all, today] {
            if (m_ctx.onMoveMany)
                m_ctx.onMoveMany(all, today);
        }, QStringLiteral("planner-move-all"));
        y += 30;
        for (const PlannerTask &task : m_data.leftovers) {
            // Room for three action buttons, 34 apiece; the task row is narrowed by these 102.
            const qreal actions = 3 * 34;
            QString from;
            if (!m_ctx.isPhone() && task.dueDate && m_ctx.shortDays.contains(*task.dueDate))
                from = t.plannerFrom(m_ctx.shortDays.value(*task.dueDate));
            addTask(task, QRectF(4, y, width - 8 - actions, 34), false, from);
            const auto act = [&](int slot, const QString &glyph, const QColor &color, std::function<void()> run, const QString &name) {
                // Slots count from the left. At a width of 400 the three buttons start at 290, 324
                // and 358. The task's ugid in the name tells the rows apart.
                addButton(QRectF(width - 8 - (3 - slot) * 34, y + 2, 30, 30), glyph, color, [run] {
                    Haptics::selectionClick();
                    run();
                }, name + task.todoUgid, 15, 700);
            };
            act(0, QStringLiteral("\u2713"), look.green, [this, task] { m_ctx.onToggle(task); }, QStringLiteral("leftover-done-"));
            act(1, QStringLiteral("\u2192"), look.dim, [this, task] {
                QPointer<PlannerDayView> self(this);
                // The coroutine takes its values as parameters and captures nothing. Parameters
                // are copied into the coroutine's own frame, whereas captures belong to the lambda
                // object, which is gone long before the picker closes.
                auto pick = [](QPointer<PlannerDayView> self, PlannerTask task) -> QCoro::Task<> {
                    const auto choice = co_await showPlannerDatePicker(self, std::nullopt);
                    // The view may have been destroyed while the picker was open, and the picker
                    // may close without a choice; in both cases nothing is moved.
                    if (self && choice && self->m_ctx.onMove)
                        self->m_ctx.onMove(task, choice->day);
                };
                Detached::start(pick(self, task), QStringLiteral("[Planner] "));
            }, QStringLiteral("leftover-another-"));
            act(2, QStringLiteral("\u2715"), look.dim, [this, task] { m_ctx.onSkip(task); }, QStringLiteral("leftover-skip-"));
            y += 34;
        }
        y += 8;
        m_items[boxAt].rect = mirrored(QRectF(0, top, width, y - top));
        y += 10;
    }
    // The day's own area: its field, events and tasks; drops land on the day.
    const qreal areaTop = y;
    // The zone precedes the rows so that taps reach them first. Its height follows once the area
    // is complete, and without a tap it serves as a drop target.
    const int zoneAt = int(m_items.size());
    addZone(QRectF(0, y, width, 0), anchor);
    y += 6;
    // The field is a real child widget and outlives a layout as long as its object name carries
    // the shown day, so its state is not lost on a refresh. Another day deletes it and makes a new
    // one.
    if (!m_add || m_add->objectName() != QStringLiteral("add-") + anchor) {
        delete m_add;
        m_add = new PlannerQuickAdd(m_ctx, anchor, t.plannerAddFor(weekdayName(anchor, m_ctx.lang, QStringLiteral("EEEE"))), this);
        m_add->show();
    }
    m_add->setContext(m_ctx);
    // This widget does not pass through an add helper, so its place is mirrored by hand.
    m_add->setGeometry(mirrored(QRectF(4, y, width - 8, 56)).toRect());
    y += 60;
    const QList<CalendarEvent> events = m_data.events.value(anchor);
    if (!events.isEmpty()) {
        // Sized in advance from 30 per event plus 8: three events give a box of 98.
        addBox(QRectF(4, y, width - 8, events.size() * 30 + 8), look.tile, look.tileBorder);
        y += 4;
        for (const CalendarEvent &e : events)
            y += addEvent(e, QRectF(12, y, width - 24, 30), true);
        y += 10;
    }
    const PlannerDay day = m_data.tasks.value(anchor);
    for (const PlannerTask &task : day.open)
        y += addTask(task, QRectF(4, y, width - 8, 50), true, {}, true);
    // The hint needs a day with nothing to show at all. Skipped tasks and today's leftovers count
    // as content, since both have rows of their own on this page.
    if (day.open.isEmpty() && day.done.isEmpty() && day.skipped.isEmpty() && events.isEmpty()
        && !(anchor == today && !m_data.leftovers.isEmpty())) {
        addText(QRectF(0, y + 10, width, 40), t.plannerEmptyDay(), look.faint, 13.5, 400, Qt::AlignCenter,
                QStringLiteral("planner-empty-day"));
        y += 60;
    }
    if (!day.done.isEmpty() || !day.skipped.isEmpty()) {
        addText(QRectF(8, y + 6, width - 16, 22), t.plannerDoneSection(), look.dim, 12.5, 700);
        y += 30;
        for (const PlannerTask &task : day.done + day.skipped)
            y += addTask(task, QRectF(4, y, width - 8, 50), true, {}, true);
    }
    m_items[zoneAt].rect = mirrored(QRectF(0, areaTop, width, y - areaTop));
    // Placed after the zone was closed, so the focus time lies outside the area that takes drops.
    if (m_data.focusSeconds > 0) {
        addText(QRectF(0, y + 8, width, 24), t.plannerFocusOn(localDigits(formatFocusDuration(t, m_data.focusSeconds), m_ctx.lang)), look.dim, 12.5, 500,
                Qt::AlignCenter, QStringLiteral("planner-focus-time"));
        y += 36;
    }
    m_height = int(y + 8);
}

// The week board.

void PlannerWeekBoard::build(qreal width)
{
    const AppLocalizations &t = CurrentTexts::of(this);
    const PlannerLook &look = m_ctx.look;
    m_columns = PlannerBreakpoints::boardColumns(width);
    // The gaps lie between the columns, so there is one fewer of them: four columns in 1000 share
    // 1000 - 24, which is 244 for each.
    const qreal gap = 8, w = (width - gap * (m_columns - 1)) / m_columns;
    const QStringList week = m_ctx.frame.week;
    qreal y = 0;
    for (int start = 0; start < week.size(); start += m_columns) {
        // The boxes of a row take the tallest one's height.
        qreal rowHeight = 160;
        for (int i = start; i < qMin<int>(start + m_columns, week.size()); ++i) {
            const QString day = week[i];
            // Has to count the same entries as the second pass below, or the boxes come out too
            // short or too tall for their rows.
            const int entries = int(m_data.events.value(day).size() + entriesOf(m_data.tasks.value(day)).size());
            const int shown = qMin(entries, kShown);
            // The figures stand for the head, 26 per row, the line for hidden entries and the add
            // button. Three entries with none hidden need 62 + 78 + 34 = 174, which is more than
            // the minimum of 160.
            rowHeight = qMax<qreal>(rowHeight, 62 + shown * 26 + (entries > kShown ? 24 : 0) + 34);
        }
        for (int i = start; i < qMin<int>(start + m_columns, week.size()); ++i) {
            const QString day = week[i];
            const qreal x = (i - start) * (w + gap);
            const QRectF box(x, y, w, rowHeight);
            const bool today = day == m_ctx.today;
            addBox(box, today ? Colors::withOpacity(look.brand, 0.08) : look.tile,
                   today ? Colors::withOpacity(look.brand, 0.55) : look.tileBorder, 14, m_ctx.isPast(day) ? 0.75 : 1);
            // No tap here: the zone takes drops, and opening the day is left to the buttons.
            addZone(box, day);
            const auto openDay = [this, day] {
                if (m_ctx.onOpenDay)
                    m_ctx.onOpenDay(day);
            };
            addButton(QRectF(x + 10, y + 8, 40, 30), m_ctx.dayLabel(day), today ? look.brand : look.text, openDay,
                      QStringLiteral("box-") + day, 20, 700);
            QString name = weekdayName(day, m_ctx.lang, QStringLiteral("EEEE"));
            if (today)
                name += QStringLiteral(" \u00B7 ") + t.todoToday();
            addText(QRectF(x + 54, y + 8, w - 64, 18), name, today ? look.brand : m_ctx.redDay(day) ? look.red : look.dim, 12.5,
                    today ? 700 : 500);
            if (const auto second = m_ctx.secondLabel(day))
                addText(QRectF(x + 54, y + 24, w - 64, 16), *second, look.faint, 11);
            qreal ey = y + 46;
            const PlannerDay entry = m_data.tasks.value(day);
            // One counter runs through events, overdue, open and done, so the limit holds for the
            // box as a whole and the later kinds are the first to be cut.
            int count = 0;
            const int total = int(m_data.events.value(day).size() + entriesOf(entry).size());
            for (const CalendarEvent &e : m_data.events.value(day))
                if (count++ < kShown)
                    ey += addEvent(e, QRectF(x + 6, ey, w - 12, 26), false);
            // The due day follows an overdue task as its extra text. A day missing from shortDays
            // gives an empty text, and the row then has no tail.
            for (const PlannerTask &task : entry.overdue)
                if (count++ < kShown)
                    ey += addTask(task, QRectF(x + 4, ey, w - 8, 26), false, task.dueDate ? m_ctx.shortDays.value(*task.dueDate) : QString());
            for (const PlannerTask &task : entry.open + entry.done)
                if (count++ < kShown)
                    ey += addTask(task, QRectF(x + 4, ey, w - 8, 26), false);
            if (total > kShown)
                addButton(QRectF(x + 10, ey, w - 20, 22), t.plannerMore(m_ctx.number(total - kShown)), look.brand, openDay,
                          QStringLiteral("more-") + day, 12, 600);
            // Measured from the bottom of the box and not from the last entry, so the buttons of a
            // row line up.
            addButton(QRectF(x + 10, box.bottom() - 32, w - 20, 26), QStringLiteral("+ ") + t.todoAddTask(), look.dim, [this, day] {
                if (m_ctx.onAddOn)
                    m_ctx.onAddOn(day);
            }, QStringLiteral("add-on-") + day, 12.5, 500);
        }
        y += rowHeight + gap;
    }
    m_height = int(y);
}

// The week cards.

void PlannerWeekCards::setData(PlannerDayData data)
{
    // The data is stored without a layout, so a relayout has to follow before it shows. The week
    // is read from m_ctx, which must already hold the new frame. While the week stays the same,
    // the card the user opened stays open.
    m_data = std::move(data);
    const QStringList week = m_ctx.frame.week;
    const QString first = week.value(0);
    if (first != m_week) {
        // A new week opens on today when it holds today, else on its first day.
        m_week = first;
        m_open = week.contains(m_ctx.today) ? m_ctx.today : first;
    }
}

// Draws one card per day, of which the one equal to m_open is unfolded, then the week's summary
// below them.
void PlannerWeekCards::build(qreal width)
{
    const AppLocalizations &t = CurrentTexts::of(this);
    const PlannerLook &look = m_ctx.look;
    qreal y = 0;
    for (const QString &day : m_ctx.frame.week) {
        const bool open = day == m_open, today = day == m_ctx.today;
        const PlannerDay entry = m_data.tasks.value(day);
        const QList<CalendarEvent> events = m_data.events.value(day);
        const int boxAt = int(m_items.size());
        addBox(QRectF(0, y, width, 0), today ? Colors::withOpacity(look.brand, 0.08) : look.tile,
               today ? Colors::withOpacity(look.brand, 0.55) : look.tileBorder, 14, m_ctx.isPast(day) && !open ? 0.6 : 1);
        const qreal top = y;
        const int zoneAt = int(m_items.size());
        addZone(QRectF(0, y, width, 0), day);
        // An invisible button over the card's head, added after the zone so that it is hit first.
        // Its tap lays the view out again, which destroys this very item; mouseReleaseEvent() runs
        // it from a copy.
        addButton(QRectF(0, y, width, 52), QString(), look.text, [this, day] {
            m_open = day;
            relayout();
        }, QStringLiteral("card-") + day);
        addText(QRectF(12, y + 6, 44, 16), weekdayName(day, m_ctx.lang), m_ctx.redDay(day) ? look.red : look.faint, 11, 500, Qt::AlignCenter);
        addText(QRectF(12, y + 22, 44, 24), m_ctx.dayLabel(day), today ? look.brand : look.text, 18, 700, Qt::AlignCenter);
        QString line;
        if (open) {
            line = today ? t.todoToday() : QString();
        } else {
            QStringList titles;
            for (const CalendarEvent &e : events)
                titles << e.title;
            for (const PlannerTask &task : entriesOf(entry))
                titles << task.title;
            // Right-to-left interfaces join the titles with the Arabic comma. The line may grow
            // long here, as painting shortens it to its rectangle.
            line = titles.join(look.direction == Qt::RightToLeft ? QStringLiteral("\u060C ") : QStringLiteral(", "));
        }
        const std::optional<QString> second = m_ctx.secondLabel(day);
        // With a second date label the line ends at width - 84, leaving 4 before the label that
        // begins at width - 80.
        addText(QRectF(66, y + 14, width - 80 - (second ? 70 : 0), 24), line, look.dim, 12.5);
        if (second)
            addText(QRectF(width - 80, y + 14, 70, 24), *second, look.faint, 11, 400, Qt::AlignRight | Qt::AlignVCenter);
        y += 54;
        if (open) {
            for (const CalendarEvent &e : events)
                y += addEvent(e, QRectF(10, y, width - 20, 28), false);
            for (const PlannerTask &task : entry.overdue)
                y += addTask(task, QRectF(6, y, width - 12, 30), false,
                             task.dueDate && m_ctx.shortDays.contains(*task.dueDate) ? t.plannerFrom(m_ctx.shortDays.value(*task.dueDate)) : QString());
            for (const PlannerTask &task : entry.open + entry.done)
                y += addTask(task, QRectF(6, y, width - 12, 30), false);
            addButton(QRectF(10, y + 2, width - 20, 30), QStringLiteral("+ ") + t.todoAddTask(), look.brand, [this, day] {
                if (m_ctx.onAddOn)
                    m_ctx.onAddOn(day);
            }, QStringLiteral("add-on-") + day, 13, 600);
            y += 38;
        }
        // Box and zone share the final rectangle, so an unfolded card takes drops over its whole
        // height.
        m_items[boxAt].rect = mirrored(QRectF(0, top, width, y - top));
        m_items[zoneAt].rect = mirrored(QRectF(0, top, width, y - top));
        y += 8;
    }
    // The height passed in is 0 because addWeekSummary() works out its own and returns the bottom
    // edge.
    y = addWeekSummary(QRectF(0, y + 4, width, 0), m_data.summary, m_data.labelStats);
    m_height = int(y + 8);
}

// The month view.

qreal PlannerMonthView::cellHeight(PlannerLayout layout, qreal textScale)
{
    // Larger text makes the cells taller, smaller text does not shrink them: a desktop cell is 186
    // high at a scale of 1.5, and a phone cell stays at 54 at a scale of 0.8.
    const qreal base = layout == PlannerLayout::desktop ? 124 : layout == PlannerLayout::tablet ? 78 : 54;
    return base * qMax<qreal>(1, textScale);
}

void PlannerMonthView::build(qreal width)
{
    const PlannerFrame &frame = m_ctx.frame;
    // Without weeks there is nothing to place, and the height stays 0 as relayout() set it. The
    // code below relies on a first week being there.
    if (frame.weeks.isEmpty())
        return;
    const AppLocalizations &t = CurrentTexts::of(this);
    const PlannerLook &look = m_ctx.look;
    const PlannerLayout layout = m_ctx.layout;
    const qreal cw = width / 7.0, ch = cellHeight(layout, m_scale);
    const QString selected = m_data.monthSelected;
    // What every cell's look shares; a cell's own signature adds what only it shows.
    QString shared = QString::number(width) + u',' + QString::number(ch) + u',' + QString::number(int(layout)) + u','
                     + m_ctx.lang + u',' + m_ctx.today + u',' + QString::number(int(look.direction)) + u','
                     + QString::number(int(look.paper)) + u',' + look.font(12).key() + u',' + t.plannerMore(QStringLiteral("#"));
    // Colours are signed by value, so switching the theme changes the signatures and the kept
    // pictures are drawn anew.
    for (const QColor &c : {look.text, look.dim, look.faint, look.brand, look.tile, look.tileBorder, look.field, look.amber, look.red,
                            look.green})
        shared += u',' + QString::number(c.rgba(), 16);
    qreal y = 0;
    // The functions handed to addBlock() may capture local variables by reference, since they run
    // before it returns or not at all.
    addBlock(QStringLiteral("heading"), shared + frame.weeks.first().join(u','), [&] {
        for (int i = 0; i < 7; ++i)
            addText(QRectF(i * cw, y, cw, 22), weekdayName(frame.weeks.first().value(i), m_ctx.lang,
                                                          m_ctx.isPhone() ? QStringLiteral("EEEEE") : QStringLiteral("E")),
                    look.faint, 11.5, 600, Qt::AlignCenter);
    });
    y += 26;
    for (const QStringList &row : frame.weeks) {
        for (int i = 0; i < row.size(); ++i) {
            const QString day = row[i];
            const QRectF cell(i * cw + 1.5, y + 1.5, cw - 3, ch - 3);
            const bool today = day == m_ctx.today;
            // Marking the selected day is for the phone, where its details appear below the grid.
            // Today keeps its own look even when it is selected.
            const bool picked = m_ctx.isPhone() && day == selected && !today;
            const bool inMonth = frame.inMonth(day);
            const std::optional<QString> second = m_ctx.secondLabel(day);
            // The day's entries: events, today's overdue tasks, open ones, done ones; only the
            // first few show, so only those are taken.
            const PlannerDay entry = m_data.tasks.value(day);
            const QList<CalendarEvent> events = m_data.events.value(day);
            const QList<const QList<PlannerTask> *> parts = today ? QList<const QList<PlannerTask> *>{&entry.overdue, &entry.open, &entry.done}
                                                                  : QList<const QList<PlannerTask> *>{&entry.open, &entry.done};
            // These pointers lead into entry, a copy local to this pass of the loop, and must not
            // be kept by anything that outlives it, the taps below included.
            QList<const PlannerTask *> tasks;
            int taskCount = 0;
            for (const QList<PlannerTask> *part : parts) {
                // The full count is needed for the line about hidden entries, although just the
                // first few tasks are taken.
                taskCount += int(part->size());
                for (qsizetype k = 0; k < part->size() && events.size() + tasks.size() < kKept; ++k)
                    tasks << &(*part)[k];
            }
            const int total = int(events.size()) + taskCount;
            QString signature = shared;
            // Column and y are signed because the saved rectangles are absolute: a cell that moves
            // has to be built again. A missing second label is signed as a control character, so
            // it differs from an empty one.
            signature += u'|' + day + u'|' + QString::number(i) + u',' + QString::number(y) + u',' + QString::number(int(today))
                         + QString::number(int(picked)) + QString::number(int(inMonth)) + u'|' + m_ctx.dayLabel(day) + u'|'
                         + second.value_or(QString(QChar(1))) + u'|' + QString::number(total);
            for (qsizetype k = 0; k < qMin<qsizetype>(events.size(), kKept); ++k)
                signEvent(signature, events[k], m_ctx);
            for (const PlannerTask *task : tasks)
                signTask(signature, *task, m_ctx);
            addBlock(QStringLiteral("cell-") + day, signature, [&] {
                const qreal opacity = inMonth ? 1 : 0.4;
                addBox(cell, today ? Colors::withOpacity(look.brand, 0.10) : picked ? Colors::withOpacity(look.text, 0.08) : look.tile,
                       today ? Colors::withOpacity(look.brand, 0.55) : picked ? Colors::withOpacity(look.text, 0.35) : look.tileBorder, 10,
                       opacity);
                // The taps capture the view and the day, and read the callbacks when they run. A
                // cell kept from an earlier layout therefore uses the current ones.
                const auto select = [this, day] {
                    if (m_data.onSelect)
                        m_data.onSelect(day);
                };
                const auto openDay = [this, day] {
                    if (m_ctx.onOpenDay)
                        m_ctx.onOpenDay(day);
                };
                const auto addOn = [this, day] {
                    if (m_ctx.onAddOn)
                        m_ctx.onAddOn(day);
                };
                // A tap on the free part of a cell adds a task on a desktop, opens the day on a
                // tablet and selects it on a phone.
                addZone(cell, day, layout == PlannerLayout::desktop ? std::function<void()>(addOn)
                                   : layout == PlannerLayout::tablet ? std::function<void()>(openDay)
                                                                     : std::function<void()>(select));
                const QColor ink = today ? look.brand : m_ctx.redDay(day) ? look.red : Colors::withOpacity(look.text, 0.88);
                const qreal labelW = qMin<qreal>(cell.width() - 8, 40);
                addButton(QRectF(cell.left() + 4, cell.top() + 2, labelW, 20), m_ctx.dayLabel(day), ink,
                          m_ctx.isPhone() ? std::function<void()>(select) : std::function<void()>(openDay), QStringLiteral("cell-") + day,
                          12.5, 700);
                // addButton() centres its text and has no opacity parameter, so both are set on
                // the item it has just added.
                m_items.last().align = Qt::AlignLeft | Qt::AlignVCenter;
                m_items.last().opacity = opacity;
                if (second && cell.width() > 60) {
                    addText(QRectF(cell.left() + labelW + 4, cell.top() + 3, cell.width() - labelW - 10, 18), *second, look.faint, 10,
                            400, Qt::AlignRight | Qt::AlignVCenter);
                    m_items.last().opacity = opacity;
                }
                qreal ey = cell.top() + 24;
                const qreal bottom = cell.bottom() - 2;
                // Entry k is an event while k is below the number of events, and a task after
                // that. The tasks were collected up to the same limit, so k - events.size() stays
                // within their list.
                for (int k = 0; k < total && k < kKept; ++k) {
                    const bool isEvent = k < events.size();
                    if (layout == PlannerLayout::desktop) {
                        if (ey + 22 > bottom)
                            break;
                        if (isEvent)
                            ey += addEvent(events[k], QRectF(cell.left() + 2, ey, cell.width() - 4, 22), false);
                        else
                            ey += addTask(*tasks[k - events.size()], QRectF(cell.left() + 1, ey, cell.width() - 2, 26), false);
                    } else {
                        // Bars are 3 high and sit 6 apart. A phone cell at normal scale offers the
                        // space from 24 to 49, which fits four bars, at 24, 30, 36 and 42.
                        if (ey + 3 > bottom)
                            break;
                        // Built by hand, as no helper makes bars, so its rectangle has to be
                        // mirrored here.
                        Item bar;
                        bar.kind = Item::bar;
                        bar.rect = mirrored(QRectF(cell.left() + 5, ey, cell.width() - 10, 3));
                        if (isEvent) {
                            bar.color = Colors::withOpacity(m_ctx.calendarColor(events[k].subUgid), 0.6);
                        } else {
                            const PlannerTask &task = *tasks[k - events.size()];
                            bar.color = Colors::withOpacity(m_ctx.labelColor(task).value_or(look.dim), task.isCompleted ? 0.35 : 1);
                        }
                        bar.name = QStringLiteral("bar-") + day;
                        m_items << bar;
                        ey += 6;
                    }
                }
                if (layout == PlannerLayout::desktop && total > kKept)
                    addText(QRectF(cell.left() + 6, qMin(ey, bottom - 16), cell.width() - 12, 16),
                            t.plannerMore(m_ctx.number(total - kKept)), look.faint, 11, 500, Qt::AlignLeft | Qt::AlignVCenter,
                            QStringLiteral("more-") + day);
            });
        }
        y += ch;
    }
    if (m_ctx.isPhone()) {
        // The selected day's detail.
        y += 8;
        // Without a long form of the date, the short day label serves as the title.
        const QString title = peekPlannerLongDay(selected, m_ctx.today, m_ctx.settings, m_ctx.lang).value_or(m_ctx.dayLabel(selected));
        addButton(QRectF(0, y, width, 32), title, look.text, [this, selected] {
            if (m_ctx.onOpenDay)
                m_ctx.onOpenDay(selected);
        }, QStringLiteral("month-detail-title"), 15, 700);
        m_items.last().align = Qt::AlignLeft | Qt::AlignVCenter;
        y += 36;
        // The details stand outside the blocks and are built on each layout; the zone below lets a
        // task be dropped on the selected day here too.
        const int zoneAt = int(m_items.size());
        const qreal top = y;
        addZone(QRectF(0, y, width, 0), selected);
        for (const CalendarEvent &e : m_data.events.value(selected))
            y += addEvent(e, QRectF(6, y, width - 12, 30), true);
        const PlannerDay entry = m_data.tasks.value(selected);
        // Overdue tasks are listed for today alone, matching what the cells of the grid show.
        for (const PlannerTask &task : selected == m_ctx.today ? entriesOf(entry) : entry.open + entry.done)
            y += addTask(task, QRectF(0, y, width, 50), true);
        addButton(QRectF(0, y + 4, width, 32), QStringLiteral("+ ") + t.plannerAddFor(weekdayName(selected, m_ctx.lang, QStringLiteral("EEEE"))),
                  look.brand, [this, selected] {
                      if (m_ctx.onAddOn)
                          m_ctx.onAddOn(selected);
                  }, QStringLiteral("month-detail-add"), 13, 600);
        y += 40;
        m_items[zoneAt].rect = mirrored(QRectF(0, top, width, y - top));
    }
    m_height = int(y + 8);
}

// The side panel.

PlannerSidePanel::PlannerSidePanel(QWidget *parent)
    : PlannerCanvas(parent)
{
    setFixedWidth(kWidth);
}

// Stacks the week's summary, the review card when there is a handler for it, and the box of tasks
// without a day, which can be dragged onto another view.
void PlannerSidePanel::build(qreal width)
{
    const AppLocalizations &t = CurrentTexts::of(this);
    const PlannerLook &look = m_ctx.look;
    qreal y = addWeekSummary(QRectF(0, 0, width, 0), m_data.summary, m_data.labelStats) + 8;
    if (m_data.onReview) {
        addBox(QRectF(0, y, width, 102), look.paper ? QColor(0xFFF3EAFF) : Colors::withOpacity(QColor(0xFF6366F1), 0.16), look.tileBorder, 14);
        addText(QRectF(14, y + 10, width - 28, 24), QStringLiteral("\u2728 ") + t.reviewHowWasWeek(), look.text, 14, 700);
        // The review room's own invitation; a plain button while no review room is installed.
        const QRectF at(14, y + 42, width - 28, 52);
        // The rectangle is mirrored by hand, as host() takes it unchanged. The handler is read
        // from m_data when the button is used, because the widget is kept between layouts while
        // the data may be replaced.
        QWidget *button = host(QStringLiteral("review"), mirrored(at), [this]() -> QWidget * {
            NamedModules::Request request;
            request.host = this;
            request.args.insert(QStringLiteral("fontSize"), 14.5);
            request.onOpen = [this] {
                if (m_data.onReview)
                    m_data.onReview();
            };
            QWidget *made = NamedModules::make(QStringLiteral("reviewCoachButton"), request);
            if (made)
                made->setObjectName(QStringLiteral("planner-review"));
            return made;
        });
        if (!button) {
            addBox(at, look.brand, Qt::transparent, 12);
            addButton(at, t.reviewLookBackWithCoach(), Qt::white, m_data.onReview, QStringLiteral("planner-review"), 14.5, 600);
        }
        // The card is 102 high, and 6 more separate it from the next box.
        y += 108;
    }
    const int boxAt = int(m_items.size());
    const qreal top = y;
    addBox(QRectF(0, y, width, 0), look.tile, look.tileBorder, 14);
    addText(QRectF(14, y + 8, width - 60, 26), t.todoDueNone(), look.text, 14, 700);
    addButton(QRectF(width - 40, y + 6, 30, 30), QStringLiteral("\u2715"), look.dim, m_data.onClose, QStringLiteral("planner-panel-close"), 14);
    y += 40;
    // The effective list: the chosen one while it exists, else the default one.
    std::optional<QString> effective;
    // The default list has no ugid and is therefore not matched here. A chosen list that has been
    // deleted matches nothing either, so both leave the value empty, which means the default list.
    for (const PlannerTaskSide::List &l : m_data.lists)
        if (l.listUgid && l.listUgid == m_data.listUgid)
            effective = l.listUgid;
    if (m_data.lists.size() > 1) {
        qreal x = 10;
        for (const PlannerTaskSide::List &l : m_data.lists) {
            const bool chosen = l.listUgid == effective;
            // The text plus 20 for the rounded ends, at most 110: a name 50 wide gives a pill of
            // 70, and a very long one is shortened when painted.
            const qreal w = qMin<qreal>(110, QFontMetricsF(look.font(12)).horizontalAdvance(l.name) + 20);
            // The row ends at the first pill that does not fit; the lists after it are not drawn,
            // even if a shorter one would still fit.
            if (x + w > width - 10)
                break;
            addBox(QRectF(x, y, w, 26), chosen ? Colors::withOpacity(look.brand, 0.18) : look.field,
                   chosen ? Colors::withOpacity(look.brand, 0.6) : look.tileBorder, 13);
            // Copies are captured because l refers into m_data, which may be replaced before the
            // tap comes.
            const auto pick = m_data.onList;
            const std::optional<QString> id = l.listUgid;
            addButton(QRectF(x, y, w, 26), l.name, chosen ? look.text : look.dim, [pick, id] {
                if (pick)
                    pick(id);
            }, QStringLiteral("pill-") + l.listUgid.value_or(QStringLiteral("default")), 12, chosen ? 700 : 500);
            x += w + 6;
        }
        y += 32;
    }
    addText(QRectF(14, y, width - 28, 20), t.plannerDragHint(), look.faint, 11.5);
    y += 24;
    const QList<PlannerTask> undated = m_data.undated;
    for (const PlannerTask &task : undated)
        y += addTask(task, QRectF(6, y, width - 12, 30), false);
    if (undated.isEmpty()) {
        addText(QRectF(10, y, width - 20, 40), t.todoEmptyActive(), look.faint, 12, 400, Qt::AlignCenter);
        y += 44;
    }
    // A button paints no background, so its outline is a separate box with the same rectangle,
    // added just before it.
    addBox(QRectF(14, y + 4, width - 28, 32), Qt::transparent, look.tileBorder, 12);
    addButton(QRectF(14, y + 4, width - 28, 32), t.plannerManageLists(), look.text, m_data.onLists, QStringLiteral("planner-manage-lists"),
              13, 600);
    y += 44;
    // The summary and the review card lie above this box, so its height counts from top and not
    // from the panel's upper edge.
    m_items[boxAt].rect = mirrored(QRectF(0, top, width, y - top));
    m_height = int(y + 4);
}
