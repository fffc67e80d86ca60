// Downloads 200 decks of 500 cards from a loopback server into a fresh store and prints the
// rows per second, beside a raw SQLite bulk insert of the same rows into a file of the same
// schema on the same disk.
#include "benchmarks/bench_report.h"
#include "platform/app_config.h"
#include "services/api.h"
#include "services/box_sync.h"
#include "services/database.h"
#include "services/database/deck_rows.h"
#include "services/session.h"
#include "support/fake_server.h"
#include "support/gzip.h"
#include "support/run_task.h"
#include "support/session_token.h"
#include "support/test_env.h"
#include "utils/diag.h"
#include "utils/iso_time.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// 200 x 500 = 100,000 rows go through each of the five measured ways in every round.
constexpr int kDecks = 200;
constexpr int kCardsPerDeck = 500;
constexpr int kRounds = 3;

// The id joins deck and index, so no two cards share one; with INSERT OR REPLACE a repeated key
// could take another card's place and upset the row count.
QJsonObject card(int deck, int i)
{
    return {{"card_ugid", QStringLiteral("card-%1-%2").arg(deck).arg(i)},
            {"card_top", QStringLiteral("{\"text\":\"Question %1 of deck %2\",\"image\":\"\"}").arg(i).arg(deck)},
            {"card_bottom", QStringLiteral("{\"text\":\"The answer to question %1, a little longer\",\"image\":\"\"}").arg(i)},
            {"card_position", i % 6},
            {"test_failed_counter", i % 3},
            {"last_seen", "2025-05-01T10:00:00.000Z"},
            {"carry_temp", 0},
            {"is_removed", 0},
            {"cardColor", i % 10 == 0 ? QJsonArray{"red"} : QJsonArray()}};
}

// The work measured runs as long as it takes.
constexpr int kNoLimitMs = 10 * 60 * 1000;

double seconds(const QElapsedTimer &t)
{
    return static_cast<double>(t.nsecsElapsed()) / 1e9;
}

void check(int rc, sqlite3 *db)
{
    // sqlite3_step answers SQLITE_DONE when a statement has run to its end, so that counts as
    // success along with SQLITE_OK. Any other code ends the program.
    if (rc != SQLITE_OK && rc != SQLITE_DONE) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
}

// The same rows through SQLite's own interface: one prepared statement, bound values, and
// either one transaction per deck (what the download commits) or one for everything.
double rawInsert(const QString &path, const std::vector<std::vector<QVariantList>> &rows, bool perDeck)
{
    QFile::remove(path);
    sqlite3 *db = nullptr;
    // This open creates the file, so it must come before the schema block: OPEN_READWRITE there
    // opens an existing file but does not create one.
    check(sqlite3_open(path.toUtf8().constData(), &db), db);
    {
        // The app's own schema code builds the tables, so the raw insert pays for the same indexes
        // and constraints as the store. The block closes this second connection before the inserts
        // begin.
        SQLite::Database schema(path.toStdString(), SQLite::OPEN_READWRITE);
        DatabaseService::_createDB(schema, DatabaseService::kVersion);
    }
    // One placeholder per column, from the same list that names the columns. Values are bound by
    // position, so a row must hold them in the order of cardColumns().
    QStringList marks;
    for (qsizetype i = 0; i < DeckRows::cardColumns().size(); ++i)
        marks << "?";
    const QByteArray sql = ("INSERT OR REPLACE INTO card (" + DeckRows::cardColumns().join(", ") + ") VALUES ("
                            + marks.join(", ") + ")")
                               .toUtf8();
    sqlite3_stmt *insert = nullptr;
    sqlite3_stmt *clear = nullptr;
    // Removing the old file and making the schema stay outside the clock; preparing the statements
    // and the commits are inside it.
    QElapsedTimer timer;
    timer.start();
    check(sqlite3_prepare_v2(db, sql.constData(), -1, &insert, nullptr), db);
    check(sqlite3_prepare_v2(db, "DELETE FROM card WHERE box_ugid = ?", -1, &clear, nullptr), db);
    if (!perDeck)
        check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    for (size_t d = 0; d < rows.size(); ++d) {
        if (perDeck)
            check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
        // The deck's id is the second value of its first row, so a deck must have at least one
        // card here.
        const QByteArray deck = rows[d].front().at(1).toString().toUtf8();
        sqlite3_bind_text(clear, 1, deck.constData(), static_cast<int>(deck.size()), SQLITE_TRANSIENT);
        check(sqlite3_step(clear), db);
        sqlite3_reset(clear);
        for (const QVariantList &row : rows[d]) {
            for (int c = 0; c < row.size(); ++c) {
                const QVariant &v = row.at(c);
                // An invalid QVariant becomes NULL, integers stay integers and the rest goes in as
                // text. NULL has to be bound too, because a reset statement keeps the previous
                // row's values. SQLite counts parameters from 1, hence c + 1.
                if (!v.isValid())
                    sqlite3_bind_null(insert, c + 1);
                else if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
                    sqlite3_bind_int64(insert, c + 1, v.toLongLong());
                else {
                    const QByteArray text = v.toString().toUtf8();
                    // SQLITE_TRANSIENT makes SQLite copy the bytes: `text` is gone at the end of
                    // this block, before sqlite3_step uses the value.
                    sqlite3_bind_text(insert, c + 1, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
                }
            }
            check(sqlite3_step(insert), db);
            sqlite3_reset(insert);
        }
        if (perDeck)
            check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    }
    if (!perDeck)
        check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    const double s = seconds(timer);
    // The statements go before the connection: sqlite3_close refuses with SQLITE_BUSY while a
    // prepared statement is left.
    sqlite3_finalize(insert);
    sqlite3_finalize(clear);
    sqlite3_close(db);
    return s;
}

} // namespace

