/*
 * Runs the deck and card download against a fake server and checks what ends up in the local
 * database. A test sets up decks on DeckServer, runs a sync through the fixture, then compares
 * progress texts, card requests, stored stamps, stored cards and log lines. A deck's last_update
 * text decides whether its cards are fetched, so tests change the stamp to make a deck due again.
 * Later tests send malformed deck and card records and compare the different ways of refreshing
 * one deck's cards.
 */
#include "services/box_sync.h"

#include "features/ai/flashcard_generation_utils.h"
#include "features/card_editing/card_list_state.h"
#include "platform/app_config.h"
#include "platform/preferences.h"
#include "services/session_cleanup.h"
#include "services/api.h"
#include "services/database.h"
#include "services/session.h"
#include "store_test_kit.h"
#include "support/fake_server.h"
#include "support/recording_toasts.h"
#include "support/signed_in_server_test.h"
#include "support/test_env.h"

#include <QMap>
#include <QSet>

#include <gtest/gtest.h>

#include <mutex>

using namespace StoreKit;
using Response = FakeServer::Response;

namespace {

// The server's side of the deck list: decks in server order, their cards, and the decks
// whose card requests fail for now. Read from the server's thread.
class DeckServer
{
public:
    // The handlers capture this and build each reply when the request arrives, so a setter call
    // takes effect on the next request without registering the route again.
    explicit DeckServer(FakeServer &server)
    {
        server.on("GET", "/v1/box/list/all", [this](const FakeServer::Request &) {
            std::lock_guard lock(m_mutex);
            // A response set here replaces the whole list reply, whatever decks are held; without
            // one the list is built from m_decks.
            if (m_listResponse)
                return *m_listResponse;
            QJsonArray list;
            for (const QJsonObject &d : m_decks)
                list.append(d);
            return Response::json({{"data", list}});
        });
        server.on("GET", "/v1/card/list/*", [this](const FakeServer::Request &request) {
            std::lock_guard lock(m_mutex);
            const QString id = request.path.mid(QStringLiteral("/v1/card/list/").size());
            // Failure is tested before the missing list, so a deck in both sets answers 503 until
            // setFailing turns it off.
            if (m_failing.contains(id))
                return Response::json({{"message", "Server busy"}}, 503);
            if (m_withoutList.contains(id))
                return Response::json({{"data", QJsonObject()}});
            // An id with no entry yields an empty array, so an unknown deck looks like a deck with
            // no cards, not like an error.
            return Response::json({{"data", QJsonObject{{"cardsList", m_cards.value(id)}}}});
        });
    }

