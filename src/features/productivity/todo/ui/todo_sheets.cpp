#include "features/productivity/todo/ui/todo_sheets.h"

#include "features/productivity/focus/focus_label_picking.h"
#include "features/productivity/focus/focus_provider.h"
#include "features/productivity/focus/focus_style.h"
#include "features/productivity/planner/planner_routes.h"
#include "features/productivity/todo/todo_provider.h"
#include "features/productivity/todo/ui/todo_controls.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "platform/haptics.h"
#include "toolkit/icons.h"
#include "toolkit/modal_route.h"
#include "toolkit/named_routes.h"
#include "toolkit/route.h"
#include "toolkit/window_device_helper.h"
#include "utils/app_state.h"
#include "utils/clock.h"
#include "utils/detached.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using TodoUi::faded;
using TodoUi::kTag;
using TodoUi::rgba;

// Ends the modal that holds the content. The result is what the awaiting show function receives,
// and the default invalid QVariant means there is no answer. Outside a route this does nothing.
void closeRoute(QWidget *content, const QVariant &result = QVariant())
{
    if (Route *route = Route::of(content))
        route->close(result);
}

QLabel *caption(const QString &text, const TodoPalette &palette, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    // Plain text keeps QLabel from guessing the format, so a caption holding markup characters is
    // shown as written.
    l->setTextFormat(Qt::PlainText);
    l->setStyleSheet(QStringLiteral("color: %1; font-size: 12px; font-weight: 600;").arg(rgba(palette.dim())));
    return l;
}

QLabel *heading(const QString &text, const TodoPalette &palette, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setStyleSheet(QStringLiteral("color: %1; font-size: 16px; font-weight: 700;").arg(rgba(palette.text())));
    return l;
}

QToolButton *closeButton(const TodoPalette &palette, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QStringLiteral("close"));
    b->setToolTip(CurrentTexts::of(parent).commonClose());
    // The button has only an icon, so the tooltip text doubles as the name a screen reader
    // announces.
    b->setAccessibleName(b->toolTip());
    b->setIcon(QIcon(Icons::pixmap(QStringLiteral("round/close"), QSizeF(20, 20), palette.dim())));
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

QPushButton *filledButton(const QString &name, const QString &text, const TodoPalette &palette, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 12px;"
                                    " padding: 8px 18px; font-weight: 700; }"
                                    "QPushButton:disabled { background: %3; color: %4; }")
                         .arg(rgba(palette.brand()), palette.paper ? QStringLiteral("#3E2723") : QStringLiteral("white"),
                              rgba(palette.field()), rgba(palette.faint())));
    return b;
}

QPushButton *textButton(const QString &name, const QString &text, const QString &icon, const QColor &color, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setCursor(Qt::PointingHandCursor);
    // An empty icon name gives a button with text only, as the confirmation's buttons use it.
    if (!icon.isEmpty())
        b->setIcon(QIcon(Icons::pixmap(icon, QSizeF(18, 18), color)));
    b->setFlat(true);
    b->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: none; padding: 6px 10px;"
                                    " font-weight: 600; }").arg(rgba(color)));
    return b;
}

// A frame filling the content widget, in the sheet or the dialog form.
TodoSheetFrame *frameIn(QWidget *content, const TodoPalette &palette, QWidget *context)
{
    // The context, not the content, decides between tablet and phone form, since the content is
    // not yet inside any window when a show function builds it.
    auto *frame = new TodoSheetFrame(palette, DeviceHelper::isTablet(context), content);
    auto *outer = new QVBoxLayout(content);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    frame->content()->setContentsMargins(20, 4, 20, 16);
    frame->content()->setSpacing(10);
    return frame;
}

// Makes a row widget without margins and hands its layout back through the pointer, so the caller
// can add the row to a column first and fill it afterwards. The layout belongs to the returned
// widget.
QWidget *hrow(QWidget *parent, QHBoxLayout **layout, int spacing = 8)
{
    auto *w = new QWidget(parent);
    *layout = new QHBoxLayout(w);
    (*layout)->setContentsMargins(0, 0, 0, 0);
    (*layout)->setSpacing(spacing);
    return w;
}

// Pills that wrap onto more lines rather than scroll: the sheet's width is known only once
// it shows, and a wrapping row keeps every choice reachable by a click.
class PillRow : public QWidget
{
public:
    explicit PillRow(QWidget *parent)
        : QWidget(parent)
        , m_grid(new QGridLayout(this))
    {
        m_grid->setContentsMargins(0, 0, 0, 0);
        m_grid->setHorizontalSpacing(6);
        m_grid->setVerticalSpacing(6);
    }
    // Takes ownership of the pill, which callers create without a parent, and lays out the whole
    // row again, so pills may be added one after another in any number.
    void add(QWidget *pill)
    {
        pill->setParent(this);
        m_pills.append(pill);
        relayout();
    }
protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        relayout();
    }

private:
    // Places the pills from left to right and starts a new row when the next one would not fit.
    // With a width of 300 and pills of 120, 100 and 90, the first two use 120 + 6 + 100 = 226; the
    // third would need 226 + 6 + 90 = 322, so it opens row 1.
    void relayout()
    {
        // The pills leave the grid before they are placed again, so none keeps its old cell. They
        // stay children of this widget throughout.
        for (QWidget *p : m_pills)
            m_grid->removeWidget(p);
        // Before the first real layout the width can be tiny or arbitrary; the floor of 200 keeps
        // the pills from being stacked one to a row at that point. resizeEvent() repeats the work
        // with the real width.
        const int width = qMax(200, this->width());
        int row = 0, col = 0, used = 0;
        for (QWidget *p : m_pills) {
            const int w = p->sizeHint().width();
            // The col > 0 test lets a pill wider than the whole row still take the first column;
            // without it such a pill would leave an empty row above itself.
            if (col > 0 && used + 6 + w > width) {
                ++row;
                col = 0;
                used = 0;
            }
            m_grid->addWidget(p, row, col++, Qt::AlignLeading);
            // The column was already advanced in the line above, so col > 1 means this pill is not
            // the first in its row and the gap of 6 before it counts.
            used += (col > 1 ? 6 : 0) + w;
        }
        // An otherwise unused column far to the right soaks up the spare width, which keeps the
        // pills together at the leading edge instead of spreading them out.
        m_grid->setColumnStretch(64, 1);
    }
    QGridLayout *m_grid;
    QList<QWidget *> m_pills;
};

} // namespace

