// The planner as the app installs it: a task opens in the todo room's editor, the lists view
// is the todo page, and the focus week card starts its week where the planner does.
#include "features/productivity/focus/focus_week.h"
#include "features/productivity/planner/planner_provider.h"
#include "features/productivity/planner/ui/planner_parts.h"
#include "features/productivity/planner/ui/planner_screen.h"
#include "features/productivity/planner/ui/planner_views.h"
#include "features/productivity/todo/todo_provider.h"
#include "features/productivity/todo/ui/todo_screen.h"
#include "features/productivity/todo/ui/todo_sheets.h"
#include "platform/calendar_native.h"
#include "platform/preferences.h"
#include "features/productivity/focus/focus_provider.h"
#include "features/productivity/focus/ui/focus_label_picker.h"
#include "features/productivity/reports/ui/reports_screen.h"
#include "features/productivity/review/ui/review_coach_button.h"
#include "server/model/focus_part.h"
#include "server/model/server_model.h"
#include "server/model/todo_part.h"
#include "services/reengagement_notification.h"
#include "services/session_cleanup.h"
#include "support/app_window_test.h"
#include "support/fake_clock.h"
#include "support/run_task.h"
#include "toolkit/navigator.h"
#include "toolkit/route.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

TodoEditor *openEditor()
{
    for (QWidget *w : QApplication::allWidgets())
        if (auto *editor = qobject_cast<TodoEditor *>(w); editor && editor->isVisible())
            return editor;
    return nullptr;
}

class PlannerWaysInTest : public AppWindowTest
{
protected:
    // Runs ahead of the window because the planner is the first page here, so the token rule and
    // the calendar systems must be in place before it starts loading.
    void beforeWindow() override
    {
        // Accepts any token and takes the user from the token itself, so no session has to be
        // registered by hand; a token without an owner gives an empty user.
        model.setTokenCheck([](const QString &token) {
            return ServerModel::Verdict{ServerModel::Verdict::accepted, SessionCleanupService::ownerOf(token).value_or(QString())};
        });
        CalendarNative::install();
        // Marks the re-engagement dialog as already shown, so that it does not come up over the
        // planner and take the clicks.
        Preferences::instance().setBool(Reengagement::kDialogShownKey, true);
    }
    // The page is handed to the base class, and the pointer is kept so that tests can reach the
    // planner directly.
    std::pair<QWidget *, QString> firstPage() override
    {
        planner = new PlannerScreen;
        return {planner, QStringLiteral("planner")};
    }
    QSize windowSize() const override { return {1280, 800}; }

    // At this fixed time tasks due 2026-03-04 are due today, so they fall in the day and week
    // views without any moving about.
    FakeClock clock{QDateTime(QDate(2026, 3, 4), QTime(10, 0))};
    ServerModel model{server};
    // The parts are references into the model and must be declared after it.
    TodoPart &todos = model.use<TodoPart>();
    FocusPart &focusPart = model.use<FocusPart>();
    PlannerScreen *planner = nullptr;

    // A task due on the frame's day, opened from the day view in the todo room's editor.
    TodoEditor *editNewTask()
    {
        TodoProvider &todo = AppState::get<TodoProvider>();
        // The task is added after both providers have loaded, so the first load cannot run into
        // the new entry.
        EXPECT_TRUE(TestEnv::waitUntil([&] { return todo.loaded() && AppState::get<PlannerProvider>().loaded(); }));
        todo.add(QStringLiteral("Essay"), QStringLiteral("2026-03-04"), std::nullopt);
        // The canvas names a task's item "task-" followed by the task's id, which is read back
        // from the provider's list once the task is added.
        const QString name = QStringLiteral("task-") + todo.items().constFirst().todoUgid;
        PlannerCanvas *day = shownWith(PlannerView::day, name);
        // shownWith can time out and return a canvas without the item, so the item is looked for
        // again before its rectangle is used.
        if (!day || !day->find(name))
            return nullptr;
        // The task is painted on the canvas and is no widget of its own, so the click goes to the
        // canvas at the middle of the item.
        QTest::mouseClick(day, Qt::LeftButton, {}, day->find(name)->rect.center().toPoint());
        TodoEditor *editor = nullptr;
        EXPECT_TRUE(TestEnv::waitUntil([&] { return (editor = openEditor()) != nullptr; }));
        return editor;
    }

