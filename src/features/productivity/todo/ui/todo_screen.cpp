#include "features/productivity/todo/ui/todo_screen.h"

#include "features/productivity/todo/todo_provider.h"
#include "features/productivity/todo/ui/todo_controls.h"
#include "features/productivity/todo/ui/todo_sheets.h"
#include "features/productivity/todo/ui/todo_task_list.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "platform/haptics.h"
#include "providers/theme.h"
#include "toolkit/handle_reorder.h"
#include "toolkit/icons.h"
#include "toolkit/long_press.h"
#include "toolkit/route.h"
#include "toolkit/route_context.h"
#include "toolkit/row_swipe.h"
#include "toolkit/window_device_helper.h"
#include "utils/app_state.h"
#include "utils/detached.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using TodoUi::faded;
using TodoUi::kTag;
using TodoUi::rgba;
using TodoUi::todos;

// The content widget follows the viewport's size, and the selectors reach both viewport and
// content, so the page's backdrop shows through instead of a default fill.
QScrollArea *bareScroll(QWidget *parent)
{
    auto *s = new QScrollArea(parent);
    s->setFrameShape(QFrame::NoFrame);
    s->setWidgetResizable(true);
    s->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"
                                    "QScrollBar { width: 4px; height: 4px; background: transparent; }"
                                    "QScrollBar::handle { background: rgba(128,128,128,0.35); border-radius: 2px; }"
                                    "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }"));
    return s;
}

// Builds a centred icon, message and optional button. An empty button text means no button, and
// the action is then dropped unused.
QWidget *emptyState(const TodoPalette &palette, const QString &icon, const QString &message, const QString &button,
                    std::function<void()> action, QWidget *parent)
{
    auto *box = new QWidget(parent);
    box->setObjectName(QStringLiteral("todoEmptyState"));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(32, 40, 32, 80);
    column->setSpacing(14);
    auto *circle = new QLabel(box);
    circle->setFixedSize(72, 72);
    circle->setAlignment(Qt::AlignCenter);
    circle->setStyleSheet(QStringLiteral("background: rgba(96,165,250,0.12); border-radius: 36px;"));
    circle->setPixmap(Icons::pixmap(icon, QSizeF(34, 34), palette.brand()));
    column->addWidget(circle, 0, Qt::AlignHCenter);
    auto *text = new QLabel(message, box);
    text->setObjectName(QStringLiteral("todoEmptyMessage"));
    text->setTextFormat(Qt::PlainText);
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    text->setStyleSheet(QStringLiteral("color: %1; font-size: 14px;").arg(rgba(palette.dim())));
    column->addWidget(text);
    if (!button.isEmpty()) {
        auto *b = new QPushButton(Icons::pixmap(QStringLiteral("round/add"), QSizeF(18, 18), palette.brand()), button, box);
        b->setObjectName(QStringLiteral("todoEmptyButton"));
        b->setCursor(Qt::PointingHandCursor);
        b->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: 1px solid %2;"
                                        " border-radius: 12px; padding: 8px 14px; }")
                             .arg(rgba(palette.brand()), rgba(faded(palette.brand(), 0.5))));
        // With box as the context object, the connection ends when the box is destroyed, so the
        // action cannot outlive the empty state it was made for.
        QObject::connect(b, &QPushButton::clicked, box, std::move(action));
        column->addWidget(b, 0, Qt::AlignHCenter);
    }
    column->addStretch();
    return box;
}

// The user lists' tabs reorder by a long press and a drag along the strip: the tab follows the
// pointer and, let go, lands among the other user tabs by where its middle is.
class TabReorder : public QObject
{
public:
    // Being a child of the strip, this object is destroyed with it, and a rebuilt strip gets a
    // fresh one with its own tab list.
    TabReorder(QWidget *strip, std::function<void(int from, int to)> dropped)
        : QObject(strip)
        , m_strip(strip)
        , m_dropped(std::move(dropped))
    {
    }

    // A tab's index is its place in the order of these calls, so tabs must be added in list order.
    // The default list's tab is not added, which makes index 0 the first user list.
    void add(QWidget *tab)
    {
        const int index = int(m_tabs.size());
        m_tabs.append(tab);
        auto *press = new LongPress(tab);
        connect(press, &LongPress::longPressed, this, [this, tab, index](const QPoint &at) {
            Haptics::selectionClick();
            m_dragged = tab;
            m_from = index;
            // Where inside the tab the press landed; subtracting it while dragging keeps that same
            // spot under the pointer instead of jumping the tab's left edge to it.
            m_grabX = at.x();
            // The middles are taken before anything moves, so the drop is judged against the
            // resting layout.
            m_homes.clear();
            for (QWidget *t : std::as_const(m_tabs))
                m_homes.append(t->geometry().center().x());
            tab->raise();
        });
        // After the long press's filter, so the drop is seen before it eats the release.
        tab->installEventFilter(this);
    }

