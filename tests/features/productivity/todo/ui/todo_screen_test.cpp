// The todo page, its sheets and the dashboard card, clicked as a learner would.
#include "features/productivity/planner/planner_provider.h"
#include "features/productivity/todo/todo_provider.h"
#include "features/productivity/todo/todo_routes.h"
#include "features/productivity/todo/ui/todo_controls.h"
#include "features/productivity/todo/ui/todo_home_card.h"
#include "features/productivity/todo/ui/todo_screen.h"
#include "features/productivity/todo/ui/todo_sheets.h"
#include "features/productivity/todo/ui/todo_task_list.h"
#include "features/productivity/todo/ui/todo_ui_install.h"
#include "shell/shell_install.h"
#include "support/fake_clock.h"
#include "support/run_task.h"
#include "support/screenshots.h"
#include "support/test_env.h"
#include "support/test_session.h"
#include "toolkit/named_modules.h"
#include "toolkit/navigator.h"
#include "toolkit/route.h"
#include "toolkit/long_press.h"
#include "toolkit/row_swipe.h"
#include "utils/app_state.h"
#include "utils/detached.h"

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// A server that keeps what it is sent and answers it whole.
struct EchoServer {
    // Kept in order of last arrival: a record sent again leaves its old place and goes to the end.
    QList<QJsonObject> tasks;
    QList<QJsonObject> lists;
    // Path and token are ignored, so each request is treated as a sync. The function points into
    // this object, which has to outlive the provider that uses it.
    ApiTransport transport()
    {
        return [this](QString, QString, std::optional<QJsonObject> body) -> QCoro::Task<QJsonObject> {
            const QJsonObject b = body.value_or(QJsonObject());
            // Removing the held record before appending turns an upsert into a replacement, so an
            // id is held once. Deletions run after the upserts, so an id that is in both ends up
            // gone.
            auto merge = [](QList<QJsonObject> &held, const QJsonArray &sent, const QJsonArray &gone, const char *key) {
                for (const QJsonValue &v : sent) {
                    const QString id = v.toObject().value(QLatin1String(key)).toString();
                    held.removeIf([&](const QJsonObject &o) { return o.value(QLatin1String(key)).toString() == id; });
                    held.append(v.toObject());
                }
                for (const QJsonValue &v : gone)
                    held.removeIf([&](const QJsonObject &o) { return o.value(QLatin1String(key)) == v; });
            };
            merge(tasks, b.value("upserts").toArray(), b.value("deletes").toArray(), "todo_ugid");
            merge(lists, b.value("lists").toArray(), b.value("list_deletes").toArray(), "list_ugid");
            // The reply carries the full state, not just what changed. "lists" is present even
            // when it is empty, so the client takes this for a server that knows about lists;
            // tests that create lists therefore sync once beforehand.
            QJsonArray t, l;
            for (const QJsonObject &o : tasks)
                t.append(o);
            for (const QJsonObject &o : lists)
                l.append(o);
            co_return QJsonObject{{"data", QJsonObject{{"todos", t}, {"lists", l}}}};
        };
    }
};

// Gives each test a signed-in session, a provider wired to its own echo server, a fixed date and a
// real window, then drives the widgets with mouse and key events. Checks read the provider as well
// as the widgets, so a test sees both what is shown and what was stored.
class TodoScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestSession::signIn();
        ShellInstall::install(StartValues{});
        AppState::declare<TodoProvider>(5, [this] { return std::make_unique<TodoProvider>(server.transport()); });
        TodoUiInstall::install();
        Route::setAnimationsEnabled(false);
        // Loading finishes here, so a test can add tasks before it opens a page.
        runTask(todo().ensureLoaded());
        pump();
    }
    // The window goes first, while the provider still lives: a page closed during a tile's exit
    // completes or deletes that task on its way out. The pump lets this finish before the provider
    // is disposed. The animation switch is global, so it is put back for the tests that follow.
    void TearDown() override
    {
        window.reset();
        pump();
        todo().dispose();
        Route::setAnimationsEnabled(true);
    }
    TodoProvider &todo() { return AppState::get<TodoProvider>(); }
    // Events may start detached work, and that work may post new events. Hence the second pump:
    // without it a test could look at widgets that have not caught up with the provider.
    void pump()
    {
        TestEnv::pump(20);
        TestEnv::finishDetached(2000);
        TestEnv::pump(20);
    }
    // Puts `content` as the first page into a fresh window. Calling it again replaces the previous
    // window together with its navigator and pages, so pointers to the earlier page are dead
    // afterwards.
    void show(QWidget *content, QSize size = QSize(390, 844))
    {
        window = std::make_unique<QWidget>();
        window->resize(size);
        navigator = new Navigator(window.get());
        navigator->resize(size);
        // Sheets and pages opened by the code under test have to land on this navigator, since
        // onTop and topContent look for them there. That is why it becomes the root before the
        // first page is pushed.
        Navigator::setRoot(navigator);
        // The push is started and not waited for, because the page has to stay open while the test
        // works on it.
        RunTask::startTask(navigator->push(new PageRoute(content, QStringLiteral("home"))));
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        pump();
    }
    // The page belongs to the window: the pointer is good until the window is reset or show() runs
    // again.
    TodoScreen *page()
    {
        auto *screen = new TodoScreen(false);
        show(screen);
        return screen;
    }
    // Sends the click straight to the widget's centre, so the visibility check has to catch a
    // hidden target. A failed ASSERT leaves just this helper and the test goes on, so tests check
    // pointers themselves where they use them next. The pump at the end lets the caller see the
    // effect of the click.
    void click(QWidget *w)
    {
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(w->isVisible()) << w->objectName().toStdString();
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        pump();
    }
    // A tap on a task's box, or elsewhere on its tile.
    void tapTask(TodoScreen *screen, const QString &id, bool box = false)
    {
        // The rows are items drawn in a list view, not widgets, so a tap is a click on the
        // viewport at a place worked out from the row.
        TodoTaskList *list = screen->taskList();
        ASSERT_TRUE(list->isVisible());
        ASSERT_TRUE(list->indexOf(id).isValid()) << id.toStdString();
        // Scrolling comes before the rectangle is read, because row rectangles are in viewport
        // coordinates and move with the scroll position.
        list->scrollTo(list->indexOf(id));
        const QRect r = box ? list->checkRect(id) : list->rowRect(id);
        // The tap outside the box goes to the middle of the tile's width, 20 pixels below its top.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, box ? r.center() : QPoint(r.center().x(), r.top() + 20));
        pump();
    }
    void tickTask(TodoScreen *screen, const QString &id) { tapTask(screen, id, true); }
    // Presses at `from`, moves there in steps and lets go, as a mouse or touchpad drag does.
    void dragIn(QWidget *w, QPoint from, QPoint to)
    {
        // Builds the events as Qt delivers them: a move names no button but has the left one held,
        // and a release names the left one with none held any more.
        auto send = [w](QEvent::Type type, QPoint at) {
            QMouseEvent e(type, at, w->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(w, &e);
        };
        send(QEvent::MouseButtonPress, from);
        // Multiplying before dividing makes the sixth step land exactly on `to`, so the release
        // happens where the last move ended.
        for (int i = 1; i <= 6; ++i)
            send(QEvent::MouseMove, from + (to - from) * i / 6);
        send(QEvent::MouseButtonRelease, to);
        pump();
    }
    // Slides a task's tile sideways by `share` of its width, to the right for a positive one.
    void swipeTask(TodoScreen *screen, const QString &id, double share)
    {
        // The drag starts at mid-width, so long swipes end outside the tile: on one 300 wide, a
        // share of 0.8 moves 240 pixels from x = 150 to about 390. The events are sent to the
        // viewport directly and arrive all the same.
        TodoTaskList *list = screen->taskList();
        const QRect r = list->rowRect(id);
        ASSERT_FALSE(r.isEmpty()) << id.toStdString();
        const QPoint from(r.center().x(), r.top() + 20);
        dragIn(list->viewport(), from, from + QPoint(int(r.width() * share), 0));
    }
    template<typename T = QWidget>
    T *onTop(const QString &name) const
    {
        // Searches only below the current page's content, so a widget with the same name on a page
        // underneath is not found by mistake. The content widget itself is not matched; topContent
        // is for that.
        return navigator->current() ? navigator->current()->content()->findChild<T *>(name) : nullptr;
    }
    template<typename T>
    T *topContent() const
    {
        // Null when the top page holds another type, so tests use it both to prove that a sheet
        // opened and to prove that it closed.
        return navigator->current() ? qobject_cast<T *>(navigator->current()->content()) : nullptr;
    }
    // Adding takes no priority, so one other than 0 is set by an update that passes the date and
    // title back unchanged. The task is read again at the end, because the copy from add() would
    // lack that update.
    TodoItem task(const QString &title, std::optional<QString> due = std::nullopt, int priority = 0,
                  std::optional<QString> list = std::nullopt)
    {
        const TodoItem t = *todo().add(title, due, std::nullopt, list);
        if (priority)
            todo().updateItem(t.todoUgid, t.dueDate, std::nullopt, priority, t.title);
        return *todo().byId(t.todoUgid);
    }
    QStringList titles(const QList<TodoItem> &items) const
    {
        QStringList out;
        for (const TodoItem &t : items)
            out << t.title;
        return out;
    }
    // Counts from the same date as the fixture's clock: day(0) is "2026-03-02", day(-1) is
    // "2026-03-01" and so is overdue.
    QString day(int offset) const { return QDate(2026, 3, 2).addDays(offset).toString("yyyy-MM-dd"); }

    // As a member it exists before SetUp runs, so what is started there already sees this time.
    // Its date and the one in day() have to be changed together.
    FakeClock clock{QDateTime(QDate(2026, 3, 2), QTime(9, 0))};
    EchoServer server;
    std::unique_ptr<QWidget> window;
    // Owned by the window and not cleared with it, so it must not be used between a window.reset()
    // and the next show().
    Navigator *navigator = nullptr;
};

} // namespace