namespace {

// Puts the content in the todo look and gives it the focus once shown; on a tablet it opens as
// a dialog no wider than 480 (true), else as a bottom sheet.
bool prepareTodoModal(QWidget *context, const TodoPalette &palette, QWidget *content)
{
    todoWrap(content, palette);
    // The content must be able to hold the focus itself, because the editor and the list sheet
    // handle Escape and Ctrl+Enter in their own keyPressEvent().
    content->setFocusPolicy(Qt::StrongFocus);
    QPointer<QWidget> focusTarget(content);
    // Deferred to the next pass of the event loop, by which time the caller has opened the route.
    // The focus is taken only if no child has asked for it, so an autofocused field such as a new
    // list's name keeps it.
    QTimer::singleShot(0, content, [focusTarget] {
        if (focusTarget && !focusTarget->focusWidget())
            focusTarget->setFocus();
    });
    if (!DeviceHelper::isTablet(context))
        return false;
    content->setMaximumWidth(480);
    return true;
}

// The route takes its name from the content's object name, so that name has to be set before the
// modal is opened; the constructors here do it first.
DialogOptions todoDialogOptions(const QWidget *content)
{
    DialogOptions options;
    options.name = content->objectName();
    return options;
}

// The sheet's own background is transparent, leaving the visible surface to what the content
// paints. As with the dialog, the object name becomes the route name.
SheetOptions todoSheetOptions(const QWidget *content)
{
    SheetOptions options;
    options.isScrollControlled = true;
    options.backgroundColor = QColor(Qt::transparent);
    options.name = content->objectName();
    return options;
}

} // namespace

// Gives the caller a route to push, in the same form showTodoModal() would open by itself. Nothing
// is shown or awaited here.
Route *todoModalRoute(QWidget *context, const TodoPalette &palette, QWidget *content)
{
    if (prepareTodoModal(context, palette, content))
        return new DialogRoute(content, todoDialogOptions(content));
    return new BottomSheetRoute(content, todoSheetOptions(content));
}

// The palette is taken by value because a coroutine outlives the call that starts it, and a
// reference could dangle after the first suspension. The returned QVariant is whatever
// closeRoute() was given, or an invalid one when the modal closed without an answer.
QCoro::Task<QVariant> showTodoModal(QWidget *context, TodoPalette palette, QWidget *content)
{
    if (prepareTodoModal(context, palette, content))
        co_return co_await showAppDialog(context, content, todoDialogOptions(content));
    co_return co_await showModalBottomSheet(context, content, todoSheetOptions(content));
}

// Asks a yes or no question in a dialog, on phones as well as tablets, since it does not go
// through prepareTodoModal(). The accepting button carries the delete label, so the question has
// to be about deleting something.
QCoro::Task<bool> showTodoConfirm(QWidget *context, TodoPalette palette, QString title, QString message)
{
    QPointer<QWidget> asker(context);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("todoConfirm"));
    content->setAttribute(Qt::WA_StyledBackground);
    content->setStyleSheet(QStringLiteral("#todoConfirm { background: %1; border-radius: 20px; }")
                               .arg(palette.sheetBackground().name()));
    content->setMaximumWidth(420);
    const AppLocalizations &t = CurrentTexts::of(context);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(24, 20, 24, 14);
    auto *head = new QLabel(title, content);
    head->setTextFormat(Qt::PlainText);
    head->setStyleSheet(QStringLiteral("color: %1; font-size: 17px; font-weight: 700;")
                            .arg(palette.paper ? QStringLiteral("#4E342E") : QStringLiteral("white")));
    auto *body = new QLabel(message, content);
    body->setObjectName(QStringLiteral("message"));
    // The message can contain a name typed by the user, as when a list is deleted, so it must not
    // be read as rich text.
    body->setTextFormat(Qt::PlainText);
    body->setWordWrap(true);
    body->setStyleSheet(QStringLiteral("color: %1; font-size: 14px;").arg(rgba(palette.dim())));
    column->addWidget(head);
    column->addWidget(body);
    QHBoxLayout *buttons = nullptr;
    column->addWidget(hrow(content, &buttons));
    buttons->addStretch();
    QPushButton *cancel = textButton(QStringLiteral("cancel"), t.commonCancel(), QString(), palette.dim(), content);
    QPushButton *yes = textButton(QStringLiteral("confirm"), t.commonDelete(), QString(), QColor::fromRgba(TodoPalette::danger), content);
    buttons->addWidget(cancel);
    buttons->addWidget(yes);
    // Using the content as the connection's context ties the handler to its life: once the content
    // is destroyed, the lambda with its raw pointer can no longer run.
    QObject::connect(cancel, &QPushButton::clicked, content, [content] { closeRoute(content, false); });
    QObject::connect(yes, &QPushButton::clicked, content, [content] { closeRoute(content, true); });
    todoWrap(content, palette);
    const QVariant answer = co_await showAppDialog(context, content, DialogOptions{});
    // True only for an explicit confirmation. Closing the dialog any other way gives an invalid
    // QVariant, which converts to false, and so does the asking widget having disappeared
    // meanwhile, so callers need not tell these cases apart.
    co_return answer.toBool() && asker;
}

