/*
 * Drives DeckListSync through whole runs against the server model and the local database. A run
 * reads the server's deck list, removes local decks that are gone from it, downloads cards for new
 * decks and for those whose stamp differs, and stores the result. The stamp carries the state from
 * run to run: it is stored only once the cards have come, so a failed deck stays due. Gates hold
 * replies back to test what happens when deletes, edits, further fetches or the end of the object
 * fall into a run, and a fake clock drives the overlay's delays.
 */
#include "features/decks/deck_list_sync.h"

#include "platform/preferences.h"
#include "server/model/decks_part.h"
#include "server/model/server_model.h"
#include "services/box_order.h"
#include "services/database.h"
#include "support/fake_clock.h"
#include "support/recording_toasts.h"
#include "support/run_task.h"
#include "support/signed_in_server_test.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <QJsonArray>
#include <QMap>
#include <QSet>

#include <gtest/gtest.h>

#include <atomic>

namespace {

using Response = FakeServer::Response;

// What the deck list asked the overlay to do, in order: "show: text", "text", "text [icon]", "hide".
class OverlayLog : public QObject
{
public:
    // The log is the context object of its own connections, so they end with it. It must exist
    // before the fetch starts, or the first steps are missed.
    explicit OverlayLog(DeckListSync &sync)
    {
        connect(&sync, &DeckListSync::overlayShowRequested, this, [this](const QString &m) { steps << "show: " + m; });
        connect(&sync, &DeckListSync::overlayUpdateRequested, this, [this](const QString &m, const QString &icon) {
            steps << (icon.isEmpty() ? m : m + " [" + icon + "]");
        });
        connect(&sync, &DeckListSync::overlayHideRequested, this, [this] { steps << "hide"; });
    }
    QStringList steps;
};

class DeckListSyncTest : public SignedInServerTest
{
protected:
    static QJsonObject record(const QString &id, const QString &stamp, const QString &title, const QString &created)
    {
        // The number is derived from the identifier, so putting a deck again under a new stamp
        // keeps its number.
        return {{"id", static_cast<int>(qHash(id) % 100000)},
                {"box_ugid", id},
                {"box_title", title},
                {"box_image", "math"},
                {"box_theme", "math"},
                {"last_update", stamp},
                {"time_created", created},
                {"total_cards_count", 1}};
    }
    // A deck on the server with `cards` cards whose ids carry the stamp.
    void put(const QString &id, const QString &stamp, int cards = 2, std::optional<QString> title = std::nullopt,
             const QString &created = QStringLiteral("2025-01-01T10:00:00.000Z"))
    {
        // The stamp in the card ids tells one download from another: put("moved", "s2", 3) brings
        // moved-s2-0 to moved-s2-2, none of which can be left over from s1.
        QList<QJsonObject> list;
        for (int i = 0; i < cards; ++i)
            list.append({{"card_ugid", QStringLiteral("%1-%2-%3").arg(id, stamp).arg(i)}, {"card_position", 1}});
        decks.addDeck(record(id, stamp, title.value_or("Deck " + id), created), list);
    }
    void fetch(DeckListSync &sync, bool showSyncMessage)
    {
        // Returns when the run is over. Tests that act in the middle of a run start it with
        // RunTask::startTask instead.
        runTask(sync.fetchBoxes(showSyncMessage));
    }
    QStringList cardRequests() const
    {
        // Sorted, because card lists are fetched side by side and their order is not fixed.
        // Repeats are kept, so a deck downloaded twice shows up.
        QStringList out;
        for (const FakeServer::Request &r : server.requests())
            if (r.path.startsWith("/v1/card/list/"))
                out << r.path.mid(QStringLiteral("/v1/card/list/").size());
        out.sort();
        return out;
    }
    QMap<QString, QString> localStamps()
    {
        // The map orders its keys, so tests can compare keys() with a sorted list.
        QMap<QString, QString> out;
        for (const QJsonObject &d : runTask(DatabaseService::instance().getBoxes()))
            out.insert(d.value("box_ugid").toString(), d.value("last_update").toString());
        return out;
    }
    QStringList localCards(const QString &deck)
    {
        QStringList out;
        for (const QJsonObject &c : runTask(DatabaseService::instance().getCardsForBox(deck)))
            out << c.value("card_ugid").toString();
        out.sort();
        return out;
    }
    static QStringList titles(const DeckListSync &sync)
    {
        // Left in the order of the sync's list, since that order is itself under test.
        QStringList out;
        for (const QJsonObject &d : sync.boxes())
            out << d.value("box_title").toString();
        return out;
    }
    // The first deck list the server sends waits for the gate; the later ones answer at once.
    std::shared_ptr<FakeServer::Gate> holdFirstList()
    {
        auto gate = std::make_shared<FakeServer::Gate>();
        // The counter is shared with the handler, which goes on using it after this function has
        // returned.
        auto lists = std::make_shared<std::atomic<int>>(0);
        server.on("GET", "/v1/box/list/all", [this, gate, lists](const FakeServer::Request &r) {
            // The model answers before the gate is attached, so the held list shows the server as
            // it was when asked and misses later changes.
            Response reply = model.handle(r);
            if (++*lists == 1)
                reply.heldBy = gate;
            return reply;
        });
        return gate;
    }
    // A finished first sync of what the server holds now.
    void firstSyncDone()
    {
        // A sync object of its own, so the one a test makes later begins with no decks in memory
        // and finds the account already synced. Clearing the log afterwards leaves only the test's
        // own requests to count.
        DeckListSync sync(DeckListSync::Feedback::none);
        sync.checkIfFirstSync();
        fetch(sync, false);
        server.clearLog();
    }

