// The planner tab in the app's window over a fake todo side: the layouts at their widths, the
// views through the header and the keys, the date picker, drag and drop with its one undo
// bar, the month cells, and the side panel.
#include "features/productivity/planner/planner_fake_todos.h"
#include "features/productivity/planner/planner_provider.h"
#include "features/productivity/planner/ui/planner_screen.h"
#include "features/productivity/planner/ui/planner_views.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "platform/calendar_native.h"
#include "platform/haptics.h"
#include "platform/preferences.h"
#include "services/reengagement_notification.h"
#include "support/app_window_test.h"
#include "support/drag_loop.h"
#include "support/fake_clock.h"
#include "support/run_task.h"
#include "toolkit/adaptive_draggable.h"

#include <QDrag>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Drives the planner with mouse, key and drag events in a 1280 by 800 window and checks what it
// shows and what reaches the fake tasks. The clock is set to Wednesday 4 March 2026, and the due
// dates are chosen around that day. show(), resizeTo() and press() rebuild the planner themselves;
// tap() does not, so tests call rebuildNow() after it where they need the new frame. A rebuild may
// put another canvas in place, so content() is asked again before items are looked up. Opened
// tasks and haptic ticks collect in members, which tests clear between steps.
class PlannerScreenTest : public AppWindowTest
{
protected:
    void beforeWindow() override
    {
        CalendarNative::install();
        Preferences::instance().setBool(Reengagement::kDialogShownKey, true);
        // Against 4 March this gives an open task earlier in the week, one open and one done
        // today, a leftover from the week before and one with no date.
        todos.put(QStringLiteral("Essay"), QStringLiteral("2026-03-02"));
        todos.put(QStringLiteral("Lab report"), QStringLiteral("2026-03-04"));
        todos.put(QStringLiteral("Read ch. 4"), QStringLiteral("2026-03-04"), true);
        todos.put(QStringLiteral("Old quiz"), QStringLiteral("2026-02-27"));
        todos.put(QStringLiteral("Flashcards"), std::nullopt);
    }
    std::pair<QWidget *, QString> firstPage() override
    {
        PlannerScreen::Sides sides;
        sides.tasks = todos.side();
        // Stands in for the task editor: it notes which task was asked for and answers at once
        // with editorAnswer, which starts out empty.
        sides.openTask = [this](QWidget *, PlannerTask task) -> QCoro::Task<std::optional<PlannerEditorResult>> {
            opened << task.todoUgid;
            co_return editorAnswer;
        };
        planner = new PlannerScreen(sides);
        return {planner, QStringLiteral("planner")};
    }
    void SetUp() override
    {
        AppWindowTest::SetUp();
        Haptics::setObserver([this](Haptics::Kind) { ++haptics; });
        ASSERT_TRUE(TestEnv::waitUntil([&] { return AppState::get<PlannerProvider>().loaded(); }));
    }
    void TearDown() override
    {
        // Both hooks outlive a test and hold references into it: the observer keeps this, the drag
        // runner a test's locals. They are emptied here so that a later test cannot call into
        // them.
        Haptics::setObserver({});
        AdaptiveDraggable::setDragRunner({});
        AppWindowTest::TearDown();
    }
    QSize windowSize() const override { return {1280, 800}; }

    void resizeTo(QSize size)
    {
        app->resize(size);
        TestEnv::pump();
        // The planner learns its new width from the resize event, so the rebuild comes after the
        // pump.
        planner->rebuildNow();
    }
    // Shows the view and waits for its frame.
    PlannerCanvas *show(PlannerView view)
    {
        planner->state().setView(view, std::nullopt, false);
        EXPECT_TRUE(TestEnv::waitUntil([&] {
            planner->rebuildNow();
            return planner->content() != nullptr && !planner->title().isEmpty();
        }));
        return planner->content();
    }
    // A key as the desktop sends it: its scan code and what it types.
    void press(quint32 scanCode, int key, const QString &text, Qt::KeyboardModifiers modifiers = {}, bool repeat = false,
               QWidget *to = nullptr)
    {
        // Goes to the widget given, else to the one with focus, else to the planner. The event is
        // built by hand because QTest::keyClick() takes no scan code, and sendEvent() delivers it
        // before returning.
        QWidget *target = to ? to : (QApplication::focusWidget() ? QApplication::focusWidget() : planner);
        QKeyEvent event(QEvent::KeyPress, key, modifiers, scanCode, 0, 0, text, repeat);
        QApplication::sendEvent(target, &event);
        TestEnv::pump();
        planner->rebuildNow();
    }
    static QPoint centreOf(const PlannerCanvas::Item *item) { return item->rect.center().toPoint(); }
    void tap(PlannerCanvas *canvas, QPoint at)
    {
        QTest::mouseClick(canvas, Qt::LeftButton, {}, at);
        TestEnv::pump();
    }

