// The todo page, its sheets and the dashboard card, clicked as a learner would.
#include "features/productivity/todo/todo_provider.h"
#include "features/productivity/todo/todo_routes.h"
#include "features/productivity/todo/ui/todo_controls.h"
#include "features/productivity/todo/ui/todo_home_card.h"
#include "features/productivity/todo/ui/todo_screen.h"
#include "features/productivity/todo/ui/todo_sheets.h"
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
#include "utils/app_state.h"
#include "utils/detached.h"

#include <QDir>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// A server that keeps what it is sent and answers it whole.
struct EchoServer {
    QList<QJsonObject> tasks;
    QList<QJsonObject> lists;
    ApiTransport transport()
    {
        return [this](QString, QString, std::optional<QJsonObject> body) -> QCoro::Task<QJsonObject> {
            const QJsonObject b = body.value_or(QJsonObject());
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
            QJsonArray t, l;
            for (const QJsonObject &o : tasks)
                t.append(o);
            for (const QJsonObject &o : lists)
                l.append(o);
            co_return QJsonObject{{"data", QJsonObject{{"todos", t}, {"lists", l}}}};
        };
    }
};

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
        runTask(todo().ensureLoaded());
        pump();
    }
    void TearDown() override
    {
        window.reset();
        pump();
        todo().dispose();
        Route::setAnimationsEnabled(true);
    }
    TodoProvider &todo() { return AppState::get<TodoProvider>(); }
    void pump()
    {
        TestEnv::pump(20);
        TestEnv::finishDetached(2000);
        TestEnv::pump(20);
    }
    void show(QWidget *content, QSize size = QSize(390, 844))
    {
        window = std::make_unique<QWidget>();
        window->resize(size);
        navigator = new Navigator(window.get());
        navigator->resize(size);
        Navigator::setRoot(navigator);
        RunTask::startTask(navigator->push(new PageRoute(content, QStringLiteral("home"))));
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        pump();
    }
    TodoScreen *page()
    {
        auto *screen = new TodoScreen(false);
        show(screen);
        return screen;
    }
    void click(QWidget *w)
    {
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(w->isVisible()) << w->objectName().toStdString();
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        pump();
    }
    template<typename T = QWidget>
    T *onTop(const QString &name) const
    {
        return navigator->current() ? navigator->current()->content()->findChild<T *>(name) : nullptr;
    }
    template<typename T>
    T *topContent() const
    {
        return navigator->current() ? qobject_cast<T *>(navigator->current()->content()) : nullptr;
    }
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
    QString day(int offset) const { return QDate(2026, 3, 2).addDays(offset).toString("yyyy-MM-dd"); }

    FakeClock clock{QDateTime(QDate(2026, 3, 2), QTime(9, 0))};
    EchoServer server;
    std::unique_ptr<QWidget> window;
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

    QTest::keyClicks(field, "   ");
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_TRUE(todo().active().isEmpty());
    EXPECT_EQ(field->text(), "   ");
    field->clear();
    for (const char *title : {"Read chapter 4", "Lab report"}) {
        QTest::keyClicks(field, title);
        QTest::keyClick(field, Qt::Key_Return);
        pump();
    }
    EXPECT_EQ(titles(todo().active()), QStringList({"Read chapter 4", "Lab report"}));
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_TRUE(field->hasFocus());
    ASSERT_EQ(screen->tiles().size(), 2);

    const TodoItem first = todo().active().first();
    click(screen->tileOf(first.todoUgid)->checkbox());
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
    click(screen->tileOf(a.todoUgid)->checkbox());
    click(screen->segmentButton(true));
    EXPECT_TRUE(screen->showsArchive());
    const TodoItem done = *todo().byId(a.todoUgid);
    EXPECT_TRUE(done.isCompleted);
    EXPECT_FALSE(screen->undoBar()->offered());
    QTest::qWait(TodoExit::durationMs + 150);
    pump();
    EXPECT_EQ(todo().byId(a.todoUgid)->clientUpdatedAtMs, done.clientUpdatedAtMs) << "completed once only";
    EXPECT_FALSE(screen->undoBar()->offered());
    // The archive shows it ticked; the add field is for the active tasks only.
    ASSERT_NE(screen->tileOf(a.todoUgid), nullptr);
    EXPECT_TRUE(screen->tileOf(a.todoUgid)->checkbox()->isChecked());
    EXPECT_FALSE(screen->addField()->isVisible());
}

TEST_F(TodoScreenTest, ClosingThePageRightAfterATickStillCompletesTheTask)
{
    const TodoItem a = task("A");
    TodoScreen *screen = page();
    click(screen->tileOf(a.todoUgid)->checkbox());
    window.reset();
    pump();
    EXPECT_TRUE(todo().byId(a.todoUgid)->isCompleted);
}

