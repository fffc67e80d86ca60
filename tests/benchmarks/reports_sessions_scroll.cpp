// The reports at 1280×800 with 500 recent sessions listed, scrolled from top to bottom and
// back: the time of each frame (scroll step and repaint), median and 95th percentile against
// 16 ms. The sessions come from the reference server's model on a local fake server.
#include "app/rooms.h"
#include "benchmarks/bench_report.h"
#include "features/productivity/focus/focus_provider.h"
#include "features/productivity/reports/ui/reports_screen.h"
#include "platform/calendar_native.h"
#include "server/model/focus_part.h"
#include "server/model/review_part.h"
#include "server/model/server_model.h"
#include "services/session_cleanup.h"
#include "support/fake_server.h"
#include "support/run_task.h"
#include "support/test_env.h"
#include "support/test_session.h"
#include "toolkit/route.h"
#include "utils/app_state.h"
#include "utils/diag.h"

#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

int main(int argc, char **argv)
{
    // Declared first, so it is destroyed last: the folder is removed only after the application,
    // server and window are gone. The home is redirected before the application object exists, so
    // nothing started later picks up the real one.
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/tavora-bench-XXXXXX"));
    TestEnv::useThrowAwayHome(home.path());
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setApplicationName(QStringLiteral("tavora"));
    Diag::setSink([](const QString &) {});
    CalendarNative::install();
    Rooms::installAll(StartValues{});
    Route::setAnimationsEnabled(false);

    FakeServer server;
    ServerModel model{server};
    // Accepts every token and takes the account from the token itself, or an empty account if it
    // names none. Requests therefore reach the seeded sessions only when the signed-in owner is
    // the account they are stored under.
    model.setTokenCheck([](const QString &token) {
        return ServerModel::Verdict{ServerModel::Verdict::accepted, SessionCleanupService::ownerOf(token).value_or(QString())};
    });
    TestSession::signInAt(server.baseUrl());
    model.use<ReviewPart>();
    FocusPart &focus = model.use<FocusPart>();
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // Session i ends i × 30 seconds ago and starts 30 seconds earlier, so the sessions run back to
    // back without overlapping, and the last one starts 260 minutes ago. All carry today's
    // local_date, even if the run is soon after midnight and the stamps reach into the day before.
    // The count has to stay above kMaxSessions, or the list could not fill.
    for (int i = 0; i < 520; ++i)
        focus.addSession(TestSession::kAccount, QJsonObject{{"session_ugid", QStringLiteral("bench-session-%1").arg(i)},
                                                            {"timer_ugid", "bench-timer"},
                                                            {"kind", "pomodoro"},
                                                            {"phase", "focus"},
                                                            {"started_at_ms", double(now - (i + 1) * 30000)},
                                                            {"ended_at_ms", double(now - i * 30000)},
                                                            {"elapsed_seconds", 1500},
                                                            {"completed", true},
                                                            {"local_date", today}});
    // Comes after the sign-in and the seeding, so whatever is loaded here already finds the
    // account and all its sessions.
    runTask(AppState::get<FocusProvider>().initialize());

    QWidget window;
    window.resize(1280, 800);
    auto *view = new ReportsView({}, 32, &window);
    view->setGeometry(window.rect());
    window.show();
    ReportsState &state = view->state();
    // Waiting for hasMore as well makes sure there are further pages to fetch before the paging
    // below starts.
    if (!TestEnv::waitUntil([&] { return state.range() && !state.loading() && state.hasMore(); }, 20000)) {
        std::printf("the reports did not load\n");
        return 1;
    }
    runTask(state.openSessions(), 20000);
    // The page limit ends the loop even if a request adds nothing and shown never reaches the
    // maximum.
    for (int page = 0; page < 60 && state.shown() < ReportsState::kMaxSessions; ++page)
        runTask(state.loadMoreSessions(), 20000);
    // The result of this wait is not used, because the size check below decides whether the run
    // goes on.
    TestEnv::waitUntil([&] { return state.sessions().size() == ReportsState::kMaxSessions && !state.loadingMore(); }, 20000);
    TestEnv::pump(200);
    // A shorter list would scroll faster and give figures that do not match their labels, so the
    // run fails instead.
    if (state.sessions().size() != ReportsState::kMaxSessions) {
        std::printf("%d sessions listed\n", int(state.sessions().size()));
        return 1;
    }

    QScrollArea *scroll = view->findChild<QScrollArea *>();
    QScrollBar *bar = scroll->verticalScrollBar();
    QList<double> frames;
    for (int pass = 0; pass < 2; ++pass) {
        for (int step = 0; step <= 120; ++step) {
            // The first pass goes down and the second comes back, 121 steps each and 242 frames in
            // all. With a maximum of 12,000, step 30 lands on 3,000 going down and on 9,000 coming
            // back. Multiplying before dividing keeps the steps even; the int product holds for a
            // maximum up to about 17.8 million.
            const int at = bar->maximum() * (pass == 0 ? step : 120 - step) / 120;
            QElapsedTimer t;
            t.start();
            bar->setValue(at);
            // repaint draws before it returns, while update would only queue the paint and leave
            // it outside the timer. It also forces a full frame where the position does not
            // change, as at the turn between the passes.
            scroll->viewport()->repaint();
            frames << double(t.nsecsElapsed()) / 1e6;
        }
    }
    std::sort(frames.begin(), frames.end());
    const double median = frames[frames.size() / 2];
    // For 242 frames this is index 229, which leaves twelve slower or equal frames above it.
    const double p95 = frames[std::min<qsizetype>(frames.size() - 1, frames.size() * 95 / 100)];
    std::printf("INFO %d frames over a list of %d sessions, content %d px high\n", int(frames.size()),
                int(state.sessions().size()), bar->maximum());
    BenchReport::figure("reports scroll with 500 sessions, median frame", median, 16, "ms", 1.0);
    BenchReport::figure("reports scroll with 500 sessions, 95th percentile frame", p95, 16, "ms", 1.0);
    // Deleted by hand so the view is gone before the shared state is reset. Deleting a child takes
    // it off its parent, so the window does not delete it again.
    delete view;
    TestEnv::resetAll();
    return 0;
}
