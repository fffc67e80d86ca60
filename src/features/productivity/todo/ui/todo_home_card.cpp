#include "features/productivity/todo/ui/todo_home_card.h"

#include "features/productivity/planner/planner_provider.h"
#include "features/productivity/todo/todo_provider.h"
#include "features/productivity/todo/ui/todo_controls.h"
#include "features/productivity/todo/ui/todo_sheets.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "platform/haptics.h"
#include "toolkit/icons.h"
#include "utils/app_state.h"
#include "utils/detached.h"
#include "widgets/common/dashboard_section_header.h"
#include "widgets/common/transparent_scroll.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

using TodoUi::faded;
using TodoUi::kTag;
using TodoUi::rgba;
using TodoUi::todos;

// One urgent task: tapping the row opens it.
class CardRow : public QWidget
{
public:
    CardRow(const TodoItem &task, const TodoPalette &palette, bool checked, bool narrow, std::function<void()> onCheck,
            std::function<void()> onOpen, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_palette(palette)
        , m_onOpen(std::move(onOpen))
    {
        setObjectName(QStringLiteral("todoCardRow-") + task.todoUgid);
        setCursor(Qt::PointingHandCursor);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(2, 0, 12, 0);
        row->setSpacing(4);
        auto *box = new TodoCheckbox(checked, false, palette, this);
        box->setObjectName(QStringLiteral("todoCardCheck"));
        // The box is put back to the state the row was built with. The tick appears when check()
        // has marked the task as leaving and rebuilt the card with a ticked row.
        connect(box, &QAbstractButton::clicked, this, [box, checked, onCheck] {
            box->setState(checked, false);
            onCheck();
        });
        row->addWidget(box, 0, Qt::AlignVCenter);
        auto *column = new QVBoxLayout;
        column->setContentsMargins(0, narrow ? 6 : 0, 0, narrow ? 6 : 0);
        column->setSpacing(4);
        // The title and its meta line stand in the middle of a row taller than they are.
        column->addStretch();
        column->addWidget(new TodoTitleText(task, palette, 1, 13, this));
        const bool meta = TodoMetaRow::hasMeta(task);
        if (meta && narrow)
            column->addWidget(new TodoMetaRow(task, palette, this));
        column->addStretch();
        row->addLayout(column, 1);
        if (!task.isCompleted)
            row->addWidget(new FocusTaskDot(task.title, 8, this));
        if (meta && !narrow) {
            row->addSpacing(8);
            row->addWidget(new TodoMetaRow(task, palette, this));
        }
        setMinimumHeight(44);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(m_palette.tileBorder(), 1));
        p.setBrush(m_palette.tile());
        // Half a pixel in on each side, the 1 px border lands on whole pixels and is not cut at
        // the widget's edge.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Opening waits for the release inside the row, so a press can be called off by sliding
        // away. A click on the checkbox goes to that button and does not open the task.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onOpen)
            m_onOpen();
    }

private:
    TodoPalette m_palette;
    std::function<void()> m_onOpen;
};

} // namespace

TodoHomeCard::TodoHomeCard(std::function<void()> onOpenPage, QWidget *parent)
    : GlassContainer(QColor::fromRgba(0xFF60A5FA), QMargins(16, 16, 16, 16), parent)
    , m_onOpenPage(std::move(onOpenPage))
    , m_palette(todoPaletteOf())
    , m_undoTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("todoHomeCard"));
    m_undoTimer->setSingleShot(true);
    // When the time is up the earlier state is let go and the rebuild drops the pill; the change
    // it belonged to stands.
    connect(m_undoTimer, &QTimer::timeout, this, [this] {
        m_undo.reset();
        rebuild();
    });
    // The body is built once the card has its width: built before, it would be built narrow and
    // then again as soon as it is placed.
    connect(&todos(), &TodoProvider::changed, this, [this] {
        if (m_body)
            rebuild();
    });
    followTodoLook(this, [this] {
        m_palette = todoPaletteOf();
        if (m_body)
            rebuild();
    });
}