    bool dragging() const { return m_dragged != nullptr; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // With no drag running m_dragged is null and matches no watched object, so events pass
        // through untouched.
        if (watched != m_dragged)
            return false;
        if (event->type() == QEvent::MouseMove) {
            // The position goes through global coordinates because the tab itself moves: a
            // tab-local x would shift with every move it causes.
            const int x = m_strip->mapFromGlobal(static_cast<QMouseEvent *>(event)->globalPosition().toPoint()).x() - m_grabX;
            // The qMax keeps the upper bound from falling below 0 when the strip is narrower than
            // the tab, since std::clamp is undefined for a reversed range.
            m_dragged->move(std::clamp(x, 0, qMax(0, m_strip->width() - m_dragged->width())), m_dragged->y());
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            const int middle = m_dragged->geometry().center().x();
            const bool rtl = m_strip->layoutDirection() == Qt::RightToLeft;
            // The new index is the number of other tabs whose middles come before the dropped one.
            // With homes 50, 150 and 250, dragging tab 0 to a middle of 160 passes only 150, so it
            // lands at 1. Leaving out the tab's own home makes this an index in the list as it is
            // without that tab. Right to left, earlier tabs lie at larger x, so the comparison
            // flips.
            int to = 0;
            for (int i = 0; i < m_homes.size(); ++i)
                if (i != m_from && (rtl ? m_homes[i] > middle : m_homes[i] < middle))
                    ++to;
            m_dragged = nullptr;
            const int from = m_from;
            // The drop rebuilds the strip, so it runs after this event is done with the tab.
            QTimer::singleShot(0, this, [this, from, to] {
                // A tab dropped back in its own place changes no order, so no rebuild would put it
                // back; invalidating the layout makes it lay the tab out again.
                if (from != to)
                    m_dropped(from, to);
                else if (m_strip->layout())
                    m_strip->layout()->invalidate();
            });
            return true;
        }
        return false;
    }

private:
    QWidget *m_strip;
    std::function<void(int, int)> m_dropped;
    QList<QWidget *> m_tabs;
    // Middle x of each tab when the drag began, in the same order as m_tabs.
    QList<int> m_homes;
    QWidget *m_dragged = nullptr;
    int m_from = -1;
    int m_grabX = 0;
};

} // namespace

// --- undo bar

TodoUndoBar::TodoUndoBar(QWidget *parent)
    : QWidget(parent)
    , m_text(new QLabel(this))
    , m_undo(new QPushButton(this))
    , m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("todoUndoBar"));
    // A QWidget subclass paints a style sheet background only with this attribute set.
    setAttribute(Qt::WA_StyledBackground);
    m_text->setTextFormat(Qt::PlainText);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 8, 8, 8);
    row->addWidget(m_text, 1);
    row->addWidget(m_undo);
    m_undo->setObjectName(QStringLiteral("todoUndo"));
    m_undo->setCursor(Qt::PointingHandCursor);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &TodoUndoBar::withdraw);
    connect(m_undo, &QPushButton::clicked, this, [this] {
        // The action is taken out before withdraw() clears it, and runs last, so an offer made
        // while it runs is not withdrawn by this click.
        std::function<void()> action = std::move(m_action);
        withdraw();
        if (action) {
            Haptics::selectionClick();
            action();
        }
    });
    hide();
}

// Shows the bar with a new action in place of any earlier one. Starting a timer that already runs
// restarts it, so each offer gets its full time.
void TodoUndoBar::offer(const TodoPalette &palette, const QString &message, std::function<void()> undo)
{
    m_action = std::move(undo);
    m_text->setText(message);
    m_undo->setText(CurrentTexts::of(this).pdfEditorUndo());
    setStyleSheet(QStringLiteral("#todoUndoBar { background: %1; border-radius: 12px; border: 1px solid %2; }"
                                 "QLabel { color: %3; }"
                                 "QPushButton { color: %4; background: transparent; border: none; font-weight: 700; padding: 6px 10px; }")
                      .arg(palette.sheetBackground().name(), rgba(palette.sheetBorder()),
                           palette.paper ? QStringLiteral("#4E342E") : QStringLiteral("white"), rgba(palette.brand())));
    show();
    // The bar floats over the page outside any layout, so it has to be lifted above its siblings.
    raise();
    m_timer->start(showMs);
}

// Shared end of an offer, by timeout, by click or before a new one. Clearing the action frees what
// it captured and turns offered() false.
void TodoUndoBar::withdraw()
{
    m_timer->stop();
    m_action = {};
    hide();
}

// Keeps returning the last text after the bar is withdrawn; use offered() to tell whether an offer
// stands.
QString TodoUndoBar::message() const
{
    return m_text->text();
}

// --- page