// Closes the app's store, deletes its data folder and opens the store again, so that callers who
// start their clock afterwards do not time the opening. It deletes whatever AppDataLocation names,
// so main must have set the throw-away home, test mode and application name first.
void freshStore()
{
    runTask(DatabaseService::instance().closeAndReset(), kNoLimitMs);
    QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).removeRecursively();
    runTask(DatabaseService::instance().database(), kNoLimitMs);
}

qint64 storedCards()
{
    auto count = [](SQLite::Database &db) { return static_cast<qint64>(db.execAndGet("SELECT COUNT(*) FROM card").getInt64()); };
    return runTask(DatabaseService::instance().run(std::move(count)), kNoLimitMs);
}

// The store's part alone: each deck's parsed records replace its cards, one deck at a time.
double storeOnly(const std::vector<QJsonArray> &cardLists)
{
    freshStore();
    QElapsedTimer timer;
    timer.start();
    for (size_t d = 0; d < cardLists.size(); ++d) {
        // Turning the array into a list of objects is inside the clock and part of the figure. The
        // list is built anew for each deck, so it can be moved into the call.
        QList<QJsonObject> cards;
        cards.reserve(cardLists[d].size());
        for (const QJsonValue &v : cardLists[d])
            cards.append(v.toObject());
        runTask(DatabaseService::instance().replaceCardsForBox(QStringLiteral("deck-%1").arg(d), std::move(cards)), kNoLimitMs);
    }
    return seconds(timer);
}

// One full download into an empty store; answers the seconds it took and the cards stored.
// With `gzip` every reply goes out gzip-compressed (compressed beforehand, so the figure is the
// client's cost, not the fake server's).
std::pair<double, qint64> download(const std::vector<QJsonArray> &cardLists, const QJsonArray &deckList, bool gzip)
{
    FakeServer server;
    // A content type the fake server does not compress by itself.
    const auto reply = [gzip](const QJsonObject &object) {
        const QByteArray json = QJsonDocument(object).toJson(QJsonDocument::Compact);
        FakeServer::Response r = FakeServer::Response::text(gzip ? TestGzip::compress(json) : json, 200,
                                                            QStringLiteral("application/json; charset=utf-8"));
        if (gzip)
            r.headers = {{QStringLiteral("Content-Encoding"), QStringLiteral("gzip")}};
        return r;
    };
    // The replies are built, and with `gzip` compressed, before the clock starts. The deck-N paths
    // must match the ids that main puts into deckList, or the sync would ask for paths with no
    // route.
    for (size_t d = 0; d < cardLists.size(); ++d)
        server.on("GET", QStringLiteral("/v1/card/list/deck-%1").arg(d), reply({{"data", QJsonObject{{"cardsList", cardLists[d]}}}}));
    server.on("GET", "/v1/box/list/all", reply({{"data", deckList}}));
    // Each download has a server of its own, so the address is set anew each time.
    AppConfig::overrideValue(QStringLiteral("base_url"), server.baseUrl());

    freshStore();
    QElapsedTimer timer;
    timer.start();
    runTask(BoxSyncService::syncAll([](const QString &) {}), kNoLimitMs);
    const double s = seconds(timer);
    const qint64 stored = storedCards();
    runTask(DatabaseService::instance().closeAndReset(), kNoLimitMs);
    // The server ends with this function, so its connections are dropped here and the next
    // download does not begin with links to a server that is gone.
    ApiService::network().clearConnectionCache();
    return {s, stored};
}