// Rows still folding die with the card and can no longer reach finishCheck(), so their ids are
// handed over here; otherwise a task ticked just before the close would stay open.
TodoHomeCard::~TodoHomeCard()
{
    TodoUi::completeLater(QStringList(m_leaving.begin(), m_leaving.end()));
}

void TodoHomeCard::showEvent(QShowEvent *event)
{
    GlassContainer::showEvent(event);
    if (!m_body)
        rebuild();
    // Loading or syncing is started by the first show alone; later shows rely on the provider's
    // changed signal.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    TodoProvider &todo = todos();
    if (todo.loaded())
        Detached::start(todo.syncNow(false), kTag);
    else
        Detached::start(todo.ensureLoaded(), kTag);
}

// Whether the room inside the padding and shadow is under 280 px, a limit that grows with the font
// but never shrinks. A 21 px font gives a scale of 1.5 and a limit of 420 px; a 12 px font still
// gives 280.
bool TodoHomeCard::narrowFor(int width) const
{
    const double scale = QFontInfo(font()).pixelSize() / 14.0;
    const QMargins pad = content()->contentsMargins();
    return width - pad.left() - pad.right() - 2 * GlassContainer::kShadowRoom < 280 * qMax(1.0, scale);
}

void TodoHomeCard::resizeEvent(QResizeEvent *event)
{
    GlassContainer::resizeEvent(event);
    // With a body in place the rebuild waits for the next turn of the event loop, so the widgets
    // are not replaced in the middle of a resize. It measures the width again when it runs.
    if (!m_body)
        rebuild();
    else if (narrowFor(width()) != m_narrow)
        QTimer::singleShot(0, this, [this] { rebuild(); });
}

QStringList TodoHomeCard::rowIds() const
{
    QStringList out;
    if (!m_body)
        return out;
    // The search starts at the current body, not the card, because a replaced body can linger
    // until its deferred deletion. The prefix is 12 characters long, so mid(12) leaves the task's
    // id. Rows that are folding away are included.
    for (QWidget *w : m_body->findChildren<QWidget *>())
        if (w->objectName().startsWith(QLatin1String("todoCardRow-")))
            out.append(w->objectName().mid(12));
    return out;
}

QString TodoHomeCard::undoMessage() const
{
    // The text outlives its undo, so m_undo decides whether there is a message.
    return m_undo ? m_undoText : QString();
}

QString TodoHomeCard::subtitle() const
{
    return m_header ? m_header->subtitle() : QString();
}