TodoScreen::TodoScreen(bool embedded, std::function<void()> onOpenCalendar, QWidget *parent)
    : QWidget(parent)
    , m_embedded(embedded)
    , m_onOpenCalendar(std::move(onOpenCalendar))
    , m_palette(todoPaletteOf())
{
    setObjectName(QStringLiteral("todoScreen"));
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *column = new QWidget(this);
    // In a wider window the column stops at 720 and the layout centres it.
    column->setMaximumWidth(720);
    outer->addWidget(column);
    auto *v = new QVBoxLayout(column);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    // Only the empty host is made here; rebuildHeader() fills it and may replace its contents many
    // times.
    m_header = new QWidget(column);
    m_header->setFixedHeight(56);
    v->addWidget(m_header);
    m_tabScroll = bareScroll(column);
    m_tabScroll->setFixedHeight(44);
    m_tabScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tabScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    v->addWidget(m_tabScroll);

    auto *segments = new QWidget(column);
    segments->setObjectName(QStringLiteral("todoSegments"));
    segments->setAttribute(Qt::WA_StyledBackground);
    auto *segRow = new QHBoxLayout(segments);
    segRow->setContentsMargins(3, 3, 3, 3);
    segRow->setSpacing(3);
    m_segActive = new QPushButton(segments);
    m_segArchive = new QPushButton(segments);
    m_segActive->setObjectName(QStringLiteral("todoSegmentActive"));
    m_segArchive->setObjectName(QStringLiteral("todoSegmentArchive"));
    for (QPushButton *b : {m_segActive, m_segArchive}) {
        b->setCursor(Qt::PointingHandCursor);
        b->setCheckable(true);
        segRow->addWidget(b, 1);
    }
    connect(m_segActive, &QPushButton::clicked, this, [this] { setArchive(false); });
    connect(m_segArchive, &QPushButton::clicked, this, [this] { setArchive(true); });
    auto *segWrap = new QWidget(column);
    auto *segPad = new QVBoxLayout(segWrap);
    segPad->setContentsMargins(16, 10, 16, 12);
    segPad->addWidget(segments);
    v->addWidget(segWrap);

    auto *addWrap = new QWidget(column);
    auto *addPad = new QVBoxLayout(addWrap);
    addPad->setContentsMargins(16, 0, 16, 8);
    // Adding the field to addPad reparents it to addWrap. rebuild() relies on that when it hides
    // the field's parent, which takes the padding away too.
    m_add = new TodoAddField(m_palette, false, todos().selectedListFor(TodoSurface::page), this);
    addPad->addWidget(m_add);
    v->addWidget(addWrap);

    m_list = new TodoTaskList(m_palette, column);
    v->addWidget(m_list, 1);
    // Shares the stretch with the task list; rebuildList() shows exactly one of the two.
    m_emptyHost = new QWidget(column);
    auto *emptyColumn = new QVBoxLayout(m_emptyHost);
    emptyColumn->setContentsMargins(0, 0, 0, 0);
    v->addWidget(m_emptyHost, 1);
    // In the archive a tick reopens the task at once. On the active side check() only marks the
    // row as leaving, and the gone signal below completes it.
    connect(m_list, &TodoTaskList::checkTapped, this, [this](const TodoItem &task) {
        if (m_archive)
            reopen(task.todoUgid);
        else
            check(task);
    });
    connect(m_list, &TodoTaskList::finishAsked, this, [this](const TodoItem &task) {
        if (m_archive) {
            reopen(task.todoUgid);
            return;
        }
        Haptics::lightImpact();
        // Dropping the id first means a later gone signal for the same row finds nothing to do, so
        // the task is completed once.
        m_leaving.remove(task.todoUgid);
        complete(task.todoUgid);
    });
    connect(m_list, &TodoTaskList::opened, this, [this](const TodoItem &task) { Detached::start(edit(task), kTag); });
    connect(m_list, &TodoTaskList::deleteAsked, this, [this](const TodoItem &task) { remove(task.todoUgid); });
    connect(m_list, &TodoTaskList::gone, this, [this](const QString &id) { finishCheck(id); });
    connect(m_list->reorder(), &HandleReorder::dragStarted, this, [] { Haptics::selectionClick(); });
    connect(m_list, &TodoTaskList::moved, this, [this](int from, int to) {
        // Positions in the archive do not stand for the active order, so a move there is ignored.
        if (m_archive)
            return;
        todos().reorder(from, to, todos().selectedListFor(TodoSurface::page));
    });

    m_undo = new TodoUndoBar(this);

    todoWrap(this, m_palette);
    connect(&todos(), &TodoProvider::changed, this, [this] { rebuild(); });
    followTodoLook(this, [this] {
        m_palette = todoPaletteOf();
        todoWrap(this, m_palette);
        m_list->setPalette(m_palette);
        // These keys hold texts and states but no colours, so a new look alone would leave them
        // equal and the old widgets in place. The segments' style string contains its colours and
        // needs no reset.
        m_headerKey.clear();
        m_tabsKey.clear();
        rebuild();
    });
    rebuild();
}

