// A year of the reports in each lunar and solar calendar: the twelve month windows, their
// comparison and the three text requests, once with nothing made yet (cold) and once with the
// calendar bridge's cache filled (warm). Against 20 ms cold and 1 ms warm. Beside them, the
// bridge emptied again while the locale data's formatters stay made: what of the cold time
// is the app's own work rather than the locale data's first making of its formatters.
#include "benchmarks/bench_app.h"
#include "benchmarks/bench_report.h"
#include "features/productivity/planner/planner_calendar.h"
#include "features/productivity/reports/reports_model.h"
#include "platform/calendar_native.h"
#include "support/run_task.h"
#include "support/test_env.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

double yearMs(PlannerCalendar &bridge, const QString &calendar, const QString &language)
{
    const ReportsCalendar settings{calendar, 0, 6, language};
    QElapsedTimer timer;
    timer.start();
    const ReportsRange range = runTask(Reports::rangeFor(bridge, settings, ReportsPeriod::year, QStringLiteral("2024-03-20"),
                                                         QStringLiteral("2024-03-20")));
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (range.buckets.size() != 12)
        std::printf("%s: %d buckets\n", calendar.toLatin1().constData(), int(range.buckets.size()));
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    BenchApp bench(argc, argv);
    CalendarNative::install();
    PlannerCalendar &bridge = PlannerCalendar::instance();

    const std::pair<const char *, const char *> calendars[] = {
        {"gregory", "en"}, {"persian", "fa"}, {"islamic-umalqura", "ar"}, {"islamic-civil", "ar"}, {"chinese", "zh"}, {"hebrew", "he"}};
    double worstCold = 0, worstWarm = 0;
    for (const auto &[id, language] : calendars) {
        const QString calendar = QString::fromLatin1(id);
        bridge.clear();
        const double cold = yearMs(bridge, calendar, QString::fromLatin1(language));
        double warm = 1e9;
        for (int run = 0; run < 7; ++run)
            warm = std::min(warm, yearMs(bridge, calendar, QString::fromLatin1(language)));
        double emptied = 1e9;
        for (int run = 0; run < 3; ++run) {
            bridge.clear();
            emptied = std::min(emptied, yearMs(bridge, calendar, QString::fromLatin1(language)));
        }
        worstCold = std::max(worstCold, cold);
        worstWarm = std::max(worstWarm, warm);
        std::printf("%-18s cold %.2f ms, bridge emptied %.2f ms, warm %.3f ms\n", id, cold, emptied, warm);
    }
    BenchReport::figure("slowest calendar, year range cold", worstCold, 20, "ms", 1);
    BenchReport::figure("slowest calendar, year range warm", worstWarm, 1, "ms", 1);
    return 0;
}