void TodoHomeCard::rebuild()
{
    m_narrow = narrowFor(width());
    const AppLocalizations &t = CurrentTexts::of(this);
    TodoProvider &todo = todos();
    const std::optional<QString> list = todo.selectedListFor(TodoSurface::home);
    const QList<TodoItem> urgent = todo.urgent(list);
    const int activeCount = todo.activeCountIn(list);

    // The rebuild may be running inside a click of a button in this very body, so deletion is
    // deferred until that handler has returned.
    if (m_body)
        m_body->deleteLater();
    m_body = new QWidget(this);
    m_body->setAttribute(Qt::WA_TranslucentBackground);
    content()->addWidget(m_body);
    auto *column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Header.
    auto *head = new QHBoxLayout;
    head->setSpacing(4);
    m_header = new DashboardSectionHeader(QStringLiteral("round/checklist"), t.todoTitle(), t.todoDoneToday(todo.doneTodayCount()),
                                          m_palette.brand(), m_body);
    head->addWidget(m_header, 1);
    m_addButton = new QPushButton(m_body);
    m_addButton->setObjectName(QStringLiteral("todoCardAdd"));
    m_addButton->setToolTip(t.todoAddTask());
    m_addButton->setAccessibleName(t.todoAddTask());
    m_addButton->setCursor(Qt::PointingHandCursor);
    m_addButton->setFixedSize(30, 30);
    m_addButton->setIcon(QIcon(Icons::pixmap(QStringLiteral("round/add"), QSizeF(18, 18), m_palette.brand())));
    m_addButton->setStyleSheet(QStringLiteral("QPushButton { border: none; border-radius: 15px; background: %1; }")
                                   .arg(rgba(faded(m_palette.brand(), m_palette.paper ? 0.14 : 0.18))));
    // The list is read at the click, not captured at the build, so the new task's sheet gets the
    // list selected at that moment.
    connect(m_addButton, &QPushButton::clicked, this, [this] {
        Haptics::lightImpact();
        Detached::start(showTodoQuickAdd(this, todos().selectedListFor(TodoSurface::home)), kTag);
    });
    head->addWidget(m_addButton);
    m_seeAll = new QPushButton(activeCount > 0 ? QStringLiteral("%1  %2").arg(activeCount).arg(t.todoSeeAll()) : t.todoSeeAll(), m_body);
    m_seeAll->setObjectName(QStringLiteral("todoSeeAll"));
    m_seeAll->setCursor(Qt::PointingHandCursor);
    m_seeAll->setIcon(QIcon(Icons::pixmap(Icons::forReading(QStringLiteral("round/chevron_right"), layoutDirection()), QSizeF(18, 18),
                                          m_palette.faint())));
    // A button puts its icon before its text; reversing its direction puts the chevron after the
    // text, where the reading ends.
    m_seeAll->setLayoutDirection(layoutDirection() == Qt::RightToLeft ? Qt::LeftToRight : Qt::RightToLeft);
    m_seeAll->setStyleSheet(QStringLiteral("QPushButton { color: %1; font-size: 12px; font-weight: 600; border: none;"
                                           " border-radius: 10px; padding: 4px 6px; background: transparent; }")
                                .arg(rgba(m_palette.dim())));
    connect(m_seeAll, &QPushButton::clicked, this, [this] { openPage(todos().selectedListFor(TodoSurface::home)); });
    if (!m_narrow) {
        head->addSpacing(4);
        head->addWidget(m_seeAll);
    }
    column->addLayout(head);
    // A narrow card has no room for this button beside the title, so it takes a line of its own
    // below.
    if (m_narrow)
        column->addWidget(m_seeAll, 0, Qt::AlignTrailing);

    // The list strip.
    column->addSpacing(10);
    auto *strip = new QScrollArea(m_body);
    strip->setFrameShape(QFrame::NoFrame);
    strip->setWidgetResizable(true);
    strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->setFixedHeight(34);
    auto *chips = new QWidget;
    auto *chipRow = new QHBoxLayout(chips);
    chipRow->setContentsMargins(0, 0, 0, 0);
    chipRow->setSpacing(6);
    QWidget *picked = nullptr;
    for (const TodoList &l : todo.lists()) {
        auto *chip = new TodoPill(m_palette, todoListName(t, l), chips);
        chip->setObjectName(QStringLiteral("todoCardList-") + l.listUgid.value_or(QStringLiteral("default")));
        chip->setListIcon(l.icon);
        chip->setFontSize(12);
        chip->setMaxLabelWidth(140);
        // Two empty optionals compare equal, so a list without an id is the checked one when the
        // provider reports no selected id.
        chip->setChecked(l.listUgid == list);
        if (l.listUgid == list)
            picked = chip;
        const std::optional<QString> id = l.listUgid;
        connect(chip, &QAbstractButton::clicked, this, [this, id] { pick(id); });
        chipRow->addWidget(chip);
    }
    chipRow->addStretch();
    strip->setWidget(chips);
    seeThroughScroll(strip);
    column->addWidget(strip);
    // The strip has no final geometry yet, so the scroll waits a turn, and the guarded pointers
    // cover a rebuild that comes first. The margin centres the chip: in a 300 px strip an 80 px
    // chip gets 150 - 40 = 110 px on both sides, as far as the scroll range allows.
    if (picked) {
        QPointer<QWidget> chip(picked);
        QPointer<QScrollArea> scroll(strip);
        QTimer::singleShot(0, this, [chip, scroll] {
            if (chip && scroll)
                scroll->ensureWidgetVisible(chip, scroll->width() / 2 - chip->width() / 2, 0);
        });
    }
    column->addSpacing(10);

    // Before the tasks are loaded an empty list proves nothing, so the line stays away until then.
    if (todo.loaded() && urgent.isEmpty()) {
        auto *line = new QHBoxLayout;
        auto *said = new QLabel(t.todoNoUrgent(), m_body);
        said->setObjectName(QStringLiteral("todoNoUrgent"));
        said->setWordWrap(true);
        said->setStyleSheet(QStringLiteral("color: %1; font-size: 13px;").arg(rgba(m_palette.dim())));
        line->addWidget(said, 1);
        auto *open = new QPushButton(t.todoOpenList(), m_body);
        open->setObjectName(QStringLiteral("todoOpenList"));
        open->setCursor(Qt::PointingHandCursor);
        open->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2; border: none; border-radius: 10px;"
                                           " padding: 5px 10px; font-size: 12px; font-weight: 600; }")
                                .arg(rgba(m_palette.brand()), rgba(faded(m_palette.brand(), 0.12))));
        connect(open, &QPushButton::clicked, this, [this] { openPage(todos().selectedListFor(TodoSurface::home)); });
        line->addWidget(open);
        column->addLayout(line);
    }
    for (const TodoItem &task : urgent) {
        const QString id = task.todoUgid;
        // A ticked task is not completed until its fold ends, so it can still be among the urgent
        // ones. Passing the flag on keeps its row ticked and leaving when a rebuild falls in the
        // middle of the fold.
        const bool leaving = m_leaving.contains(id);
        auto *row = new CardRow(task, m_palette, leaving, m_narrow, [this, task] { check(task); },
                                [this, task] { Detached::start(edit(task), kTag); });
        auto *exit = new TodoExit(row, leaving, [this, id] { finishCheck(id); }, m_body);
        column->addWidget(exit);
        column->addSpacing(6);
    }
    // These pointed into the old body and are made again only while an undo is on offer, so they
    // must not keep their old values.
    m_undoButton = nullptr;
    m_undoLabel = nullptr;
    if (m_undo) {
        auto *pill = new QWidget(m_body);
        pill->setObjectName(QStringLiteral("todoUndoPill"));
        pill->setAttribute(Qt::WA_StyledBackground);
        pill->setStyleSheet(QStringLiteral("#todoUndoPill { background: rgba(34,197,94,0.12); border-radius: 12px; }"));
        auto *row = new QHBoxLayout(pill);
        row->setContentsMargins(10, 4, 4, 4);
        row->setSpacing(8);
        auto *icon = new QLabel(pill);
        icon->setPixmap(Icons::pixmap(QStringLiteral("round/check_circle"), QSizeF(16, 16), QColor::fromRgba(TodoPalette::done)));
        row->addWidget(icon);
        m_undoLabel = new QLabel(m_undoText, pill);
        m_undoLabel->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(rgba(m_palette.text())));
        row->addWidget(m_undoLabel, 1);
        m_undoButton = new QPushButton(t.pdfEditorUndo(), pill);
        m_undoButton->setObjectName(QStringLiteral("todoCardUndo"));
        m_undoButton->setCursor(Qt::PointingHandCursor);
        m_undoButton->setStyleSheet(QStringLiteral("QPushButton { color: %1; font-weight: 700; border: none; background: transparent;"
                                                   " padding: 4px 8px; }").arg(rgba(m_palette.brand())));
        connect(m_undoButton, &QPushButton::clicked, this, [this] {
            if (!m_undo)
                return;
            // The timer is stopped and the undo cleared before the provider is called, so a
            // rebuild raised by its changed signal no longer shows the pill. The item is copied
            // first because the reset destroys it.
            m_undoTimer->stop();
            Haptics::selectionClick();
            const TodoItem previous = *m_undo;
            m_undo.reset();
            todos().undo(previous);
            rebuild();
        });
        row->addWidget(m_undoButton);
        column->addWidget(pill);
    }
    column->addStretch();
    // This comes last so that it covers the finished widgets. The card's own direction is set
    // after it and so wins over the palette's.
    todoWrap(m_body, m_palette);
    m_body->setLayoutDirection(layoutDirection());
}