TodoScreen::~TodoScreen()
{
    // A task ticked or swiped out just before the page closed is still done, after the close.
    TodoUi::completeLater(QStringList(m_leaving.begin(), m_leaving.end()));
    // Swiped rows whose action has not run yet are applied too, through the provider, because this
    // page and its slots are going away.
    const QList<QPair<TodoItem, RowSwipe::Side>> swiped = m_list->takeDismissals();
    if (swiped.isEmpty())
        return;
    // Copied because the deferred lambda runs after the page is destroyed and must not touch its
    // members.
    const bool archive = m_archive;
    // The provider is the timer's context, so the work still runs once the page is gone.
    QTimer::singleShot(0, &todos(), [swiped, archive] {
        for (const auto &[task, side] : swiped) {
            // The end side deletes. The other side flips the state: an active task becomes
            // completed, an archived one is reopened.
            if (side == RowSwipe::Side::end)
                todos().remove(task.todoUgid);
            else
                todos().setCompleted(task.todoUgid, !archive);
        }
    });
}

// Builds the standalone form: a back button, its own backdrop and, with no callback given, no
// calendar button.
Route *TodoScreen::route()
{
    return new PageRoute(new TodoScreen(false), QStringLiteral("todo"));
}

// A widget can be shown many times, but loading or syncing starts on the first show only. Data
// already loaded is synced; otherwise it is loaded first.
void TodoScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    TodoProvider &todo = todos();
    if (todo.loaded())
        Detached::start(todo.syncNow(true), kTag);
    else
        Detached::start(todo.ensureLoaded(), kTag);
}

// Embedded, nothing is painted, so the host's background stays visible. Two branches fill with a
// flat colour, and the remaining themes get a vertical gradient.
void TodoScreen::paintEvent(QPaintEvent *)
{
    if (m_embedded)
        return;
    QPainter p(this);
    const QString theme = AppState::get<ThemeProvider>().currentTheme();
    if (theme == QLatin1String("papercraft")) {
        p.fillRect(rect(), QColor::fromRgba(0xFFF5F0E8));
        return;
    }
    if (theme == QLatin1String("fantasy") || theme == QLatin1String("anime")) {
        p.fillRect(rect(), QColor::fromRgba(0xFF001238));
        return;
    }
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor::fromRgba(0xFF00123E));
    g.setColorAt(1, QColor::fromRgba(0xFF011A53));
    p.fillRect(rect(), g);
}

void TodoScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeUndo();
}

// The bar sits outside the layouts, so it is placed by hand after each resize and each offer. At
// width 400 it is 368 wide at x 16; at width 800 the cap makes it 560 wide at x 120. Embedded on a
// device that is not a tablet, it floats 100 above the bottom instead of 16.
void TodoScreen::placeUndo()
{
    const bool floatHigh = m_embedded && !DeviceHelper::isTablet(this);
    const int w = qMin(width() - 32, 560);
    const int h = m_undo->sizeHint().height();
    m_undo->setGeometry((width() - w) / 2, height() - h - (floatHigh ? 100 : 16), w, h);
}

// isHidden() asks about the list's own flag, not whether it is on screen, so the ids are right
// even before the page itself is shown.
QStringList TodoScreen::shownIds() const
{
    return m_list->isHidden() ? QStringList() : m_list->ids();
}

QPushButton *TodoScreen::segmentButton(bool archive) const
{
    return archive ? m_segArchive : m_segActive;
}

// Finds every pill in the strip, so the new-list pill is included when there is one.
QList<TodoPill *> TodoScreen::tabs() const
{
    return m_tabStrip ? m_tabStrip->findChildren<TodoPill *>() : QList<TodoPill *>();
}