    // Stands in for real time, so the overlay's delays pass by advance() and can be checked to the
    // millisecond.
    FakeClock clock;
    ServerModel model{server};
    DecksPart &decks = model.use<DecksPart>();
    RecordingToasts toasts;
};

TEST_F(DeckListSyncTest, FirstSyncOfFiveDecksRunsBehindTheOverlayAndMarksTheAccountSynced)
{
    // Deck d1 gets one card and d5 gets five, so the total in each card message belongs to one
    // deck only.
    for (int i = 1; i <= 5; ++i)
        put(QStringLiteral("d%1").arg(i), "s1", i);
    decks.addArchivedDeck(record("old", "s1", "Old deck", "2024-01-01"), {{{"card_ugid", "old-1"}}});
    DeckListSync sync(DeckListSync::Feedback::overlayAndToasts);
    OverlayLog overlay(sync);
    sync.checkIfFirstSync();
    ASSERT_TRUE(sync.isFirstSync());
    // Asked while the updates arrive, because the flag is already false when the fetch returns,
    // although the request to hide comes two seconds later.
    bool showingMidway = false;
    QObject::connect(&sync, &DeckListSync::overlayUpdateRequested, &overlay,
                     [&] { showingMidway = showingMidway || sync.isShowingSyncOverlay(); });

    fetch(sync, true);
    const QStringList steps = overlay.steps;
    // Three opening steps, one for each of the five decks and three closing steps: 3 + 5 + 3 = 11.
    ASSERT_EQ(steps.size(), 11) << steps.join(" | ").toStdString();
    EXPECT_EQ(steps.mid(0, 3), (QStringList{"show: Syncing your data for the first time...", "Preparing to sync 5 boxes...",
                                            "Syncing 5 boxes..."}));
    // The card messages come as each deck's cards arrive, a few decks at a time.
    const QStringList cards = steps.mid(3, 5);
    // Compared as a set, since the decks may finish in any order.
    EXPECT_EQ(QSet<QString>(cards.begin(), cards.end()),
              (QSet<QString>{"Syncing cards for Deck d1 (0/1)", "Syncing cards for Deck d2 (0/2)", "Syncing cards for Deck d3 (0/3)",
                             "Syncing cards for Deck d4 (0/4)", "Syncing cards for Deck d5 (0/5)"}));
    EXPECT_EQ(steps.mid(8), (QStringList{"Syncing archived decks...", "Syncing 1 archived boxes...",
                                         "Sync completed successfully! [round/check_circle]"}));
    EXPECT_TRUE(showingMidway);
    EXPECT_FALSE(sync.isShowingSyncOverlay());
    EXPECT_TRUE(Preferences::instance().getBool("has_synced_before").value_or(false));
    EXPECT_FALSE(sync.isFirstSync());
    EXPECT_EQ(localCards("d5").size(), 5);
    EXPECT_EQ(localCards("old"), QStringList{"old-1"}) << "an archived deck's cards on a first sync";
    EXPECT_EQ(sync.archivedBoxes().size(), 1);

    // Stops one millisecond short of the two seconds, so the next step shows that the overlay goes
    // exactly then and not before.
    clock.advance(1999);
    EXPECT_NE(overlay.steps.last(), "hide");
    clock.advance(1);
    EXPECT_EQ(overlay.steps.last(), "hide");

    // Later runs are no first sync: no overlay.
    overlay.steps.clear();
    fetch(sync, true);
    EXPECT_TRUE(overlay.steps.isEmpty());
}

TEST_F(DeckListSyncTest, FailedFirstSyncShowsTheErrorForThreeSecondsAndStaysAFirstSync)
{
    put("d1", "s1");
    model.failNext("GET", "/v1/box/list/all", ServerModel::Fault::serverError);
    DeckListSync sync(DeckListSync::Feedback::overlayAndToasts);
    OverlayLog overlay(sync);
    sync.checkIfFirstSync();
    fetch(sync, true);
    // The run ends at the failed list: no step about preparing or counting decks follows the
    // error.
    EXPECT_EQ(overlay.steps, (QStringList{"show: Syncing your data for the first time...", "Error syncing data. Please try again."}));
    EXPECT_FALSE(sync.isShowingSyncOverlay());
    EXPECT_FALSE(sync.isLoading());
    EXPECT_TRUE(sync.isFirstSync());
    // The mark must not be written at all after a failure, or the next run would not count as a
    // first sync.
    EXPECT_FALSE(Preferences::instance().containsKey("has_synced_before"));
    EXPECT_TRUE(sync.boxes().isEmpty());
    clock.advance(2999);
    EXPECT_EQ(overlay.steps.size(), 2);
    clock.advance(1);
    EXPECT_EQ(overlay.steps.last(), "hide");

    // The next run with the message is a first sync again, and this time it succeeds.
    overlay.steps.clear();
    fetch(sync, true);
    EXPECT_EQ(overlay.steps.value(0), "show: Syncing your data for the first time...");
    EXPECT_EQ(titles(sync), QStringList{"Deck d1"});
}

TEST_F(DeckListSyncTest, ReplyWhoseDataIsNotAListKeepsTheListAndEndsLoading)
{
    put("d1", "s1");
    firstSyncDone();
    DeckListSync sync(DeckListSync::Feedback::none);
    fetch(sync, false);
    ASSERT_EQ(titles(sync), QStringList{"Deck d1"});
    // The reply is valid JSON, but its data is an object where a list belongs. Read as an empty
    // list it would delete every local deck, so it has to count as a failure.
    server.on("GET", "/v1/box/list/all", Response::json({{"data", QJsonObject{{"box_ugid", "x"}}}}));
    // Set by hand beforehand, so the last check shows that the fetch itself ended the loading
    // state, even on a bad reply.
    sync.setLoading();
    fetch(sync, false);
    EXPECT_EQ(titles(sync), QStringList{"Deck d1"});
    EXPECT_FALSE(sync.isLoading());
}

TEST_F(DeckListSyncTest, DecksDeletedElsewhereGoWithTheirCardsBeforeAnyDownload)
{
    put("a", "s1");
    put("b", "s1");
    firstSyncDone();
    ASSERT_EQ(localCards("a").size(), 2);
    decks.removeDeck("a");
    put("c", "s1");

    // What the file holds when the new deck's cards are asked for.
    std::atomic<int> rowsOfAWhenAsked{-1};
    const QString path = DatabaseService::databasePath();
    server.on("GET", "/v1/card/list/c", [&](const FakeServer::Request &request) {
        // A connection of its own sees only what has been committed. A count of 0 therefore means
        // that the deck and its cards were already gone for good when the download began, not
        // merely marked for deletion.
        SQLite::Database db(path.toStdString(), SQLite::OPEN_READONLY);
        SQLite::Statement q(db, "SELECT (SELECT COUNT(*) FROM box WHERE box_ugid = 'a') + "
                                "(SELECT COUNT(*) FROM card WHERE box_ugid = 'a')");
        q.executeStep();
        rowsOfAWhenAsked = q.getColumn(0).getInt();
        return model.handle(request);
    });
    DeckListSync sync(DeckListSync::Feedback::none);
    fetch(sync, false);
    EXPECT_EQ(rowsOfAWhenAsked.load(), 0);
    EXPECT_EQ(localStamps().keys(), (QStringList{"b", "c"}));
    EXPECT_TRUE(localCards("a").isEmpty());
    EXPECT_EQ(titles(sync), (QStringList{"Deck b", "Deck c"}));
}

TEST_F(DeckListSyncTest, OnlyNewDecksAndDecksWithAnotherStampAreDownloaded)
{
    put("same", "s1");
    put("moved", "s1");
    firstSyncDone();
    // The same deck with another stamp and one card more: its two old cards must be replaced, not
    // joined by the new ones.
    put("moved", "s2", 3);
    put("new", "s1");
    DeckListSync sync(DeckListSync::Feedback::none);
    fetch(sync, false);
    EXPECT_EQ(cardRequests(), (QStringList{"moved", "new"}));
    EXPECT_EQ(sync.changedBoxCount(), 2);
    EXPECT_EQ(localCards("moved"), (QStringList{"moved-s2-0", "moved-s2-1", "moved-s2-2"}));
    EXPECT_EQ(localStamps(), (QMap<QString, QString>{{"moved", "s2"}, {"new", "s1"}, {"same", "s1"}}));

    // The run before stored the new stamps, so now nothing differs and no cards are asked for.
    server.clearLog();
    fetch(sync, false);
    EXPECT_TRUE(cardRequests().isEmpty());
    EXPECT_EQ(sync.changedBoxCount(), 0);
}

TEST_F(DeckListSyncTest, IncompleteDecksAreNeitherShownNorStoredButCountAndDownloadWhenNew)
{
    put("fine", "s1");
    // An optional holding an empty text gives an empty title. Leaving it out would give "Deck
    // untitled", which is complete.
    put("untitled", "s1", 2, QString());
    decks.addDeck({{"box_ugid", "no-image"}, {"box_title", "No image"}, {"last_update", "s1"}}, {});
    DeckListSync sync(DeckListSync::Feedback::none);
    sync.checkIfFirstSync();
    fetch(sync, false);
    // All three are new and count, though two of them are then dropped from the list and the
    // table.
    EXPECT_EQ(sync.changedBoxCount(), 3);
    EXPECT_EQ(cardRequests(), (QStringList{"fine", "no-image", "untitled"}));
    EXPECT_EQ(titles(sync), QStringList{"Deck fine"});
    EXPECT_EQ(localStamps().keys(), QStringList{"fine"});
    EXPECT_EQ(sync.categories(), (QStringList{"Archive", "All", "math"}));
}

TEST_F(DeckListSyncTest, ARefreshThatFoundChangedDecksSaysHowManyInAToast)
{
    struct Case {
        const char *name;
        int changed;
        bool showSyncMessage;
        DeckListSync::Feedback feedback;
        QStringList toasts;
    };
    // A toast needs all three at once: a changed deck, a run asked to show its message and
    // feedback that allows toasts. The last two rows each take away one of these while two decks
    // did change.
    const Case cases[] = {
        {"two changed", 2, true, DeckListSync::Feedback::overlayAndToasts, {"Updated 2 decks"}},
        {"one changed", 1, true, DeckListSync::Feedback::overlayAndToasts, {"Updated 1 deck"}},
        {"none changed", 0, true, DeckListSync::Feedback::overlayAndToasts, {}},
        {"a refresh tick", 2, false, DeckListSync::Feedback::overlayAndToasts, {}},
        {"the tablet panel", 2, true, DeckListSync::Feedback::none, {}},
    };
    put("a", "s1");
    put("b", "s1");
    firstSyncDone();
    int round = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The round goes into the stamp, r1, r2 and so on, so a deck put in this round always
        // differs from what the last round stored.
        ++round;
        if (c.changed >= 1)
            put("a", QStringLiteral("r%1").arg(round));
        if (c.changed >= 2)
            put("b", QStringLiteral("r%1").arg(round));
        // Feedback is fixed when the object is made, so each case needs its own.
        DeckListSync sync(c.feedback);
        OverlayLog overlay(sync);
        sync.checkIfFirstSync();
        toasts.shown.clear();
        fetch(sync, c.showSyncMessage);
        EXPECT_EQ(toasts.texts(), c.toasts);
        if (!toasts.shown.isEmpty())
            EXPECT_EQ(toasts.shown.first().icon, ToastIcon::sync);
        EXPECT_TRUE(overlay.steps.isEmpty());
    }
}