    // A member, so it is built before SetUp() makes the window, and 4 March is today for the
    // planner from its first frame.
    FakeClock clock{QDateTime(QDate(2026, 3, 4), QTime(10, 0))};
    FakeTodos todos;
    PlannerScreen *planner = nullptr;
    QStringList opened;
    std::optional<PlannerEditorResult> editorAnswer;
    int haptics = 0;
};

} // namespace

TEST_F(PlannerScreenTest, LayoutsHeaderPanelAndBoardFollowTheWindowsWidth)
{
    show(PlannerView::week);
    // Each limit is tried from both sides: 600 and 1100 for the layout, 900 for the panel, 1032
    // for the full header. They are separate, so a window 900 wide is a tablet with a panel but
    // still a compact header. The header is 32 narrower than the window, hence 1032 for a header
    // of 1000.
    const struct {
        QSize window;
        PlannerLayout layout;
        bool compact;
        bool panel;
        int columns; // 0: the phone's cards
    } cases[] = {
        {{599, 844}, PlannerLayout::phone, true, false, 0},
        {{600, 844}, PlannerLayout::tablet, true, false, 2},
        {{899, 800}, PlannerLayout::tablet, true, false, 2},
        {{900, 800}, PlannerLayout::tablet, true, true, 4},
        {{1031, 800}, PlannerLayout::tablet, true, true, 4}, // header 999 wide
        {{1032, 800}, PlannerLayout::tablet, false, true, 4}, // header 1000 wide
        {{1099, 800}, PlannerLayout::tablet, false, true, 4},
        {{1100, 800}, PlannerLayout::desktop, false, true, 4},
    };
    for (const auto &c : cases) {
        resizeTo(c.window);
        const std::string at = std::to_string(c.window.width()) + "x" + std::to_string(c.window.height());
        EXPECT_EQ(planner->state().layout(), c.layout) << at;
        EXPECT_EQ(planner->compactHeader(), c.compact) << at;
        EXPECT_EQ(planner->panelShown(), c.panel) << at;
        EXPECT_EQ(planner->panelButton()->isVisible(), c.panel) << at;
        // Below 600 the week is a list of cards. For a board the expected count is worked out from
        // the board's own width, not from the window's.
        if (c.columns == 0)
            EXPECT_NE(qobject_cast<PlannerWeekCards *>(planner->content()), nullptr) << at;
        else if (auto *board = qobject_cast<PlannerWeekBoard *>(planner->content()))
            EXPECT_EQ(board->columns(), PlannerBreakpoints::boardColumns(board->width())) << at;
        else
            ADD_FAILURE() << at << " shows no board";
    }
    // A closed panel stays closed, and its flag is kept while the window is too narrow.
    resizeTo({1280, 800});
    planner->panelButton()->click();
    EXPECT_FALSE(planner->panelShown());
    resizeTo({800, 800});
    resizeTo({1280, 800});
    EXPECT_FALSE(planner->panelShown());
    planner->panelButton()->click();
    EXPECT_TRUE(planner->panelShown());
}