// --- focus

bool todoCanFocus()
{
    // The focus feature is optional: find() yields null when it has no provider, and the editor
    // then leaves out its focus button and label section.
    return AppState::find<FocusProvider>() != nullptr;
}

// Starts a focus session named after the task and then gives the timer the task's label. The task
// is passed by value because the editor it came from is closing while this runs.
QCoro::Task<> todoFocusOn(TodoItem task)
{
    QPointer<FocusProvider> focus = AppState::find<FocusProvider>();
    if (!focus)
        co_return;
    Haptics::mediumImpact();
    const std::optional<FocusTimer> timer = co_await focus->startQuickFocus(task.title);
    // Everything is checked again after the wait: the provider may be gone, the start may have
    // yielded no timer, and the task's label may no longer exist in the focus feature. The session
    // itself keeps running without a label in the last case.
    if (!focus || !timer || !task.labelUgid || !focus->labelById(task.labelUgid))
        co_return;
    co_await focus->setTimerLabel(timer->timerUgid, task.labelUgid);
}

// --- editor

TodoEditor::TodoEditor(const TodoItem &task, const TodoPalette &palette, QWidget *parent)
    : QWidget(parent)
    , m_task(task)
    , m_palette(palette)
    , m_due(task.dueDate)
    , m_priority(task.priority)
    , m_label(task.labelUgid)
{
    setObjectName(QStringLiteral("todoEditor"));
    setAttribute(Qt::WA_TranslucentBackground);
    TodoProvider &todo = AppState::get<TodoProvider>();
    // The starting list is asked of the provider rather than read from the task. From here on
    // m_list is the pending choice, like m_due, m_priority and m_label, and reaches the provider
    // only in commit().
    m_list = todo.listOf(task);
    const AppLocalizations &t = CurrentTexts::of(parent);
    TodoSheetFrame *frame = frameIn(this, palette, parent);
    QVBoxLayout *column = frame->content();

    QHBoxLayout *head = nullptr;
    column->addWidget(hrow(frame, &head));
    head->addWidget(heading(t.todoEditTitle(), palette, frame), 1);
    QToolButton *x = closeButton(palette, frame);
    head->addWidget(x);
    connect(x, &QToolButton::clicked, this, [this] { closeWith(std::nullopt, false); });

    // Decided once, when the editor opens. Picking another day later changes m_due but does not
    // take this box away, and showsLeftOver() keeps answering true.
    if (TodoDue::isLeftOver(task, Clock::instance().now())) {
        const QColor amber = QColor::fromRgba(palette.paper ? 0xFFD97706 : 0xFFFBBF24);
        m_leftOver = new QWidget(frame);
        m_leftOver->setObjectName(QStringLiteral("todoLeftOver"));
        m_leftOver->setAttribute(Qt::WA_StyledBackground);
        m_leftOver->setStyleSheet(QStringLiteral("#todoLeftOver { background: %1; border: 1px solid %2; border-radius: 14px; }")
                                      .arg(rgba(faded(amber, 0.07)), rgba(faded(amber, 0.35))));
        auto *box = new QVBoxLayout(m_leftOver);
        box->setContentsMargins(12, 10, 12, 8);
        auto *said = new QLabel(t.plannerLeftOverOne(), m_leftOver);
        said->setStyleSheet(QStringLiteral("color: %1; font-size: 12.5px; border: none;").arg(rgba(palette.text())));
        box->addWidget(said);
        QHBoxLayout *acts = nullptr;
        box->addWidget(hrow(m_leftOver, &acts, 4));
        QPushButton *done = textButton(QStringLiteral("leftDone"), t.plannerMarkDone(), QStringLiteral("round/check"),
                                       QColor::fromRgba(TodoPalette::done), m_leftOver);
        QPushButton *another = textButton(QStringLiteral("leftAnother"), t.plannerAnotherDay(), QStringLiteral("round/calendar_month"),
                                          palette.text(), m_leftOver);
        QPushButton *wont = textButton(QStringLiteral("leftWontDo"), t.plannerWontDo(), QStringLiteral("round/close"),
                                       palette.dim(), m_leftOver);
        for (QPushButton *b : {done, another, wont})
            acts->addWidget(b);
        acts->addStretch();
        // The editor does not complete the task itself. It saves the pending edits and passes the
        // result back through the route for the caller of showTodoEditor() to act on; skipping
        // works the same way.
        connect(done, &QPushButton::clicked, this, [this] {
            Haptics::selectionClick();
            closeWith(TodoEditorResult::completed, true);
        });
        // Only changes the pending due day and leaves the editor open, so the new day still has to
        // be saved.
        connect(another, &QPushButton::clicked, this, [this] {
            Haptics::selectionClick();
            Detached::start(pickDate(), kTag);
        });
        connect(wont, &QPushButton::clicked, this, [this] {
            Haptics::selectionClick();
            closeWith(TodoEditorResult::skipped, true);
        });
        column->addWidget(m_leftOver);
    }

    TodoTextField::Options titleOptions;
    titleOptions.hint = t.noteTitleLabel();
    titleOptions.maxLength = TodoItem::titleMax;
    titleOptions.maxLines = 3;
    titleOptions.fontSize = 15;
    m_title = new TodoTextField(palette, titleOptions, frame);
    m_title->setObjectName(QStringLiteral("todoTitleField"));
    m_title->setText(task.title);
    column->addWidget(m_title);

    TodoTextField::Options notesOptions;
    notesOptions.hint = t.todoNotesHint();
    notesOptions.maxLength = TodoItem::notesMax;
    notesOptions.minLines = 2;
    notesOptions.maxLines = 6;
    auto *notesIcon = new QLabel;
    notesIcon->setAlignment(Qt::AlignCenter);
    notesIcon->setPixmap(Icons::pixmap(QStringLiteral(":/assets/icons/todo/notes.svg"), QSizeF(18, 18), palette.faint()));
    notesOptions.leading = notesIcon;
    m_notes = new TodoTextField(palette, notesOptions, frame);
    m_notes->setObjectName(QStringLiteral("todoNotesField"));
    m_notes->setText(task.notes.value_or(QString()));
    column->addWidget(m_notes);

    // The choices live in a widget of their own so that rebuildChoices() can replace them all
    // while the title and notes fields above, with their typed text and cursor, stay untouched.
    m_choices = new QWidget(frame);
    auto *choices = new QVBoxLayout(m_choices);
    choices->setContentsMargins(0, 0, 0, 0);
    choices->setSpacing(8);
    column->addWidget(m_choices);
    rebuildChoices();
    // Lists can change elsewhere while the editor is open. Rebuilding is harmless to unsaved
    // choices because they are read from the members, not from the provider's copy of the task.
    connect(&todo, &TodoProvider::changed, this, [this] { rebuildChoices(); });

    // A completed task gets no focus button, and neither does any task when the focus feature is
    // absent.
    if (!task.isCompleted && todoCanFocus()) {
        auto *focus = new QPushButton(Icons::pixmap(QStringLiteral("round/timer"), QSizeF(18, 18), palette.brand()),
                                      t.todoFocusOnThis(), frame);
        focus->setObjectName(QStringLiteral("focus"));
        focus->setCursor(Qt::PointingHandCursor);
        focus->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: 1px solid %2;"
                                            " border-radius: 12px; padding: 8px; font-weight: 600; }")
                                 .arg(rgba(palette.brand()), rgba(faded(palette.brand(), 0.5))));
        connect(focus, &QPushButton::clicked, this, [this] { closeWith(TodoEditorResult::focus, true); });
        column->addWidget(focus);
    }

    QHBoxLayout *bottom = nullptr;
    column->addWidget(hrow(frame, &bottom));
    QPushButton *del = textButton(QStringLiteral("delete"), t.commonDelete(), QStringLiteral("round/delete"),
                                  QColor::fromRgba(TodoPalette::danger), frame);
    bottom->addWidget(del);
    bottom->addStretch();
    QPushButton *save = filledButton(QStringLiteral("save"), t.commonSave(), palette, frame);
    bottom->addWidget(save);
    // Deleting skips the commit, as there is no point in saving edits to a task the caller is
    // about to be told to delete.
    connect(del, &QPushButton::clicked, this, [this] { closeWith(TodoEditorResult::deleted, false); });
    connect(save, &QPushButton::clicked, this, [this] { this->save(); });
    connect(m_title, &TodoTextField::submitted, this, [this] { this->save(); });
}