TEST_F(DeckListSyncTest, ASavedOrderPutsDecksItDoesNotKnowFirstNewestFirst)
{
    put("alpha", "s1", 1, QStringLiteral("Alpha"), "2025-01-01T10:00:00.000Z");
    put("beta", "s1", 1, QStringLiteral("Beta"), "2025-02-01T10:00:00.000Z");
    put("gamma", "s1", 1, QStringLiteral("Gamma"), "2025-03-01T10:00:00.000Z");
    put("delta", "s1", 1, QStringLiteral("Delta"), "2024-12-01T10:00:00.000Z");
    DeckListSync sync(DeckListSync::Feedback::none);
    fetch(sync, false);
    EXPECT_EQ(titles(sync), (QStringList{"Gamma", "Beta", "Alpha", "Delta"})) << "without an order: newest first";

    // Gamma and Delta are missing from this order. They go in front by date, March before
    // December, and the saved pair follows: Gamma, Delta, Beta, Alpha.
    runTask(BoxOrderService::saveOrder({"beta", "alpha"}));
    fetch(sync, false);
    EXPECT_EQ(titles(sync), (QStringList{"Gamma", "Delta", "Beta", "Alpha"}));
    // The local list follows the same rule.
    DeckListSync fresh(DeckListSync::Feedback::none);
    // Reads the local table without asking the server, so a start offline has to show the same
    // order as a sync.
    runTask(fresh.loadLocalBoxes());
    EXPECT_EQ(titles(fresh), titles(sync));
}