// Only marks the task and redraws; the provider hears of it when the fold ends. A second tap on a
// row already leaving does nothing.
void TodoHomeCard::check(const TodoItem &task)
{
    if (m_leaving.contains(task.todoUgid))
        return;
    Haptics::lightImpact();
    m_leaving.insert(task.todoUgid);
    rebuild();
}

void TodoHomeCard::finishCheck(const QString &todoUgid)
{
    // Taking the id out claims the completion: if flushLeaving() or an earlier fold got there
    // first, nothing is left to do. It also goes before the provider call, so a rebuild during
    // that call no longer sees the row as leaving.
    if (!m_leaving.remove(todoUgid))
        return;
    if (const std::optional<TodoItem> previous = todos().setCompleted(todoUgid, true))
        offerUndo(CurrentTexts::of(this).todoMovedToArchive(), *previous);
}

// Holds one undo at a time, and a newer one starts the time afresh. With tasks finished at 0 s and
// 3 s, the second alone can be undone, until about 7 s.
void TodoHomeCard::offerUndo(const QString &message, const TodoItem &previous)
{
    m_undoTimer->stop();
    m_undo = previous;
    m_undoText = message;
    m_undoTimer->start(undoMs);
    rebuild();
}

// Completes the folding tasks at once, walking a copy because the set shrinks on the way. Each
// offer replaces the one before, so the last completion is the one that can be undone.
void TodoHomeCard::flushLeaving()
{
    const QStringList ids(m_leaving.begin(), m_leaving.end());
    for (const QString &id : ids) {
        m_leaving.remove(id);
        if (const std::optional<TodoItem> previous = todos().setCompleted(id, true))
            offerUndo(CurrentTexts::of(this).todoMovedToArchive(), *previous);
    }
}