bool TodoEditor::showsLeftOver() const
{
    return m_leftOver != nullptr;
}

// Finds a button anywhere below the editor by its object name. The result is null when that button
// was not built, for example "leftDone" on a task that is not left over or "focus" on a completed
// one.
QPushButton *TodoEditor::button(const QString &name) const
{
    return findChild<QPushButton *>(name);
}

// Throws away the choice rows and builds them again from the pending members. Each pill's handler
// sets one member and calls this, so which pill is checked always follows from the members and no
// pill has to be unchecked by hand.
void TodoEditor::rebuildChoices()
{
    auto *column = static_cast<QVBoxLayout *>(m_choices->layout());
    // The layout items are deleted at once but the widgets only later, because this often runs
    // inside the click handler of one of those very pills, and deleting the sender during its own
    // signal would crash.
    while (QLayoutItem *item = column->takeAt(0)) {
        if (item->widget())
            item->widget()->deleteLater();
        delete item;
    }
    const AppLocalizations &t = CurrentTexts::of(this);
    TodoProvider &todo = AppState::get<TodoProvider>();
    const TodoPalette &palette = m_palette;

    const QList<TodoList> &lists = todo.lists();
    // With a single list there is nothing to choose, so the section is left out and m_list stays
    // as it was.
    if (lists.size() >= 2) {
        column->addWidget(caption(t.todoListLabel(), palette, m_choices));
        auto *row = new PillRow(m_choices);
        for (const TodoList &l : lists) {
            auto *pill = new TodoPill(palette, todoListName(t, l));
            pill->setObjectName(QStringLiteral("list-") + l.listUgid.value_or(QStringLiteral("default")));
            pill->setListIcon(l.icon);
            pill->setChecked(m_list == l.listUgid);
            // The handler runs long after this loop, so it captures a copy of the id instead of
            // the reference into the provider's lists.
            const std::optional<QString> id = l.listUgid;
            connect(pill, &QAbstractButton::clicked, this, [this, id] {
                m_list = id;
                rebuildChoices();
            });
            row->add(pill);
        }
        column->addWidget(row);
    }

    column->addWidget(caption(t.todoDueDate(), palette, m_choices));
    const QDateTime now = Clock::instance().now();
    const QString today = TodoDue::dayText(now, 0);
    const QString tomorrow = TodoDue::dayText(now, 1);
    auto *dues = new PillRow(m_choices);
    // True when a day is set that is neither today nor tomorrow. The date pill then shows that day
    // and is checked; dereferencing m_due for its label relies on this, as the flag is false
    // without a due day.
    const bool other = m_due && *m_due != today && *m_due != tomorrow;
    struct DueChoice {
        const char *name;
        QString label;
        bool selected;
        std::optional<QString> value;
    };
    // Days are compared as text. With no day set only "dueNone" is checked; if m_due equals
    // tomorrow's text only "dueTomorrow" is, and for a day next week all three stay unchecked and
    // the date pill takes over.
    const DueChoice dueChoices[] = {
        {"dueNone", t.todoDueNone(), !m_due, std::nullopt},
        {"dueToday", t.todoToday(), m_due == today, today},
        {"dueTomorrow", t.todoTomorrow(), m_due == tomorrow, tomorrow},
    };
    for (const DueChoice &c : dueChoices) {
        auto *pill = new TodoPill(palette, c.label);
        pill->setObjectName(QString::fromLatin1(c.name));
        pill->setChecked(c.selected);
        const std::optional<QString> value = c.value;
        connect(pill, &QAbstractButton::clicked, this, [this, value] {
            m_due = value;
            rebuildChoices();
        });
        dues->add(pill);
    }
    auto *pick = new TodoPill(palette, other ? TodoDue::label(t, todoLanguageCode(), *m_due, now) : t.todoPickDate());
    pick->setObjectName(QStringLiteral("duePick"));
    pick->setIcon(QStringLiteral("round/calendar_month"));
    pick->setChecked(other);
    connect(pick, &QAbstractButton::clicked, this, [this] { Detached::start(pickDate(), kTag); });
    dues->add(pick);
    column->addWidget(dues);

    if (FocusProvider *focus = AppState::find<FocusProvider>()) {
        column->addWidget(caption(t.focusLabel(), palette, m_choices));
        const std::optional<FocusLabel> label = focus->labelById(m_label);
        auto *pill = new TodoPill(palette, label ? label->name : t.focusLabelNone());
        pill->setObjectName(QStringLiteral("label"));
        // A label that cannot be found shows as none, without a coloured mark. This only affects
        // the display: m_label keeps its value until another label is picked.
        pill->setMark(label ? parseFocusColor(label->color) : std::nullopt);
        pill->setChecked(label.has_value());
        connect(pill, &QAbstractButton::clicked, this, [this] { Detached::start(pickLabel(), kTag); });
        auto *row = new PillRow(m_choices);
        row->add(pill);
        column->addWidget(row);
    }

    column->addWidget(caption(t.todoPriority(), palette, m_choices));
    auto *prios = new PillRow(m_choices);
    const QString names[] = {t.todoPriorityNone(), t.todoPriorityLow(), t.todoPriorityMedium(), t.todoPriorityHigh()};
    const QColor flags[] = {QColor(), palette.blue(), palette.amber(), palette.red()};
    // The loop index is the stored priority itself, from 0 for none to 3 for high, so both arrays
    // must keep this order. The first colour is a placeholder, since priority 0 has no flag.
    for (int p = 0; p <= 3; ++p) {
        auto *pill = new TodoPill(palette, names[p]);
        pill->setObjectName(QStringLiteral("priority%1").arg(p));
        if (p > 0)
            pill->setIcon(QStringLiteral(":/assets/icons/todo/flag.svg"), flags[p]);
        pill->setChecked(m_priority == p);
        connect(pill, &QAbstractButton::clicked, this, [this, p] {
            m_priority = p;
            rebuildChoices();
        });
        prios->add(pill);
    }
    column->addWidget(prios);
}

