// The month grid keeps each day's drawing between layouts: after a change it must look exactly
// as a grid drawn from nothing with the new data, and hand over the tasks as they are now.
#include "features/productivity/planner/planner_frame.h"
#include "features/productivity/planner/ui/planner_views.h"
#include "platform/calendar_native.h"
#include "support/run_task.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Lies before every task's due date, so no open task is overdue and gets moved onto today.
const QString kToday = QStringLiteral("2024-03-20");

// All that a grid is drawn from, in one copyable value: a test copies it, changes one thing and
// shows both versions.
struct MonthData {
    QList<PlannerTask> tasks;
    QList<CalendarEvent> events;
    QHash<QString, PlannerLabel> labels;
    QHash<QString, OutsideCalendar> calendars;
    QSize size{960, 800};
};

class PlannerMonthViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Installed before the frame is built, since building a month needs calendar data.
        CalendarNative::install();
        frame = runTask(buildPlannerFrame(kToday, QStringLiteral("en"), PlannerSettings{}, kToday, PlannerView::month));
        for (int i = 0; i < 6; ++i) {
            PlannerTask t;
            t.todoUgid = QStringLiteral("t%1").arg(i);
            t.title = QStringLiteral("Task %1").arg(i);
            // Gives one task to each day from the 21st to the 26th, so a change to one task
            // touches a cell of its own.
            t.dueDate = QStringLiteral("2024-03-%1").arg(21 + i); // after today: open ones stay on their day
            t.labelUgid = QStringLiteral("math");
            data.tasks << t;
        }
        // The event carries the id "s", which ties it to the calendar added below and so to its
        // colour. Nine in the morning UTC is still 12 March in zones from UTC-9 to UTC+14.
        data.events << CalendarEvent{QStringLiteral("s"), QStringLiteral("Biology"), false, {}, {},
                                     QDateTime(QDate(2024, 3, 12), QTime(9, 0), Qt::UTC).toMSecsSinceEpoch(), true};
        data.labels.insert(QStringLiteral("math"), PlannerLabel{QStringLiteral("math"), QStringLiteral("Math"), QStringLiteral("#60A5FA")});
        OutsideCalendar classes;
        classes.subUgid = QStringLiteral("s");
        classes.color = QStringLiteral("#10B981");
        data.calendars.insert(classes.subUgid, classes);
    }

    // Both the kept and the fresh grid are filled through here, with the same steps in the same
    // order, so a difference between their pictures can only come from what the kept one held on
    // to.
    void show(PlannerMonthView &view, const MonthData &d)
    {
        PlannerCtx ctx;
        ctx.look = PlannerLook::current();
        ctx.today = kToday;
        ctx.frame = frame;
        ctx.labels = d.labels;
        ctx.calendars = d.calendars;
        PlannerDayData days;
        days.tasks = PlannerModel::tasksByDay(d.tasks, frame.first, frame.last, kToday);
        days.events = PlannerModel::eventsByDay(d.events, frame.first, frame.last);
        days.monthSelected = kToday;
        view.resize(d.size);
        view.setData(days);
        view.setContext(ctx);
    }

    static QImage paint(PlannerMonthView &view)
    {
        QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined pixels. Filling it first makes any spot the view leaves
        // unpainted compare equal between two pictures.
        image.fill(Qt::white);
        QPainter p(&image);
        view.render(&p);
        return image;
    }

    // Cuts out one day by its item's rectangle, rounded outwards to whole pixels. The day must be
    // in the grid, as the item found is used without a null check.
    static QImage cell(const PlannerMonthView &view, const QImage &image, const QString &day)
    {
        return image.copy(view.find(QStringLiteral("day-") + day)->rect.toAlignedRect());
    }

    PlannerFrame frame;
    MonthData data;
};

} // namespace

TEST_F(PlannerMonthViewTest, AfterAChangeTheGridLooksAsOneDrawnFromNothing)
{
    // Returns a reference into the data passed in, so the cases edit the changed copy and not the
    // fixture's own.
    const auto task = [](MonthData &d, int i) -> PlannerTask & { return d.tasks[i]; };
    const struct {
        const char *change;
        QString day; // a day whose cell the change redraws; empty: every cell may change
        std::function<void(MonthData &)> apply;
    } cases[] = {
        {"a task done", QStringLiteral("2024-03-21"), [&](MonthData &d) { task(d, 0).isCompleted = true; }},
        {"a task renamed", QStringLiteral("2024-03-22"), [&](MonthData &d) { task(d, 1).title = QStringLiteral("Essay draft"); }},
        {"a task won't do", QStringLiteral("2024-03-23"), [&](MonthData &d) { task(d, 2).isCompleted = task(d, 2).isSkipped = true; }},
        {"a task moved", QStringLiteral("2024-03-24"), [&](MonthData &d) { task(d, 3).dueDate = QStringLiteral("2024-03-28"); }},
        {"a label's colour", QStringLiteral("2024-03-25"), [](MonthData &d) { d.labels[QStringLiteral("math")].color = QStringLiteral("#DC2626"); }},
        {"a calendar's colour", QStringLiteral("2024-03-12"), [](MonthData &d) { d.calendars[QStringLiteral("s")].color = QStringLiteral("#F59E0B"); }},
        {"an event renamed", QStringLiteral("2024-03-12"), [](MonthData &d) { d.events[0].title = QStringLiteral("Biology lab"); }},
        {"a narrower grid", QString(), [](MonthData &d) { d.size = QSize(900, 800); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.change);
        PlannerMonthView kept;
        show(kept, data);
        // Painting before the change is what gives the view drawings to keep; without it the
        // second paint would start from nothing, just like the fresh grid.
        const QImage before = paint(kept);
        MonthData changed = data;
        c.apply(changed);
        show(kept, changed);
        const QImage after = paint(kept);
        PlannerMonthView fresh;
        show(fresh, changed);
        EXPECT_TRUE(after == paint(fresh));
        // A new size moves every cell, so the narrower grid is only compared as a whole.
        if (!c.day.isEmpty()) {
            // Matching the fresh grid isn't enough, since a change that draws nothing would pass
            // too; the day's own cell has to differ. The 27th serves as the untouched day, as no
            // task is due then and the moved one goes to the 28th.
            EXPECT_FALSE(cell(kept, after, c.day) == cell(kept, before, c.day));
            // A day the change does not touch is drawn as it was.
            EXPECT_TRUE(cell(kept, after, QStringLiteral("2024-03-27")) == cell(kept, before, QStringLiteral("2024-03-27")));
        }
    }
}

TEST_F(PlannerMonthViewTest, AKeptCellHandsOverItsTasksAsTheyAreNow)
{
    PlannerMonthView view;
    show(view, data);
    paint(view);
    // Nothing the cell shows changes, so its drawing is kept; what a tap hands over is new.
    MonthData changed = data;
    // Priority and sort order aren't drawn in the cell, so the picture gives the view no reason to
    // redraw it.
    changed.tasks[0].priority = 3;
    changed.tasks[0].sortOrder = 99;
    show(view, changed);
    const PlannerCanvas::Item *item = view.find(QStringLiteral("task-t0"));
    ASSERT_NE(item, nullptr);
    // The item holds only an index into the view's task list. Index and list must stay in step
    // after new data, or a tap would open an old or a wrong task.
    EXPECT_EQ(view.tasks().value(item->index).priority, 3);
    EXPECT_EQ(view.tasks().value(item->index).sortOrder, 99);
}
