// The deck list's first sync of 200 decks of 500 cards from a loopback server that takes 30 ms
// for every reply: card lists fetched four at a time against one at a time. Prints both times
// and checks that every deck arrived with its cards and that no request ran out of time.
#include "benchmarks/bench_report.h"
#include "features/decks/deck_list_sync.h"
#include "platform/app_config.h"
#include "services/api.h"
#include "services/database.h"
#include "services/session.h"
#include "support/fake_server.h"
#include "support/run_task.h"
#include "support/session_token.h"
#include "support/test_env.h"
#include "utils/diag.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <vector>

namespace {

// Times whole syncs end to end and checks the stored result. main loads a fake server with the
// deck lists and one card list per deck, points base_url at it, then alternates bounded and serial
// calls of firstSync. Each call starts from an empty store, times only fetchBoxes, and afterwards
// counts what reached the database. The timeouts counter is shared: the Diag sink raises it and
// firstSync resets it, so runs must follow one another. The exit code depends on completeness, not
// on speed.
constexpr int kDecks = 200;
constexpr int kCardsPerDeck = 500;
constexpr int kReplyDelayMs = 30;
constexpr int kRounds = 2;
// Ten minutes, far above the 200 × 30 ms = 6 s that the serial run spends on reply delays alone,
// so a slow run is still measured.
constexpr int kNoLimitMs = 10 * 60 * 1000;

// The id holds both deck and card number, so no two cards of the run share one; the later count of
// 100,000 rows relies on that. card_top and card_bottom are strings that themselves contain JSON,
// hence the escaped quotes.
QJsonObject card(int deck, int i)
{
    return {{"card_ugid", QStringLiteral("card-%1-%2").arg(deck).arg(i)},
            {"card_top", QStringLiteral("{\"text\":\"Question %1 of deck %2\",\"image\":\"\"}").arg(i).arg(deck)},
            {"card_bottom", QStringLiteral("{\"text\":\"The answer to question %1, a little longer\",\"image\":\"\"}").arg(i)},
            {"card_position", i % 6},
            {"test_failed_counter", i % 3},
            {"last_seen", "2025-05-01T10:00:00.000Z"},
            {"carry_temp", 0},
            {"is_removed", 0}};
}

// Closes the database before its directory is deleted, then opens it again so that creating the
// store is not part of the timed sync. The whole app data directory goes, so main must have set
// the throw-away home and the application name first.
void freshStore()
{
    runTask(DatabaseService::instance().closeAndReset(), kNoLimitMs);
    QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).removeRecursively();
    runTask(DatabaseService::instance().database(), kNoLimitMs);
}

template<typename T>
T scalar(const char *sql)
{
    // The job owns a copy of the text, so it does not depend on the caller's pointer when it runs.
    const std::string text(sql);
    auto job = [text](SQLite::Database &db) { return static_cast<T>(db.execAndGet(text).getInt64()); };
    return runTask(DatabaseService::instance().run(std::move(job)), kNoLimitMs);
}

struct Outcome {
    double seconds = 0;
    qint64 cards = 0;
    qint64 decksStamped = 0; // decks stored with the server's stamp: their cards arrived
    int timeouts = 0;
};