// Writes the pending state to the provider in three steps: fields, list, label. The title and
// notes are read from their fields at this moment, the rest from the members, so it has to run
// while the editor's widgets still exist.
void TodoEditor::commit()
{
    TodoProvider &todo = AppState::get<TodoProvider>();
    todo.updateItem(m_task.todoUgid, m_due, m_notes->text(), m_priority, m_title->text());
    todo.moveTodo(m_task.todoUgid, m_list);
    todo.setLabel(m_task.todoUgid, m_label);
}

// Saving has no result value, so the caller of showTodoEditor() sees the same empty answer as
// after a cancel; the changes have reached the provider by then.
void TodoEditor::save()
{
    closeWith(std::nullopt, true);
}

// The one way out used by the editor's buttons and keys. The result says what the caller should do
// next, and commitFirst says whether the pending edits are kept: both are off for a cancel, while
// "mark done" sends completed with a commit.
void TodoEditor::closeWith(std::optional<TodoEditorResult> result, bool commitFirst)
{
    // A second click or key press while the route is still closing must not commit twice or start
    // a second focus session.
    if (m_closed)
        return;
    m_closed = true;
    if (commitFirst)
        commit();
    // The focus session starts from here, so every way into the editor gets it.
    if (result == TodoEditorResult::focus) {
        // Read back after the commit, so that the session gets the title and label just saved
        // rather than those the editor was opened with. The original task serves if the provider
        // no longer has it.
        const TodoItem current = AppState::get<TodoProvider>().byId(m_task.todoUgid).value_or(m_task);
        Detached::start(todoFocusOn(current), kTag);
    }
    // The enum travels as an int. An empty result becomes an invalid QVariant rather than 0, so
    // that an enumerator with the value 0 can still be told from no answer.
    closeRoute(this, result ? QVariant(int(*result)) : QVariant());
}

void TodoEditor::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        closeWith(std::nullopt, false);
        return;
    }
    // Either modifier is enough, which covers both the Command and the Control key on macOS, where
    // Qt reports them as Control and Meta. Plain Return is left to the fields.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) {
        save();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Changes the pending due day through the planner's picker if its route is registered, else