TEST_F(PlannerScreenTest, TheHeaderAndTheKeysSwitchViewsOnlyWhenNothingElseTakesTheKey)
{
    show(PlannerView::week);
    planner->viewButton(PlannerView::month)->click();
    planner->rebuildNow();
    EXPECT_EQ(planner->state().view(), PlannerView::month);
    // The click on the month button above may have counted, so the count starts again from zero.
    haptics = 0;
    planner->viewButton(PlannerView::month)->click(); // the current segment: nothing
    EXPECT_EQ(haptics, 0);

    planner->setFocus();
    // The key types z but sits where W is, and the week opens: the place of the key counts, not
    // its letter.
    press(25, Qt::Key_Z, QStringLiteral("z")); // AZERTY's key in W's place
    EXPECT_EQ(planner->state().view(), PlannerView::week);
    // With Ctrl, Meta or Alt held, or as an auto-repeat, D must do nothing. The view is week at
    // this point, so a D taken by mistake would show as day; the plain D below proves that the key
    // itself works.
    press(40, Qt::Key_D, QStringLiteral("d"), Qt::ControlModifier);
    press(40, Qt::Key_D, QStringLiteral("d"), Qt::MetaModifier);
    press(40, Qt::Key_D, QStringLiteral("d"), Qt::AltModifier);
    press(40, Qt::Key_D, QStringLiteral("d"), {}, true);
    EXPECT_EQ(planner->state().view(), PlannerView::week);
    press(40, Qt::Key_D, QStringLiteral("d"));
    EXPECT_EQ(planner->state().view(), PlannerView::day);

    // In the quick-add field a D is typed.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return qobject_cast<PlannerDayView *>(planner->content())->quickAdd() != nullptr; }));
    QLineEdit *field = qobject_cast<PlannerDayView *>(planner->content())->quickAdd()->field();
    field->setFocus();
    // keyClick() types the letter as usual; the press below sends M again with its scan code, the
    // form that would switch to the month if it got through to the planner.
    QTest::keyClick(field, Qt::Key_M);
    press(58, Qt::Key_M, QStringLiteral("m"), {}, false, field);
    EXPECT_EQ(planner->state().view(), PlannerView::day);
    EXPECT_TRUE(field->text().contains(u'm'));
    // A 600-character paste keeps 500.
    field->clear();
    field->insert(QString(600, u'x'));
    EXPECT_EQ(field->text().size(), 500);
    field->clear();
    // press() sends keys to the widget with focus, and the field would keep the arrow for its own
    // cursor.
    planner->setFocus();

    // The right arrow steps on; N opens the add sheet for the day on show, and while it lies
    // on top the keys are its own.
    press(114, Qt::Key_Right, QString());
    EXPECT_EQ(planner->state().shownDay(), QStringLiteral("2026-03-05"));
    EXPECT_TRUE(planner->todayButton()->isVisible());
    press(57, Qt::Key_N, QStringLiteral("n"));
    ASSERT_TRUE(waitForRoute(QStringLiteral("plannerAddSheet")));
    // The sheet has to hold the focus itself for this check: press() hands M to it, and the
    // planner below must not act on it, or the view would turn to month.
    top()->setFocusPolicy(Qt::StrongFocus);
    top()->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), top());
    press(58, Qt::Key_M, QStringLiteral("m"), {}, false, top());
    EXPECT_EQ(planner->state().view(), PlannerView::day);
    auto *sheetField = top()->findChild<QLineEdit *>(QStringLiteral("planner-quick-add"));
    ASSERT_NE(sheetField, nullptr);
    sheetField->setText(QStringLiteral("Revise"));
    QTest::keyClick(sheetField, Qt::Key_Return);
    // The task takes the day the sheet was opened for, 5 March, and not the clock's 4 March.
    EXPECT_EQ(todos.tasks.value(QStringLiteral("Revise")).dueDate, QStringLiteral("2026-03-05"));
    // Escape in the field clears it and leaves the sheet open.
    sheetField->setText(QStringLiteral("half"));
    QTest::keyClick(sheetField, Qt::Key_Escape);
    TestEnv::pump();
    EXPECT_TRUE(sheetField->text().isEmpty());
    EXPECT_EQ(current()->name(), QStringLiteral("plannerAddSheet"));
    navigator()->pop();
    TestEnv::pump();
    // With the sheet gone the keys reach the planner again: T goes back to 4 March, and the today
    // button hides.
    press(28, Qt::Key_T, QStringLiteral("t"));
    EXPECT_EQ(planner->state().shownDay(), QStringLiteral("2026-03-04"));
    EXPECT_FALSE(planner->todayButton()->isVisible());
}