void TodoHomeCard::pick(const std::optional<QString> &listUgid)
{
    TodoProvider &todo = todos();
    // Picking the current list changes nothing in the provider; the rebuild just sets the chips
    // back to the selection.
    if (todo.selectedListFor(TodoSurface::home) == listUgid) {
        rebuild();
        return;
    }
    Haptics::selectionClick();
    // This must come before the switch: rows of the old list may be absent from the next build,
    // and their folds would then never report back.
    flushLeaving();
    todo.selectList(TodoSurface::home, listUgid);
    rebuild();
}

// Sets the selection of the full page, not the card's own, and does so before the callback so that
// the page opens on that list.
void TodoHomeCard::openPage(const std::optional<QString> &listUgid)
{
    Haptics::lightImpact();
    todos().selectList(TodoSurface::page, listUgid);
    // The planner opens on its lists view, where the page is, when the app has a planner.
    if (AppState::isDeclared<PlannerProvider>())
        AppState::get<PlannerProvider>().requestLists();
    if (m_onOpenPage)
        m_onOpenPage();
}

// Runs the editor and carries out the outcome it reports. The task is taken by value because the
// coroutine outlives the row that started it, and the card may be gone when the editor closes,
// hence the guarded pointer. No result, or a focus result, changes nothing here and offers no
// undo.
QCoro::Task<> TodoHomeCard::edit(TodoItem task)
{
    QPointer<TodoHomeCard> self(this);
    const std::optional<TodoEditorResult> result = co_await showTodoEditor(this, task);
    if (!self || !result)
        co_return;
    const AppLocalizations &t = CurrentTexts::of(this);
    TodoProvider &todo = todos();
    std::optional<TodoItem> previous;
    QString message;
    switch (*result) {
    case TodoEditorResult::completed:
        previous = todo.setCompleted(task.todoUgid, true);
        message = t.todoMovedToArchive();
        break;
    case TodoEditorResult::skipped:
        previous = todo.skip(task.todoUgid);
        message = t.plannerMarkedWontDo();
        break;
    case TodoEditorResult::deleted:
        previous = todo.remove(task.todoUgid);
        message = t.todoDeleted();
        break;
    case TodoEditorResult::focus:
        break;
    }
    if (previous)
        offerUndo(message, *previous);
}