// Brings the whole page in line with the provider and m_archive. It runs on every provider change,
// so the costly parts below compare before they build.
void TodoScreen::rebuild()
{
    const AppLocalizations &t = CurrentTexts::of(this);
    TodoProvider &todo = todos();
    const std::optional<QString> list = todo.selectedListFor(TodoSurface::page);
    const QList<TodoItem> active = todo.activeIn(list);
    const QList<TodoItem> archive = todo.archiveIn(list);
    m_add->setList(list);
    m_add->parentWidget()->setVisible(!m_archive);

    // Header.
    const QString headerKey = QStringList{t.todoPageTitle(), t.plannerCalendar(), t.todoClearArchive(), t.todoDeleteAll(),
                                          QString::number(int(m_archive)), QString::number(int(archive.isEmpty())),
                                          QString::number(int(active.isEmpty())), QString::number(int(layoutDirection()))}
                                  .join(u'\n');
    if (headerKey != m_headerKey) {
        m_headerKey = headerKey;
        rebuildHeader(active.isEmpty(), archive.isEmpty());
    }

    // Segments.
    const auto segText = [](const QString &label, int n) { return n > 0 ? label + QStringLiteral("  ") + QString::number(n) : label; };
    m_segActive->setText(segText(t.todoActiveTab(), int(active.size())));
    m_segArchive->setText(segText(t.homeArchive(), int(archive.size())));
    // Both buttons toggle themselves when clicked, so their checked state is set again from
    // m_archive, which decides.
    m_segActive->setChecked(!m_archive);
    m_segArchive->setChecked(m_archive);
    QColor on = m_palette.brand();
    on.setAlphaF(m_palette.paper ? 0.16f : 0.22f);
    const QString segmentsStyle =
        QStringLiteral("#todoSegments { background: %1; border: 1px solid %2; border-radius: 12px; }"
                       "QPushButton { border: none; border-radius: 9px; padding: 8px; background: transparent; color: %3; }"
                       "QPushButton:checked { background: %4; color: %5; font-weight: 700; }")
            .arg(rgba(m_palette.field()), rgba(m_palette.tileBorder()), rgba(m_palette.dim()), rgba(on), rgba(m_palette.text()));
    // Setting a style sheet restyles the widget and its children even when the text is the same,
    // hence the comparison.
    if (segmentsStyle != m_segmentsStyle) {
        m_segmentsStyle = segmentsStyle;
        m_segActive->parentWidget()->setStyleSheet(segmentsStyle);
    }

    rebuildTabs();
    rebuildList();
}

void TodoScreen::rebuildHeader(bool noActive, bool noArchive)
{
    const AppLocalizations &t = CurrentTexts::of(this);
    // The old layout must go first, since a widget holds one layout and would refuse the new one.
    // The widgets go through deleteLater() because a rebuild can start inside a signal from one of
    // them.
    delete m_header->layout();
    for (QWidget *w : m_header->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        w->deleteLater();
    auto *row = new QHBoxLayout(m_header);
    row->setContentsMargins(m_embedded ? 20 : 4, 8, 8, 4);
    if (!m_embedded) {
        auto *back = new QToolButton(m_header);
        back->setObjectName(QStringLiteral("todoBack"));
        back->setAutoRaise(true);
        back->setCursor(Qt::PointingHandCursor);
        back->setIcon(QIcon(Icons::pixmap(Icons::forReading(QStringLiteral("round/arrow_back"), layoutDirection()), QSizeF(24, 24),
                                          faded(m_palette.paper ? QColor::fromRgba(0xFF4E342E) : QColor(Qt::white), 0.85))));
        connect(back, &QToolButton::clicked, this, [this] { closeOwnRoute(this); });
        row->addWidget(back);
    }
    m_title = new QLabel(t.todoPageTitle(), m_header);
    m_title->setObjectName(QStringLiteral("todoPageTitle"));
    m_title->setTextFormat(Qt::PlainText);
    QFont tf = m_title->font();
    if (!m_palette.font.isEmpty())
        tf.setFamilies({m_palette.font});
    tf.setPixelSize(22);
    tf.setBold(true);
    m_title->setFont(tf);
    m_title->setStyleSheet(QStringLiteral("color: %1;").arg(rgba(m_palette.text())));
    row->addWidget(m_title, 1);
    // The calendar button exists only when the page was given something to open.
    if (m_onOpenCalendar) {
        auto *cal = new QPushButton(Icons::pixmap(QStringLiteral("round/calendar_month"), QSizeF(18, 18), m_palette.text()),
                                    t.plannerCalendar(), m_header);
        cal->setObjectName(QStringLiteral("todo-open-calendar"));
        cal->setCursor(Qt::PointingHandCursor);
        cal->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: 1px solid %2; border-radius: 12px; padding: 6px 10px;"
                                          " background: transparent; }").arg(rgba(m_palette.text()), rgba(m_palette.tileBorder())));
        connect(cal, &QPushButton::clicked, this, [this] {
            Haptics::selectionClick();
            if (m_onOpenCalendar)
                m_onOpenCalendar();
        });
        row->addWidget(cal);
    }
    // Reset because the old button is already due for deletion; it stays null unless the archive
    // is showing and has tasks.
    m_clearArchive = nullptr;
    if (m_archive && !noArchive) {
        m_clearArchive = new QToolButton(m_header);
        m_clearArchive->setObjectName(QStringLiteral("todoClearArchive"));
        m_clearArchive->setToolTip(t.todoClearArchive());
        m_clearArchive->setAccessibleName(t.todoClearArchive());
        m_clearArchive->setAutoRaise(true);
        m_clearArchive->setCursor(Qt::PointingHandCursor);
        m_clearArchive->setIcon(QIcon(Icons::pixmap(QStringLiteral(":/assets/icons/todo/sweep.svg"), QSizeF(22, 22), m_palette.text())));
        connect(m_clearArchive, &QToolButton::clicked, this, [this] { Detached::start(confirmClearArchive(), kTag); });
        row->addWidget(m_clearArchive);
    }
    m_menu = nullptr;
    // Delete-all covers both segments, so the menu appears when either has tasks, whichever is
    // showing.
    if (!noActive || !noArchive) {
        m_menu = new QToolButton(m_header);
        m_menu->setObjectName(QStringLiteral("todoMenu"));
        m_menu->setAutoRaise(true);
        m_menu->setCursor(Qt::PointingHandCursor);
        m_menu->setIcon(QIcon(Icons::pixmap(QStringLiteral("round/more_vert"), QSizeF(22, 22), faded(m_palette.text(), 0.85))));
        m_menu->setPopupMode(QToolButton::InstantPopup);
        // setMenu() does not take ownership, so the menu is made a child of its button and goes
        // with it at the next header rebuild.
        auto *menu = new QMenu(m_menu);
        menu->setStyleSheet(QStringLiteral("QMenu { background: %1; border: 1px solid %2; border-radius: 14px; padding: 6px; }"
                                           "QMenu::item { color: #EF4444; padding: 8px 14px; }")
                                .arg(m_palette.sheetBackground().name(), rgba(m_palette.sheetBorder())));
        QAction *all = menu->addAction(Icons::pixmap(QStringLiteral(":/assets/icons/todo/sweep.svg"), QSizeF(18, 18),
                                                     QColor::fromRgba(TodoPalette::danger)),
                                       t.todoDeleteAll());
        all->setObjectName(QStringLiteral("todoDeleteAll"));
        connect(all, &QAction::triggered, this, [this] { Detached::start(confirmClearAll(), kTag); });
        m_menu->setMenu(menu);
        row->addWidget(m_menu);
    }
}