TEST_F(TodoScreenTest, TheFieldAddsTasksATickArchivesThemAndUndoBringsThemBack)
{
    TodoScreen *screen = page();
    // Empty: no menu, the empty state's button puts the cursor in the quick-add field.
    EXPECT_EQ(screen->menuButton(), nullptr);
    click(screen->findChild<QPushButton *>("todoEmptyButton"));
    QLineEdit *field = screen->addField()->field()->lineEdit();
    EXPECT_TRUE(field->hasFocus());

    // A title of blanks adds no task and is left in the field, so the test has to clear it before
    // typing on.
    QTest::keyClicks(field, "   ");
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_TRUE(todo().active().isEmpty());
    EXPECT_EQ(field->text(), "   ");
    field->clear();
    // Both titles are typed without clicking in between: after each Return the field is empty and
    // still has the focus.
    for (const char *title : {"Read chapter 4", "Lab report"}) {
        QTest::keyClicks(field, title);
        QTest::keyClick(field, Qt::Key_Return);
        pump();
    }
    EXPECT_EQ(titles(todo().active()), QStringList({"Read chapter 4", "Lab report"}));
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_TRUE(field->hasFocus());
    ASSERT_EQ(screen->shownIds().size(), 2);

    const TodoItem first = todo().active().first();
    // A tick works in two steps. The task is first marked as leaving while its tile plays the
    // exit, and it is completed in the provider when that ends. The undo bar follows the
    // completion, not the tick.
    tickTask(screen, first.todoUgid);
    EXPECT_TRUE(screen->leavingIds().contains(first.todoUgid));
    EXPECT_FALSE(todo().byId(first.todoUgid)->isCompleted) << "still playing its exit";
    EXPECT_TRUE(TestEnv::waitUntil([&] { return todo().byId(first.todoUgid)->isCompleted; }, 3000));
    pump();
    EXPECT_TRUE(screen->undoBar()->isVisible());
    EXPECT_EQ(screen->undoBar()->message(), "Moved to archive");
    click(screen->undoBar()->undoButton());
    EXPECT_FALSE(todo().byId(first.todoUgid)->isCompleted);
    EXPECT_FALSE(screen->undoBar()->isVisible());
}

TEST_F(TodoScreenTest, ATickThenASwitchWithinTheExitCompletesOnceWithoutUndo)
{
    const TodoItem a = task("A");
    TodoScreen *screen = page();
    tickTask(screen, a.todoUgid);
    // Switching to the archive cuts the exit short and completes the task at once, so it is
    // already there when the archive shows.
    click(screen->segmentButton(true));
    EXPECT_TRUE(screen->showsArchive());
    const TodoItem done = *todo().byId(a.todoUgid);
    EXPECT_TRUE(done.isCompleted);
    EXPECT_FALSE(screen->undoBar()->offered());
    // Waits longer than the exit lasts, so a completion still pending from it would have run by
    // now. The stamps read before and after then show whether the task was touched a second time.
    QTest::qWait(TodoExit::durationMs + 150);
    pump();
    EXPECT_EQ(todo().byId(a.todoUgid)->clientUpdatedAtMs, done.clientUpdatedAtMs) << "completed once only";
    EXPECT_FALSE(screen->undoBar()->offered());
    // The archive shows it ticked; the add field is for the active tasks only.
    ASSERT_TRUE(screen->shownIds().contains(a.todoUgid));
    EXPECT_TRUE(screen->taskList()->isChecked(a.todoUgid));
    EXPECT_FALSE(screen->addField()->isVisible());
}