    // Waits for the view's canvas to hold the task item `name`.
    PlannerCanvas *shownWith(PlannerView view, const QString &name)
    {
        planner->state().setView(view, std::nullopt, false);
        PlannerCanvas *canvas = nullptr;
        EXPECT_TRUE(TestEnv::waitUntil([&] {
            // The planner is rebuilt and its canvas fetched again on each turn, since a rebuild
            // may put another canvas in place of the last one.
            planner->rebuildNow();
            canvas = planner->content();
            return canvas && canvas->find(name);
        })) << name.toStdString();
        return canvas;
    }
};

} // namespace

// Opens the same task's editor, dismisses it with Escape and then switches to the lists view, so
// the second half starts with no editor over the planner.
TEST_F(PlannerWaysInTest, ATaskOpensTheTodoEditorAndTheListsViewIsTheTodoPage)
{
    TodoProvider &todo = AppState::get<TodoProvider>();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return todo.loaded() && AppState::get<PlannerProvider>().loaded(); }));
    todo.add(QStringLiteral("Essay"), QStringLiteral("2026-03-04"), std::nullopt);
    const QString id = todo.items().constFirst().todoUgid;

    planner->state().setView(PlannerView::day, std::nullopt, false);
    PlannerCanvas *day = nullptr;
    ASSERT_TRUE(TestEnv::waitUntil([&] {
        planner->rebuildNow();
        day = planner->content();
        return day && day->find(QStringLiteral("task-") + id);
    }));
    // The rectangle comes from the canvas found in the wait just above, with no rebuild in
    // between, so the position is still the painted one.
    QTest::mouseClick(day, Qt::LeftButton, {}, day->find(QStringLiteral("task-") + id)->rect.center().toPoint());
    TodoEditor *editor = nullptr;
    ASSERT_TRUE(TestEnv::waitUntil([&] { return (editor = openEditor()) != nullptr; })) << "the todo room's editor, not a sheet of the planner's";
    QTest::keyClick(editor, Qt::Key_Escape);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return openEditor() == nullptr; }));
    EXPECT_FALSE(todo.byId(id)->isCompleted) << "a dismissed editor changes nothing";

    planner->state().setView(PlannerView::lists, std::nullopt, false);
    ASSERT_TRUE(TestEnv::waitUntil([&] {
        planner->rebuildNow();
        return planner->showsLists();
    }));
    EXPECT_NE(planner->findChild<TodoScreen *>(), nullptr);
}

// Covers the way out from the editor to the picker and the way back: the picker opens on the
// task's month, and the day it reports becomes the editor's due date.
TEST_F(PlannerWaysInTest, TheTodoEditorsOtherDayIsPickedInThePlannersPicker)
{
    TodoEditor *editor = editNewTask();
    ASSERT_TRUE(editor);
    auto *pick = editor->findChild<QAbstractButton *>(QStringLiteral("duePick"));
    ASSERT_TRUE(pick);
    pick->click();
    ASSERT_TRUE(waitForRoute(QStringLiteral("plannerDatePicker"))) << "the planner's own picker, in its calendar";
    auto *picker = top()->findChild<PlannerDatePicker *>();
    ASSERT_TRUE(picker);
    // The frame is optional and empty until it has been worked out, so its title is read after
    // this wait.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return picker->frame().has_value(); }));
    EXPECT_EQ(picker->frame()->title, QStringLiteral("March 2026")) << "it opens on the task's day";
    // The signal is emitted in place of a click on a day, which tests the link between picker and
    // editor apart from the picker's own layout.
    Q_EMIT picker->picked(QStringLiteral("2026-03-19"));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return editor->due() == QStringLiteral("2026-03-19"); }));
}

// The label picker belongs to the focus room, and the id it reports must end up as the editor's
// label.
TEST_F(PlannerWaysInTest, TheTodoEditorsLabelIsPickedInTheFocusRoomsPicker)
{
    TodoEditor *editor = editNewTask();
    ASSERT_TRUE(editor);
    auto *pill = editor->findChild<QAbstractButton *>(QStringLiteral("label"));
    ASSERT_TRUE(pill);
    pill->click();
    FocusLabelPicker *picker = nullptr;
    ASSERT_TRUE(TestEnv::waitUntil([&] {
        // There may be no top page while the picker is opening, so that is checked before its
        // children are searched.
        picker = top() ? top()->findChild<FocusLabelPicker *>() : nullptr;
        return picker && picker->isVisible();
    })) << "the focus room's picker, with its search and suggestions";
    Q_EMIT picker->picked(QStringLiteral("label-1"));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return editor->label() == QStringLiteral("label-1"); }));
}