TEST_F(PlannerScreenTest, OnlyOpenTasksDragAndADropOnAnotherDayMovesItWithOneUndo)
{
    PlannerCanvas *board = show(PlannerView::week);
    // The board can be there before its tasks are, so the wait is for one task's item. The canvas
    // is fetched again afterwards, as the rebuilds may have replaced it.
    ASSERT_TRUE(TestEnv::waitUntil([&] { planner->rebuildNow(); return planner->content()->find(QStringLiteral("task-Lab report")); }));
    board = planner->content();
    const PlannerCanvas::Item *friday = board->find(QStringLiteral("day-2026-03-06"));
    ASSERT_NE(friday, nullptr);
    const QPoint target = centreOf(friday);
    int drags = 0;
    QString carried;
    QPixmap ghost;
    // The app's one draggable runs the planner's drags: a drag of its own never reaches this.
    AdaptiveDraggable::setDragRunner([&](QDrag *drag) {
        ++drags;
        carried = PlannerDrag::todoOf(drag->mimeData()).value_or(QString());
        ghost = drag->pixmap();
        EXPECT_EQ(drag->hotSpot(), QPoint(12, 16));
        EXPECT_EQ(AdaptiveDraggable::payloadOf(drag->mimeData()), std::nullopt) << "only the planner's own type";
        // Plays the drag over the board to Friday in place of the desktop's own drag loop, which
        // would wait for a real mouse.
        return DragLoop::dropAlong(drag, board, {target});
    });
    // Qt's measure for when a press becomes a drag. The moves below go straight to the right, so
    // their length is exactly the number passed: with Qt's default of 10, a move of 10 is still a
    // tap and one of 11 is a drag.
    const int distance = QApplication::startDragDistance();
    const auto dragFrom = [&](const QString &name, int by = QApplication::startDragDistance() + 4) {
        const PlannerCanvas::Item *item = board->find(name);
        ASSERT_NE(item, nullptr) << name.toStdString();
        const QPoint from = item->rect.center().toPoint() + QPoint(30, 0);
        QTest::mousePress(board, Qt::LeftButton, {}, from);
        QTest::mouseMove(board, from + QPoint(by, 0));
        QTest::mouseRelease(board, Qt::LeftButton, {}, from + QPoint(by, 0));
        TestEnv::pump();
    };
    // Up to the desktop's drag distance a press is still a tap; one pixel past it, a drag.
    dragFrom(QStringLiteral("task-Lab report"), distance);
    EXPECT_EQ(drags, 0);
    EXPECT_EQ(opened, QStringList{QStringLiteral("Lab report")});
    opened.clear();
    // A done task stays where it is.
    dragFrom(QStringLiteral("task-Read ch. 4"));
    // This move was 4 past the distance, so it is the done state that holds the task back, not too
    // short a move.
    EXPECT_EQ(drags, 0);
    EXPECT_EQ(opened, QStringList{QStringLiteral("Read ch. 4")}); // it reads as a tap
    opened.clear();
    dragFrom(QStringLiteral("task-Lab report"), distance + 1);
    EXPECT_EQ(drags, 1);
    EXPECT_TRUE(opened.isEmpty()) << "the drag's release opens nothing";
    EXPECT_EQ(carried, QStringLiteral("Lab report"));
    EXPECT_FALSE(ghost.isNull());
    EXPECT_EQ(todos.tasks.value(QStringLiteral("Lab report")).dueDate, QStringLiteral("2026-03-06"));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return planner->undoBar() != nullptr; }));
    EXPECT_TRUE(planner->undoBar()->findChild<QLabel *>()->text().startsWith(QStringLiteral("Moved to")));
    planner->undoBar()->findChild<QPushButton *>(QStringLiteral("planner-undo"))->click();
    // Undo puts the old date back and takes its bar away within the click itself, with no turn of
    // the event loop between.
    EXPECT_EQ(todos.tasks.value(QStringLiteral("Lab report")).dueDate, QStringLiteral("2026-03-04"));
    EXPECT_EQ(planner->undoBar(), nullptr);

    // Another program's drag is refused; a tap still opens the task.
    QMimeData other;
    // The text names a real task, so the refusal rests on the type of the data and not on an
    // unknown name.
    other.setText(QStringLiteral("Lab report"));
    QDragEnterEvent enter(target, Qt::MoveAction, &other, Qt::LeftButton, {});
    QApplication::sendEvent(board, &enter);
    EXPECT_FALSE(enter.isAccepted());
    planner->rebuildNow();
    board = planner->content();
    tap(board, centreOf(board->find(QStringLiteral("task-Lab report"))) + QPoint(30, 0));
    EXPECT_EQ(opened, QStringList{QStringLiteral("Lab report")});
}

