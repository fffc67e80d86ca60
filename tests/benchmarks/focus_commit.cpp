// A stop of a labelled run while 5,000 sessions wait to be sent: the UI thread's part of the
// commit (the engine, the new session, the store's job queued; the JSON is made on the store's
// thread), p95 over 60 stops, against writing those 5,000 sessions as JSON once.
#include "benchmarks/bench_app.h"
#include "benchmarks/bench_report.h"
#include "features/productivity/focus/focus_provider.h"
#include "features/productivity/focus/focus_repository.h"
#include "support/fake_clock.h"
#include "support/fake_server.h"
#include "support/run_task.h"
#include "support/test_env.h"
#include "support/test_session.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <vector>

namespace {

constexpr int kPending = 5000;
constexpr int kStops = 60;

// Builds kPending sessions that never overlap: each starts a minute after the one before and lasts
// 30 s. The first starts 5,000 minutes ago, the last (i = 4999) one minute ago, so all of them
// have ended by now.
QList<FocusSession> waiting(const QString &timerId)
{
    QList<FocusSession> out;
    const qint64 base = QDateTime::currentMSecsSinceEpoch() - qint64(kPending) * 60000;
    for (int i = 0; i < kPending; ++i) {
        FocusSession s;
        // The index is padded to twelve decimal digits, so i = 42 ends in 000000000042 and each
        // session has an identifier of its own.
        s.sessionUgid = QStringLiteral("00000000-0000-4000-8000-%1").arg(i, 12, 10, QLatin1Char('0'));
        s.timerUgid = timerId;
        s.kind = FocusKind::stopwatch;
        s.startedAtMs = base + i * 60000LL;
        s.endedAtMs = s.startedAtMs + 30000;
        s.elapsedSeconds = 30;
        s.localDate = QDate::currentDate().toString(Qt::ISODate);
        out << s;
    }
    return out;
}

// Sorts its own copy and takes the index by truncation: 60 times give index 57, the third slowest.
// Needs at least one time, as size() - 1 wraps around on an empty vector.
double p95(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[std::min(times.size() - 1, size_t(0.95 * double(times.size())))];
}

} // namespace

int main(int argc, char **argv)
{
    BenchApp bench(argc, argv);
    FakeServer server;
    TestSession::signInAt(server.baseUrl());

    const QString timerId = QStringLiteral("bench-timer-0001");
    const QList<FocusSession> sessions = waiting(timerId);
    {
        // Written before the provider exists, so that its initialize() finds the sessions on disk;
        // the check after the setup relies on that.
        FocusStoreFile file(FocusRepository::path());
        file.savePendingSessions(sessions);
    }
    FakeClock clock;
    FocusProvider focus;
    // Kept offline so that the waiting sessions stay waiting: a sync round would shrink the list
    // that the count at the end is taken from.
    focus.setOnlineTest([] { return false; });
    runTask(focus.initialize());
    FocusTimerOptions options;
    options.kind = FocusKind::stopwatch;
    const std::optional<FocusTimer> timer = runTask(focus.createTimer(QString(), QStringLiteral("Bench"), options));
    const std::optional<FocusLabel> label = runTask(focus.createLabel(QStringLiteral("Bench")));
    if (!timer || !label || focus.pendingSessions().size() < kPending) {
        std::fprintf(stderr, "setup failed\n");
        return 1;
    }
    runTask(focus.setTimerLabel(timer->timerUgid, label->labelUgid));

    const qsizetype before = focus.pendingSessions().size();
    std::vector<double> stops;
    for (int i = 0; i < kStops; ++i) {
        runTask(focus.start(timer->timerUgid));
        // A run of 12 s so that the stop records a session (10 s is the least).
        clock.advance(12000);
        // Lets the start's own write finish, so that it doesn't run alongside the timed stop.
        runTask(focus.persisted());
        QElapsedTimer t;
        t.start();
        auto stopped = RunTask::startTask(focus.stopAndAsk(timer->timerUgid));
        // Read as soon as startTask returns and before waitFor, so what the stop still waits for
        // afterwards isn't counted.
        stops.push_back(double(t.nsecsElapsed()) / 1e6);
        RunTask::waitFor(stopped);
        // Set again outside the timed part, so that the next run is labelled whatever the stop did
        // to the label.
        runTask(focus.setTimerLabel(timer->timerUgid, label->labelUgid));
        runTask(focus.persisted());
    }
    // Each stop must have added exactly one session; otherwise some of the times belong to stops
    // that recorded nothing.
    if (focus.pendingSessions().size() != before + kStops) {
        std::fprintf(stderr, "the stops recorded %lld sessions, not %d\n", qlonglong(focus.pendingSessions().size() - before), kStops);
        return 1;
    }

    QJsonArray all;
    // The objects are built before the clock starts, so the floor is the writing of the text
    // alone.
    for (const FocusSession &s : sessions)
        all.append(s.toJson());
    std::vector<double> floors;
    qsizetype written = 0;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer t;
        t.start();
        written += QJsonDocument(all).toJson(QJsonDocument::Compact).size();
        floors.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    if (written == 0)
        return 1;
    std::sort(floors.begin(), floors.end());
    // The slow end of the stops is set against the fastest of the five writes, the stricter way to
    // compare them.
    BenchReport::figure("focus stop with 5,000 sessions waiting, UI thread p95", p95(stops), floors.front(), "ms");
    focus.dispose();
    runTask(FocusRepository::flush());
    return 0;
}
