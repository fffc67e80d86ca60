// Pictures of the planner tab: the day, the week board and cards, the month (desktop tiles,
// tablet bars, the phone's detail), the side panel, the add sheet, the date picker, a drag's
// ghost and the undo bar, in the four looks at three sizes, and a Persian and a Chinese month;
// written only when TAVORA_SCREENSHOT_DIR is set.
#include "features/productivity/planner/planner_fake_todos.h"
#include "features/productivity/planner/planner_provider.h"
#include "features/productivity/planner/ui/planner_screen.h"
#include "features/productivity/planner/ui/planner_views.h"
#include "platform/calendar_native.h"
#include "platform/preferences.h"
#include "services/reengagement_notification.h"
#include "support/app_window_test.h"
#include "support/run_task.h"
#include "support/screenshots.h"

#include <gtest/gtest.h>

namespace {

class PlannerScreenPictures : public AppWindowTest
{
protected:
    void beforeWindow() override
    {
        CalendarNative::install();
        // Marks the dialog as already shown before the window exists, so it does not come up over
        // a picture.
        Preferences::instance().setBool(Reengagement::kDialogShownKey, true);
        const QString today = todayIso();
        const QStringList titles{QStringLiteral("Essay outline"), QStringLiteral("Lab report"), QStringLiteral("Flashcards: cells"),
                                 QStringLiteral("مرور فصل ۳"), QStringLiteral("Read chapter 4"), QStringLiteral("Practice quiz"),
                                 QStringLiteral("Group call notes"), QStringLiteral("Vocabulary list")};
        // Spreads 24 tasks from 6 days before today to 12 days after: task 4 gives 20 % 19 - 6, so
        // 5 days ago, and only task 5 falls on today. Tasks from 8 on carry their number, as in
        // "Essay outline 8", so no two share a title. Tasks 4, 10, 16 and 22 are put as done.
        for (int i = 0; i < 24; ++i)
            todos.put(titles[i % titles.size()] + (i >= titles.size() ? QStringLiteral(" %1").arg(i) : QString()),
                      addDays(today, (i * 5) % 19 - 6), i % 6 == 4);
        todos.put(QStringLiteral("Plan the week"), std::nullopt);
        todos.put(QStringLiteral("Buy index cards"), std::nullopt);
    }
    void SetUp() override
    {
        AppWindowTest::SetUp();
        server.on(QStringLiteral("GET"), QStringLiteral("/v1/version"), FakeServer::Response::json(QJsonObject{{"message", "Success"}}));
    }
    PlannerScreen *open()
    {
        backToBlank();
        PlannerScreen::Sides sides;
        sides.tasks = todos.side();
        auto *planner = new PlannerScreen(sides);
        RunTask::startTask(navigator()->push(new PageRoute(planner, QStringLiteral("planner"))));
        EXPECT_TRUE(TestEnv::waitUntil([&] { return planner->isVisible(); }));
        return planner;
    }
    void showView(PlannerScreen *planner, PlannerView view)
    {
        planner->state().setView(view, std::nullopt, false);
        // Rebuilds on each poll, so the check reads the frame of the view just set; both a canvas
        // and a title must be there.
        TestEnv::waitUntil([&] {
            planner->rebuildNow();
            return planner->content() != nullptr && !planner->title().isEmpty();
        });
    }
    void save(const QString &dir, const QString &what, const QString &look)
    {
        // Lets the event loop run first, so that pending layout, painting and route changes reach
        // the window before the grab.
        TestEnv::pump(200);
        app->grab().save(QStringLiteral("%1/%2_%3.png").arg(dir, what, look));
    }

    FakeTodos todos;
};

} // namespace

TEST_F(PlannerScreenPictures, ScreenshotsOfTheViewsSheetsAndBars)
{
    const QString dir = Screenshots::folder(QStringLiteral("planner_screen"));
    if (dir.isEmpty())
        GTEST_SKIP() << "set TAVORA_SCREENSHOT_DIR to write the pictures";
    const QList<QSize> sizes{QSize(390, 844), QSize(800, 1000), QSize(1280, 800)};
    QList<Screenshots::Look> looks = Screenshots::themesAt(sizes);
    // Adds four more looks, two languages at two sizes, in the default theme only.
    for (const QString &language : {QStringLiteral("fa"), QStringLiteral("zh")})
        for (const QSize &size : {QSize(390, 844), QSize(1280, 800)})
            looks.append({QStringLiteral("default"), language, size});
    for (const Screenshots::Look &l : looks) {
        const QString look = l.apply(app.get());
        PlannerScreen *planner = open();
        if (l.language == QLatin1String("fa")) {
            // Persian months with Gregorian labels beside them.
            PlannerSettings s = planner->state().settings().value_or(PlannerSettings{});
            s.calendar = QStringLiteral("persian");
            s.second = QStringLiteral("gregory");
            // Saved under the language code before the first showView(), so the month picture is
            // already drawn with both calendars.
            AppState::get<PlannerProvider>().saveSettings(QStringLiteral("fa"), s);
        }
        showView(planner, PlannerView::month);
        save(dir, QStringLiteral("month"), look);
        if (!l.language.isEmpty() && l.language != QLatin1String("en"))
            continue;
        showView(planner, PlannerView::week);
        save(dir, QStringLiteral("week"), look);
        showView(planner, PlannerView::day);
        save(dir, QStringLiteral("day"), look);
        if (l.size.width() != 1280 || l.theme != QLatin1String("default"))
            continue;
        // The bar after a change, the add sheet, the picker and a drag's ghost.
        planner->state().toggle(todos.tasks.first());
        TestEnv::waitUntil([&] { return planner->undoBar() != nullptr; });
        save(dir, QStringLiteral("undo_bar"), look);
        planner->openAddSheet(planner->state().today());
        waitForRoute(QStringLiteral("plannerAddSheet"));
        save(dir, QStringLiteral("add_sheet"), look);
        navigator()->pop();
        TestEnv::pump();
        // The planner goes in as a parameter because a coroutine copies its parameters into its
        // frame, while captures would die with this temporary lambda at the end of the statement.
        RunTask::startTask([](PlannerScreen *p) -> QCoro::Task<> { co_await showPlannerDatePicker(p, std::nullopt); }(planner));
        waitForRoute(QStringLiteral("plannerDatePicker"));
        save(dir, QStringLiteral("date_picker"), look);
        navigator()->pop();
        TestEnv::pump();
        // The ghost is drawn straight to a pixmap and saved, so no real drag has to run.
        PlannerDrag::ghost(todos.tasks.first(), std::nullopt, PlannerLook::current(), 2)
            .save(QStringLiteral("%1/drag_ghost_%2.png").arg(dir, look));
    }
}