TEST_F(TodoScreenTest, ClosingThePageRightAfterATickStillCompletesTheTask)
{
    const TodoItem a = task("A");
    TodoScreen *screen = page();
    tickTask(screen, a.todoUgid);
    // Destroys the page while the exit is playing. The tick has to count anyway, without the rest
    // of the exit being waited for.
    window.reset();
    pump();
    EXPECT_TRUE(todo().byId(a.todoUgid)->isCompleted);
}

TEST_F(TodoScreenTest, OnlyTheLatestChangeCanBeUndone)
{
    const TodoItem a = task("A");
    const TodoItem b = task("B");
    TodoScreen *screen = page();
    // Each task is completed before the next is ticked, so the second offer to undo replaces the
    // first one.
    for (const TodoItem &t : {a, b}) {
        tickTask(screen, t.todoUgid);
        ASSERT_TRUE(TestEnv::waitUntil([&] { return todo().byId(t.todoUgid)->isCompleted; }, 3000));
        pump();
    }
    click(screen->undoBar()->undoButton());
    EXPECT_TRUE(todo().byId(a.todoUgid)->isCompleted);
    EXPECT_FALSE(todo().byId(b.todoUgid)->isCompleted);
    // Undoing B does not bring back the offer for A: there is one undo, not a stack of them.
    EXPECT_FALSE(screen->undoBar()->offered());
}

TEST_F(TodoScreenTest, ReopeningAWontDoTaskThroughItsCircleClearsTheSkip)
{
    const TodoItem a = task("Essay", day(-1));
    // Skipping puts the task into the archive too, so a skipped task carries both marks and
    // reopening has to clear both.
    todo().skip(a.todoUgid);
    TodoScreen *screen = page();
    click(screen->segmentButton(true));
    ASSERT_TRUE(screen->shownIds().contains(a.todoUgid));
    EXPECT_TRUE(screen->taskList()->isChecked(a.todoUgid));
    EXPECT_TRUE(screen->taskList()->isSkipped(a.todoUgid)) << "a skipped task shows the cross";
    // Checked right after the tap, with no wait for an exit: reopening from the archive takes
    // effect directly.
    tickTask(screen, a.todoUgid);
    const TodoItem reopened = *todo().byId(a.todoUgid);
    EXPECT_FALSE(reopened.isCompleted);
    EXPECT_FALSE(reopened.isSkipped);
    EXPECT_FALSE(screen->undoBar()->offered()) << "reopening offers no undo";
}

TEST_F(TodoScreenTest, DeleteAllAsksForEveryTaskOfTheListAndUndoBringsThemAllBack)
{
    for (const char *t : {"A", "B", "C", "D", "E"})
        task(t);
    // Index 3 is used twice on purpose. Completing D takes it out of the active tasks, E moves up
    // to index 3 and is completed next, which leaves three active and two archived.
    todo().setCompleted(todo().active()[3].todoUgid, true);
    todo().setCompleted(todo().active()[3].todoUgid, true);
    TodoScreen *screen = page();
    ASSERT_NE(screen->menuButton(), nullptr);
    // The call goes on until the dialog is answered, so it is started detached; waiting for it
    // here would leave nobody to press the button.
    Detached::start(screen->confirmClearAll(), QStringLiteral("[Test] "));
    pump();
    auto *message = onTop<QLabel>("message");
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text(), "Delete all 5 tasks, including completed ones?");
    click(onTop<QPushButton>("confirm"));
    EXPECT_TRUE(todo().items().isEmpty());
    EXPECT_EQ(screen->undoBar()->message(), "5 tasks deleted");
    click(screen->undoBar()->undoButton());
    EXPECT_EQ(todo().items().size(), 5);
    // The undo restores the tasks as they were: the two completed ones return to the archive, not
    // to the active list.
    EXPECT_EQ(todo().archive().size(), 2);

    // Clearing the archive asks, leaves the active tasks and offers no undo.
    click(screen->segmentButton(true));
    ASSERT_NE(screen->clearArchiveButton(), nullptr);
    click(screen->clearArchiveButton());
    click(onTop<QPushButton>("confirm"));
    EXPECT_TRUE(todo().archive().isEmpty());
    EXPECT_EQ(todo().active().size(), 3);
    EXPECT_FALSE(screen->undoBar()->offered());
}

TEST_F(TodoScreenTest, TheEditorChangesNothingUnlessSavedAndSavesWhatWasChosen)
{
    const TodoItem a = task("Essay", day(3), 1);
    TodoScreen *screen = page();
    // The three ways out of the editor that do not save. Deleting comes last, and its undo brings
    // the task back for the second half of the test.
    const struct {
        const char *way;
    } ways[] = {{"escape"}, {"close"}, {"delete"}};
    for (const auto &w : ways) {
        tapTask(screen, a.todoUgid);
        auto *editor = topContent<TodoEditor>();
        ASSERT_NE(editor, nullptr) << w.way;
        // Title, notes, priority and date are all changed before leaving, so a field that wrote
        // itself through early would show up in the comparison below.
        editor->titleField()->setText("Changed");
        editor->notesField()->setText("Notes");
        click(editor->findChild<QWidget *>("priority3"));
        click(editor->findChild<QWidget *>("dueNone"));
        if (QLatin1String(w.way) == "escape")
            QTest::keyClick(editor, Qt::Key_Escape);
        else if (QLatin1String(w.way) == "close")
            click(editor->findChild<QToolButton *>("close"));
        else
            click(editor->button("delete"));
        pump();
        EXPECT_EQ(topContent<TodoEditor>(), nullptr) << w.way;
        // After a deletion there is no task to read, so an empty one stands in; that round does
        // not look at it.
        const TodoItem now = todo().byId(a.todoUgid).value_or(TodoItem{});
        if (QLatin1String(w.way) == "delete") {
            // The page deletes it as the editor asked, with an undo.
            EXPECT_FALSE(todo().byId(a.todoUgid));
            EXPECT_EQ(screen->undoBar()->message(), "Task deleted");
            click(screen->undoBar()->undoButton());
        } else {
            EXPECT_EQ(now.title, a.title) << w.way;
            EXPECT_EQ(now.notes, a.notes) << w.way;
            EXPECT_EQ(now.priority, a.priority) << w.way;
            EXPECT_EQ(now.dueDate, a.dueDate) << w.way;
        }
    }
    ASSERT_TRUE(todo().byId(a.todoUgid));
    EXPECT_EQ(todo().byId(a.todoUgid)->title, "Essay");

    // The second half saves. The task is due in three days, so the editor shows no left-over box,
    // and with a single list there is no list to choose.
    tapTask(screen, a.todoUgid);
    auto *editor = topContent<TodoEditor>();
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->showsLeftOver());
    EXPECT_EQ(editor->findChild<QWidget *>("list-default"), nullptr) << "one list: no list choice";
    editor->titleField()->setText("   ");
    editor->notesField()->setText("Outline first");
    click(editor->findChild<QWidget *>("priority3"));
    click(editor->findChild<QWidget *>("dueToday"));
    click(editor->button("save"));
    const TodoItem saved = *todo().byId(a.todoUgid);
    EXPECT_EQ(saved.title, "Essay") << "an empty title keeps the old one";
    EXPECT_EQ(saved.notes, "Outline first");
    EXPECT_EQ(saved.priority, 3);
    EXPECT_EQ(saved.dueDate, day(0));
}

