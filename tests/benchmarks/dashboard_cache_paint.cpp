// The dashboard tab opened over 2,000 local decks with a cache: from the tab's making to its
// first paint with the cached record, against reading the decks alone (getBoxes), which the
// cache load has to do anyway. The network's answers are held back until the end, so the
// figure is the cache's road alone. Best of several rounds each.
//
//   tavora_bench_dashboard_cache_paint [rounds]     (default 7)

#include "benchmarks/bench_report.h"
#include "features/progress/dashboard_state.h"
#include "features/progress/ui/dashboard_widget.h"
#include "features/progress/ui/gamification_hero_section.h"
#include "platform/app_config.h"
#include "platform/preferences.h"
#include "services/database.h"
#include "services/session.h"
#include "support/fake_server.h"
#include "support/run_task.h"
#include "support/session_token.h"
#include "support/test_env.h"
#include "utils/diag.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kDecks = 2000;
constexpr int kNoLimitMs = 10 * 60 * 1000;

// Deck i, with its ids and creation time derived from i: i = 125 is created at 10:02:05, and up to
// i = 1999 (10:33:19) no two creation times are alike. The five sections add up to the 40 of
// total_cards_count.
QJsonObject deck(int i)
{
    QJsonObject status;
    // Every third deck, 667 of the 2,000, carries a button level; the others get an empty status
    // object.
    if (i % 3 == 0)
        status.insert("mainButtonLevel", "Start");
    return {{"id", i + 1},
            {"box_ugid", QStringLiteral("deck-%1").arg(i)},
            {"ugid", "bench"},
            {"box_title", QStringLiteral("Deck number %1 about something worth learning").arg(i)},
            {"box_theme", "biology"},
            {"box_image", "biology"},
            {"time_created", QStringLiteral("2025-01-01T10:%1:%2.000Z").arg(i / 60 % 60, 2, 10, QLatin1Char('0')).arg(i % 60, 2, 10, QLatin1Char('0'))},
            {"time_last_finish", "2025-05-01T10:00:00.000Z"},
            {"last_update", "2025-05-01T10:00:00.000Z"},
            {"test_positions", QJsonArray{1, 2, 3, 4, 5}},
            {"test_time_interval", "24"},
            {"position_one_cards_count", 12},
            {"total_cards_count", 40},
            {"sections", QJsonObject{{"section_one", 12}, {"section_2", 10}, {"section_3", 8}, {"section_4", 6}, {"section_5", 4}}},
            {"boxStatus", status},
            {"folder_ugid", QJsonValue()}};
}

// The record that main stores as the cached one. Its stars value of 420 is what main looks for
// after the paint, so the two must change together.
QJsonObject cache()
{
    QJsonArray top;
    for (int i = 0; i < 5; ++i)
        top.append(QJsonObject{{"username", QStringLiteral("Learner %1").arg(i)}, {"stars_number", 900 - i * 100}});
    return {{"stars", 420},
            {"currentStreak", 6},
            {"longestStreak", 30},
            {"medals", QJsonArray{QJsonObject{{"medalName", "firstboxadded"}, {"achieved", true}}}},
            {"leaderboard", QJsonObject{{"topUsers", top}, {"currentUser", QJsonObject{{"rank", 42}, {"username", "Me"}, {"stars", 420}}}}},
            {"analyticsOverview", QJsonObject{{"totalReviews", 500}}},
            {"allThemes", QJsonObject{{"biology", QJsonObject{{"day", 0.8}, {"night", 0.4}, {"bold_t", 0.6}, {"bold_b", 0.5}, {"img_t", 0.7}, {"img_b", 0.3}}}}},
            {"allPositions", QJsonObject{{"biology", QJsonArray{40, 30, 20, 10, 5}}}},
            {"averages", QJsonObject{{"positions", QJsonObject{{"biology", QJsonArray{50, 25, 15, 6, 4}}}}}}};
}

// Counts the paints of a widget.
class PaintWatch : public QObject
{
public:
    int paints = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Counted on delivery, before the widget handles the event; returning false lets the
        // widget still paint.
        if (event->type() == QEvent::Paint)
            ++paints;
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
    // An argument that atoi cannot read, or one below 1, becomes a single round.
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
    Session::set(TestToken::forAccount(QStringLiteral("bench")), QStringLiteral("bench-device"));

    // Every request waits until the end.
    FakeServer server;
    // One gate is shared by the held replies, so a single release at the end lets them all go. The
    // handler's own copy of the pointer keeps the gate alive for as long as the handler exists.
    auto gate = std::make_shared<FakeServer::Gate>();
    server.setFallback([gate](const FakeServer::Request &) {
        FakeServer::Response r = FakeServer::Response::json({{"message", "held"}});
        r.heldBy = gate;
        return r;
    });
    AppConfig::overrideValue(QStringLiteral("base_url"), server.baseUrl());

    QList<QJsonObject> decks;
    for (int i = 0; i < kDecks; ++i)
        decks.append(deck(i));
    // The decks and the cached record are both in place before the first round, so neither write
    // is timed.
    runTask(DatabaseService::instance().saveBoxes(decks), kNoLimitMs);
    Preferences::instance().setString(QStringLiteral("dashboard_cache_data"),
                                      QString::fromUtf8(QJsonDocument(cache()).toJson(QJsonDocument::Compact)));

    double boxesMs = 1e9;
    double paintMs = 1e9;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        const QList<QJsonObject> read = runTask(DatabaseService::instance().getBoxes(), kNoLimitMs);
        boxesMs = std::min(boxesMs, timer.nsecsElapsed() / 1e6);
        // Checked after the clock is read, so the check costs the figure nothing. A read of any
        // other size ends the benchmark, since its time would not stand for 2,000 decks.
        if (read.size() != kDecks)
            return 1;

        // A new window and dashboard are made in each round. The window comes before the clock
        // restarts, so its making is not part of the figure.
        QWidget window;
        window.resize(390, 844);
        timer.restart();
        auto *dashboard = new DashboardWidget([] {}, [] {}, [] {}, [] {}, &window);
        dashboard->resize(window.size());
        PaintWatch watch;
        // The filter goes on before show(), so the first paint cannot slip by uncounted.
        dashboard->hero()->installEventFilter(&watch);
        window.show();
        // The hero shows once the loading view gave way to the record: its first paint is the
        // first paint with the cache's data.
        while (watch.paints == 0)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
        // A paint alone does not prove that the cache was loaded: the state must hold all the
        // decks and the cached 420 stars, or the program ends with a failure.
        if (dashboard->state()->data().boxes.size() != kDecks || dashboard->state()->data().stars != 420)
            return 1;
        paintMs = std::min(paintMs, timer.nsecsElapsed() / 1e6);
        // Deleted by hand while the watch and the window still exist. A deleted child leaves its
        // parent's list, so the window's destructor does not delete it a second time.
        delete dashboard;
    }
    // Opened before the wait for detached work: a request still held by the gate could not get its
    // answer.
    gate->release();
    TestEnv::finishDetached(10000);

    std::printf("%d local decks, best of %d rounds: getBoxes %.1f ms, dashboard from its making to the cached first paint %.1f ms\n",
                kDecks, rounds, boxesMs, paintMs);
    BenchReport::figure("dashboard cache load to first paint with 2,000 decks, against getBoxes alone", paintMs, boxesMs, "ms", 1.5);
    return 0;
}