TEST_F(DeckListSyncTest, ADeckWhoseCardsFailedKeepsItsOldStampAndIsDownloadedAgain)
{
    put("kept", "s1", 2);
    firstSyncDone();
    put("kept", "s2", 5);
    put("fresh", "s1", 3);
    put("fine", "s1", 1);
    // Two kinds of failure: the request for kept ends in a server error, while fresh gets a proper
    // reply that holds no list of cards.
    model.failNext("GET", "/v1/card/list/kept", ServerModel::Fault::serverError);
    server.on("GET", "/v1/card/list/fresh", Response::json({{"data", QJsonObject()}}));
    DeckListSync sync(DeckListSync::Feedback::none);
    fetch(sync, false);
    // A deck that was known keeps s1 and its old cards; a new one is stored with an empty stamp.
    // Neither equals the server's stamp, so the next run downloads both, while fine is done.
    EXPECT_EQ(localStamps(), (QMap<QString, QString>{{"fine", "s1"}, {"fresh", ""}, {"kept", "s1"}}));
    EXPECT_EQ(localCards("kept"), (QStringList{"kept-s1-0", "kept-s1-1"}));
    EXPECT_TRUE(localCards("fresh").isEmpty());
    EXPECT_EQ(titles(sync).size(), 3) << "still listed";

    // Puts the model's answer back in place of the fixed one, so the repeated download can
    // succeed.
    server.on("GET", "/v1/card/list/fresh", [&](const FakeServer::Request &r) { return model.handle(r); });
    server.clearLog();
    fetch(sync, false);
    EXPECT_EQ(cardRequests(), (QStringList{"fresh", "kept"}));
    EXPECT_EQ(localStamps(), (QMap<QString, QString>{{"fine", "s1"}, {"fresh", "s1"}, {"kept", "s2"}}));
    EXPECT_EQ(localCards("kept").size(), 5);
    EXPECT_EQ(localCards("fresh").size(), 3);
}