// through a plain calendar dialog. Cancelling either one leaves m_due as it was.
QCoro::Task<> TodoEditor::pickDate()
{
    QPointer<TodoEditor> self(this);
    // The planner's picker, in the main calendar the learner chose, where the planner is there.
    if (NamedRoutes::has(QString::fromLatin1(PlannerRoutes::datePicker))) {
        QVariantMap args;
        if (m_due)
            args.insert(QString::fromLatin1(PlannerRoutes::argDue), *m_due);
        const QVariant day = co_await NamedRoutes::push(this, QString::fromLatin1(PlannerRoutes::datePicker), args);
        // The editor may have been closed while the picker was open, so the pointer is tested
        // before any member is touched. An empty answer means no day was picked.
        if (!self || day.toString().isEmpty())
            co_return;
        m_due = day.toString();
        rebuildChoices();
        co_return;
    }
    const QDate today = Clock::instance().now().toLocalTime().date();
    // No due day, or one that cannot be parsed, ends up as an invalid QDate, which the checks
    // below treat as having none.
    const QDate due = m_due ? TodoRules::parseLocalDate(*m_due).value_or(QDateTime()).date() : QDate();
    // The range runs from 1 January five years back to 31 December ten years ahead: in 2030 that
    // is 2025 to 2040. A due day in 2043 moves the end to that day.
    QDate first(today.year() - 5, 1, 1);
    QDate last(today.year() + 10, 12, 31);
    // A due day beyond the usual range still opens on itself.
    if (due.isValid() && due > last)
        last = due;
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("todoDatePicker"));
    content->setAttribute(Qt::WA_StyledBackground);
    content->setStyleSheet(QStringLiteral("#todoDatePicker { background: %1; border-radius: 20px; }").arg(m_palette.sheetBackground().name()));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 12);
    auto *calendar = new QCalendarWidget(content);
    calendar->setObjectName(QStringLiteral("calendar"));
    calendar->setDateRange(first, last);
    // A due day before the start of the range, unlike one after its end, does not widen it; the
    // calendar then opens on today.
    calendar->setSelectedDate(due.isValid() && due >= first ? due : today);
    column->addWidget(calendar);
    QHBoxLayout *buttons = nullptr;
    column->addWidget(hrow(content, &buttons));
    buttons->addStretch();
    const AppLocalizations &t = CurrentTexts::of(this);
    QPushButton *cancel = textButton(QStringLiteral("cancel"), t.commonCancel(), QString(), m_palette.dim(), content);
    QPushButton *ok = filledButton(QStringLiteral("ok"), t.commonSave(), m_palette, content);
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    connect(cancel, &QPushButton::clicked, content, [content] { closeRoute(content); });
    connect(ok, &QPushButton::clicked, content, [content, calendar] { closeRoute(content, calendar->selectedDate()); });
    // Activating a day, by double click or Enter, picks it without going through the button.
    connect(calendar, &QCalendarWidget::activated, content, [content](QDate d) { closeRoute(content, d); });
    const QVariant picked = co_await showAppDialog(this, content, DialogOptions{});
    if (!self || !picked.toDate().isValid())
        co_return;
    // Kept as text such as 2031-03-05, the form in which rebuildChoices() compares it with today
    // and tomorrow.
    m_due = picked.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    rebuildChoices();
}

// Changes the pending label, through the focus feature's own picker when it is available and
// through a simple menu otherwise.
QCoro::Task<> TodoEditor::pickLabel()
{
    FocusProvider *focus = AppState::find<FocusProvider>();
    if (!focus)
        co_return;
    QPointer<TodoEditor> self(this);
    // The focus room's picker: search, suggestions and a new label in its colour.
    if (FocusLabelPicking::available()) {
        const std::optional<FocusLabelChoice> choice = co_await FocusLabelPicking::pick(this, m_label);
        // Two kinds of empty must be kept apart here: no choice at all means the picker was
        // cancelled and the label stays, while a choice without an id means the user asked for no
        // label.
        if (!self || !choice)
            co_return;
        m_label = choice->labelUgid;
        rebuildChoices();
        co_return;
    }
    const AppLocalizations &t = CurrentTexts::of(this);
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("todoLabelMenu"));
    QAction *none = menu.addAction(t.focusLabelNone());
    none->setCheckable(true);
    none->setChecked(!m_label);
    for (const FocusLabel &l : focus->labels()) {
        QAction *a = menu.addAction(l.name);
        a->setData(l.labelUgid);
        a->setCheckable(true);
        a->setChecked(m_label == l.labelUgid);
    }
    // The pill is looked up by name each time because rebuildChoices() replaces it. The menu opens
    // at its lower left corner, or at the mouse pointer if it is not found.
    QWidget *anchor = findChild<QWidget *>(QStringLiteral("label"));
    QAction *chosen = menu.exec(anchor ? anchor->mapToGlobal(QPoint(0, anchor->height())) : QCursor::pos());
    if (!chosen)
        co_return;
    // The "none" entry is recognised by its action, as it carries no data; reading its data would
    // give an empty string instead of no label.
    m_label = chosen == none ? std::nullopt : std::optional<QString>(chosen->data().toString());
    rebuildChoices();
}

// Opens the editor and returns what remains for the caller to do. Nothing is returned for a save,
// for a cancel, and when the asking widget has gone in the meantime.
QCoro::Task<std::optional<TodoEditorResult>> showTodoEditor(QWidget *context, TodoItem task)
{
    QPointer<QWidget> asker(context);
    const TodoPalette palette = todoPaletteOf();
    // The context is the parent only during construction, where the constructor uses it to find
    // the texts and the device form. It is detached right after, so the route can place the editor
    // in its own surface.
    auto *editor = new TodoEditor(task, palette, context);
    editor->setParent(nullptr);
    const QVariant answer = co_await showTodoModal(context, palette, editor);
    if (!answer.isValid() || !asker)
        co_return std::nullopt;
    co_return TodoEditorResult(answer.toInt());
}

// --- quick add

