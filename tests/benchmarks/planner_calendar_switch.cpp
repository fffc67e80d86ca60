// The planner at 1280×800 in its month view with 5,000 tasks and 2,000 outside events, its
// main calendar switched from Gregorian to Persian as the settings sheet does: the time from
// the choice to the Persian month's grid laid out and painted. Each switch runs in a process
// of its own, so nothing of the Persian calendar is made before it (no texts, months, or
// platform formatters); the parent reports the median and the spread of the runs.
#include "app/rooms.h"
#include "benchmarks/bench_report.h"
#include "features/productivity/planner/planner_calendar.h"
#include "features/productivity/planner/planner_fake_todos.h"
#include "features/productivity/planner/planner_provider.h"
#include "features/productivity/planner/ui/planner_screen.h"
#include "features/productivity/planner/ui/planner_views.h"
#include "platform/calendar_native.h"
#include "support/fake_clock.h"
#include "support/run_task.h"
#include "support/test_env.h"
#include "support/test_session.h"
#include "toolkit/route.h"
#include "utils/app_state.h"
#include "utils/diag.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

// An odd number, so the sorted times have a true middle one, at index 3.
constexpr int kRuns = 7;
// In the Persian calendar this day is the first of Farvardin, which lasts until 19 April, so the
// switch moves the grid to other days as well as renaming them.
const QString kToday = QStringLiteral("2024-03-20");