TEST_F(TodoScreenTest, AnOverdueTaskOffersItsLeftOverChoices)
{
    const TodoItem late = task("Late", day(-1));
    TodoScreen *screen = page();
    tapTask(screen, late.todoUgid);
    auto *editor = topContent<TodoEditor>();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->showsLeftOver());
    // The note is typed but not saved by hand. The left-over choice has to store it before it
    // marks the task, since the editor closes with that choice.
    editor->notesField()->setText("kept");
    click(editor->button("leftWontDo"));
    const TodoItem skipped = *todo().byId(late.todoUgid);
    EXPECT_TRUE(skipped.isCompleted && skipped.isSkipped);
    EXPECT_EQ(skipped.notes, "kept") << "the edits are saved first";
    EXPECT_EQ(screen->undoBar()->message(), "Marked as won't do");

    // A done task shows no left-over box whatever its day.
    click(screen->segmentButton(true));
    // The same task with the same past day, opened from the archive: being done is what takes the
    // box away.
    tapTask(screen, late.todoUgid);
    editor = topContent<TodoEditor>();
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->showsLeftOver());
    QTest::keyClick(editor, Qt::Key_Escape);
    pump();
}

TEST_F(TodoScreenTest, ListsAreMadeEditedAndDeletedFromTheirTabs)
{
    task("In default");
    // The sync comes before the page, so that the provider has the server's reply with its lists
    // when it is asked whether a list can be created.
    runTask(todo().syncNow(true));
    pump();
    ASSERT_TRUE(todo().canCreateList());
    TodoScreen *screen = page();
    click(screen->findChild<QWidget *>("todoNewList"));
    auto *sheet = topContent<TodoListSheet>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->icon(), "general:tasks");
    QTest::keyClicks(sheet->nameField()->lineEdit(), "   ");
    EXPECT_FALSE(sheet->saveButton()->isEnabled());
    sheet->nameField()->setText("Biology");
    EXPECT_TRUE(sheet->saveButton()->isEnabled());
    // Icons are named by group and name with a colon between, and the button's object name is
    // "icon-" followed by that.
    click(sheet->findChild<QWidget *>("icon-subject:biology"));
    click(sheet->saveButton());
    ASSERT_EQ(todo().lists().size(), 2);
    // Index 0 is the default list, so the first list made by the user is at 1.
    const TodoList bio = todo().lists()[1];
    EXPECT_EQ(bio.name, "Biology");
    EXPECT_EQ(bio.icon, "subject:biology");
    EXPECT_EQ(todo().selectedListFor(TodoSurface::page), bio.listUgid) << "the new list is shown";
    EXPECT_TRUE(screen->shownIds().isEmpty());

    // The tapped default tab does nothing; the selected user list's tab opens its sheet.
    click(screen->findChild<QWidget *>("todoTab-" + *bio.listUgid));
    sheet = topContent<TodoListSheet>();
    ASSERT_NE(sheet, nullptr);
    click(sheet->deleteButton());
    click(onTop<QPushButton>("cancel"));
    // Compares the pointer, not just the type: it has to be the same sheet, with what was entered,
    // and not one opened anew.
    ASSERT_EQ(topContent<TodoListSheet>(), sheet) << "cancelling keeps the sheet open";
    EXPECT_EQ(todo().lists().size(), 2);
    click(sheet->deleteButton());
    click(onTop<QPushButton>("confirm"));
    EXPECT_EQ(todo().lists().size(), 1);
    EXPECT_EQ(topContent<TodoListSheet>(), nullptr);
    click(screen->findChild<QWidget *>("todoTab-default"));
    EXPECT_EQ(topContent<TodoListSheet>(), nullptr);
}

TEST_F(TodoScreenTest, TheCardShowsFourUrgentTasksTicksWithAnUndoPillAndOpensThePage)
{
    // Five tasks are due one to five days ago, one more than the card has rows for. "Plain" has no
    // date and does not count as urgent.
    for (int i = 0; i < 5; ++i)
        task(QStringLiteral("Overdue %1").arg(i), day(-1 - i));
    task("Plain");
    auto *card = new TodoHomeCard([] {});
    auto *host = new QWidget;
    auto *column = new QVBoxLayout(host);
    column->addWidget(card);
    column->addStretch();
    show(host, QSize(700, 900));
    EXPECT_EQ(card->rowIds().size(), 4);
    EXPECT_EQ(card->subtitle(), "Nothing done yet today");
    EXPECT_FALSE(card->narrow());

    const QString first = card->rowIds().first();
    // Each row has a check of the same name, so the search goes through the row first and then
    // inside it.
    click(card->findChild<QWidget *>("todoCardRow-" + first)->findChild<QWidget *>("todoCardCheck"));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return todo().byId(first)->isCompleted; }, 3000));
    pump();
    EXPECT_EQ(card->undoMessage(), "Moved to archive");
    EXPECT_EQ(card->subtitle(), "1 done today");
    click(card->undoButton());
    EXPECT_FALSE(todo().byId(first)->isCompleted);
    EXPECT_TRUE(card->undoMessage().isEmpty());

    // No urgent task: the line with its button, which opens the page.
    const QList<TodoItem> open = todo().active();
    for (const TodoItem &t : open)
        if (t.title.startsWith("Overdue"))
            todo().remove(t.todoUgid);
    pump();
    EXPECT_TRUE(card->rowIds().isEmpty()) << card->rowIds().join(",").toStdString() << " / " << titles(todo().urgent(std::nullopt)).join(",").toStdString();
    ASSERT_NE(card->findChild<QLabel *>("todoNoUrgent"), nullptr);
    EXPECT_EQ(card->findChild<QLabel *>("todoNoUrgent")->text(), "Nothing urgent today ✓");
}