TEST_F(PlannerScreenTest, MonthCellsKeepThreeEntriesAndGrowWithTheTextScale)
{
    for (int i = 0; i < 8; ++i)
        todos.put(QStringLiteral("M%1").arg(i), QStringLiteral("2026-03-10"));
    PlannerCanvas *month = show(PlannerView::month);
    ASSERT_TRUE(TestEnv::waitUntil([&] { planner->rebuildNow(); return planner->content()->find(QStringLiteral("more-2026-03-10")); }));
    month = planner->content();
    // Eight tasks less the three that the cell keeps leave five for the count.
    EXPECT_EQ(month->find(QStringLiteral("more-2026-03-10"))->text, QStringLiteral("+5 more"));
    // Heights grow with the text scale, from 124 to 248 at scale 2, but do not shrink below the
    // base: the phone's cell is still 54 at 0.8.
    const struct {
        PlannerLayout layout;
        qreal scale;
        qreal height;
    } heights[] = {
        {PlannerLayout::desktop, 1, 124}, {PlannerLayout::tablet, 1, 78}, {PlannerLayout::phone, 1, 54},
        {PlannerLayout::phone, 0.8, 54},  {PlannerLayout::desktop, 2, 248},
    };
    for (const auto &h : heights)
        EXPECT_EQ(PlannerMonthView::cellHeight(h.layout, h.scale), h.height);
    // On a tablet the cells show bars and no count.
    resizeTo({900, 800});
    month = planner->content();
    int bars = 0;
    // The bars of a day share one name, so they are counted over the items, where find() would
    // tell of only one. Eight tasks still give three bars.
    for (const PlannerCanvas::Item &item : month->items())
        bars += item.name == QStringLiteral("bar-2026-03-10");
    EXPECT_EQ(bars, PlannerMonthView::kKept);
    EXPECT_EQ(month->find(QStringLiteral("more-2026-03-10")), nullptr);
}

TEST_F(PlannerScreenTest, AWeekBoxShowsSevenEntriesAndOpensItsDayForTheRest)
{
    // Thursday holds six open tasks, one done and one won't do: seven entries, nothing hidden.
    const QString thursday = QStringLiteral("2026-03-05");
    for (int i = 0; i < 6; ++i)
        todos.put(QStringLiteral("W%1").arg(i), thursday);
    todos.put(QStringLiteral("Wdone"), thursday, true);
    todos.put(QStringLiteral("Wskip"), thursday, true);
    // The flag is set on the stored task itself. The board leaves such a task out, so 6 open tasks
    // and 1 done make the 7 entries.
    todos.tasks[QStringLiteral("Wskip")].isSkipped = true;
    // A task's item holds an index into the board's tasks, so the due date is looked up there;
    // this keeps other days' tasks out of the count.
    const auto shownOn = [&](PlannerCanvas *board) {
        int tasks = 0;
        for (const PlannerCanvas::Item &item : board->items())
            tasks += item.kind == PlannerCanvas::Item::task && board->tasks().value(item.index).dueDate == thursday;
        return tasks;
    };
    show(PlannerView::week);
    ASSERT_TRUE(TestEnv::waitUntil([&] { planner->rebuildNow(); return planner->content()->find(QStringLiteral("task-Wdone")); }));
    PlannerCanvas *board = planner->content();
    EXPECT_EQ(shownOn(board), 7);
    EXPECT_EQ(board->find(QStringLiteral("task-Wskip")), nullptr);
    EXPECT_EQ(board->find(QStringLiteral("more-") + thursday), nullptr);

    // A seventh open task makes eight with the done one: seven still show, and one goes behind "+1
    // more".
    todos.put(QStringLiteral("W6"), thursday);
    planner->state().setView(PlannerView::week, std::nullopt, false);
    ASSERT_TRUE(TestEnv::waitUntil([&] { planner->rebuildNow(); return planner->content()->find(QStringLiteral("more-") + thursday); }));
    board = planner->content();
    EXPECT_EQ(shownOn(board), 7);
    EXPECT_EQ(board->find(QStringLiteral("more-") + thursday)->text, QStringLiteral("+1 more"));
    tap(board, centreOf(board->find(QStringLiteral("more-") + thursday)));
    planner->rebuildNow();
    EXPECT_EQ(planner->state().view(), PlannerView::day);
    EXPECT_EQ(planner->state().shownDay(), thursday);
}