// One switch; prints "SWITCH <ms>".
int runOnce(int argc, char **argv)
{
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/tavora-bench-home-XXXXXX"));
    // Set before the application, the rooms and the session are made, so they start with the
    // temporary home already in place.
    TestEnv::useThrowAwayHome(home.path());
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setApplicationName(QStringLiteral("tavora"));
    Diag::setSink([](const QString &) {});
    CalendarNative::install();
    Rooms::installAll(StartValues{});
    Route::setAnimationsEnabled(false);
    // Starts at 10:00 on kToday, the day whose month gridOf() looks up below.
    FakeClock clock{QDateTime(QDate::fromString(kToday, Qt::ISODate), QTime(10, 0))};
    TestSession::signIn();

    // Tasks and events over the days either month's grid may cover.
    QRandomGenerator rng(7);
    // These are 64 days, so each holds about 78 tasks and 31 events on average.
    const QStringList days = daysBetween(QStringLiteral("2024-02-24"), QStringLiteral("2024-04-27"));
    FakeTodos todos;
    for (int i = 0; i < 5000; ++i) {
        const QString id = QStringLiteral("t%1").arg(i);
        // The last argument is true for about one task in four.
        todos.put(id, days[int(rng.bounded(int(days.size())))], rng.bounded(4) == 0);
        todos.tasks[id].title = QStringLiteral("Task number %1 of the month").arg(i);
    }
    // The day is kept beside the JSON so that the transport can filter by date without parsing
    // each event again.
    QList<std::pair<QString, QJsonObject>> events;
    for (int i = 0; i < 2000; ++i) {
        const QDate day = QDate::fromString(days[int(rng.bounded(int(days.size())))], Qt::ISODate);
        events.append({day.toString(Qt::ISODate),
                       QJsonObject{{"id", QStringLiteral("e%1").arg(i)},
                                   {"sub_ugid", "s"},
                                   {"title", QStringLiteral("Event %1").arg(i)},
                                   {"start_ms", double(QDateTime(day, QTime(9, 0), Qt::UTC).toMSecsSinceEpoch())}}});
    }
    PlannerProvider &planner = AppState::get<PlannerProvider>();
    // Answers the planner's requests from memory. The range is cut out of the path: with
    // "from=2024-02-26&to=2024-04-07" the text after "from=" up to the next "&" is 2024-02-26, and
    // events on either end day are included. The lambda refers to the local list, which must stay
    // alive as long as the planner may ask. Nothing in it suspends, so the answer is ready when
    // the call returns.
    planner.setTransport([&events](QString path, QString, std::optional<QJsonObject>) -> QCoro::Task<QJsonObject> {
        const QString from = path.section(QStringLiteral("from="), 1).section(u'&', 0, 0);
        const QString to = path.section(QStringLiteral("to="), 1).section(u'&', 0, 0);
        QJsonArray listed;
        for (const auto &[day, event] : events)
            if (from <= day && day <= to)
                listed << event;
        QJsonObject calendar{{"sub_ugid", "s"}, {"name", "Classes"}, {"color", "#6366F1"}, {"url_host", "example.com"}, {"is_enabled", true}};
        co_return QJsonObject{{"data", QJsonObject{{"events", listed}, {"calendars", QJsonArray{calendar}}}}};
    });
    // Runs after the transport is set, so requests made by this load are answered from the list
    // above.
    runTask(planner.ensureLoaded());

    PlannerScreen::Sides sides;
    sides.tasks = todos.side();
    QWidget window;
    window.resize(1280, 800);
    auto *screen = new PlannerScreen(sides, &window);
    screen->setGeometry(window.rect());
    window.show();
    screen->state().setView(PlannerView::month, std::nullopt, false);

    // Tells whether the month view really shows the given calendar. The setting alone is not
    // enough, as it could change before the grid is laid out again, so the frame's month must also
    // equal the one the calendar bridge holds for today. A month the bridge does not have yet
    // counts as not shown.
    const auto gridOf = [&](const QString &calendar) {
        const auto *month = qobject_cast<PlannerMonthView *>(screen->content());
        if (!month || month->items().isEmpty() || month->context().settings.calendar != calendar)
            return false;
        const auto expected = PlannerCalendar::instance().peekMonth(kToday, calendar, 0);
        return expected && month->context().frame.month == *expected;
    };
    // The Gregorian month with its events, as the learner sees it before the switch.
    const bool shown = TestEnv::waitUntil([&] {
        // The grid can be there before its events, so their number is checked too. A 42-day range
        // holds about 2,000 × 42 / 64 = 1,312 of them, comfortably over the limit.
        return gridOf(QStringLiteral("gregory")) && screen->state().events().events.size() > 1000;
    }, 20000);
    if (!shown) {
        std::printf("the Gregorian month did not show\n");
        return 1;
    }
    // Gives work left over from the first display time to finish, so that it does not run inside
    // the measured switch.
    TestEnv::pump(100);

    // A copy with one field changed, so the calendar is the only setting that differs when it is
    // saved.
    PlannerSettings settings = *screen->state().settings();
    settings.calendar = QStringLiteral("persian");
    // Empties the calendar bridge just before the clock starts, so the grid cannot be built from
    // months or texts it already held.
    PlannerCalendar::instance().clear();
    QElapsedTimer timer;
    timer.start();
    planner.saveSettings(screen->state().language(), settings);
    // Turns the event loop without sleeping, so the end is noticed as soon as the grid is there.
    // The limit of ten seconds keeps a switch that never shows from hanging the run.
    while (!gridOf(QStringLiteral("persian")) && timer.elapsed() < 10000)
        QCoreApplication::processEvents();
    // repaint() draws before it returns, unlike update(), so the painting falls inside the
    // measured time.
    screen->repaint();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    // The loop also ends on its time limit, so the grid is checked once more before the time is
    // accepted.
    if (!gridOf(QStringLiteral("persian"))) {
        std::printf("the Persian month did not show\n");
        return 1;
    }
    // The parent looks for this exact prefix in the output and reads the number after its seven
    // characters, so the two must change together.
    std::printf("SWITCH %.3f\n", ms);
    std::fflush(stdout);
    // Deleted by hand so that the screen is gone before the shared state is reset. That also takes
    // it off the window's list of children, so the window does not delete it again.
    delete screen;
    TestEnv::resetAll();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // Decided before any application object exists, because runOnce() makes its own QApplication
    // and a process may have only one.
    if (argc > 1 && QByteArray(argv[1]) == "--once")
        return runOnce(argc, argv);
    QCoreApplication app(argc, argv);
    QList<double> times;
    for (int run = 0; run < kRuns; ++run) {
        QProcess child;
        // The child's errors go straight to the terminal, while its standard output is kept for
        // reading the result.
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--once")});
        // One run that times out or returns non-zero stops the benchmark, and what the child
        // printed tells why.
        if (!child.waitForFinished(60000) || child.exitCode() != 0) {
            std::printf("run %d failed: %s\n", run, child.readAllStandardOutput().constData());
            return 1;
        }
        for (const QByteArray &line : child.readAllStandardOutput().split('\n'))
            if (line.startsWith("SWITCH "))
                times << line.mid(7).toDouble();
    }
    // Catches a child that ended normally without printing its time, which would otherwise leave
    // the median resting on fewer runs.
    if (times.size() != kRuns) {
        std::printf("%d of %d runs reported\n", int(times.size()), kRuns);
        return 1;
    }
    std::sort(times.begin(), times.end());
    // The temporary string lives until the end of the whole printf statement, so the pointer taken
    // from it stays valid for the call.
    std::printf("INFO runs %s ms\n", [&] {
        QStringList all;
        for (double t : times)
            all << QString::number(t, 'f', 2);
        return all.join(u' ').toStdString();
    }().c_str());
    // The list is sorted by now, so its first and last entries are the fastest and the slowest
    // run.
    std::printf("INFO spread %.2f to %.2f ms\n", times.first(), times.last());
    BenchReport::figure("Gregorian to Persian month grid, cold, median", times[times.size() / 2], 50, "ms", 1);
    return 0;
}