// Placed in a column, the card builds its body once, at its width: whatever it builds before
// it is laid out stays (a body built narrow at no width would be thrown away at once).
TEST_F(TodoScreenTest, TheCardBuildsItsBodyOnceItHasItsWidth)
{
    const TodoItem soon = task("Soon", day(0));
    // One width on each side of 400, so both the wide and the narrow body are built.
    for (const int width : {700, 300}) {
        auto *card = new TodoHomeCard([] {});
        // A QPointer turns null when its widget is deleted. The card's direct children are noted
        // before it has a place in a layout, and after showing, a null one reveals a body that was
        // built too early and replaced.
        QList<QPointer<QWidget>> early;
        for (QWidget *w : card->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            early.append(w);
        auto *host = new QWidget;
        auto *column = new QVBoxLayout(host);
        column->addWidget(card);
        column->addStretch();
        // The second round's call replaces the first window, which takes the first card with it.
        show(host, QSize(width, 900));
        for (const QPointer<QWidget> &w : early)
            EXPECT_FALSE(w.isNull()) << "a body built before the card's width was thrown away at " << width;
        EXPECT_EQ(card->narrow(), width < 400) << width;
        EXPECT_EQ(card->rowIds(), QStringList{soon.todoUgid}) << width;
    }
}

TEST_F(TodoScreenTest, AWideCardRowsTitleStandsInTheMiddleOfItsRow)
{
    const TodoItem soon = task("Soon", day(0));
    auto *card = new TodoHomeCard([] {});
    auto *host = new QWidget;
    auto *column = new QVBoxLayout(host);
    column->addWidget(card);
    column->addStretch();
    show(host, QSize(700, 900));
    QWidget *row = card->findChild<QWidget *>(QStringLiteral("todoCardRow-") + soon.todoUgid);
    ASSERT_TRUE(row);
    auto *title = row->findChild<TodoTitleText *>();
    ASSERT_TRUE(title);
    // The label can be taller than its text, so the height the text needs at this width is
    // measured instead of taking the label's own.
    const int textHeight = title->heightForWidth(title->width());
    // Guards the check below: in a row no taller than its text, a title at the top and one in the
    // middle would look the same.
    ASSERT_GT(row->height(), textHeight + 8) << "the row is taller than its title";
    // The box serves as the reference for the middle of the row, and the text may be off by up to
    // 3 pixels to allow for rounding.
    const QRect box = row->findChild<QWidget *>(QStringLiteral("todoCardCheck"))->geometry();
    EXPECT_NEAR(title->geometry().top() + textHeight / 2.0, box.center().y(), 3) << "the title's line is level with its box";
}

TEST_F(TodoScreenTest, TheCardGoesNarrowWithLargeTextAndItsWayInShowsTheCardsList)
{
    const TodoItem a = task("Soon", day(0));
    runTask(todo().syncNow(true));
    const std::optional<TodoList> b = todo().createList("B", "general:work");
    ASSERT_TRUE(b);
    // The task moves to B while the card still has the default list selected, so it can appear in
    // the card only after the click on B.
    todo().moveTodo(a.todoUgid, b->listUgid);
    // Made by its registered name, not by its constructor, so the registration done in SetUp is
    // tested along with the card.
    QWidget *card = NamedModules::make(QString::fromLatin1(TodoRoutes::homeCard), {});
    ASSERT_NE(card, nullptr);
    auto *host = new QWidget;
    auto *column = new QVBoxLayout(host);
    column->addWidget(card);
    column->addStretch();
    // The font is set on the host before showing, and the card inherits it as a child widget. 21
    // pixels is 1.5 times a text size of 14.
    QFont big = host->font();
    big.setPixelSize(21);
    host->setFont(big);
    show(host, QSize(420, 800));
    auto *todoCard = qobject_cast<TodoHomeCard *>(card);
    ASSERT_NE(todoCard, nullptr);
    EXPECT_TRUE(todoCard->narrow()) << "about 400 wide at 1.5 × text is narrow";
    click(card->findChild<QWidget *>("todoCardList-" + *b->listUgid));
    // The card and the page each keep a selected list of their own. Picking B on the card leaves
    // the page's selection alone until "See all" carries it over.
    EXPECT_EQ(todo().selectedListFor(TodoSurface::home), b->listUgid);
    EXPECT_EQ(todoCard->rowIds(), QStringList{a.todoUgid});
    EXPECT_NE(todo().selectedListFor(TodoSurface::page), b->listUgid);
    click(todoCard->seeAllButton());
    auto *screen = topContent<TodoScreen>();
    ASSERT_NE(screen, nullptr) << "See all opens the page";
    EXPECT_EQ(todo().selectedListFor(TodoSurface::page), b->listUgid);
    ASSERT_EQ(screen->shownIds().size(), 1);
    click(screen->findChild<QToolButton *>("todoBack"));
    EXPECT_EQ(topContent<TodoScreen>(), nullptr);
}

TEST_F(TodoScreenTest, ATileSwipedPastThreeQuartersActsAndShortOfItSpringsBack)
{
    // The share is a physical direction, positive to the right. In a right-to-left layout the
    // edges trade places, so there 0.8 deletes and -0.8 completes.
    const struct {
        const char *what;
        bool archive;
        Qt::LayoutDirection direction;
        double share; // of the tile's width, to the right when positive
        const char *outcome; // "completed", "deleted", "reopened" or "unchanged"
        const char *undo;
    } cases[] = {
        {"from the start edge completes", false, Qt::LeftToRight, 0.8, "completed", "Moved to archive"},
        {"from the end edge deletes", false, Qt::LeftToRight, -0.8, "deleted", "Task deleted"},
        {"a short slide springs back", false, Qt::LeftToRight, 0.1, "unchanged", ""},
        {"short of three quarters it only opens", false, Qt::LeftToRight, -0.6, "unchanged", ""},
        {"in the archive the start edge restores", true, Qt::LeftToRight, 0.8, "reopened", ""},
        {"in the archive the end edge deletes", true, Qt::LeftToRight, -0.8, "deleted", "Task deleted"},
        {"right to left: the start edge is on the right", false, Qt::RightToLeft, -0.8, "completed", "Moved to archive"},
        {"right to left: the end edge is on the left", false, Qt::RightToLeft, 0.8, "deleted", "Task deleted"},
    };
    for (const auto &c : cases) {
        const TodoItem t = task(c.what);
        if (c.archive)
            todo().setCompleted(t.todoUgid, true);
        TodoScreen *screen = page();
        if (c.archive)
            click(screen->segmentButton(true));
        TodoTaskList *list = screen->taskList();
        // The direction is set on the list alone, and the pump lets it lay out again before the
        // row rectangles are read.
        list->setLayoutDirection(c.direction);
        pump();
        swipeTask(screen, t.todoUgid, c.share);
        const QString outcome = QLatin1String(c.outcome);
        // Reads the task anew on each call, as the waits below need the current state and not a
        // copy taken before the swipe.
        const auto now = [&] { return todo().byId(t.todoUgid); };
        if (outcome == "completed")
            EXPECT_TRUE(TestEnv::waitUntil([&] { return now() && now()->isCompleted; }, 2000)) << c.what;
        else if (outcome == "deleted")
            EXPECT_TRUE(TestEnv::waitUntil([&] { return !now(); }, 2000)) << c.what;
        else if (outcome == "reopened")
            EXPECT_TRUE(TestEnv::waitUntil([&] { return now() && !now()->isCompleted; }, 2000)) << c.what;
        else {
            // Nothing is expected to happen here, so there is no condition to wait for. The test
            // lets the slide run out and then checks that the task is still there and unchanged.
            QTest::qWait(RowSwipe::kSlideMs + 100);
            pump();
            ASSERT_TRUE(now()) << c.what;
            EXPECT_EQ(now()->isCompleted, c.archive) << c.what;
        }
        pump();
        // Covers the bar's absence too: when nothing is offered the text is empty, which is what
        // the cases without an undo expect.
        EXPECT_EQ(screen->undoBar()->offered() ? screen->undoBar()->message() : QString(), QString::fromUtf8(c.undo)) << c.what;
        if (outcome == "unchanged") {
            const QModelIndex index = list->indexOf(t.todoUgid);
            const int offset = list->swipe()->offset(index);
            // A slide of less than half the open share falls back to 0. A longer one that ends
            // short of three quarters settles at the open share, with its action uncovered.
            if (std::abs(c.share) < RowSwipe::kOpenShare / 2) {
                EXPECT_EQ(offset, 0) << c.what << ": back in place";
            } else {
                // Open at its share: a tap on the uncovered action runs it.
                EXPECT_EQ(std::abs(offset), qRound(list->rowRect(t.todoUgid).width() * RowSwipe::kOpenShare)) << c.what;
                // The longer unchanged case goes towards the end edge, so the uncovered action is
                // the one that deletes.
                const QRect action = list->swipe()->actionRect(index);
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, action.center());
                pump();
                EXPECT_FALSE(now()) << c.what << ": the opened delete action deletes";
                EXPECT_EQ(topContent<TodoEditor>(), nullptr) << "a tap on the action opens nothing";
            }
        }
        EXPECT_EQ(topContent<TodoEditor>(), nullptr) << c.what << ": a swipe is no tap";
        // The page is closed before the tasks are cleared. The provider is shared by all the
        // cases, so leftovers would show up in the next one's list.
        window.reset();
        pump();
        for (const TodoItem &left : todo().items())
            todo().remove(left.todoUgid);
    }
}