TEST_F(DeckListSyncTest, IdentifiersThatNameNoDeckAreNeverPutIntoAPath)
{
    put("fine", "s1");
    // In a URL path these two are dot segments and not names: "/v1/card/list/.." resolves to
    // "/v1/card/", which is another address altogether.
    for (const char *id : {".", ".."})
        decks.addDeck(record(QLatin1String(id), "s1", "Dots", "2025-01-01"), {});
    DeckListSync sync(DeckListSync::Feedback::none);
    fetch(sync, false);
    // Looks at every request and not only at the well-formed card lists, so a path that was
    // shortened on its way is also looked at.
    for (const FakeServer::Request &r : server.requests())
        EXPECT_FALSE(r.path.startsWith("/v1/card/list") && r.path != "/v1/card/list/fine") << r.path.toStdString();
    EXPECT_EQ(cardRequests(), QStringList{"fine"});
    // Their cards never came: they stay due.
    const QMap<QString, QString> stamps = localStamps();
    ASSERT_TRUE(stamps.contains(".") && stamps.contains(".."));
    EXPECT_EQ(stamps.value("."), "");
    EXPECT_EQ(stamps.value(".."), "");
}

TEST_F(DeckListSyncTest, AtMostFourCardListsAreOnTheWireAtOnce)
{
    for (int i = 0; i < 10; ++i)
        put(QStringLiteral("d%1").arg(i), "s1");
    auto gate = std::make_shared<FakeServer::Gate>();
    // Holds every card list, so no download can end and make room for the next.
    server.on("GET", "/v1/card/list/*", [&](const FakeServer::Request &r) {
        Response reply = model.handle(r);
        reply.heldBy = gate;
        return reply;
    });
    DeckListSync sync(DeckListSync::Feedback::none);
    auto run = RunTask::startTask(sync.fetchBoxes(false));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return cardRequests().size() >= 4; }));
    // Four requests having arrived does not show that a fifth will not. The pause gives a fifth
    // the time to appear before they are counted.
    TestEnv::pump(300);
    EXPECT_EQ(cardRequests().size(), 4) << "the other six wait for one of these to end";
    gate->release();
    ASSERT_TRUE(RunTask::waitFor(run, 15000));
    EXPECT_EQ(cardRequests().size(), 10);
    EXPECT_EQ(localStamps().size(), 10);
}

