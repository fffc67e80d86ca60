// The weekly review at 1280×800: from the moment a loaded week's reply is applied to the
// screen's first paint with it (its cards built, laid out and painted), best of several
// rounds, against 16 ms. The week comes from the reference server's model, with twelve weeks
// of sessions behind it.
#include "app/rooms.h"
#include "benchmarks/bench_report.h"
#include "features/productivity/common/sync_errors.h"
#include "features/productivity/focus/focus_provider.h"
#include "features/productivity/planner/planner_calendar.h"
#include "features/productivity/review/ui/review_screen.h"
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
#include <QJsonArray>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

// Times from the state's first change with a loaded week to the screen's next paint that
// shows the week's cards: a frame of the loading spinner painted before the cards are built
// does not count.
class FirstPaint : public QObject
{
public:
    // Stays invalid until main starts it on the first change that brings a bundle, which is how
    // the filter tells earlier paints apart.
    QElapsedTimer since;
    // Negative until a paint has counted; main waits for it to reach zero or more.
    double ms = -1;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The last condition keeps the first reading, so later repaints do not overwrite it.
        if (event->type() == QEvent::Paint && since.isValid() && ms < 0) {
            // The cast holds because the filter is installed only on the review screen, a widget.
            // The card is looked up by object name, so renaming it would leave ms negative and end
            // the run at the timeout. If it is missing or hidden, the next paint tries again.
            const QWidget *hero = static_cast<QWidget *>(watched)->findChild<QWidget *>(QStringLiteral("review-hero"));
            if (hero && hero->isVisible())
                ms = double(since.nsecsElapsed()) / 1e6;
        }
        // Lets every event go on to the screen; returning true would swallow its paints.
        return false;
    }
};

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/tavora-bench-XXXXXX"));
    TestEnv::useThrowAwayHome(home.path());
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setApplicationName(QStringLiteral("tavora"));
    Diag::setSink([](const QString &) {});
    CalendarNative::install();
    Rooms::installAll(StartValues{});
    Route::setAnimationsEnabled(false);
    // An argument that is not a number reads as 0 and is raised to one round, so best always gets
    // a real time.
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 7;

    FakeServer server;
    ServerModel model{server};
    model.setTokenCheck([](const QString &token) {
        return ServerModel::Verdict{ServerModel::Verdict::accepted, SessionCleanupService::ownerOf(token).value_or(QString())};
    });
    TestSession::signInAt(server.baseUrl());
    const QString week = startOfWeek(todayIso(), 1);
    FocusPart &focus = model.use<FocusPart>();
    // The sessions below refer to this label by its label_ugid, so the two strings must stay
    // equal.
    focus.addLabel(TestSession::kAccount, QJsonObject{{"label_ugid", "bench-label"}, {"name", "Math"}, {"color", "#60A5FA"},
                                                      {"client_updated_at_ms", 1}});
    // Counts back from the last day of the shown week: 0 is that day, 6 is the week's first day
    // and 83 lies 77 days before it.
    for (int back = 0; back < 84; ++back) {
        const QString day = QDate::fromString(week, Qt::ISODate).addDays(6 - back).toString(Qt::ISODate);
        // ISO dates sort as text in date order, so a string comparison is enough. If today is the
        // third day of the week, back 0 to 3 are skipped and no session lies in the future.
        if (day > todayIso())
            continue;
        // The start and end stamps are the same in every session; local_date alone sets the day.
        // The lengths cycle through 1,500, 1,800, 2,100 and 2,400 seconds, so the days are not all
        // alike.
        focus.addSession(TestSession::kAccount, QJsonObject{{"session_ugid", QStringLiteral("bench-session-%1").arg(back)},
                                                            {"timer_ugid", "bench-timer"},
                                                            {"kind", "pomodoro"},
                                                            {"phase", "focus"},
                                                            {"started_at_ms", 1},
                                                            {"ended_at_ms", 2},
                                                            {"elapsed_seconds", 1500 + 300 * (back % 4)},
                                                            {"completed", true},
                                                            {"label_ugid", "bench-label"},
                                                            {"local_date", day}});
    }
    // Stored under the same week string the screen is opened with, so the sample belongs to the
    // week being timed.
    model.use<ReviewPart>().addSample(TestSession::kAccount, week, {QStringLiteral("Kept going"), QStringLiteral("Slept well")},
                                      {QStringLiteral("Late starts")});
    runTask(AppState::get<FocusProvider>().initialize());

    // Starts above any real time, so the first round replaces it. The minimum is kept because
    // other load on the machine can only add time.
    double best = 1e9;
    for (int round = 0; round < rounds; ++round) {
        // A new window and screen each round make the cards get built again. What the process
        // itself keeps, such as loaded fonts, carries over, so the best round is not a cold start.
        QWidget window;
        window.resize(1280, 800);
        auto *screen = new ReviewScreen(week, ReviewApi(silentApiRequest()), ReviewSides::app(), &window);
        screen->setGeometry(window.rect());
        FirstPaint watch;
        screen->installEventFilter(&watch);
        // Connected before the window is shown. Changes without a bundle, such as those while
        // loading, do not start the clock, and the validity check stops later changes from
        // restarting it. With watch as the context object, the connection ends when watch is
        // destroyed.
        QObject::connect(&screen->state(), &ReviewWeekState::changed, &watch, [&] {
            if (!watch.since.isValid() && screen->state().bundle())
                watch.since.start();
        });
        window.show();
        if (!TestEnv::waitUntil([&] { return watch.ms >= 0; }, 20000)) {
            std::printf("the week did not load\n");
            return 1;
        }
        best = std::min(best, watch.ms);
        // The screen goes first, while watch still exists, and the pump lets leftover events run
        // out before the next round is timed.
        delete screen;
        TestEnv::pump(50);
    }
    BenchReport::figure("weekly review first paint from a loaded week", best, 16, "ms", 1.0);
    TestEnv::resetAll();
    return 0;
}
