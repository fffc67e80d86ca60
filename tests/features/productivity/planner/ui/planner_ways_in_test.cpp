// The planner as the app installs it: a task opens in the todo room's editor, the lists view
// is the todo page, and the focus week card starts its week where the planner does.
#include "features/productivity/focus/focus_week.h"
#include "features/productivity/planner/planner_provider.h"
#include "features/productivity/planner/ui/planner_screen.h"
#include "features/productivity/planner/ui/planner_views.h"
#include "features/productivity/todo/todo_provider.h"
#include "features/productivity/todo/ui/todo_screen.h"
#include "features/productivity/todo/ui/todo_sheets.h"
#include "platform/calendar_native.h"
#include "platform/preferences.h"
#include "server/model/server_model.h"
#include "server/model/todo_part.h"
#include "services/reengagement_notification.h"
#include "services/session_cleanup.h"
#include "support/app_window_test.h"
#include "support/fake_clock.h"
#include "support/run_task.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

class PlannerWaysInTest : public AppWindowTest
{
protected:
    void beforeWindow() override
    {
        model.setTokenCheck([](const QString &token) {
            return ServerModel::Verdict{ServerModel::Verdict::accepted, SessionCleanupService::ownerOf(token).value_or(QString())};
        });
        CalendarNative::install();
        Preferences::instance().setBool(Reengagement::kDialogShownKey, true);
    }
    std::pair<QWidget *, QString> firstPage() override
    {
        planner = new PlannerScreen;
        return {planner, QStringLiteral("planner")};
    }
    QSize windowSize() const override { return {1280, 800}; }

    FakeClock clock{QDateTime(QDate(2026, 3, 4), QTime(10, 0))};
    ServerModel model{server};
    TodoPart &todos = model.use<TodoPart>();
    PlannerScreen *planner = nullptr;
};

TodoEditor *openEditor()
{
    for (QWidget *w : QApplication::allWidgets())
        if (auto *editor = qobject_cast<TodoEditor *>(w); editor && editor->isVisible())
            return editor;
    return nullptr;
}

} // namespace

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

TEST_F(PlannerWaysInTest, TheFocusWeekStartsWhereThePlannersSettingsSay)
{
    PlannerProvider &settings = AppState::get<PlannerProvider>();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return settings.loaded(); }));
    PlannerSettings english = settings.settingsFor(QStringLiteral("en"), 0);
    english.weekStart = 3;
    settings.saveSettings(QStringLiteral("en"), english);
    EXPECT_EQ(FocusWeek::startFor(QStringLiteral("en"), 0), 3);
}