TEST_F(TodoScreenTest, OnlyTheLatestChangeCanBeUndone)
{
    const TodoItem a = task("A");
    const TodoItem b = task("B");
    TodoScreen *screen = page();
    for (const TodoItem &t : {a, b}) {
        click(screen->tileOf(t.todoUgid)->checkbox());
        ASSERT_TRUE(TestEnv::waitUntil([&] { return todo().byId(t.todoUgid)->isCompleted; }, 3000));
        pump();
    }
    click(screen->undoBar()->undoButton());
    EXPECT_TRUE(todo().byId(a.todoUgid)->isCompleted);
    EXPECT_FALSE(todo().byId(b.todoUgid)->isCompleted);
    EXPECT_FALSE(screen->undoBar()->offered());
}

TEST_F(TodoScreenTest, ReopeningAWontDoTaskThroughItsCircleClearsTheSkip)
{
    const TodoItem a = task("Essay", day(-1));
    todo().skip(a.todoUgid);
    TodoScreen *screen = page();
    click(screen->segmentButton(true));
    TodoTile *tile = screen->tileOf(a.todoUgid);
    ASSERT_NE(tile, nullptr);
    EXPECT_TRUE(tile->checkbox()->isChecked());
    EXPECT_TRUE(tile->checkbox()->isSkipped()) << "a skipped task shows the cross";
    click(tile->checkbox());
    const TodoItem reopened = *todo().byId(a.todoUgid);
    EXPECT_FALSE(reopened.isCompleted);
    EXPECT_FALSE(reopened.isSkipped);
    EXPECT_FALSE(screen->undoBar()->offered()) << "reopening offers no undo";
}

TEST_F(TodoScreenTest, DeleteAllAsksForEveryTaskOfTheListAndUndoBringsThemAllBack)
{
    for (const char *t : {"A", "B", "C", "D", "E"})
        task(t);
    todo().setCompleted(todo().active()[3].todoUgid, true);
    todo().setCompleted(todo().active()[3].todoUgid, true);
    TodoScreen *screen = page();
    ASSERT_NE(screen->menuButton(), nullptr);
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
    const struct {
        const char *way;
    } ways[] = {{"escape"}, {"close"}, {"delete"}};
    for (const auto &w : ways) {
        click(screen->tileOf(a.todoUgid));
        auto *editor = topContent<TodoEditor>();
        ASSERT_NE(editor, nullptr) << w.way;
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

    click(screen->tileOf(a.todoUgid));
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
    click(screen->tileOf(late.todoUgid));
    auto *editor = topContent<TodoEditor>();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->showsLeftOver());
    editor->notesField()->setText("kept");
    click(editor->button("leftWontDo"));
    const TodoItem skipped = *todo().byId(late.todoUgid);
    EXPECT_TRUE(skipped.isCompleted && skipped.isSkipped);
    EXPECT_EQ(skipped.notes, "kept") << "the edits are saved first";
    EXPECT_EQ(screen->undoBar()->message(), "Marked as won't do");

    // A done task shows no left-over box whatever its day.
    click(screen->segmentButton(true));
    click(screen->tileOf(late.todoUgid));
    editor = topContent<TodoEditor>();
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->showsLeftOver());
    QTest::keyClick(editor, Qt::Key_Escape);
    pump();
}