    // Adds a deck or replaces the one with the same box_ugid, along with its cards. The stamp is
    // part of each card's id: deck a with stamp s1 and two cards gives a-s1-0 and a-s1-1, so a
    // stored id shows which version it was downloaded from. A null title becomes "Deck a", while
    // an explicit empty string stays empty and makes the deck unusable for the sync.
    void setDeck(const QString &id, const QString &stamp, int cardCount, const QString &title = QString())
    {
        std::lock_guard lock(m_mutex);
        QJsonObject deck{{"id", static_cast<int>(m_decks.size() + 1)}, {"box_ugid", id},
                         {"box_title", title.isNull() ? "Deck " + id : title}, {"box_image", "deck.png"},
                         {"last_update", stamp}, {"time_created", "2025-01-01"}};
        QJsonArray cards;
        for (int i = 0; i < cardCount; ++i)
            cards.append(QJsonObject{{"card_ugid", QStringLiteral("%1-%2-%3").arg(id, stamp).arg(i)},
                                     {"card_position", 1}});
        m_cards.insert(id, cards);
        for (QJsonObject &d : m_decks)
            if (d.value("box_ugid").toString() == id) {
                // A replaced deck keeps its numeric id and its place in the list, so a stamp
                // change neither looks like a new deck nor alters the request order.
                deck.insert("id", d.value("id"));
                d = deck;
                return;
            }
        m_decks.append(deck);
    }
    // Takes the record as it is, with no default fields and no check for a deck already held,
    // which allows incomplete records that setDeck cannot produce.
    void addRecord(const QJsonObject &record)
    {
        std::lock_guard lock(m_mutex);
        m_decks.append(record);
    }
    void setFailing(const QString &id, bool failing)
    {
        std::lock_guard lock(m_mutex);
        if (failing)
            m_failing.insert(id);
        else
            m_failing.remove(id);
    }
    // Overwrites the cards that setDeck generated, so it has to come after setDeck for the same
    // deck.
    void setCards(const QString &id, const QJsonArray &cards)
    {
        std::lock_guard lock(m_mutex);
        m_cards.insert(id, cards);
    }
    void setWithoutCardList(const QString &id)
    {
        std::lock_guard lock(m_mutex);
        m_withoutList.insert(id);
    }
    // Passing std::nullopt brings back the list built from the decks.
    void setListResponse(std::optional<Response> response)
    {
        std::lock_guard lock(m_mutex);
        m_listResponse = std::move(response);
    }

private:
    // Taken by both handlers and by each setter, because tests change the state on their own
    // thread while the server's thread reads it.
    std::mutex m_mutex;
    QList<QJsonObject> m_decks;
    QMap<QString, QJsonArray> m_cards;
    QSet<QString> m_failing;
    // There is no setter to take a deck out again, so it stays without a list for the rest of the
    // test.
    QSet<QString> m_withoutList;
    std::optional<Response> m_listResponse;
};

class BoxSyncTest : public SignedInServerTest
{
protected:
    // Runs one full sync and returns its progress texts in order. The request log is cleared
    // first, so cardRequests and requestPaths afterwards describe this run alone.
    QStringList sync()
    {
        QStringList progress;
        server.clearLog();
        runTask(BoxSyncService::syncAll([&](const QString &text) { progress << text; }));
        return progress;
    }
    // Deck ids in the order their card lists were requested; the order is kept because tests
    // compare it with the server's deck order.
    QStringList cardRequests() const
    {
        QStringList out;
        for (const FakeServer::Request &r : server.requests())
            if (r.path.startsWith("/v1/card/list/"))
                out << r.path.mid(QStringLiteral("/v1/card/list/").size());
        return out;
    }
    // Keyed by box_ugid, so comparisons do not depend on row order, and keys() comes out sorted.
    QMap<QString, QString> localStamps()
    {
        QMap<QString, QString> out;
        for (const QJsonObject &d : runTask(db().getBoxes()))
            out.insert(d.value("box_ugid").toString(), d.value("last_update").toString());
        return out;
    }
    QStringList requestPaths() const
    {
        QStringList out;
        for (const FakeServer::Request &r : server.requests())
            out << r.path;
        return out;
    }
    QStringList localCards(const QString &deck)
    {
        QStringList out;
        for (const QJsonObject &c : runTask(db().getCardsForBox(deck)))
            out << c.value("card_ugid").toString();
        // Sorted so that expectations do not depend on the order in which the database returns the
        // cards.
        out.sort();
        return out;
    }