TodoAddField::TodoAddField(const TodoPalette &palette, bool autofocus, std::optional<QString> listUgid, QWidget *parent)
    : QWidget(parent)
    , m_list(std::move(listUgid))
{
    setObjectName(QStringLiteral("todoAddField"));
    const AppLocalizations &t = CurrentTexts::of(parent);
    auto *plus = new QLabel;
    plus->setAlignment(Qt::AlignCenter);
    plus->setPixmap(Icons::pixmap(QStringLiteral("round/add"), QSizeF(20, 20), palette.faint()));
    m_send = new QPushButton;
    m_send->setObjectName(QStringLiteral("todoAddSend"));
    m_send->setToolTip(t.todoAddHint());
    m_send->setAccessibleName(t.todoAddHint());
    m_send->setIcon(QIcon(Icons::pixmap(QStringLiteral("round/arrow_upward"), QSizeF(20, 20), palette.brand())));
    m_send->setFlat(true);
    m_send->setCursor(Qt::PointingHandCursor);
    m_send->setFixedSize(36, 36);
    m_send->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    // Hidden until the field holds something besides spaces; the textChanged handler below
    // switches it.
    m_send->hide();
    TodoTextField::Options options;
    options.hint = t.todoAddHint();
    options.maxLength = TodoItem::titleMax;
    options.autofocus = autofocus;
    options.leading = plus;
    options.trailing = m_send;
    m_field = new TodoTextField(palette, options, this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_field);
    connect(m_field, &TodoTextField::textChanged, this, [this](const QString &text) { m_send->setVisible(!text.trimmed().isEmpty()); });
    connect(m_field, &TodoTextField::submitted, this, &TodoAddField::submit);
    connect(m_send, &QPushButton::clicked, this, &TodoAddField::submit);
    // Key presses go to the inner text editor, not to this widget, so a filter is needed to see
    // Escape. It is installed last because eventFilter() uses m_field.
    m_field->editor()->installEventFilter(this);
}

void TodoAddField::focusField()
{
    m_field->editor()->setFocus(Qt::OtherFocusReason);
}

// Adds the typed text as a task to the list given at construction. The field is emptied only when
// the provider accepted it, so refused text stays for correction, and the focus returns either way
// so that several tasks can be typed in a row.
void TodoAddField::submit()
{
    if (AppState::get<TodoProvider>().add(m_field->text(), std::nullopt, std::nullopt, m_list)) {
        Haptics::selectionClick();
        m_field->setText(QString());
    }
    focusField();
}

// Escape with text in the field clears it, drops the focus and is consumed. With an empty field
// the key passes on unhandled, so a surrounding sheet can react to it.
bool TodoAddField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field->editor() && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape && !m_field->text().isEmpty()) {
        m_field->setText(QString());
        m_field->editor()->clearFocus();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Opens the add field in a bottom sheet on tablets too, where showTodoModal() would choose a
// dialog. Submitting does not close it, so the sheet stays open for further tasks.
QCoro::Task<> showTodoQuickAdd(QWidget *context, std::optional<QString> listUgid)
{
    const TodoPalette palette = todoPaletteOf();
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("todoQuickAdd"));
    content->setAttribute(Qt::WA_TranslucentBackground);
    TodoSheetFrame *frame = frameIn(content, palette, context);
    frame->content()->addWidget(new TodoAddField(palette, true, std::move(listUgid), frame));
    todoWrap(content, palette);
    SheetOptions options;
    options.isScrollControlled = true;
    options.backgroundColor = QColor(Qt::transparent);
    options.name = content->objectName();
    co_await showModalBottomSheet(context, content, options);
}

// --- list sheet