// Builds one pill per list, plus one for a new list when allowed. If names, icons, order and
// selection are unchanged, the present strip stays and only the counts are refreshed.
void TodoScreen::rebuildTabs()
{
    const AppLocalizations &t = CurrentTexts::of(this);
    TodoProvider &todo = todos();
    const std::optional<QString> selected = todo.selectedListFor(TodoSurface::page);
    // The tabs as they would be built, without their counts; the same tabs only take new counts.
    QStringList key{QString::number(int(todo.canCreateList())), t.todoNewList()};
    QList<int> counts;
    for (const TodoList &l : todo.lists()) {
        key << l.listUgid.value_or(QString()) + u'\n' + todoListName(t, l) + u'\n' + l.icon + u'\n'
                   + QString::number(int(l.listUgid == selected));
        counts << todo.activeCountIn(l.listUgid);
    }
    if (key == m_tabsKey && m_tabStrip) {
        const QList<TodoPill *> chips = m_tabStrip->findChildren<TodoPill *>(Qt::FindDirectChildrenOnly);
        for (qsizetype i = 0; i < counts.size() && i < chips.size(); ++i)
            chips[i]->setCount(counts[i] > 0 ? std::optional<int>(counts[i]) : std::nullopt);
        return;
    }
    m_tabsKey = key;
    // Replacing the strip would lose the scroll position, so it is read here and put back after
    // the swap.
    const int scrolled = m_tabScroll->horizontalScrollBar()->value();
    m_tabStrip = new QWidget;
    auto *row = new QHBoxLayout(m_tabStrip);
    row->setContentsMargins(16, 4, 16, 4);
    row->setSpacing(8);
    TodoPill *picked = nullptr;
    // The positions passed on count user lists only, because only tabs given to add() take part.
    auto *reorder = new TabReorder(m_tabStrip, [](int from, int to) { todos().reorderLists(from, to); });
    for (const TodoList &l : todo.lists()) {
        auto *chip = new TodoPill(m_palette, todoListName(t, l), m_tabStrip);
        chip->setObjectName(QStringLiteral("todoTab-") + l.listUgid.value_or(QStringLiteral("default")));
        chip->setListIcon(l.icon);
        const int n = todo.activeCountIn(l.listUgid);
        chip->setCount(n > 0 ? std::optional<int>(n) : std::nullopt);
        // The default list has no id, and two empty optionals compare equal, so its tab is the
        // checked one when no user list is selected.
        const bool on = l.listUgid == selected;
        chip->setChecked(on);
        chip->setEditMark(on && l.listUgid.has_value());
        if (on)
            picked = chip;
        // The default list's tab stays first.
        if (l.listUgid)
            reorder->add(chip);
        const TodoList list = l;
        // Tapping another tab selects it; tapping the selected user list opens its editor; tapping
        // the selected default list does nothing. The captured flag stays true to the tab because
        // a new selection changes the key and builds new pills.
        connect(chip, &QAbstractButton::clicked, this, [this, list, on] {
            if (!on) {
                Haptics::selectionClick();
                pickList(list.listUgid);
            } else if (list.listUgid) {
                Detached::start(editList(list), kTag);
            }
        });
        row->addWidget(chip);
    }
    if (todo.canCreateList()) {
        auto *chip = new TodoPill(m_palette, t.todoNewList(), m_tabStrip);
        chip->setObjectName(QStringLiteral("todoNewList"));
        chip->setIcon(QStringLiteral("round/add"), m_palette.dim());
        chip->setCheckable(false);
        connect(chip, &QAbstractButton::clicked, this, [this] { Detached::start(newList(), kTag); });
        row->addWidget(chip);
    }
    row->addStretch();
    // The scroll area takes ownership of the new strip and deletes the previous one with its pills
    // and drag handler.
    m_tabScroll->setWidget(m_tabStrip);
    m_tabScroll->horizontalScrollBar()->setValue(scrolled);
    // Scrolling waits for the event loop so the new pills have their geometry, and the guarded
    // pointers cover a further rebuild before then. The margin centres the pill: a 300 wide
    // viewport and a 100 wide pill give 100 on each side.
    if (picked) {
        QPointer<TodoPill> chip(picked);
        QPointer<QScrollArea> scroll(m_tabScroll);
        QTimer::singleShot(0, this, [chip, scroll] {
            if (chip && scroll)
                scroll->ensureWidgetVisible(chip, scroll->width() / 2 - chip->width() / 2, 0);
        });
    }
}