    DeckServer decks{server};
    RecordingToasts toasts;
};

// A card edited here while the full sync's list for its deck is on its way keeps the edit; the
// deck's other cards take the list.
TEST_F(BoxSyncTest, AFullSyncKeepsACardEditedWhileItsListWasOnItsWay)
{
    decks.setDeck("a", "s1", 2);
    sync();
    // Only the new stamp matters here: it makes the deck due. The card count of 0 is never served,
    // because the route registered below answers for this deck.
    decks.setDeck("a", "s2", 0);
    const Response late = Response::held(Response::json(
        {{"data", QJsonObject{{"cardsList", QJsonArray{QJsonObject{{"card_ugid", "a-s1-0"}, {"card_top", "before"}},
                                                        QJsonObject{{"card_ugid", "a-s1-1"}, {"card_top", "from the server"}}}}}}}));
    server.on("GET", "/v1/card/list/a", late);
    // Without this the first sync's request for the same path would satisfy the wait below before
    // the second sync had asked for anything.
    server.clearLog();
    auto running = RunTask::startTask(BoxSyncService::syncAll({}));
    // Waiting for the request places the edit after the list was asked for and before the reply is
    // released, which is the moment under test.
    ASSERT_TRUE(server.waitForRequests("GET", "/v1/card/list/a", 1));
    runTask(db().updateCardContent("a-s1-0", "mended", "back"));
    late.heldBy->release();
    ASSERT_TRUE(RunTask::waitFor(running));
    QMap<QString, QString> tops;
    for (const QJsonObject &c : runTask(db().getCardsForBox("a")))
        tops.insert(c.value("card_ugid").toString(), c.value("card_top").toString());
    // The held reply still says "before" for the first card, so "mended" shows the local edit won.
    // The second card had no edit and takes the server's text, and the deck still gets its new
    // stamp.
    EXPECT_EQ(tops, (QMap<QString, QString>{{"a-s1-0", "mended"}, {"a-s1-1", "from the server"}}));
    EXPECT_EQ(localStamps().value("a"), "s2");
}

TEST_F(BoxSyncTest, FirstRunStoresUsableDecksAndTheirCardsWithProgressInOrder)
{
    decks.setDeck("a", "s1", 2);
    decks.setDeck("b", "s1", 3);
    // Of the five records, this one has an empty title and the next has no image. Both are left
    // out before counting, which is why progress runs to 3 and not 5.
    decks.setDeck("untitled", "s1", 1, "");
    decks.addRecord({{"id", 90}, {"box_ugid", "no-image"}, {"box_title", "No image"}, {"last_update", "s1"}});
    // A deck with no cards still gets its card request, its progress step and its stored row.
    decks.setDeck("c", "s1", 0);

    DiagCapture log;
    EXPECT_EQ(sync(), (QStringList{"Syncing box 1/3", "Syncing box 2/3", "Syncing box 3/3", "Boxes synced"}));
    EXPECT_EQ(cardRequests(), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(localStamps(), (QMap<QString, QString>{{"a", "s1"}, {"b", "s1"}, {"c", "s1"}}));
    EXPECT_EQ(localCards("a"), (QStringList{"a-s1-0", "a-s1-1"}));
    EXPECT_EQ(localCards("b").size(), 3);
    EXPECT_TRUE(log.contains("[BoxSync] synced 3 boxes, 3 changed"));
    EXPECT_TRUE(log.contains("[BoxSync] synced cards for 3 changed boxes"));

    // Nothing changed on the server: no card request, no progress at all.
    log.clear();
    EXPECT_TRUE(sync().isEmpty());
    EXPECT_TRUE(cardRequests().isEmpty());
    EXPECT_TRUE(log.contains("[BoxSync] all boxes up-to-date, no card sync needed"));
}

TEST_F(BoxSyncTest, OnlyDecksWhoseStampTextChangedAreDownloaded)
{
    decks.setDeck("a", "2025-05-01T10:00:00Z", 1);
    decks.setDeck("b", "2025-05-01T10:00:00Z", 1);
    sync();
    // The same moment in another notation is another stamp.
    decks.setDeck("b", "2025-05-01T10:00:00+00:00", 4);
    decks.setDeck("n", "x", 1);
    // Deck a has an unchanged stamp and is not counted. Deck b differs in text only and n is new,
    // so the total is 2.
    EXPECT_EQ(sync(), (QStringList{"Syncing box 1/2", "Syncing box 2/2", "Boxes synced"}));
    EXPECT_EQ(cardRequests(), (QStringList{"b", "n"}));
    EXPECT_EQ(localCards("b").size(), 4);
    EXPECT_EQ(localStamps().value("b"), "2025-05-01T10:00:00+00:00");
}

TEST_F(BoxSyncTest, DeckWhoseCardsFailStaysDueAndIsRetriedOnTheNextRun)
{
    decks.setDeck("kept", "s1", 2);
    sync();
    decks.setDeck("kept", "s2", 5);
    decks.setDeck("fresh", "s1", 3);
    decks.setDeck("fine", "s1", 1);
    decks.setFailing("kept", true);
    decks.setFailing("fresh", true);

    DiagCapture log;
    // Failed decks still take a step in the progress, and the closing text appears even though two
    // of the three downloads failed.
    EXPECT_EQ(sync(), (QStringList{"Syncing box 1/3", "Syncing box 2/3", "Syncing box 3/3", "Boxes synced"}));
    // The changed deck keeps its old stamp and cards; the new one is neither stored nor shown.
    EXPECT_EQ(localStamps(), (QMap<QString, QString>{{"kept", "s1"}, {"fine", "s1"}}));
    EXPECT_EQ(localCards("kept"), (QStringList{"kept-s1-0", "kept-s1-1"}));
    EXPECT_TRUE(localCards("fresh").isEmpty());
    EXPECT_TRUE(log.contains("[BoxSync] card sync failed for kept: Server busy"));
    EXPECT_TRUE(log.contains("[BoxSync] 2 boxes stay due for the next sync"));
    // One toast for each failing deck, since each failed card request reports the server's
    // message.
    EXPECT_EQ(toasts.texts().count("Server busy"), 2);

    decks.setFailing("kept", false);
    decks.setFailing("fresh", false);
    EXPECT_EQ(sync(), (QStringList{"Syncing box 1/2", "Syncing box 2/2", "Boxes synced"}));
    // "kept" is due because its stored s1 differs from the server's s2, and "fresh" because it has
    // no local row. "fine" was stored in the failed run and is not asked for again.
    EXPECT_EQ(cardRequests(), (QStringList{"kept", "fresh"}));
    EXPECT_EQ(localStamps(), (QMap<QString, QString>{{"kept", "s2"}, {"fresh", "s1"}, {"fine", "s1"}}));
    EXPECT_EQ(localCards("kept").size(), 5);
    EXPECT_EQ(localCards("fresh").size(), 3);
}

TEST_F(BoxSyncTest, CardListRepliesReplaceOrLeaveTheLocalCards)
{
    decks.setDeck("emptied", "s1", 2);
    decks.setDeck("odd", "s1", 2);
    sync();
    // Both decks are given an empty list on the server, but only "emptied" actually sends it;
    // "odd" replies with a data object that lacks cardsList. An empty list clears the local cards,
    // a missing one does not.
    decks.setDeck("emptied", "s2", 0);
    decks.setDeck("odd", "s2", 0);
    decks.setWithoutCardList("odd");
    sync();
    EXPECT_TRUE(localCards("emptied").isEmpty());
    EXPECT_EQ(localStamps().value("emptied"), "s2");
    // A reply without a card list touches nothing and leaves the deck due.
    EXPECT_EQ(localCards("odd").size(), 2);
    EXPECT_EQ(localStamps().value("odd"), "s1");
}

TEST_F(BoxSyncTest, UnusableDeckListChangesNothing)
{
    decks.setDeck("a", "s1", 1);
    sync();
    // The newer stamp gives the check its force: had any of the broken lists been accepted
    // together with this deck, a card request or a new stamp would show up.
    decks.setDeck("a", "s2", 3);
    // An error status, data that is an object instead of an array, an array with an element that
    // is no record, and a dropped connection. In the third, the 7 rejects the whole list, whereas
    // a badly formed record is merely skipped.
    const QList<Response> broken{
        Response::json({{"message", "Maintenance"}}, 500),
        Response::json({{"data", QJsonObject{{"a", 1}}}}),
        Response::json({{"data", QJsonArray{QJsonObject{{"box_ugid", "x"}}, 7}}}),
        Response::dropped(),
    };
    for (const Response &r : broken) {
        decks.setListResponse(r);
        DiagCapture log;
        EXPECT_TRUE(sync().isEmpty());
        EXPECT_TRUE(cardRequests().isEmpty());
        EXPECT_TRUE(log.contains("[BoxSync] sync failed: "));
        EXPECT_EQ(localStamps(), (QMap<QString, QString>{{"a", "s1"}}));
    }
}

TEST_F(BoxSyncTest, LocalRowOfADeckTheServerNoLongerOffersWhole)
{
    decks.setDeck("a", "s1", 1);
    sync();
    // The empty title makes the record unusable although the stamp is new. The sync then neither
    // downloads the deck nor deletes the older local copy.
    decks.setDeck("a", "s2", 1, "");
    EXPECT_TRUE(sync().isEmpty());
    EXPECT_EQ(localStamps(), (QMap<QString, QString>{{"a", "s1"}}));
    EXPECT_EQ(localCards("a").size(), 1);
}

TEST_F(BoxSyncTest, SingleDeckCardDownloadReplacesOnlyOnAFullReply)
{
    decks.setDeck("a", "s1", 2);
    decks.setDeck("b", "s1", 1);
    sync();

    decks.setDeck("a", "s2", 3);
    // Called directly, the download does not compare stamps; its result tells whether a full list
    // arrived and was stored.
    EXPECT_TRUE(runTask(BoxSyncService::syncCards("a")));
    EXPECT_EQ(localCards("a"), (QStringList{"a-s2-0", "a-s2-1", "a-s2-2"}));
    EXPECT_EQ(localCards("b"), QStringList{"b-s1-0"});
    // Only the cards: the deck's row keeps its stamp until a full download stores it.
    EXPECT_EQ(localStamps().value("a"), "s1");

    decks.setDeck("b", "s2", 4);
    decks.setFailing("b", true);
    DiagCapture log;
    EXPECT_FALSE(runTask(BoxSyncService::syncCards("b")));
    EXPECT_TRUE(log.contains("[BoxSync] card sync failed for b: Server busy"));
    // The failure has to be switched off first, because the server checks it before the missing
    // list and the second case would otherwise repeat the first.
    decks.setFailing("b", false);
    decks.setWithoutCardList("b");
    EXPECT_FALSE(runTask(BoxSyncService::syncCards("b")));
    EXPECT_EQ(localCards("b"), QStringList{"b-s1-0"});
}

} // namespace

namespace {

// Builds a deck record with the fields a usable deck needs except id and box_ugid, which each case
// supplies. Given fields overwrite the defaults, so a case can replace a single one with a wrong
// type.
QJsonObject usableDeck(const QJsonObject &fields)
{
    QJsonObject deck{{"box_title", "Deck"}, {"box_image", "deck.png"}, {"last_update", "s1"}, {"time_created", "2025-01-01"}};
    for (auto it = fields.begin(); it != fields.end(); ++it)
        deck.insert(it.key(), it.value());
    return deck;
}

} // namespace

// Each hostile record comes after one good deck; the good deck and only the well-formed
// hostile ones are stored, and only their cards are asked for.
TEST_F(BoxSyncTest, DeckRecordsThatBreakTheirFieldsAreSkippedAndTheRestOfTheListKept)
{
    const QJsonObject good = usableDeck({{"id", 1}, {"box_ugid", "good"}});
    struct Case {
        const char *name;
        QJsonArray after;
        QStringList stored;
    };
    // The stored ids are written in alphabetical order because they are compared with the sorted
    // keys of a map, hence "frac" before "good". 9223372036854775808 is 2^63, one more than a
    // signed 64-bit integer holds, while 9007199254740992 is 2^53 and still exact as a double.
    // When an id or box_ugid repeats, the first record wins. A fractional count does not cost the
    // deck its place, but a count of 1e308 does.
    const Case cases[] = {
        {"id of 2^63", {usableDeck({{"id", 9223372036854775808.0}, {"box_ugid", "big"}})}, {"good"}},
        {"id of 2^64 + 5", {usableDeck({{"id", 18446744073709551621.0}, {"box_ugid", "bigger"}})}, {"good"}},
        {"id of 1e308", {usableDeck({{"id", 1e308}, {"box_ugid", "huge"}})}, {"good"}},
        {"id of 2.5", {usableDeck({{"id", 2.5}, {"box_ugid", "half"}})}, {"good"}},
        {"id that is no number", {usableDeck({{"id", "seven"}, {"box_ugid", "word"}})}, {"good"}},
        {"id of an earlier deck", {usableDeck({{"id", 1}, {"box_ugid", "twin"}})}, {"good"}},
        {"whole ids in range", {usableDeck({{"id", 9007199254740992.0}, {"box_ugid", "large"}}), usableDeck({{"id", -4}, {"box_ugid", "minus"}})},
         {"good", "large", "minus"}},
        {"id as the text of an integer", {usableDeck({{"id", "12"}, {"box_ugid", "texted"}})}, {"good", "texted"}},
        {"decks without an id", {usableDeck({{"box_ugid", "n1"}}), usableDeck({{"box_ugid", "n2"}})}, {"good", "n1", "n2"}},
        {"listed three times", {good, usableDeck({{"id", 1}, {"box_ugid", "good"}, {"box_title", "Again"}})}, {"good"}},
        {"empty list as image", {usableDeck({{"id", 2}, {"box_ugid", "noimage"}, {"box_image", QJsonArray()}})}, {"good"}},
        {"map as title", {usableDeck({{"id", 2}, {"box_ugid", "maptitle"}, {"box_title", QJsonObject{{"a", 1}}}})}, {"good"}},
        {"list as stamp", {usableDeck({{"id", 2}, {"box_ugid", "liststamp"}, {"last_update", QJsonArray{1}}})}, {"good"}},
        {"map as folder", {usableDeck({{"id", 2}, {"box_ugid", "mapfolder"}, {"folder_ugid", QJsonObject()}})}, {"good"}},
        {"no box_ugid", {usableDeck({{"id", 2}})}, {"good"}},
        {"empty box_ugid", {usableDeck({{"id", 2}, {"box_ugid", ""}})}, {"good"}},
        {"number as box_ugid", {usableDeck({{"id", 2}, {"box_ugid", 7}})}, {"good"}},
        {"count of 1e308", {usableDeck({{"id", 2}, {"box_ugid", "count"}, {"total_cards_count", 1e308}})}, {"good"}},
        {"fractional count keeps its 0", {usableDeck({{"id", 2}, {"box_ugid", "frac"}, {"total_cards_count", 2.5}})},
         {"frac", "good"}},
        {"dot-dot as box_ugid", {usableDeck({{"id", 2}, {"box_ugid", ".."}})}, {"good"}},
        {"dot as box_ugid", {usableDeck({{"id", 2}, {"box_ugid", "."}})}, {"good"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The good deck has the same stamp in every case. If its row survived from the case
        // before, it would count as up to date and its expected card request would be missing.
        resetStore();
        QJsonArray list{good};
        for (const QJsonValue &v : c.after)
            list.append(v);
        decks.setListResponse(Response::json({{"data", list}}));
        DiagCapture log;
        sync();
        EXPECT_EQ(localStamps().keys(), c.stored);
        // Starts with the list request and adds one card request per stored deck, so a request for
        // a skipped deck makes the comparison fail.
        QStringList asked{"/v1/box/list/all"};
        for (const QString &id : c.stored)
            if (id != "." && id != "..")
                asked << "/v1/card/list/" + id;
        QStringList sent = requestPaths();
        std::sort(asked.begin() + 1, asked.end());
        // The first request stays in front, which checks that the deck list is fetched before any
        // cards; only the rest is sorted. The minimum keeps the start within an empty list if
        // nothing was sent.
        std::sort(sent.begin() + std::min<qsizetype>(1, sent.size()), sent.end());
        EXPECT_EQ(sent, asked);
        // With only the good deck stored, something was left out, and the log has to say so:
        // either as a skipped record or as an id refused as a path segment.
        if (c.stored.size() == 1) {
            EXPECT_TRUE(log.contains("[BoxSync] skipped deck record #") || log.contains("refused the path segment"))
                << log.lines().join('\n').toStdString();
        }
    }
}

TEST_F(BoxSyncTest, CardRecordsThatBreakTheirFieldsAreSkippedAndTheRestOfTheListKept)
{
    // Comes first in each list, so the cases show that a bad record after it does not cost the
    // good one. It also wins over a later record with the same card_ugid, which is why "first"
    // stays and "second" is dropped.
    const QJsonObject good{{"card_ugid", "c1"}, {"card_top", "first"}, {"card_bottom", "back"}, {"card_position", 1}};
    struct Case {
        const char *name;
        QJsonArray after;
        QStringList stored; // card_ugid:card_top
    };
    // A side that is absent is stored as empty text, giving "c2:", but a side that is present with
    // a type other than text drops the whole card.
    const Case cases[] = {
        {"no card_ugid", {QJsonObject{{"card_top", "x"}}}, {"c1:first"}},
        {"two without card_ugid", {QJsonObject{{"card_top", "x"}}, QJsonObject{{"card_top", "y"}}}, {"c1:first"}},
        {"empty card_ugid", {QJsonObject{{"card_ugid", ""}, {"card_top", "x"}}}, {"c1:first"}},
        {"number as card_ugid", {QJsonObject{{"card_ugid", 5}, {"card_top", "x"}}}, {"c1:first"}},
        {"map as a side", {QJsonObject{{"card_ugid", "c2"}, {"card_top", QJsonObject{{"text", "a"}}}}}, {"c1:first"}},
        {"list as a side", {QJsonObject{{"card_ugid", "c2"}, {"card_bottom", QJsonArray{"a"}}}}, {"c1:first"}},
        {"number as a side", {QJsonObject{{"card_ugid", "c2"}, {"card_top", 5}}}, {"c1:first"}},
        {"repeated card_ugid", {QJsonObject{{"card_ugid", "c1"}, {"card_top", "second"}}}, {"c1:first"}},
        {"position of 1e308", {QJsonObject{{"card_ugid", "c2"}, {"card_top", "x"}, {"card_position", 1e308}}}, {"c1:first"}},
        {"well-formed second card", {QJsonObject{{"card_ugid", "c2"}, {"card_top", "x"}}}, {"c1:first", "c2:x"}},
        {"sides absent read as empty", {QJsonObject{{"card_ugid", "c2"}}}, {"c1:first", "c2:"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        resetStore();
        QJsonArray cards{good};
        for (const QJsonValue &v : c.after)
            cards.append(v);
        // The deck has to be set before its cards, since setDeck writes its own generated list,
        // here an empty one, over whatever was there.
        decks.setDeck("d", "s1", 0);
        decks.setCards("d", cards);
        DiagCapture log;
        sync();
        QStringList stored;
        for (const QJsonObject &card : runTask(db().getCardsForBox("d")))
            stored << card.value("card_ugid").toString() + ":" + card.value("card_top").toString();
        stored.sort();
        EXPECT_EQ(stored, c.stored);
        if (c.stored.size() == 1) {
            EXPECT_TRUE(log.contains("[BoxSync] skipped card record #"));
        }
    }
}

namespace {

// One way of refreshing a deck's cards, with a name for the failure trace, so that the same
// replies can be run through each of them.
struct Refresher {
    const char *name;
    std::function<void(const QString &deck)> run;
};

} // namespace

// Every refresh of a deck's cards (the card list's, the one after AI generation, the deck
// download's) reads the server's list strictly and writes only into this account's data: a
// record without its id is left out, a list with an element that is not a record changes
// nothing, and another account's data is not touched, nor is the list even asked for.
TEST_F(BoxSyncTest, EveryCardRefreshReadsTheListStrictlyAndWritesOnlyThisAccountsData)
{
    const Refresher refreshers[] = {
        {"card list", [](const QString &deck) {
             // The state object lives on this stack frame, so its sync has to finish inside the
             // lambda; runTask waits for it.
             CardListState state(deck);
             runTask(state.syncWithServer());
         }},
        {"after AI generation", [](const QString &deck) { runTask(FlashcardGenerationUtils::_syncCardsToLocalDatabase(deck)); }},
        {"deck download", [](const QString &deck) { runTask(BoxSyncService::syncCards(deck)); }},
    };
    struct Reply {
        const char *name;
        QJsonArray list;
        bool otherAccount;
        QStringList stored;
        int requests;
    };
    const QJsonObject good{{"card_ugid", "s1"}};
    // The stored column tells the outcomes apart: "s1" means the server's list replaced the cards,
    // "old" means nothing was written. The request count separates a rejected list, which was
    // asked for once, from another account's data, where no request goes out.
    const Reply replies[] = {
        {"a record without its id", QJsonArray{good, QJsonObject{{"card_top", "no id"}}}, false, {"s1"}, 1},
        {"an element that is not a record", QJsonArray{good, 7}, false, {"old"}, 1},
        {"another account's data", QJsonArray{good}, true, {"old"}, 0},
    };
    for (const Refresher &r : refreshers)
        for (const Reply &c : replies) {
            SCOPED_TRACE(std::string(r.name) + ", " + c.name);
            // Seeds a card that none of the replies contains, so an untouched deck can be told
            // from a replaced one, and clears what the previous pass stored.
            runTask(db().replaceCardsForBox("d", {QJsonObject{{"card_ugid", "old"}}}));
            // Written in every pass, not only for the other account, because the last reply leaves
            // "someone-else" as owner and the next refresher starts with a reply that needs this
            // account.
            Preferences::instance().setString(SessionCleanupService::kOwnerKey, c.otherAccount ? "someone-else" : TestSession::kAccount);
            server.on("GET", "/v1/card/list/d", Response::json({{"data", QJsonObject{{"cardsList", c.list}}}}));
            server.clearLog();
            r.run("d");
            EXPECT_EQ(localCards("d"), c.stored);
            EXPECT_EQ(server.count("GET", "/v1/card/list/d"), c.requests);
        }
}
