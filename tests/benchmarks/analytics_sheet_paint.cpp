// The analytics sheet's cost: the first paint of a page with all three diagram cards against
// that of a subject without answers (budget 2x), one frame of a ring under the pointer (budget 16 ms),
// and the CPU of the gamification page and of the stars dialog while the user is idle, each
// next to an empty page's. Best of several rounds for the paints.
//
// The page answers from a local fake server.
//
//   tavora_bench_analytics_sheet_paint [idle-seconds]     (default 20)

#include "benchmarks/bench_report.h"
#include "benchmarks/idle_cpu.h"
#include "features/progress/activity_streak.h"
#include "features/progress/analytics_page_state.h"
#include "features/progress/ui/analytics_page.h"
#include "features/progress/ui/animated_pie_chart.h"
#include "features/progress/ui/stars_display.h"
#include "features/progress/ui/strike_widget.h"
#include "app/rooms.h"
#include "support/fake_server.h"
#include "support/run_task.h"
#include "support/test_session.h"
#include "support/test_env.h"
#include "toolkit/route.h"
#include "utils/diag.h"
#include "utils/idle_gate.h"
#include "widgets/common/charts/ring_chart.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <limits>

namespace {

// The best of `rounds` first paints of the page for `subject` once its record is in.
double firstPaintMs(int rounds, const QString &subject)
{
    double best = std::numeric_limits<double>::max();
    for (int i = 0; i < rounds; ++i) {
        QWidget window;
        window.resize(1180, 820);
        auto *page = new AnalyticsPage(subject, QStringLiteral("Biology"), QStringLiteral("en"), true, &window);
        page->setGeometry(window.rect());
        TestEnv::waitUntil([&] { return !page->state()->isLoading(); });
        QElapsedTimer t;
        t.start();
        page->grab();
        best = std::min(best, t.nsecsElapsed() / 1e6);
    }
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/tavora-bench-XXXXXX"));
    TestEnv::useThrowAwayHome(home.path());
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setApplicationName(QStringLiteral("tavora"));
    Diag::setSink([](const QString &) {});
    Rooms::installAll(StartValues{});
    Route::setAnimationsEnabled(false);
    const int idleSeconds = argc > 1 ? std::max(1, atoi(argv[1])) : 20;

    // A subject with answers on every aspect, and one without any.
    FakeServer server;
    TestSession::signInAt(server.baseUrl());
    server.on(QStringLiteral("GET"), QStringLiteral("/v1/analytics/theme/biology"),
              FakeServer::Response::json({{"data", QJsonArray{QJsonObject{{"is_day", "[8, 2]"}, {"is_night", "[7, 3]"}, {"text_t_bold_gr", "[3, 7]"},
                                                                         {"text_b_bold_gr", "[9, 1]"}, {"img_t_gr", "[5, 5]"}, {"img_b_gr", "[1, 1]"}}}}}));
    server.on(QStringLiteral("GET"), QStringLiteral("/v1/analytics/theme/history"), FakeServer::Response::json({{"data", QJsonArray{}}}));
    const double none = firstPaintMs(5, QStringLiteral("history"));
    const double three = firstPaintMs(5, QStringLiteral("biology"));
    std::printf("INFO first paint: no diagram %.2f ms, three diagrams %.2f ms\n", none, three);

    // One frame of a ring while the pointer moves from slice to slice.
    AnimatedPieChart pie(12, 5, QStringLiteral("Day"), QStringLiteral("Correct"), QStringLiteral("Incorrect"), false);
    pie.resize(360, 260);
    pie.show();
    TestEnv::pump(50);
    RingChart *ring = pie.ring();
    double worst = 0;
    for (int i = 0; i < 60; ++i) {
        const QPointF at = RingChart::sliceMiddle(QRectF(ring->rect()), ring->spec(), i % 2);
        QElapsedTimer t;
        t.start();
        ring->hoverAt(at);
        ring->repaint();
        worst = std::max(worst, t.nsecsElapsed() / 1e6);
    }
    pie.hide();

    IdleGate::install();
    const int ms = idleSeconds * 1000;
    const auto idleCpuOf = [ms](int what) {
        QWidget window;
        window.resize(390, 844);
        if (what == 1) {
            auto *page = new StrikeWidget(&window);
            page->setGeometry(window.rect());
        } else if (what == 2) {
            auto *dialog = new EpicStarsDialog(false, &window);
            dialog->move(15, 100);
        }
        window.show();
        IdleGate::poke();
        IdleCpu::run(2000);
        IdleCpu::waitIdle();
        return IdleCpu::cpuOver(ms);
    };
    const double empty = std::max(idleCpuOf(0), 0.001);
    const double page = idleCpuOf(1);
    const double dialog = idleCpuOf(2);
    std::printf("INFO over %d idle s: empty %.3f s, page %.3f s, stars dialog %.3f s CPU\n", idleSeconds, empty, page, dialog);

    BenchReport::figure("analytics sheet first paint, three diagrams against none", three, none, "ms", 2.0);
    BenchReport::figure("analytics ring frame under the pointer", worst, 16, "ms", 1.0);
    BenchReport::figure("gamification page at rest, CPU while idle", page, empty, "s", 1.5);
    BenchReport::figure("stars dialog at rest, CPU while idle", dialog, empty, "s", 1.5);
    return 0;
}
