// What the focus state wakes the event loop for while nothing needs it, on the real clock and
// signed in against the server model with the focus part:
// 1. nothing running for 60 s: no focus timer fires at all;
// 2. a pomodoro of 3 s phases that start themselves, with no view: one wake-up per phase end
//    (the view's tick never runs), and the sync after each recorded session.
//
//   tavora_bench_focus_idle [seconds]     (default 60)

#include "benchmarks/bench_app.h"
#include "benchmarks/bench_report.h"
#include "features/productivity/focus/focus_provider.h"
#include "features/productivity/focus/focus_repository.h"
#include "server/model/focus_part.h"
#include "server/model/server_model.h"
#include "services/session_cleanup.h"
#include "support/fake_server.h"
#include "support/run_task.h"
#include "support/test_env.h"
#include "support/test_session.h"
#include "utils/clock.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QHash>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

// Counts each of the state's timers' firings by name (the sync runner's are "sync").
class WakeCounter
{
public:
    explicit WakeCounter(FocusProvider &focus)
    {
        for (ClockTimer *t : focus.findChildren<ClockTimer *>()) {
            const QString name = t->objectName().isEmpty() ? QStringLiteral("sync") : t->objectName();
            QObject::connect(t, &ClockTimer::timeout, t, [this, name] { ++m_counts[name]; });
        }
    }
    int of(const QString &name) const { return m_counts.value(name); }
    int total() const
    {
        int n = 0;
        for (int c : m_counts)
            n += c;
        return n;
    }
    void reset() { m_counts.clear(); }

private:
    QHash<QString, int> m_counts;
};

void run(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char **argv)
{
    BenchApp bench(argc, argv);
    const int seconds = argc > 1 ? std::max(6, atoi(argv[1])) : 60;

    FakeServer server;
    ServerModel model{server};
    model.use<FocusPart>();
    model.setTokenCheck([](const QString &token) {
        return ServerModel::Verdict{ServerModel::Verdict::accepted, SessionCleanupService::ownerOf(token).value_or(QString())};
    });
    TestSession::signInAt(server.baseUrl());

    FocusProvider focus;
    runTask(focus.initialize());
    WakeCounter wakes(focus);
    // The first sync round after loading ends before the stretch.
    run(3000);
    wakes.reset();
    run(seconds * 1000);
    const int idleWakes = wakes.total();
    std::printf("INFO nothing running, %d s: %d focus timer firings\n", seconds, idleWakes);
    BenchReport::figure("focus timers firing over an idle stretch, signed in, nothing running", idleWakes, 0, "firings");

    FocusTimerOptions options;
    options.focusSeconds = 3;
    options.shortBreakSeconds = 3;
    options.longBreakSeconds = 3;
    options.autoStartBreaks = true;
    options.autoStartFocus = true;
    const std::optional<FocusTimer> timer = runTask(focus.createTimer(QString(), QStringLiteral("Bench"), options));
    if (!timer) {
        std::fprintf(stderr, "setup failed\n");
        return 1;
    }
    run(2000);
    wakes.reset();
    runTask(focus.start(timer->timerUgid));
    int phaseEnds = 0;
    QObject::connect(&focus, &FocusProvider::sessionRecorded, &focus, [&phaseEnds] { ++phaseEnds; });
    run(seconds * 1000);
    runTask(focus.stop(timer->timerUgid));
    const int boundary = wakes.of(QStringLiteral("focusBoundary"));
    std::printf("INFO running with no view, %d s: %d phase ends, %d phase-end wake-ups, %d ticks, %d sync firings\n", seconds,
                phaseEnds, boundary, wakes.of(QStringLiteral("focusTick")), wakes.of(QStringLiteral("sync")));
    BenchReport::figure("focus wake-ups per phase end, no view", phaseEnds > 0 ? double(boundary) / phaseEnds : 0, 1, "wake-ups", 1);
    BenchReport::figure("focus ticks with no view", wakes.of(QStringLiteral("focusTick")), 0, "ticks");
    focus.dispose();
    runTask(FocusRepository::flush());
    TestEnv::resetAll();
    return idleWakes == 0 && wakes.of(QStringLiteral("focusTick")) == 0 ? 0 : 1;
}
