// The planner's painted views at 1280×800: a month with 2,000 events and 5,000 tasks in it,
// its repaint and its rebuild after one task changes (an empty grid's paint beside them), and
// a week board with 700 tasks.
#include "benchmarks/bench_app.h"
#include "benchmarks/bench_report.h"
#include "features/productivity/planner/planner_model.h"
#include "features/productivity/planner/ui/planner_views.h"
#include "platform/calendar_native.h"
#include "support/run_task.h"
#include "support/test_env.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>

namespace {

// Each run gets its own timer, so the sort and the list append stay out of the figures. With 15
// runs the result is index 7 of the sorted times, so up to seven slow outliers leave it within the
// range of the others. An even count gives the upper of the two middle values, and runs must be at
// least 1, since an empty list has no element to return.
double medianMs(int runs, const std::function<void()> &run)
{
    QList<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        times << double(timer.nsecsElapsed()) / 1e6;
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Sorts flat lists into per-day buckets between the frame's first and last day. The timed lambdas
// call it too, so this bucketing is part of the rebuild figures but not of the repaint one.
PlannerDayData dataOf(const PlannerFrame &frame, const QList<PlannerTask> &tasks, const QList<CalendarEvent> &events,
                      const QString &today)
{
    PlannerDayData d;
    d.tasks = PlannerModel::tasksByDay(tasks, frame.first, frame.last, today);
    d.events = PlannerModel::eventsByDay(events, frame.first, frame.last);
    d.monthSelected = today;
    return d;
}

} // namespace

int main(int argc, char **argv)
{
    BenchApp bench(argc, argv);
    CalendarNative::install();

    // A fixed day keeps both frames, and so the amount of work, the same whenever the benchmark
    // runs.
    const QString today = QStringLiteral("2024-03-20");
    PlannerSettings settings;
    const PlannerFrame month = runTask(buildPlannerFrame(today, QStringLiteral("en"), settings, today, PlannerView::month));
    const PlannerFrame week = runTask(buildPlannerFrame(today, QStringLiteral("en"), settings, today, PlannerView::week));
    // The fixed seed repeats the same data on every run. The draws share one sequence, so adding
    // or reordering a draw changes all the tasks and events after it.
    QRandomGenerator rng(7);
    const QStringList monthDays = daysBetween(month.first, month.last);
    QList<PlannerTask> tasks;
    for (int i = 0; i < 5000; ++i) {
        PlannerTask t;
        t.todoUgid = QStringLiteral("t%1").arg(i);
        t.title = QStringLiteral("Task number %1 of the month").arg(i);
        // Days come from the month frame itself, so the tasks are spread over the range that
        // dataOf buckets.
        t.dueDate = monthDays[int(rng.bounded(int(monthDays.size())))];
        // One draw in four marks a task completed, about 1,250 of the 5,000.
        t.isCompleted = rng.bounded(4) == 0;
        tasks << t;
    }
    QList<CalendarEvent> events;
    for (int i = 0; i < 2000; ++i) {
        const QDate day = QDate::fromString(monthDays[int(rng.bounded(int(monthDays.size())))], Qt::ISODate);
        events << CalendarEvent{QStringLiteral("s"), QStringLiteral("Event %1").arg(i), false, {}, {},
                                QDateTime(day, QTime(9, 0), Qt::UTC).toMSecsSinceEpoch(), false};
    }

    PlannerCtx ctx;
    ctx.look = PlannerLook::current();
    ctx.settings = settings;
    ctx.today = today;
    ctx.frame = month;
    PlannerMonthView view;
    view.resize(960, 800);
    QImage canvas(view.size(), QImage::Format_ARGB32_Premultiplied);
    // Paints offscreen, without a window or event loop. The painter ends with each call, which
    // frees the image for the next one, as an image takes one active painter at a time.
    const auto paint = [&] {
        QPainter p(&canvas);
        view.render(&p);
    };

    view.setData(dataOf(month, {}, {}, today));
    view.setContext(ctx);
    const double empty = medianMs(15, paint);
    view.setData(dataOf(month, tasks, events, today));
    view.setContext(ctx);
    // The full data was handed over just before, so this times painting alone.
    const double repaint = medianMs(15, paint);
    const double rebuild = medianMs(15, [&] {
        // The flip makes each run's data differ from the last one's, so the view is never given
        // the same tasks twice in a row.
        tasks[0].isCompleted = !tasks[0].isCompleted;
        view.setData(dataOf(month, tasks, events, today));
        view.setContext(ctx);
        paint();
    });
    std::printf("empty month grid paint %.2f ms\n", empty);
    BenchReport::figure("month view repaint, 5,000 tasks and 2,000 events", repaint, 16, "ms", 1);
    BenchReport::figure("month view rebuild after one task change", rebuild, 16, "ms", 1);

    QList<PlannerTask> weekTasks;
    for (int i = 0; i < 700; ++i) {
        PlannerTask t = tasks[i];
        // The new due date moves the task into the week. The remainder spreads 700 tasks evenly,
        // 100 on each of the seven days.
        t.dueDate = week.week[i % 7];
        weekTasks << t;
    }
    // The context's frame has to change together with the one given to dataOf below, or the board
    // would get buckets for other days than it shows.
    ctx.frame = week;
    PlannerWeekBoard board;
    board.resize(960, 800);
    const double boardTime = medianMs(15, [&] {
        board.setData(dataOf(week, weekTasks, {}, today));
        board.setContext(ctx);
        QPainter p(&canvas);
        board.render(&p);
    });
    BenchReport::figure("week board with 700 tasks, rebuild and paint", boardTime, 16, "ms", 1);
    return 0;
}