// Leaves nothing open for the next call: the store is closed and the connections are dropped at
// the end. The timeouts reference must be the counter the Diag sink raises.
Outcome firstSync(int atOnce, std::atomic<int> &timeouts)
{
    freshStore();
    // Reset after the store is prepared, so only lines logged from here on count against this run.
    timeouts = 0;
    DeckListSync sync(DeckListSync::Feedback::none);
    sync.setCardFetchesAtOnce(atOnce);
    // Runs on the still empty store and before the clock starts.
    sync.checkIfFirstSync();
    QElapsedTimer timer;
    timer.start();
    runTask(sync.fetchBoxes(false), kNoLimitMs);
    Outcome out;
    // Read before the counting queries, which would otherwise add to the figure.
    out.seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    out.cards = scalar<qint64>("SELECT COUNT(*) FROM card");
    // The stamp must match the last_update that main puts in the deck list; change both together.
    out.decksStamped = scalar<qint64>("SELECT COUNT(*) FROM box WHERE last_update = 'stamp-1'");
    out.timeouts = timeouts;
    runTask(DatabaseService::instance().closeAndReset(), kNoLimitMs);
    // Without this the next run could reuse open connections and skip the cost of making them.
    ApiService::network().clearConnectionCache();
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    // The home is replaced before the application object exists and before any path is looked up.
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/tavora-bench-XXXXXX"));
    TestEnv::useThrowAwayHome(home.path());
    QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setApplicationName(QStringLiteral("tavora"));
    // Atomic because a line may be logged from another thread. It is declared before the sink that
    // captures it by reference.
    std::atomic<int> timeouts{0};
    Diag::setSink([&](const QString &line) {
        if (line.contains(QLatin1String("timed out")))
            ++timeouts;
    });
    Session::set(TestToken::forAccount(QStringLiteral("bench")), QStringLiteral("bench-device"));

    FakeServer server;
    QJsonArray deckList;
    for (int d = 0; d < kDecks; ++d) {
        const QString id = QStringLiteral("deck-%1").arg(d);
        deckList.append(QJsonObject{{"id", d + 1}, {"box_ugid", id}, {"box_title", "Deck " + id}, {"box_image", "math"},
                                    {"box_theme", "math"}, {"last_update", "stamp-1"},
                                    {"time_created", "2025-01-01T10:00:00Z"}, {"total_cards_count", kCardsPerDeck}});
        QJsonArray cards;
        for (int i = 0; i < kCardsPerDeck; ++i)
            cards.append(card(d, i));
        FakeServer::Response reply = FakeServer::Response::json({{"data", QJsonObject{{"cardsList", cards}}}});
        reply.delayMs = kReplyDelayMs;
        // The path ends in the same id as box_ugid, which ties each deck in the list to its own
        // cards.
        server.on("GET", "/v1/card/list/" + id, reply);
    }
    FakeServer::Response list = FakeServer::Response::json({{"data", deckList}});
    list.delayMs = kReplyDelayMs;
    server.on("GET", "/v1/box/list/all", list);
    FakeServer::Response archived = FakeServer::Response::json({{"data", QJsonArray()}});
    archived.delayMs = kReplyDelayMs;
    server.on("GET", "/v1/box/list/archived", archived);
    AppConfig::overrideValue(QStringLiteral("base_url"), server.baseUrl());

    // Each figure is the best of its rounds, taken in turn.
    Outcome bounded, serial;
    // A starting value that no run reaches, so the first round replaces it.
    bounded.seconds = serial.seconds = 1e9;
    bool complete = true;
    for (int round = 0; round < kRounds; ++round) {
        const Outcome b = firstSync(DeckListSync::kCardFetchesAtOnce, timeouts);
        const Outcome s = firstSync(1, timeouts);
        // Every run is checked, not just the best, and one failure keeps complete false. The
        // expected count is 200 × 500 = 100,000 cards.
        for (const Outcome &o : {b, s})
            complete = complete && o.cards == qint64(kDecks) * kCardsPerDeck && o.decksStamped == kDecks && o.timeouts == 0;
        if (b.seconds < bounded.seconds)
            bounded = b;
        if (s.seconds < serial.seconds)
            serial = s;
    }

    std::printf("%d decks x %d cards, %d ms per reply, best of %d rounds\n", kDecks, kCardsPerDeck, kReplyDelayMs, kRounds);
    std::printf("first sync, %d card lists at once: %.3f s (%lld cards, %lld decks complete, %d timed out)\n",
                DeckListSync::kCardFetchesAtOnce, bounded.seconds, static_cast<long long>(bounded.cards),
                static_cast<long long>(bounded.decksStamped), bounded.timeouts);
    std::printf("first sync, one card list at a time: %.3f s (%lld cards, %lld decks complete, %d timed out)\n",
                serial.seconds, static_cast<long long>(serial.cards), static_cast<long long>(serial.decksStamped),
                serial.timeouts);
    std::printf("one at a time / four at once: %.2fx\n", serial.seconds / bounded.seconds);
    // By delay alone, one at a time takes 200 × 30 ms = 6 s and four at a time 50 × 30 ms = 1.5 s.
    // That is a quarter, so the third passed here leaves room for the work besides waiting.
    BenchReport::figure("deck list first sync, four card lists at once against one at a time", bounded.seconds,
                        serial.seconds, "s", 1.0 / 3.0);
    return complete ? 0 : 1;
}