TEST_F(TodoScreenTest, ListsAreMadeEditedAndDeletedFromTheirTabs)
{
    task("In default");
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
    click(sheet->findChild<QWidget *>("icon-subject:biology"));
    click(sheet->saveButton());
    ASSERT_EQ(todo().lists().size(), 2);
    const TodoList bio = todo().lists()[1];
    EXPECT_EQ(bio.name, "Biology");
    EXPECT_EQ(bio.icon, "subject:biology");
    EXPECT_EQ(todo().selectedListFor(TodoSurface::page), bio.listUgid) << "the new list is shown";
    EXPECT_TRUE(screen->tiles().isEmpty());

    // The tapped default tab does nothing; the selected user list's tab opens its sheet.
    click(screen->findChild<QWidget *>("todoTab-" + *bio.listUgid));
    sheet = topContent<TodoListSheet>();
    ASSERT_NE(sheet, nullptr);
    click(sheet->deleteButton());
    click(onTop<QPushButton>("cancel"));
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

TEST_F(TodoScreenTest, TheCardGoesNarrowWithLargeTextAndItsWayInShowsTheCardsList)
{
    const TodoItem a = task("Soon", day(0));
    runTask(todo().syncNow(true));
    const std::optional<TodoList> b = todo().createList("B", "general:work");
    ASSERT_TRUE(b);
    todo().moveTodo(a.todoUgid, b->listUgid);
    QWidget *card = NamedModules::make(QString::fromLatin1(TodoRoutes::homeCard), {});
    ASSERT_NE(card, nullptr);
    auto *host = new QWidget;
    auto *column = new QVBoxLayout(host);
    column->addWidget(card);
    column->addStretch();
    QFont big = host->font();
    big.setPixelSize(21);
    host->setFont(big);
    show(host, QSize(420, 800));
    auto *todoCard = qobject_cast<TodoHomeCard *>(card);
    ASSERT_NE(todoCard, nullptr);
    EXPECT_TRUE(todoCard->narrow()) << "about 400 wide at 1.5 × text is narrow";
    click(card->findChild<QWidget *>("todoCardList-" + *b->listUgid));
    EXPECT_EQ(todo().selectedListFor(TodoSurface::home), b->listUgid);
    EXPECT_EQ(todoCard->rowIds(), QStringList{a.todoUgid});
    EXPECT_NE(todo().selectedListFor(TodoSurface::page), b->listUgid);
    click(todoCard->seeAllButton());
    auto *screen = topContent<TodoScreen>();
    ASSERT_NE(screen, nullptr) << "See all opens the page";
    EXPECT_EQ(todo().selectedListFor(TodoSurface::page), b->listUgid);
    ASSERT_EQ(screen->tiles().size(), 1);
    click(screen->findChild<QToolButton *>("todoBack"));
    EXPECT_EQ(topContent<TodoScreen>(), nullptr);
}

TEST_F(TodoScreenTest, QuickAddAddsToItsListAndStaysReady)
{
    runTask(todo().syncNow(true));
    const std::optional<TodoList> b = todo().createList("B", "general:work");
    auto *host = new QWidget;
    show(host);
    Detached::start(showTodoQuickAdd(host, b->listUgid), QStringLiteral("[Test] "));
    pump();
    auto *field = onTop<TodoAddField>("todoAddField");
    ASSERT_NE(field, nullptr);
    QLineEdit *edit = field->field()->lineEdit();
    EXPECT_TRUE(TestEnv::waitUntil([&] { return edit->hasFocus(); }, 2000));
    QTest::keyClicks(edit, "Buy pipettes");
    click(field->findChild<QPushButton *>("todoAddSend"));
    EXPECT_EQ(titles(todo().activeIn(b->listUgid)), QStringList{"Buy pipettes"});
    EXPECT_TRUE(edit->text().isEmpty());
    EXPECT_TRUE(edit->hasFocus());
}

TEST(TodoIconsTest, EveryListIconIsDrawn)
{
    for (const TodoListIcons::Group &g : TodoListIcons::groups())
        for (const QString &name : g.names) {
            const QString asset = TodoListIcons::assetFor(g.group + ':' + name);
            EXPECT_TRUE(asset.endsWith('/' + name + ".svg") && QFile::exists(asset)) << name.toStdString();
        }
}

TEST_F(TodoScreenTest, Screenshots)
{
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
    todo().setCompleted(task("Buy a notebook").todoUgid, true);
    todo().skip(task("Gym").todoUgid);
    for (const Screenshots::Look &look : Screenshots::withRightToLeft(Screenshots::themesAt({QSize(390, 844), QSize(1280, 800)}))) {
        todo().selectList(TodoSurface::page, std::nullopt);
        auto *screen = new TodoScreen(false);
        show(screen, look.size);
        const QString name = look.apply(window.get());
        pump();
        window->grab().save(QDir(dir).filePath(name + "_active.png"));
        click(screen->tileOf(todo().activeIn(std::nullopt).first().todoUgid)->checkbox());
        QTest::qWait(TodoExit::durationMs + 100);
        pump();
        window->grab().save(QDir(dir).filePath(name + "_undo.png"));
        click(screen->undoBar()->undoButton());
        click(screen->segmentButton(true));
        window->grab().save(QDir(dir).filePath(name + "_archive.png"));
        screen->pickList(bio->listUgid);
        click(screen->segmentButton(false));
        todo().setCompleted(todo().activeIn(bio->listUgid).first().todoUgid, true);
        pump();
        window->grab().save(QDir(dir).filePath(name + "_empty.png"));
        todo().setCompleted(todo().archiveIn(bio->listUgid).first().todoUgid, false);
        screen->pickList(std::nullopt);
        click(screen->tileOf(late.todoUgid));
        window->grab().save(QDir(dir).filePath(name + "_editor.png"));
        navigator->pop();
        pump();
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