TEST_F(TodoScreenTest, ASwipedOutTileFoldsAwayBeforeItsActionAndNoSwitchOrCloseLosesIt)
{
    // Between the end of the slide and the action lies the fold, a time in which the task is still
    // untouched. The cases wait it out, leave the view during it, or destroy the page during it.
    const struct {
        const char *what;
        double share;
        const char *then; // "waits", "switches" (to the archive) or "closes" (the page), mid-fold
        bool completed;   // else deleted
    } cases[] = {
        {"completes once folded", 0.8, "waits", true},
        {"deletes once folded", -0.8, "waits", false},
        {"a switch mid-fold completes at once", 0.8, "switches", true},
        {"a close mid-fold still deletes", -0.8, "closes", false},
    };
    for (const auto &c : cases) {
        const TodoItem t = task(c.what);
        // A neighbour keeps the list from turning empty when the swiped task goes.
        task("below it");
        TodoScreen *screen = page();
        TodoTaskList *list = screen->taskList();
        // The height before the swipe is the measure for the fold: a row seen between 0 and this
        // height is folding.
        const int full = list->rowRect(t.todoUgid).height();
        swipeTask(screen, t.todoUgid, c.share);
        const auto now = [&] { return todo().byId(t.todoUgid); };
        ASSERT_TRUE(TestEnv::waitUntil([&] { return list->isDismissed(t.todoUgid); }, 2000)) << c.what << ": slid out";
        // Slid out, the row folds away while its task is still there as it was.
        ASSERT_TRUE(now()) << c.what;
        EXPECT_FALSE(now()->isCompleted) << c.what;
        const QString then = QLatin1String(c.then);
        if (then == "waits") {
            EXPECT_TRUE(TestEnv::waitUntil([&] {
                const int h = list->rowRect(t.todoUgid).height();
                return h > 0 && h < full && now() && !now()->isCompleted;
            }, 2000)) << c.what << ": folding";
        } else if (then == "switches") {
            // Leaving the active tasks during the fold has to run the action immediately, since
            // the row that would have finished the fold is no longer shown.
            click(screen->segmentButton(true));
            EXPECT_TRUE(screen->showsArchive());
        } else {
            // This destroys the list as well, so `list` must not be touched from here on unless
            // the window still exists.
            window.reset();
        }
        // The lambda reads just the provider, so it can be asked after the page is gone.
        const auto acted = [&] { return c.completed ? now() && now()->isCompleted : !now(); };
        if (then == "waits") {
            EXPECT_TRUE(TestEnv::waitUntil(acted, 2000)) << c.what;
        } else {
            // One pump and no waiting, unlike the case above: the switch or the close has to act
            // by itself and not leave it to a timer.
            pump();
            EXPECT_TRUE(acted()) << c.what << ": at once";
        }
        if (c.completed) {
            // A deleted task has no stamp to compare, so this runs for completions alone. The wait
            // gives a second, late completion time to show itself.
            const qint64 stamp = now()->clientUpdatedAtMs;
            QTest::qWait(RowSwipe::kSlideMs + 100);
            pump();
            EXPECT_EQ(now()->clientUpdatedAtMs, stamp) << c.what << ": done once only";
        }
        if (window) {
            // Once the action has run, the row must not stay marked as dismissed; otherwise a task
            // that comes back would remain hidden.
            EXPECT_FALSE(list->isDismissed(t.todoUgid)) << c.what;
            window.reset();
        }
        pump();
        for (const TodoItem &left : todo().items())
            todo().remove(left.todoUgid);
    }
}

TEST_F(TodoScreenTest, ASecondaryClickOffersTheSwipeActionsToo)
{
    const TodoItem a = task("A");
    const TodoItem b = task("B");
    TodoScreen *screen = page();
    TodoTaskList *list = screen->taskList();
    // Picks the entry of the menu the click opens, once it shows.
    const auto choose = [&](const QString &id, const QString &entry) {
        QStringList seen;
        // The timer is set before the click is sent, because sending it may not return until the
        // menu has closed. Its function then runs inside the menu's own event loop.
        QTimer::singleShot(50, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            // Goes through the whole menu even after a match, so the returned texts can be
            // compared with the complete list of entries and their order.
            for (QAction *action : menu->actions()) {
                seen << action->text();
                if (action->text() == entry)
                    menu->setActiveAction(action);
            }
            QTest::keyClick(menu, Qt::Key_Return);
        });
        const QPoint at = list->rowRect(id).center();
        // Sent to the viewport like the mouse events, with both the local and the global point,
        // since the row is found by the first and a menu is placed by the second.
        QContextMenuEvent e(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
        QApplication::sendEvent(list->viewport(), &e);
        pump();
        return seen;
    };
    EXPECT_EQ(choose(a.todoUgid, "Complete"), QStringList({"Complete", "Delete"}));
    EXPECT_TRUE(todo().byId(a.todoUgid)->isCompleted);
    EXPECT_EQ(screen->undoBar()->message(), "Moved to archive");
    choose(b.todoUgid, "Delete");
    EXPECT_FALSE(todo().byId(b.todoUgid));
    EXPECT_EQ(screen->undoBar()->message(), "Task deleted");
    // The task completed above is now in the archive, where the first entry restores instead of
    // completing.
    click(screen->segmentButton(true));
    EXPECT_EQ(choose(a.todoUgid, "Restore"), QStringList({"Restore", "Delete"}));
    EXPECT_FALSE(todo().byId(a.todoUgid)->isCompleted);
}