int main(int argc, char **argv)
{
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/tavora-bench-XXXXXX"));
    TestEnv::useThrowAwayHome(home.path());
    QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setApplicationName(QStringLiteral("tavora"));
    Diag::setSink([](const QString &) {});
    Session::set(TestToken::forAccount(QStringLiteral("bench")), QStringLiteral("bench-device"));

    QJsonArray deckList;
    std::vector<QJsonArray> cardLists(kDecks);
    std::vector<std::vector<QVariantList>> rawRows(kDecks);
    const QString now = IsoTime::localNow();
    for (int d = 0; d < kDecks; ++d) {
        const QString id = QStringLiteral("deck-%1").arg(d);
        deckList.append(QJsonObject{{"id", d + 1}, {"box_ugid", id}, {"box_title", "Deck " + id},
                                    {"box_image", "deck.png"}, {"last_update", "2025-05-01T10:00:00Z"},
                                    {"time_created", "2025-01-01T10:00:00Z"}, {"total_cards_count", kCardsPerDeck}});
        for (int i = 0; i < kCardsPerDeck; ++i) {
            // The same record feeds both sides: as JSON for the server and the store, and as a row
            // of values, made by the app's own row builder, for the raw insert.
            const QJsonObject c = card(d, i);
            cardLists[d].append(c);
            rawRows[d].push_back(DeckRows::_cardRow(id, c, now));
        }
    }

    // The disk's sync times vary with the machine's load: each figure is the best of three
    // rounds, taken in turn so that a slow spell does not fall on one of them alone.
    const QString rawPath = QDir(home.path()).filePath("raw.db");
    double rawPerDeck = 1e9, rawSingle = 1e9, store = 1e9, plain = 1e9, gzip = 1e9;
    qint64 plainStored = 0, gzipStored = 0;
    for (int round = 0; round < kRounds; ++round) {
        rawPerDeck = std::min(rawPerDeck, rawInsert(rawPath, rawRows, true));
        rawSingle = std::min(rawSingle, rawInsert(rawPath, rawRows, false));
        store = std::min(store, storeOnly(cardLists));
        const auto [plainSeconds, plainCards] = download(cardLists, deckList, false);
        plain = std::min(plain, plainSeconds);
        // Holds the last round's count, not a sum, as each download starts from an empty store.
        plainStored = plainCards;
        const auto [gzipSeconds, gzipCards] = download(cardLists, deckList, true);
        gzip = std::min(gzip, gzipSeconds);
        gzipStored = gzipCards;
    }

    // The rates below are this count divided by the best time: 100,000 rows in 0.5 s print as
    // 200000 rows/s.
    const double rows = static_cast<double>(kDecks) * kCardsPerDeck;
    std::printf("%d decks x %d cards, files under %s, best of %d rounds\n", kDecks, kCardsPerDeck,
                qPrintable(QDir::tempPath()), kRounds);
    std::printf("raw SQLite insert, one commit per deck:   %9.0f rows/s  (%.3f s)\n", rows / rawPerDeck, rawPerDeck);
    std::printf("raw SQLite insert, one commit for all:    %9.0f rows/s  (%.3f s)\n", rows / rawSingle, rawSingle);
    std::printf("store only, parsed records to rows:       %9.0f rows/s  (%.3f s)\n", rows / store, store);
    std::printf("deck download, plain JSON replies:        %9.0f rows/s  (%.3f s, %lld cards stored)\n", rows / plain,
                plain, static_cast<long long>(plainStored));
    std::printf("deck download, gzip replies:              %9.0f rows/s  (%.3f s, %lld cards stored)\n", rows / gzip,
                gzip, static_cast<long long>(gzipStored));
    // Ratios of times, not of rates: 1.2 s against 0.6 s prints 2.00x, and lower is better.
    std::printf("download / raw per deck: %.2fx the time; store only / raw per deck: %.2fx\n", plain / rawPerDeck,
                store / rawPerDeck);
    BenchReport::figure("deck download against a raw insert per deck", plain, rawPerDeck, "s", 2.0);
    BenchReport::figure("store only against a raw insert per deck", store, rawPerDeck, "s");
    // The value returned depends on the stored counts, not on speed: both downloads of the last
    // round must have left exactly 100,000 cards.
    return plainStored == static_cast<qint64>(rows) && gzipStored == static_cast<qint64>(rows) ? 0 : 1;
}