TEST_F(DeckListSyncTest, ARunThatBeganBeforeALocalDeleteBringsNothingBack)
{
    put("keep", "s1");
    put("gone", "s1");
    firstSyncDone();
    put("keep", "s2");
    put("gone", "s2");

    const std::shared_ptr<FakeServer::Gate> gate = holdFirstList();
    DeckListSync sync(DeckListSync::Feedback::none);
    auto first = RunTask::startTask(sync.fetchBoxes(false));
    ASSERT_TRUE(server.waitForRequests("GET", "/v1/box/list/all", 1));
    // Meanwhile the learner deletes a deck: the server takes it, then the local rows go.
    decks.removeDeck("gone");
    // Tells running syncs that what they have read may be out of date. Without it the held list,
    // which still names the deck, would pass for current and store it again. The call is static,
    // so whoever deletes a deck need not know which syncs are running.
    DeckListSync::noteLocalRemoval();
    runTask(DatabaseService::instance().deleteBox("gone"));
    gate->release();

    ASSERT_TRUE(RunTask::waitFor(first, 15000));
    // One request for the held run and one for its repeat, which reads the list without the
    // deleted deck.
    EXPECT_EQ(server.count("GET", "/v1/box/list/all"), 2) << "the stale run wrote nothing and ran again";
    EXPECT_EQ(localStamps(), (QMap<QString, QString>{{"keep", "s2"}}));
    EXPECT_TRUE(localCards("gone").isEmpty());
    EXPECT_EQ(titles(sync), QStringList{"Deck keep"});
    EXPECT_FALSE(sync.isRunning());
}