TEST_F(TodoScreenTest, AHandleDragReordersTheListAndTheOrderSurvivesAReload)
{
    for (const char *t : {"A", "B", "C", "D"})
        task(t);
    runTask(todo().syncNow(true));
    TodoScreen *screen = page();
    TodoTaskList *list = screen->taskList();
    // The ids are noted once in the order A, B, C, D and stay tied to those tasks, so ids[3] is D
    // wherever its row moves later.
    const QStringList ids = list->ids();
    ASSERT_EQ(ids.size(), 4);
    const QRect handle = list->handleRect(ids[0]);
    ASSERT_FALSE(handle.isEmpty());
    // A down the list, let go in the lower half of C: it lands after C.
    dragIn(list->viewport(), handle.center(), QPoint(handle.center().x(), list->rowRect(ids[2]).bottom() - 4));
    EXPECT_EQ(titles(todo().active()), QStringList({"B", "C", "A", "D"}));
    EXPECT_EQ(list->ids(), QStringList({ids[1], ids[2], ids[0], ids[3]})) << "the list shows the new order";
    EXPECT_EQ(topContent<TodoEditor>(), nullptr) << "a drag from the handle opens nothing";
    // D up to the top.
    const QRect dHandle = list->handleRect(ids[3]);
    dragIn(list->viewport(), dHandle.center(), QPoint(dHandle.center().x(), list->rowRect(ids[1]).top() + 4));
    EXPECT_EQ(titles(todo().active()), QStringList({"D", "B", "C", "A"}));

    // Sent to the server and kept in the cache: a new start shows the same order.
    runTask(todo().syncNow(true));
    pump();
    window.reset();
    pump();
    // The old provider is stopped before another one is built over the same server and the same
    // cache, so only the new one is at work while the order is read.
    todo().dispose();
    TodoProvider fresh(server.transport());
    runTask(fresh.ensureLoaded());
    EXPECT_EQ(titles(fresh.active()), QStringList({"D", "B", "C", "A"}));
    fresh.dispose();
}