TodoListSheet::TodoListSheet(std::optional<TodoList> list, const TodoPalette &palette, QWidget *parent)
    : QWidget(parent)
    , m_list(std::move(list))
    , m_palette(palette)
    , m_icon(m_list ? TodoList::cleanIcon(m_list->icon) : TodoListIcons::defaultKey())
{
    // Whether m_list is set decides the mode for the sheet's whole life: without it a new list is
    // made, with it an existing one is edited. The initialisers read m_list because the parameter
    // has already been moved from.
    setObjectName(QStringLiteral("todoListSheet"));
    setAttribute(Qt::WA_TranslucentBackground);
    const AppLocalizations &t = CurrentTexts::of(parent);
    TodoSheetFrame *frame = frameIn(this, palette, parent);
    QVBoxLayout *column = frame->content();
    QHBoxLayout *head = nullptr;
    column->addWidget(hrow(frame, &head));
    head->addWidget(heading(m_list ? t.todoEditList() : t.todoNewList(), palette, frame), 1);
    QToolButton *x = closeButton(palette, frame);
    head->addWidget(x);
    connect(x, &QToolButton::clicked, this, [this] { closeRoute(this); });

    // Mirrors the chosen icon in front of the name. It must sit in a parent widget with a layout,
    // since pickIcon() swaps it through exactly that.
    m_leadingIcon = new TodoListIcon(m_icon, 22);
    auto *leading = new QWidget;
    auto *centre = new QHBoxLayout(leading);
    centre->setContentsMargins(9, 0, 0, 0);
    centre->addWidget(m_leadingIcon);
    TodoTextField::Options options;
    options.hint = t.todoListName();
    options.maxLength = TodoList::nameMax;
    options.fontSize = 15;
    options.autofocus = !m_list;
    options.leading = leading;
    m_name = new TodoTextField(palette, options, frame);
    m_name->setObjectName(QStringLiteral("todoListNameField"));
    // Set before the textChanged connection is made further down, whose handler needs m_save to
    // exist.
    if (m_list)
        m_name->setText(m_list->name);
    column->addWidget(m_name);
    column->addWidget(caption(t.todoListIcon(), palette, frame));

    auto *scroll = new QScrollArea(frame);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    scroll->setMinimumHeight(220);
    auto *groups = new QWidget;
    auto *groupColumn = new QVBoxLayout(groups);
    groupColumn->setContentsMargins(0, 0, 0, 0);
    const QString titles[] = {t.todoListIconSubjects(), t.todoListIconLanguages(), t.todoListIconGeneral()};
    int g = 0;
    for (const TodoListIcons::Group &group : TodoListIcons::groups()) {
        auto *cap = new QLabel(titles[g++], groups);
        cap->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(rgba(palette.faint())));
        groupColumn->addWidget(cap);
        auto *row = new PillRow(groups);
        for (const QString &name : group.names) {
            // Group and name joined by a colon form the key that is stored for the list. With
            // "icon-" in front it is also the tile's object name, by which pickIcon() finds the
            // chosen tile.
            const QString key = group.group + u':' + name;
            auto *tile = new TodoPill(palette, QString());
            tile->setObjectName(QStringLiteral("icon-") + key);
            tile->setListIcon(key);
            tile->setAccessibleName(TodoListIcons::labelFor(t, key));
            tile->setToolTip(tile->accessibleName());
            tile->setFixedSize(44, 44);
            tile->setChecked(key == m_icon);
            connect(tile, &QAbstractButton::clicked, this, [this, key] { pickIcon(key); });
            m_tiles.append(tile);
            row->add(tile);
        }
        groupColumn->addWidget(row);
    }
    scroll->setWidget(groups);
    column->addWidget(scroll, 1);

    QHBoxLayout *bottom = nullptr;
    column->addWidget(hrow(frame, &bottom));
    if (m_list) {
        m_delete = textButton(QStringLiteral("deleteList"), t.todoDeleteList(), QStringLiteral("round/delete"),
                              QColor::fromRgba(TodoPalette::danger), frame);
        bottom->addWidget(m_delete);
        connect(m_delete, &QPushButton::clicked, this, [this] { Detached::start(remove(), kTag); });
    }
    bottom->addStretch();
    m_save = filledButton(QStringLiteral("save"), m_list ? t.commonSave() : t.todoListCreate(), palette, frame);
    bottom->addWidget(m_save);
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    connect(m_name, &TodoTextField::submitted, this, [this] { save(); });
    connect(m_name, &TodoTextField::textChanged, this, [this] { restyleSave(); });
    // Sets the starting state: a new list has no name yet, so its button begins disabled.
    restyleSave();
}

// Tests the cleaned name, the same test save() makes, so the button is enabled exactly when saving
// would go through.
void TodoListSheet::restyleSave()
{
    m_save->setEnabled(!TodoList::cleanName(m_name->text()).isEmpty());
}

// Moves the check mark to the chosen tile and swaps the icon beside the name. The choice stays
// pending in m_icon until save().
void TodoListSheet::pickIcon(const QString &key)
{
    m_icon = key;
    for (TodoPill *tile : std::as_const(m_tiles))
        tile->setChecked(tile->objectName() == QStringLiteral("icon-") + key);
    auto *fresh = new TodoListIcon(key, 22, m_leadingIcon->parentWidget());
    // The layout hands back the old icon's item, which is ours to delete.
    delete m_leadingIcon->parentWidget()->layout()->replaceWidget(m_leadingIcon, fresh);
    // Replacing a widget in a layout does not destroy it, so the old icon has to be disposed of
    // separately.
    m_leadingIcon->deleteLater();
    m_leadingIcon = fresh;
}

void TodoListSheet::save()
{
    // Return in the name field and Ctrl+Enter get here without the button, so its disabled state
    // is not enough to stop an empty name.
    if (TodoList::cleanName(m_name->text()).isEmpty())
        return;
    TodoProvider &todo = AppState::get<TodoProvider>();
    if (!m_list) {
        const std::optional<TodoList> made = todo.createList(m_name->text(), m_icon);
        // The new list's id is the sheet's answer, which lets the caller go on with that list. If
        // none was made, the sheet closes without an answer.
        closeRoute(this, made && made->listUgid ? QVariant(*made->listUgid) : QVariant());
        return;
    }
    todo.renameList(*m_list->listUgid, m_name->text());
    todo.setListIcon(*m_list->listUgid, m_icon);
    closeRoute(this);
}

// Deletes the list after a confirmation shown on top of this sheet, then closes the sheet with no
// result. A refusal returns to the sheet with its unsaved changes intact.
QCoro::Task<> TodoListSheet::remove()
{
    QPointer<TodoListSheet> self(this);
    const AppLocalizations &t = CurrentTexts::of(this);
    const bool yes = co_await showTodoConfirm(this, m_palette, t.todoDeleteList(), t.todoDeleteListConfirm(m_list->name));
    // The sheet can disappear while the question is open, and m_list would go with it, so the
    // pointer is checked before the deletion.
    if (!yes || !self)
        co_return;
    Haptics::mediumImpact();
    AppState::get<TodoProvider>().deleteList(*m_list->listUgid);
    closeRoute(this);
}

// The same keys as in the task editor: Escape closes without saving, and Return with Control or
// Command saves.
void TodoListSheet::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        closeRoute(this);
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) {
        save();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Returns the id of a newly created list. Editing, deleting and cancelling all return nothing, so
// an empty answer does not mean that nothing changed.
QCoro::Task<std::optional<QString>> showTodoListSheet(QWidget *context, std::optional<TodoList> list)
{
    const TodoPalette palette = todoPaletteOf();
    auto *sheet = new TodoListSheet(std::move(list), palette, context);
    sheet->setParent(nullptr);
    const QVariant answer = co_await showTodoModal(context, palette, sheet);
    // Only creating a list closes the route with a string, so the type alone tells that case from
    // the others.
    if (answer.typeId() == QMetaType::QString)
        co_return answer.toString();
    co_return std::nullopt;
}