// A card edited here while the deck list's download of its deck's cards is on its way keeps
// the edit; the deck's other cards and its new stamp come from the server.
TEST_F(DeckListSyncTest, ACardEditedWhileItsDecksCardsWereOnTheirWayKeepsTheEdit)
{
    put("a", "s1", 2);
    firstSyncDone();
    put("a", "s2", 2);
    // The reply uses the card ids already stored under s1, not those put() made for s2, so the
    // download meets the very row that is edited meanwhile.
    const Response late = Response::held(Response::json(
        {{"data", QJsonObject{{"cardsList", QJsonArray{QJsonObject{{"card_ugid", "a-s1-0"}, {"card_top", "before"}},
                                                        QJsonObject{{"card_ugid", "a-s1-1"}, {"card_top", "from the server"}}}}}}}));
    server.on("GET", "/v1/card/list/a", late);
    DeckListSync sync(DeckListSync::Feedback::none);
    auto running = RunTask::startTask(sync.fetchBoxes(false));
    ASSERT_TRUE(server.waitForRequests("GET", "/v1/card/list/a", 1));
    // The edit lands after the cards were asked for and before they arrive, so the server's
    // "before" is older than the text on the device.
    runTask(DatabaseService::instance().updateCardContent("a-s1-0", "mended", "back"));
    late.heldBy->release();
    ASSERT_TRUE(RunTask::waitFor(running, 15000));

    QMap<QString, QString> tops;
    for (const QJsonObject &c : runTask(DatabaseService::instance().getCardsForBox("a")))
        tops.insert(c.value("card_ugid").toString(), c.value("card_top").toString());
    EXPECT_EQ(tops, (QMap<QString, QString>{{"a-s1-0", "mended"}, {"a-s1-1", "from the server"}}));
    EXPECT_EQ(localStamps().value("a"), "s2");
}

TEST_F(DeckListSyncTest, FetchesAskedForDuringARunShareOneMoreRun)
{
    put("a", "s1");
    const std::shared_ptr<FakeServer::Gate> gate = holdFirstList();
    DeckListSync sync(DeckListSync::Feedback::none);
    auto first = RunTask::startTask(sync.fetchBoxes(false));
    ASSERT_TRUE(server.waitForRequests("GET", "/v1/box/list/all", 1));
    put("b", "s1");
    QList<std::shared_ptr<RunTask::State<void>>> later;
    // The middle call asks for the sync message and the others do not: calls that differ in this
    // still share the one further run.
    for (int i = 0; i < 3; ++i)
        later.append(RunTask::startTask(sync.fetchBoxes(i == 1)));
    // Gives a second run the time to show itself, so that the count of 1 means something.
    TestEnv::pump(100);
    EXPECT_EQ(server.count("GET", "/v1/box/list/all"), 1) << "no second run while the first is under way";
    gate->release();
    ASSERT_TRUE(RunTask::waitFor(first, 15000));
    for (const auto &state : later)
        ASSERT_TRUE(RunTask::waitFor(state));
    // The three waiting calls add one request together: 1 + 1 = 2, not 4.
    EXPECT_EQ(server.count("GET", "/v1/box/list/all"), 2);
    EXPECT_EQ(titles(sync), (QStringList{"Deck a", "Deck b"})) << "the later run saw the deck added meanwhile";
    EXPECT_FALSE(sync.isRunning());
}

TEST_F(DeckListSyncTest, ClosingTheListWhileItRunsEndsTheRunQuietly)
{
    put("a", "s1");
    auto gate = std::make_shared<FakeServer::Gate>();
    server.on("GET", "/v1/box/list/all", [&](const FakeServer::Request &r) {
        Response reply = model.handle(r);
        reply.heldBy = gate;
        return reply;
    });
    // Held by pointer, so the test can destroy the object in the middle of a run.
    auto sync = std::make_unique<DeckListSync>(DeckListSync::Feedback::none);
    auto run = RunTask::startTask(sync->fetchBoxes(false));
    auto waiting = RunTask::startTask(sync->fetchBoxes(false));
    ASSERT_TRUE(server.waitForRequests("GET", "/v1/box/list/all", 1));
    // At this point one task waits for the server and the other for the first to finish. Both must
    // still come to an end without the object, or whoever awaits them would hang.
    sync.reset();
    gate->release();
    ASSERT_TRUE(RunTask::waitFor(run));
    ASSERT_TRUE(RunTask::waitFor(waiting));
    EXPECT_FALSE(run->error);
    // The reply did name a deck, but it arrived after the object was gone, so nothing of it may be
    // stored.
    EXPECT_TRUE(localStamps().isEmpty());
}

} // namespace