TEST_F(PlannerScreenTest, ThePickerDropsAStaleMonthAndPicksTomorrowAcrossTheMonthsEnd)
{
    PlannerSettings settings;
    PlannerDatePicker picker(settings, QStringLiteral("en"), QStringLiteral("2026-03-31"), std::nullopt);
    picker.resize(340, 380);
    // Both calls are made before either task is run to its end, so the load of March and the step
    // to April overlap. April must win, whichever finishes last.
    auto first = picker.load();
    auto stepped = picker.step(1);
    runTask(std::move(first));
    runTask(std::move(stepped));
    ASSERT_TRUE(picker.frame().has_value());
    EXPECT_EQ(picker.frame()->title, QStringLiteral("April 2026"));
    QString picked;
    QObject::connect(&picker, &PlannerDatePicker::picked, [&](const QString &day) { picked = day; });
    // Tomorrow, the second chip.
    QTest::mouseClick(&picker, Qt::LeftButton, {}, QPoint(340 * 3 / 4, 72 + 252 + 28));
    // Tomorrow is counted from the 31 March given to the picker, not from the clock's 4 March, and
    // crosses into April. The click at 255, 352 lies in the middle of the right half, 28 above the
    // bottom of the 340 by 380 picker.
    EXPECT_EQ(picked, QStringLiteral("2026-04-01"));

    // Through the sheet: a day of the grid closes it with that day.
    std::optional<PlannerDateChoice> choice;
    bool done = false;
    // The lambda has a name and so lives to the end of the test: its coroutine still reaches
    // choice and done through it after the sheet has closed.
    auto pick = [&]() -> QCoro::Task<> {
        choice = co_await showPlannerDatePicker(planner, QStringLiteral("2026-03-20"));
        done = true;
    };
    RunTask::startTask(pick());
    ASSERT_TRUE(waitForRoute(QStringLiteral("plannerDatePicker")));
    auto *shown = top()->findChild<PlannerDatePicker *>();
    ASSERT_NE(shown, nullptr);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return shown->frame().has_value(); }));
    EXPECT_EQ(shown->frame()->title, QStringLiteral("March 2026"));
    // Closing the route with nothing picked ends the wait with an empty choice.
    navigator()->pop();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return done; }));
    EXPECT_FALSE(choice.has_value());
}

TEST_F(PlannerScreenTest, TheSidePanelListsUndatedTasksOfTheChosenListAndMovesAllLeftoversAtOnce)
{
    todos.lists << PlannerTaskSide::List{QStringLiteral("l1"), QStringLiteral("School")};
    todos.put(QStringLiteral("Buy pens"), std::nullopt);
    // Ties the task to the list. Flashcards gets no such entry, so the two undated tasks fall on
    // different sides of the panel's filter.
    todos.undatedIn.insert(QStringLiteral("Buy pens"), QStringLiteral("l1"));
    show(PlannerView::day);
    ASSERT_TRUE(planner->panelShown());
    PlannerSidePanel *panel = planner->sidePanel();
    EXPECT_NE(panel->find(QStringLiteral("task-Flashcards")), nullptr);
    EXPECT_EQ(panel->find(QStringLiteral("task-Buy pens")), nullptr);
    // The pill's name carries the list's id, l1, not its title. Choosing it swaps the two tasks:
    // the list's own undated task comes in and the other goes.
    tap(panel, centreOf(panel->find(QStringLiteral("pill-l1"))));
    planner->rebuildNow();
    EXPECT_NE(panel->find(QStringLiteral("task-Buy pens")), nullptr);
    EXPECT_EQ(panel->find(QStringLiteral("task-Flashcards")), nullptr);

    // Today's leftovers: "Move all to today" moves both with one bar and one undo.
    todos.put(QStringLiteral("Old essay"), QStringLiteral("2026-03-01"));
    planner->rebuildNow();
    PlannerCanvas *day = planner->content();
    ASSERT_NE(day->find(QStringLiteral("planner-move-all")), nullptr);
    tap(day, centreOf(day->find(QStringLiteral("planner-move-all"))));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return planner->undoBar() != nullptr; }));
    EXPECT_EQ(todos.tasks.value(QStringLiteral("Old quiz")).dueDate, QStringLiteral("2026-03-04"));
    EXPECT_EQ(todos.tasks.value(QStringLiteral("Old essay")).dueDate, QStringLiteral("2026-03-04"));
    // One undo gives each task its own date back, 27 February and 1 March, so the old dates have
    // to be kept per task.
    planner->undoBar()->findChild<QPushButton *>(QStringLiteral("planner-undo"))->click();
    EXPECT_EQ(todos.tasks.value(QStringLiteral("Old quiz")).dueDate, QStringLiteral("2026-02-27"));
    EXPECT_EQ(todos.tasks.value(QStringLiteral("Old essay")).dueDate, QStringLiteral("2026-03-01"));

    // The cross closes the panel.
    planner->rebuildNow();
    tap(panel, centreOf(panel->find(QStringLiteral("planner-panel-close"))));
    planner->rebuildNow();
    EXPECT_FALSE(planner->panelShown());
}