// Saves 3 as the start of the week for English and asks the focus side with a fallback of 0;
// getting 3 back proves that the saved setting was used and not the fallback.
TEST_F(PlannerWaysInTest, TheFocusWeekStartsWhereThePlannersSettingsSay)
{
    PlannerProvider &settings = AppState::get<PlannerProvider>();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return settings.loaded(); }));
    PlannerSettings english = settings.settingsFor(QStringLiteral("en"), 0);
    english.weekStart = 3;
    settings.saveSettings(QStringLiteral("en"), english);
    EXPECT_EQ(FocusWeek::startFor(QStringLiteral("en"), 0), 3);
}

// Goes to the reports and back twice, checking that they stand inside the planner's page: the
// number of routes stays the same while the calendar's card and header are hidden.
TEST_F(PlannerWaysInTest, TheFocusCardShowsTheReportsInPlaceOfTheCalendarUntilTheirBack)
{
    ASSERT_TRUE(TestEnv::waitUntil([&] { return AppState::get<PlannerProvider>().loaded(); }));
    planner->state().setView(PlannerView::week, std::nullopt, false);
    planner->rebuildNow();
    auto *card = qobject_cast<QPushButton *>(planner->focusCard());
    ASSERT_NE(card, nullptr) << "the focus room's week card";
    EXPECT_EQ(card->objectName(), QStringLiteral("planner-reports-bar"));
    // The card's text is waited for as well as its visibility, because the message about no focus
    // time may come after the card is drawn.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return card->isVisible() && card->text().contains(QStringLiteral("No focus time yet")); }));
    EXPECT_FALSE(planner->findChild<QPushButton *>(QStringLiteral("planner-reports"))->isVisible())
        << "the card leads to the reports, not the header";
    // Counted before the click, so that a page pushed by mistake would show as a difference.
    const int routes = navigator()->routes().size();

    card->click();
    TestEnv::pump();
    auto *reports = qobject_cast<ReportsView *>(planner->reports());
    ASSERT_NE(reports, nullptr);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return reports->isVisible(); }));
    EXPECT_EQ(reports->objectName(), QStringLiteral("planner-reports-view"));
    EXPECT_EQ(navigator()->routes().size(), routes) << "in place, not a page on top";
    EXPECT_FALSE(planner->focusCard()->isVisible());
    EXPECT_FALSE(planner->findChild<QWidget *>(QStringLiteral("planner-header"))->isVisible());
    // The planner's keys pass while the reports stand there.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_D, Qt::NoModifier, 40, 0, 0, QStringLiteral("d"));
    QApplication::sendEvent(planner, &key);
    // The key was sent straight to the planner, so a view still on the week shows that it was left
    // unused and did not merely miss its target.
    EXPECT_EQ(planner->state().view(), PlannerView::week);

    auto *back = reports->findChild<QToolButton *>(QStringLiteral("reports-back"));
    ASSERT_NE(back, nullptr);
    back->click();
    // Two things mark the return: the reports are gone and a canvas is there again. The week view
    // chosen before must also have survived.
    ASSERT_TRUE(TestEnv::waitUntil([&] { planner->rebuildNow(); return planner->reports() == nullptr && planner->content(); }));
    EXPECT_TRUE(planner->focusCard()->isVisible());
    EXPECT_EQ(planner->state().view(), PlannerView::week);
    // Shown again, the reports are a new view.
    QPointer<ReportsView> first(reports);
    TestEnv::pump();
    // A QPointer turns null when its object is destroyed, so this tells a deleted view from one
    // that is just hidden. Comparing addresses would not do, as a new view could be given the old
    // one's memory.
    EXPECT_TRUE(first.isNull());
    card->click();
    TestEnv::pump();
    EXPECT_NE(qobject_cast<ReportsView *>(planner->reports()), nullptr);
}

