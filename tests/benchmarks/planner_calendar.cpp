// Describes a month grid (42 days and its titles) and finds its month in each calendar system,
// once with nothing made yet and once warm; then sorts 5,000 tasks and 2,000 outside events
// into days against one loop that only reads each task's due day.
#include "benchmarks/bench_app.h"
#include "benchmarks/bench_report.h"
#include "features/productivity/planner/planner_calendar.h"
#include "features/productivity/planner/planner_model.h"
#include "platform/calendar_native.h"
#include "support/run_task.h"
#include "support/test_env.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>

namespace {

// Times work that is finished when the callable returns, so tasks have to be waited for inside it.
double timeMs(const std::function<void()> &run)
{
    QElapsedTimer timer;
    timer.start();
    run();
    return double(timer.nsecsElapsed()) / 1e6;
}

// Adding 41 days to 26 February 2024 gives 7 April, and with both ends counted that is the 42 days
// of a six-week grid. The same two dates bound the sorting test in main.
CalendarRequest grid(const QString &calendar)
{
    CalendarRequest r;
    r.calendar = calendar;
    r.second = QStringLiteral("gregory");
    r.locale = QStringLiteral("fa");
    r.days = daysBetween(QStringLiteral("2024-02-26"), addDays(QStringLiteral("2024-02-26"), 41));
    r.monthOf = QStringLiteral("2024-03-20");
    r.longOf = QStringLiteral("2024-03-20");
    return r;
}

} // namespace

int main(int argc, char **argv)
{
    BenchApp bench(argc, argv);
    CalendarNative::install();
    PlannerCalendar &bridge = PlannerCalendar::instance();

    double worstCold = 0, worstWarm = 0;
    for (const auto &[id, name] : PlannerCalendar::calendars()) {
        // Both tasks are waited for one after the other, so the time is their sum.
        const auto once = [&] {
            runTask(bridge.describe(grid(id)));
            runTask(bridge.monthOf(QStringLiteral("2024-03-20"), id, 0));
        };
        // This has to be the first use of the calendar in the process; any earlier request for it
        // would make the cold figure too low.
        const double cold = timeMs(once);
        bridge.clear();
        double warm = 1e9;
        for (int run = 0; run < 5; ++run) {
            // Clearing happens outside the timed call, so its own cost is not counted. The warm
            // figure is the fastest of five passes, and the starting 1e9 gives way to the first of
            // them.
            bridge.clear();
            warm = std::min(warm, timeMs(once));
        }
        // Only the slowest calendar is reported as a figure, so one slow calendar cannot hide
        // behind the average of the others.
        worstCold = std::max(worstCold, cold);
        worstWarm = std::max(worstWarm, warm);
        std::printf("%-18s cold %.2f ms, warm %.2f ms\n", id.toLatin1().constData(), cold, warm);
    }
    BenchReport::figure("slowest calendar, month grid cold", worstCold, 10, "ms", 1);
    BenchReport::figure("slowest calendar, month grid warm", worstWarm, 1, "ms", 1);

    // The fixed seed gives the same tasks and events on every run, so results can be compared.
    QRandomGenerator rng(11);
    QList<PlannerTask> tasks;
    for (int i = 0; i < 5000; ++i) {
        PlannerTask t;
        t.todoUgid = QStringLiteral("t%1").arg(i);
        // Due days run from 1 January to 29 April 2024, well beyond the 42 days asked for, so the
        // sorting also has tasks to leave out.
        t.dueDate = QDate(2024, 1, 1).addDays(rng.bounded(120)).toString(Qt::ISODate);
        t.isCompleted = rng.bounded(3) == 0;
        t.priority = int(rng.bounded(4));
        t.sortOrder = rng.bounded(1000);
        tasks << t;
    }
    QList<CalendarEvent> events;
    for (int i = 0; i < 2000; ++i) {
        const QDate day = QDate(2024, 1, 1).addDays(rng.bounded(120));
        // Every fourth event, 500 in all, is an all-day one with start and end dates two days
        // apart; the other 1,500 carry a start time of 09:00 UTC.
        if (i % 4 == 0)
            events << CalendarEvent{QStringLiteral("s"), QStringLiteral("e"), true, day.toString(Qt::ISODate),
                                    day.addDays(2).toString(Qt::ISODate), {}, false};
        else
            events << CalendarEvent{QStringLiteral("s"), QStringLiteral("e"), false, {}, {},
                                    QDateTime(day, QTime(9, 0), Qt::UTC).toMSecsSinceEpoch(), false};
    }
    // ISO dates sort as text in calendar order, so plain string comparison below is enough to test
    // the range, both ends included.
    const QString from = QStringLiteral("2024-02-26"), to = QStringLiteral("2024-04-07"), today = QStringLiteral("2024-03-20");
    double model = 1e9, floor = 1e9;
    // Collects a count from both sides, so the compiler cannot drop the loops as having no effect.
    int sink = 0;
    for (int run = 0; run < 7; ++run) {
        // The comparison loop parses each due day and checks its range but builds nothing. Both
        // sides keep their fastest of seven passes.
        floor = std::min(floor, timeMs([&] {
            for (const PlannerTask &t : tasks)
                if (QDate::fromString(*t.dueDate, QStringLiteral("yyyy-MM-dd")).isValid() && *t.dueDate >= from && *t.dueDate <= to)
                    ++sink;
        }));
        model = std::min(model, timeMs([&] {
            sink += int(PlannerModel::tasksByDay(tasks, from, to, today).size());
            sink += int(PlannerModel::eventsByDay(events, from, to).size());
        }));
    }
    BenchReport::figure("tasks and events into 42 days", model, floor, "ms", 2);
    // The count only grows from 0, so this returns 0, and using it here keeps it needed.
    return sink < 0;
}