// Fills the task list for the showing segment, or puts the empty state in its place. The waiting
// ids go along with the tasks, so a rebuild midway still tells the list which rows are leaving.
void TodoScreen::rebuildList()
{
    const AppLocalizations &t = CurrentTexts::of(this);
    TodoProvider &todo = todos();
    const std::optional<QString> list = todo.selectedListFor(TodoSurface::page);
    const QList<TodoItem> tasks = m_archive ? todo.archiveIn(list) : todo.activeIn(list);
    m_list->setBottomInset(m_embedded && !DeviceHelper::isTablet(this) ? 110 : 32);
    m_list->setTasks(tasks, m_archive, m_leaving);
    const bool empty = tasks.isEmpty();
    m_list->setVisible(!empty);
    m_emptyHost->setVisible(empty);
    QLayout *column = m_emptyHost->layout();
    // takeAt() hands over the layout item but not its widget, so each is released separately. The
    // empty state is made anew each time, which picks up the current texts and palette.
    while (QLayoutItem *item = column->takeAt(0)) {
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
    if (!empty)
        return;
    // The archive passes no button text, since tasks cannot be added there; the active side's
    // button moves the focus to the add field.
    if (m_archive)
        column->addWidget(emptyState(m_palette, QStringLiteral("round/inventory_2"), t.todoArchiveEmpty(), QString(), {}, m_emptyHost));
    else
        column->addWidget(emptyState(m_palette, QStringLiteral("round/checklist"), t.todoEmptyActive(), t.todoAddTask(),
                                     [this] { m_add->focusField(); }, m_emptyHost));
}

void TodoScreen::setArchive(bool archive)
{
    if (archive == m_archive) {
        // The click has already unchecked the button that was on, so it is checked again to keep
        // one segment lit.
        segmentButton(archive)->setChecked(true);
        return;
    }
    Haptics::selectionClick();
    // Flushed while m_archive still names the old segment, because the row handlers choose between
    // completing and reopening by it.
    flushLeaving();
    m_archive = archive;
    rebuild();
}

// An empty id selects the default list. Waiting ticks are settled before the selection moves on.
void TodoScreen::pickList(const std::optional<QString> &listUgid)
{
    flushLeaving();
    todos().selectList(TodoSurface::page, listUgid);
    rebuild();
}

// First half of a tick: marks the row and leaves the task itself unchanged. A second tap while the
// row is leaving is ignored.
void TodoScreen::check(const TodoItem &task)
{
    if (m_leaving.contains(task.todoUgid))
        return;
    Haptics::lightImpact();
    m_leaving.insert(task.todoUgid);
    m_list->setLeaving(task.todoUgid, true);
}

// Second half of a tick, when the row is gone. An id no longer waiting was already completed,
// deleted or flushed by another path, so it is skipped.
void TodoScreen::finishCheck(const QString &todoUgid)
{
    if (!m_leaving.remove(todoUgid))
        return;
    complete(todoUgid);
}

// The provider's answer is the task as it was before, and without one there is nothing to undo.
// The undo action captures that copy rather than the page.
void TodoScreen::complete(const QString &todoUgid)
{
    if (const std::optional<TodoItem> previous = todos().setCompleted(todoUgid, true)) {
        const TodoItem before = *previous;
        showUndo(CurrentTexts::of(this).todoMovedToArchive(), [before] { todos().undo(before); });
    }
}

void TodoScreen::skip(const QString &todoUgid)
{
    if (const std::optional<TodoItem> previous = todos().skip(todoUgid)) {
        const TodoItem before = *previous;
        showUndo(CurrentTexts::of(this).plannerMarkedWontDo(), [before] { todos().undo(before); });
    }
}

void TodoScreen::remove(const QString &todoUgid)
{
    // Without this a task ticked just before its deletion would still be waiting, and would be
    // completed once its row is gone.
    m_leaving.remove(todoUgid);
    if (const std::optional<TodoItem> previous = todos().remove(todoUgid)) {
        const TodoItem before = *previous;
        showUndo(CurrentTexts::of(this).todoDeleted(), [before] { todos().undo(before); });
    }
}

void TodoScreen::reopen(const QString &todoUgid)
{
    Haptics::selectionClick();
    todos().setCompleted(todoUgid, false);
}

// Settles swipes and waiting ticks at once, without an undo offer. The ids are copied and the set
// cleared before the provider is called, so rebuilds set off by those calls no longer see the rows
// as leaving.
void TodoScreen::flushLeaving()
{
    m_list->finishDismissals();
    if (m_leaving.isEmpty())
        return;
    const QStringList ids(m_leaving.begin(), m_leaving.end());
    m_leaving.clear();
    for (const QString &id : ids)
        todos().setCompleted(id, true);
}

void TodoScreen::showUndo(const QString &message, std::function<void()> undo)
{
    m_undo->withdraw();
    m_undo->offer(m_palette, message, std::move(undo));
    // Placed after the offer because the bar's height comes from a size hint that depends on its
    // new text and style.
    placeUndo();
}

// The task is taken by value so that the coroutine keeps its own copy while the editor is open.
// The page may be closed in that time, so the guarded pointer is checked before any member is
// used.
QCoro::Task<> TodoScreen::edit(TodoItem task)
{
    QPointer<TodoScreen> self(this);
    const std::optional<TodoEditorResult> result = co_await showTodoEditor(this, task);
    if (!self || !result)
        co_return;
    switch (*result) {
    case TodoEditorResult::deleted:
        remove(task.todoUgid);
        break;
    case TodoEditorResult::completed:
        // A tick may still be waiting for this task; dropping it keeps the row's departure from
        // completing the task a second time.
        m_leaving.remove(task.todoUgid);
        complete(task.todoUgid);
        break;
    case TodoEditorResult::skipped:
        m_leaving.remove(task.todoUgid);
        skip(task.todoUgid);
        break;
    case TodoEditorResult::focus:
        break;
    }
}

// A list made in the sheet becomes the selected one; a sheet closed without a result leaves the
// selection alone.
QCoro::Task<> TodoScreen::newList()
{
    QPointer<TodoScreen> self(this);
    const std::optional<QString> made = co_await showTodoListSheet(this);
    if (!self || !made)
        co_return;
    pickList(*made);
}

// No member is touched after the wait, so unlike its neighbours this needs no guarded pointer.
QCoro::Task<> TodoScreen::editList(TodoList list)
{
    co_await showTodoListSheet(this, list);
}

QCoro::Task<> TodoScreen::confirmClearAll()
{
    QPointer<TodoScreen> self(this);
    TodoProvider &todo = todos();
    const std::optional<QString> list = todo.selectedListFor(TodoSurface::page);
    // The ids are fixed before the question is asked, so a task added while the dialog is open is
    // not deleted with the rest. With 3 active and 2 archived tasks, the message is given 5 in all
    // and 2 archived.
    QSet<QString> ids;
    const QList<TodoItem> archived = todo.archiveIn(list);
    for (const TodoItem &t : todo.activeIn(list))
        ids.insert(t.todoUgid);
    for (const TodoItem &t : archived)
        ids.insert(t.todoUgid);
    if (ids.isEmpty())
        co_return;
    const AppLocalizations &t = CurrentTexts::of(this);
    const bool yes = co_await showTodoConfirm(this, m_palette, t.todoDeleteAll(),
                                              todoDeleteAllMessage(t, int(ids.size()), int(archived.size())));
    if (!yes || !self)
        co_return;
    Haptics::mediumImpact();
    // Ticks still waiting on these tasks are dropped first, so none of them is completed after
    // being cleared.
    for (const QString &id : ids)
        m_leaving.remove(id);
    const int removed = todos().clearAll(QStringList(ids.begin(), ids.end()));
    // The count comes from the provider, and a result of 0 offers no undo.
    if (removed > 0)
        showUndo(CurrentTexts::of(this).todoDeletedAll(removed), [] { todos().undoClearAll(); });
}

// Clears the archive of the list selected when the answer arrives, and offers no undo. The page is
// checked for after the wait, as it may have closed meanwhile.
QCoro::Task<> TodoScreen::confirmClearArchive()
{
    QPointer<TodoScreen> self(this);
    const AppLocalizations &t = CurrentTexts::of(this);
    const bool yes = co_await showTodoConfirm(this, m_palette, t.todoClearArchive(), t.todoClearArchiveConfirm());
    if (!yes || !self)
        co_return;
    Haptics::mediumImpact();
    todos().clearArchive(todos().selectedListFor(TodoSurface::page));
}
