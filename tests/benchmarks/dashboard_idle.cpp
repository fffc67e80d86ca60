// The dashboard tab with a full record at rest: the hero's flame and today's ring settle while
// the user is idle, and nothing else on the tab ticks, so it should cost about what an empty
// page costs. One figure: the CPU over an idle stretch, next to an empty page's.
//
//   tavora_bench_dashboard_idle [idle-seconds]     (default 30)

#include "benchmarks/bench_report.h"
#include "benchmarks/idle_cpu.h"
#include "features/progress/activity_streak.h"
#include "features/progress/dashboard_state.h"
#include "features/progress/ui/dashboard_widget.h"
#include "platform/app_config.h"
#include "platform/preferences.h"
#include "services/database.h"
#include "support/run_task.h"
#include "support/test_env.h"
#include "utils/diag.h"
#include "utils/idle_gate.h"

#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char **argv)
{
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/tavora-bench-XXXXXX"));
    TestEnv::useThrowAwayHome(home.path());
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setApplicationName(QStringLiteral("tavora"));
    Diag::setSink([](const QString &) {});
    const int idleSeconds = argc > 1 ? std::max(1, atoi(argv[1])) : 30;
    IdleGate::install();
    // No server: the network load fails at once and the record comes from the cache.
    AppConfig::overrideValue(QStringLiteral("base_url"), QStringLiteral("http://127.0.0.1:9"));

    QList<QJsonObject> decks;
    for (int i = 0; i < 8; ++i)
        decks.append(QJsonObject{{"box_ugid", QStringLiteral("deck-%1").arg(i)}, {"box_title", QStringLiteral("Deck %1").arg(i)},
                                 {"total_cards_count", 20}, {"boxStatus", QJsonObject{{"mainButtonLevel", "Start"}}}});
    runTask(DatabaseService::instance().saveBoxes(decks));
    runTask(ActivityStreakService::markTodayAsActive());
    QJsonArray top;
    for (int i = 0; i < 5; ++i)
        top.append(QJsonObject{{"username", QStringLiteral("Learner %1").arg(i)}, {"stars_number", 900 - i * 100}});
    const QJsonObject cache{{"stars", 420},
                            {"currentStreak", 6},
                            {"longestStreak", 30},
                            {"medals", QJsonArray{}},
                            {"leaderboard", QJsonObject{{"topUsers", top}}},
                            {"analyticsOverview", QJsonObject{{"totalReviews", 5}}},
                            {"allThemes", QJsonObject{{"b", QJsonObject{{"day", 0.8}, {"night", 0.4}}}}},
                            {"allPositions", QJsonObject{{"b", QJsonArray{40, 30, 20, 10, 5}}}},
                            {"averages", QJsonValue()}};
    Preferences::instance().setString(QStringLiteral("dashboard_cache_data"), QString::fromUtf8(QJsonDocument(cache).toJson()));

    const int ms = idleSeconds * 1000;
    const auto idleCpuOf = [ms](bool withDashboard) {
        QWidget window;
        window.resize(390, 844);
        if (withDashboard) {
            auto *dashboard = new DashboardWidget([] {}, [] {}, [] {}, [] {}, &window);
            dashboard->setGeometry(window.rect());
        }
        window.show();
        IdleGate::poke();
        // The failed load's one retry comes two seconds later; both end before the stretch.
        IdleCpu::run(4000);
        IdleCpu::waitIdle();
        return IdleCpu::cpuOver(ms);
    };
    const double emptyCpu = idleCpuOf(false);
    const double dashboardCpu = idleCpuOf(true);
    std::printf("INFO over %d idle s: empty page %.3f s CPU, dashboard %.3f s CPU\n", idleSeconds, emptyCpu, dashboardCpu);
    BenchReport::figure("dashboard tab at rest, CPU while idle", dashboardCpu, std::max(emptyCpu, 0.001), "s", 1.5);
    return 0;
}