// The button is a widget hosted in the side panel and belongs to the review room; unlike the
// reports, its click leads to a page of its own.
TEST_F(PlannerWaysInTest, TheSidePanelsReviewButtonIsTheReviewRoomsAndOpensThisWeeksReview)
{
    ASSERT_TRUE(TestEnv::waitUntil([&] { return AppState::get<PlannerProvider>().loaded() && AppState::get<TodoProvider>().loaded(); }));
    planner->state().setView(PlannerView::week, std::nullopt, false);
    ReviewCoachButton *button = nullptr;
    ASSERT_TRUE(TestEnv::waitUntil([&] {
        planner->rebuildNow();
        // The side panel may not exist yet in the first turns, so it is checked before the hosted
        // button is asked for.
        button = planner->sidePanel() ? qobject_cast<ReviewCoachButton *>(planner->sidePanel()->hosted(QStringLiteral("review"))) : nullptr;
        return button && button->isVisible();
    }));
    EXPECT_EQ(button->objectName(), QStringLiteral("planner-review"));
    EXPECT_EQ(button->text(), QStringLiteral("Look back with your AI coach"));
    // Kept over rebuilds rather than made again.
    planner->rebuildNow();
    // The same pointer after a rebuild shows that the widget was kept and not made again.
    EXPECT_EQ(planner->sidePanel()->hosted(QStringLiteral("review")), button);
    button->click();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return current() && current()->name() == QStringLiteral("review"); }));
}

// Two tasks are due the same day and the timer bears the name of one, so the other shows that the
// marker goes by name and not by day.
TEST_F(PlannerWaysInTest, AnOpenTaskShowsItsFocusMarkerWhileATimerOfItsNameRunsOrIsPaused)
{
    TodoProvider &todo = AppState::get<TodoProvider>();
    FocusProvider &focus = AppState::get<FocusProvider>();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return todo.loaded() && AppState::get<PlannerProvider>().loaded(); }));
    runTask(focus.initialize());
    todo.add(QStringLiteral("Essay"), QStringLiteral("2026-03-04"), std::nullopt);
    todo.add(QStringLiteral("Lab report"), QStringLiteral("2026-03-04"), std::nullopt);
    QString essay, lab;
    // The tasks are told apart by title, since the order of the list is not relied on: the entry
    // named Essay gives its id to the first variable and any other to the second.
    for (const TodoItem &item : todo.items())
        (item.title == QStringLiteral("Essay") ? essay : lab) = item.todoUgid;
    PlannerCanvas *day = shownWith(PlannerView::day, QStringLiteral("task-") + essay);
    ASSERT_NE(day, nullptr);
    EXPECT_EQ(day->hosted(QStringLiteral("dot-") + essay), nullptr) << "no timer of that name";

    FocusTimerOptions options;
    options.start = true;
    // The timer's name differs from the title in case and in outer blanks, so " essay " has to
    // match "Essay".
    const std::optional<FocusTimer> timer = runTask(focus.createTimer(QString(), QStringLiteral(" essay "), options));
    ASSERT_TRUE(timer);
    QWidget *dot = nullptr;
    ASSERT_TRUE(TestEnv::waitUntil([&] {
        planner->rebuildNow();
        dot = planner->content()->hosted(QStringLiteral("dot-") + essay);
        return dot && dot->isVisible();
    })) << "its name, whatever the case and the spaces";
    EXPECT_EQ(planner->content()->hosted(QStringLiteral("dot-") + lab), nullptr);
    // The task is a painted item and the dot a widget hosted on the canvas, so the dot's place is
    // checked by whether its centre lies within the item's rectangle.
    const QRectF row = planner->content()->find(QStringLiteral("task-") + essay)->rect;
    EXPECT_TRUE(row.contains(QRectF(dot->geometry()).center()));

    runTask(focus.toggle(timer->timerUgid)); // paused: the amber dot stays
    planner->rebuildNow();
    EXPECT_TRUE(planner->content()->hosted(QStringLiteral("dot-") + essay)->isVisible());

    // The timer is still there, paused, when the task is completed, so it is the completion that
    // takes the marker away.
    todo.setCompleted(essay, true);
    ASSERT_TRUE(TestEnv::waitUntil([&] {
        planner->rebuildNow();
        return planner->content()->hosted(QStringLiteral("dot-") + essay) == nullptr;
    })) << "a done task has no marker";
}