TEST_F(TodoScreenTest, AUserListsTabDraggedAfterALongPressTakesItsNewPlaceAndTheDefaultStaysFirst)
{
    // A sync before the lists are created, so the provider already knows that the server keeps
    // lists.
    runTask(todo().syncNow(true));
    const std::optional<TodoList> a = todo().createList("A", "general:work");
    const std::optional<TodoList> b = todo().createList("B", "general:work");
    const std::optional<TodoList> c = todo().createList("C", "general:work");
    ASSERT_TRUE(a && b && c);
    // The default list has no id, which is how it is told apart here, so the result does not
    // depend on its displayed name.
    const auto order = [&] {
        QStringList out;
        for (const TodoList &l : todo().lists())
            out << (l.listUgid ? l.name : QStringLiteral("default"));
        return out;
    };
    TodoScreen *screen = page();
    const auto tab = [&](const std::optional<TodoList> &l) {
        return screen->findChild<QWidget *>("todoTab-" + (l ? *l->listUgid : QStringLiteral("default")));
    };
    const auto longDrag = [&](QWidget *from, QWidget *over, bool hold) {
        ASSERT_NE(from, nullptr);
        ASSERT_NE(over, nullptr);
        const QPoint start = from->rect().center();
        // The target is a quarter into the other tab, so the dragged one lands before it. The
        // point is turned into the first tab's coordinates, because that tab receives the whole
        // drag, as a pressed widget does in Qt.
        const QPoint end = from->mapFromGlobal(over->mapToGlobal(QPoint(over->width() / 4, over->height() / 2)));
        auto send = [from](QEvent::Type type, QPoint at) {
            QMouseEvent e(type, at, from->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(from, &e);
        };
        send(QEvent::MouseButtonPress, start);
        // The press has to rest longer than the hold time before the first move. Without this
        // pause the same movement is no reordering.
        if (hold)
            QTest::qWait(LongPress::kHoldMs + 150);
        for (int i = 1; i <= 6; ++i)
            send(QEvent::MouseMove, start + (end - start) * i / 6);
        send(QEvent::MouseButtonRelease, end);
        pump();
    };
    // Held, C goes before A; without the hold a drag moves nothing and taps nothing open.
    longDrag(tab(c), tab(a), true);
    EXPECT_EQ(order(), QStringList({"default", "C", "A", "B"}));
    longDrag(tab(b), tab(c), false);
    EXPECT_EQ(order(), QStringList({"default", "C", "A", "B"}));
    EXPECT_EQ(todo().selectedListFor(TodoSurface::page), std::nullopt) << "a long press picks no list";
    // Dragged onto the default tab, a user list lands first among the user lists only.
    longDrag(tab(b), tab(std::nullopt), true);
    EXPECT_EQ(order(), QStringList({"default", "B", "C", "A"}));
    longDrag(tab(std::nullopt), tab(a), true);
    EXPECT_EQ(order(), QStringList({"default", "B", "C", "A"})) << "the default list's tab does not move";
}

TEST_F(TodoScreenTest, SeeAllOpensThePlannersListsViewOnTheCardsList)
{
    runTask(todo().syncNow(true));
    const std::optional<TodoList> b = todo().createList("B", "general:work");
    ASSERT_TRUE(b);
    todo().selectList(TodoSurface::home, b->listUgid);
    // The round without a planner has to come first, since a provider that is declared stays
    // declared for the next round.
    for (const bool withPlanner : {false, true}) {
        if (withPlanner)
            AppState::declare<PlannerProvider>(7, [] { return std::make_unique<PlannerProvider>(); });
        ASSERT_EQ(AppState::isDeclared<PlannerProvider>(), withPlanner);
        // The page's selection is put back to the default list, so finding B there afterwards can
        // only come from the click.
        todo().selectList(TodoSurface::page, std::nullopt);
        int opened = 0;
        NamedModules::Request request;
        // The counter is captured by reference. The card that holds this callback is destroyed
        // with the window at the end of the round, before the counter goes out of scope.
        request.onOpen = [&opened] { ++opened; };
        QWidget *card = NamedModules::make(QString::fromLatin1(TodoRoutes::homeCard), request);
        auto *todoCard = qobject_cast<TodoHomeCard *>(card);
        ASSERT_NE(todoCard, nullptr);
        show(card, QSize(700, 600));
        click(todoCard->seeAllButton());
        EXPECT_EQ(opened, 1) << "the dashboard's way to the planner tab";
        EXPECT_EQ(topContent<TodoScreen>(), nullptr) << "no page of its own";
        EXPECT_EQ(todo().selectedListFor(TodoSurface::page), b->listUgid);
        if (withPlanner) {
            EXPECT_TRUE(AppState::get<PlannerProvider>().takeListsRequest()) << "the planner opens on its lists view";
        }
        window.reset();
        pump();
    }
}

TEST_F(TodoScreenTest, QuickAddAddsToItsListAndStaysReady)
{
    runTask(todo().syncNow(true));
    const std::optional<TodoList> b = todo().createList("B", "general:work");
    auto *host = new QWidget;
    show(host);
    // B is handed over as an argument and not selected on a surface here, so a task that ends up
    // in B shows that the argument was used. The call is started detached, as the sheet has to
    // stay open for the typing.
    Detached::start(showTodoQuickAdd(host, b->listUgid), QStringLiteral("[Test] "));
    pump();
    auto *field = onTop<TodoAddField>("todoAddField");
    ASSERT_NE(field, nullptr);
    QLineEdit *edit = field->field()->lineEdit();
    EXPECT_TRUE(TestEnv::waitUntil([&] { return edit->hasFocus(); }, 2000));
    QTest::keyClicks(edit, "Buy pipettes");
    // Uses the button instead of Return: the click must not cost the field its focus, or the next
    // title could not be typed straight away.
    click(field->findChild<QPushButton *>("todoAddSend"));
    EXPECT_EQ(titles(todo().activeIn(b->listUgid)), QStringList{"Buy pipettes"});
    EXPECT_TRUE(edit->text().isEmpty());
    EXPECT_TRUE(edit->hasFocus());
}

TEST(TodoIconsTest, EveryListIconIsDrawn)
{
    for (const TodoListIcons::Group &g : TodoListIcons::groups())
        for (const QString &name : g.names) {
            // Checking that the file exists would not be enough, because a fallback icon exists
            // too. The path also has to end in the icon's own name, for example "/biology.svg" for
            // "subject:biology".
            const QString asset = TodoListIcons::assetFor(g.group + ':' + name);
            EXPECT_TRUE(asset.endsWith('/' + name + ".svg") && QFile::exists(asset)) << name.toStdString();
        }
}

TEST_F(TodoScreenTest, Screenshots)
{
    // The pictures are for looking at and are not compared with anything, so the test runs only
    // when a folder is set and is skipped otherwise.
    const QString dir = Screenshots::folder(QStringLiteral("todo"));
    if (dir.isEmpty())
        GTEST_SKIP() << "TAVORA_SCREENSHOT_DIR is not set";
    runTask(todo().syncNow(true));
    const std::optional<TodoList> bio = todo().createList("Biology", "subject:biology");
    todo().createList("Spanish", "lang:es");
    task("Review Spanish verbs", day(0), 2);
    task("Biology lab report", day(2), 3);
    const TodoItem late = task("Read chapter 4", day(-1));
    todo().updateItem(late.todoUgid, late.dueDate, QStringLiteral("Pages 80–96"), 1, late.title);
    task("Email the tutor");
    task("Photosynthesis flashcards", day(5), 0, bio->listUgid);
    // One completed and one skipped task, so that the archive picture shows both marks.
    todo().setCompleted(task("Buy a notebook").todoUgid, true);
    todo().skip(task("Gym").todoUgid);
    // The looks share one provider. Whatever a round completes has to be undone before the round
    // ends, or the later pictures would show different tasks.
    for (const Screenshots::Look &look : Screenshots::withRightToLeft(Screenshots::themesAt({QSize(390, 844), QSize(1280, 800)}))) {
        todo().selectList(TodoSurface::page, std::nullopt);
        auto *screen = new TodoScreen(false);
        show(screen, look.size);
        const QString name = look.apply(window.get());
        pump();
        window->grab().save(QDir(dir).filePath(name + "_active.png"));
        tickTask(screen, todo().activeIn(std::nullopt).first().todoUgid);
        // Lets the exit finish, so the picture has the undo bar and not a tile on its way out. The
        // undo right after the picture restores the task.
        QTest::qWait(TodoExit::durationMs + 100);
        pump();
        window->grab().save(QDir(dir).filePath(name + "_undo.png"));
        click(screen->undoBar()->undoButton());
        // Without animation the tile is at its open place as soon as it is asked to open, so the
        // picture does not catch it halfway.
        screen->taskList()->swipe()->setAnimated(false);
        screen->taskList()->swipe()->open(screen->taskList()->indexOf(late.todoUgid), RowSwipe::Side::end);
        pump();
        window->grab().save(QDir(dir).filePath(name + "_swipe.png"));
        screen->taskList()->swipe()->close();
        click(screen->segmentButton(true));
        window->grab().save(QDir(dir).filePath(name + "_archive.png"));
        screen->pickList(bio->listUgid);
        click(screen->segmentButton(false));
        // The Biology list holds a single task, so completing it brings up the empty state. It is
        // reopened after the picture for the next round.
        todo().setCompleted(todo().activeIn(bio->listUgid).first().todoUgid, true);
        pump();
        window->grab().save(QDir(dir).filePath(name + "_empty.png"));
        todo().setCompleted(todo().archiveIn(bio->listUgid).first().todoUgid, false);
        screen->pickList(std::nullopt);
        tapTask(screen, late.todoUgid);
        window->grab().save(QDir(dir).filePath(name + "_editor.png"));
        navigator->pop();
        pump();
        // Two clicks on the same tab: the first selects the list, the second opens the sheet of
        // the list that is now selected.
        click(screen->findChild<QWidget *>("todoTab-" + *bio->listUgid));
        click(screen->findChild<QWidget *>("todoTab-" + *bio->listUgid));
        window->grab().save(QDir(dir).filePath(name + "_list_sheet.png"));
        navigator->pop();
        pump();
        Detached::start(showTodoQuickAdd(screen, std::nullopt), QStringLiteral("[Test] "));
        pump();
        window->grab().save(QDir(dir).filePath(name + "_quick_add.png"));
        navigator->pop();
        pump();
        // The card is drawn by itself, outside the window, once wide and once narrow. With no
        // window to own it, it is deleted by hand after the picture.
        for (int width : {700, 300}) {
            auto *card = new TodoHomeCard([] {});
            todoWrap(card, todoPaletteOf());
            card->resize(width, 420);
            card->show();
            pump();
            card->grab().save(QDir(dir).filePath(name + QStringLiteral("_card_%1.png").arg(width)));
            delete card;
        }
        window.reset();
    }
}
