/*
 * Drives the card list of one deck against a local database and a fake server: loading,
 * refreshing, paging, searching, filtering and removing. Rows go into the database first, then a
 * CardListState is built for the deck and loadCardsFromLocal() brings them in; after a change of
 * the stored rows the tests load or sync again before they look. Timing is under the test's
 * control, through a fake clock for the typing delay and a held reply for a refresh that overlaps
 * local writes. Lists are compared by card id, in the order shown.
 */
#include "features/card_editing/card_editor_state.h"
#include "features/card_editing/card_list_state.h"
#include "features/card_editing/card_removal.h"
#include "features/card_editing/card_side.h"

#include "server/model/card_editing_part.h"
#include "server/model/decks_part.h"
#include "server/model/server_model.h"
#include "services/database.h"
#include "support/fake_clock.h"
#include "support/fake_server.h"
#include "support/qt_printers.h"
#include "support/recording_toasts.h"
#include "support/run_task.h"
#include "support/signed_in_server_test.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using Response = FakeServer::Response;

namespace {

const QString kDeck = QStringLiteral("deck-1");

// The number is padded to two digits, so card(7) becomes c07 and ids up to c99 sort as text in
// number order. An empty top selects the default text.
QJsonObject card(int i, int position = 1, const QString &top = {})
{
    return {{"card_ugid", QStringLiteral("c%1").arg(i, 2, 10, QLatin1Char('0'))},
            {"box_ugid", kDeck},
            {"card_top", top.isEmpty() ? QStringLiteral("question %1").arg(i) : top},
            {"card_bottom", QStringLiteral("answer %1").arg(i)},
            {"card_position", position}};
}

QList<QJsonObject> cards(int n, int position = 1)
{
    QList<QJsonObject> out;
    for (int i = 1; i <= n; ++i)
        out.append(card(i, position));
    return out;
}

QStringList ids(const QList<QJsonObject> &list)
{
    QStringList out;
    for (const QJsonObject &c : list)
        out << c.value("card_ugid").toString();
    return out;
}

class CardListStateTest : public SignedInServerTest
{
protected:
    void store(const QList<QJsonObject> &list) { runTask(DatabaseService::instance().replaceCardsForBox(kDeck, list)); }
    QStringList local() { return ids(runTask(DatabaseService::instance().getCardsForBox(kDeck))); }
};

} // namespace

TEST_F(CardListStateTest, RefreshTakesEitherReplyShapeAndABadOneKeepsTheLocalList)
{
    struct Case {
        const char *name;
        Response reply;
        QStringList shown;
    };
    const QJsonArray two{card(7), card(8)};
    const Case cases[] = {
        {"data is the list", Response::json({{"data", two}}), {"c07", "c08"}},
        {"data.cardsList", Response::json({{"data", QJsonObject{{"cardsList", two}}}}), {"c07", "c08"}},
        {"no data", Response::json({{"message", "ok"}}), {"c01", "c02"}},
        {"cardsList null", Response::json({{"data", QJsonObject{{"cardsList", QJsonValue()}}}}), {"c01", "c02"}},
        {"server error", Response::json({{"message", "down"}}, 500), {"c01", "c02"}},
    };
    for (const Case &c : cases) {
        // Each case starts from the same two rows and a new state; without this, the c07 and c08
        // of a good reply would still be stored when the bad replies are tried.
        store(cards(2));
        server.on("GET", "/v1/card/list/" + kDeck, c.reply);
        CardListState state(kDeck);
        runTask(state.loadCardsFromLocal());
        EXPECT_FALSE(state.isLoading());
        runTask(state.syncWithServer());
        EXPECT_EQ(ids(state.displayedCards()), c.shown) << c.name;
        // The database is compared too: a reply without a usable list must neither blank the list
        // nor wipe the stored rows.
        EXPECT_EQ(local(), c.shown) << c.name;
    }
}

TEST_F(CardListStateTest, PagesOfFiveGrowToTheEndAndStop)
{
    store(cards(12));
    CardListState state(kDeck);
    runTask(state.loadCardsFromLocal());
    std::vector<qsizetype> shown{state.displayedCards().size()};
    // Twelve cards make two full pages and a rest of two. The third call finds nothing left to add
    // and must leave the size at 12.
    for (int i = 0; i < 3; ++i) {
        state.loadMoreCards(false);
        shown.push_back(state.displayedCards().size());
    }
    EXPECT_EQ(shown, (std::vector<qsizetype>{5, 10, 12, 12}));
    EXPECT_FALSE(state.hasMore());
}

TEST_F(CardListStateTest, SearchWaitsForTypingToRestAndIgnoresOneCharacter)
{
    FakeClock clock;
    store({card(1, 1, "apple"), card(2, 1, "banana"), card(3, 1, "cherry")});
    CardListState state(kDeck);
    runTask(state.loadCardsFromLocal());
    state.fieldChanged("ba");
    // The wait is 300 ms from the last change. The change to "app" comes 200 ms after "ba" and
    // restarts it, so 299 ms later, 499 ms after "ba", nothing has been searched yet, and one more
    // millisecond runs "app".
    clock.advance(200);
    state.fieldChanged("app");
    clock.advance(299);
    EXPECT_FALSE(state.isSearching()) << "a newer change starts the wait again";
    clock.advance(1);
    EXPECT_TRUE(state.isSearching());
    EXPECT_EQ(ids(state.displayedCards()), QStringList{"c01"});
    EXPECT_EQ(state.header(), CardListState::Header::searchResults);

    state.fieldChanged("b");
    clock.advance(1000);
    EXPECT_EQ(ids(state.displayedCards()), QStringList{"c01"}) << "one character changes nothing";
    state.submit("b");
    EXPECT_EQ(ids(state.displayedCards()), (QStringList{"c02"})) << "submitting searches whatever the length";

    // Empty text is not treated like a single character: after the same 300 ms it ends the search
    // and brings the full list back.
    state.fieldChanged("");
    clock.advance(300);
    EXPECT_FALSE(state.isSearching());
    EXPECT_EQ(ids(state.displayedCards()), (QStringList{"c01", "c02", "c03"}));
}

TEST_F(CardListStateTest, AReloadRunsTheActiveSearchAgain)
{
    store({card(1, 1, "apple"), card(2, 1, "banana")});
    CardListState state(kDeck);
    runTask(state.loadCardsFromLocal());
    state.submit("apple");
    // The new third card also contains "apple". It can appear only if the reload repeats the
    // search over the new rows instead of keeping the earlier result.
    store({card(1, 1, "apple"), card(2, 1, "banana"), card(3, 1, "apple tart")});
    runTask(state.loadCardsFromLocal());
    EXPECT_TRUE(state.isSearching());
    EXPECT_EQ(ids(state.displayedCards()), (QStringList{"c01", "c03"}));
}

TEST_F(CardListStateTest, AnEditedCardIsFoundAfterTheReloadAndChosenSectionsAreLookedUpAgain)
{
    store({card(1, 1, "яблоко"), card(2, 1, "груша"), card(3, 3, "zebu")});
    CardListState state(kDeck);
    runTask(state.loadCardsFromLocal());
    state.submit("ябл");
    EXPECT_EQ(ids(state.displayedCards()), QStringList{"c01"});
    // The stored "zebu" is two edits away from "zebra", a similarity of 1 − 2/5 = 0.6, which is
    // too far to match until the card is edited.
    state.submit("zebra");
    EXPECT_TRUE(state.displayedCards().isEmpty());
    // The editor saves two cards; the list reads them again when it closes.
    runTask(DatabaseService::instance().updateCardContent("c02", "яблоня", "answer 2"));
    runTask(DatabaseService::instance().updateCardContent("c03", "zebra", "answer 3"));
    runTask(state.loadCardsFromLocal());
    EXPECT_EQ(ids(state.displayedCards()), QStringList{"c03"}) << "the active search runs on the new texts";
    state.submit("ябло");
    EXPECT_EQ(ids(state.displayedCards()), (QStringList{"c01", "c02"})) << "nothing of the last read's search is kept";

    state.toggleFilter("section_3");
    EXPECT_EQ(ids(state.displayedCards()), QStringList{"c03"});
    // c02 moves from position 1 to 3. The chosen section has to be matched against the new rows,
    // since a remembered set of ids would still list c03 alone.
    store({card(1, 1, "яблоко"), card(2, 3, "груша"), card(3, 3, "zebra")});
    runTask(state.loadCardsFromLocal());
    EXPECT_EQ(state.currentCount(), 2);
    EXPECT_EQ(ids(state.displayedCards()), (QStringList{"c02", "c03"})) << "a card moved into the chosen section is listed";
}

TEST_F(CardListStateTest, FiltersNarrowTheListAndEndTheSearch)
{
    QList<QJsonObject> deck;
    for (int i = 1; i <= 4; ++i)
        deck.append(card(i, 1));
    for (int i = 5; i <= 10; ++i)
        deck.append(card(i, 3));
    // Position 7 is no known level and counts as section_one, which gives that section 4 + 1 = 5
    // cards beside the 6 of section_3.
    deck.append(card(11, 7));
    store(deck);
    CardListState state(kDeck);
    int cleared = 0;
    QObject::connect(&state, &CardListState::searchFieldCleared, [&] { ++cleared; });
    runTask(state.loadCardsFromLocal());
    state.toggleFilters();
    EXPECT_TRUE(state.statisticsLoaded()) << "the chip row counts on first opening";
    EXPECT_EQ(state.sectionsWithCards(), (QList<QPair<QString, int>>{{"section_one", 5}, {"section_3", 6}}));

    state.submit("question");
    state.toggleFilter("section_3");
    EXPECT_FALSE(state.isSearching());
    EXPECT_FALSE(state.isFilterExpanded());
    EXPECT_EQ(cleared, 1);
    EXPECT_EQ(state.header(), CardListState::Header::filteredCards);
    // This counts the cards that pass the filter, not those on screen: six match, while the first
    // page lists five.
    EXPECT_EQ(state.currentCount(), 6);
    EXPECT_EQ(ids(state.displayedCards()), (QStringList{"c05", "c06", "c07", "c08", "c09"}));

    state.submit("question 10");
    EXPECT_EQ(state.header(), CardListState::Header::searchInCategories);
    EXPECT_EQ(ids(state.displayedCards()), (QStringList{"c10"})) << "only the chosen section is searched";

    state.toggleFilter("section_3");
    EXPECT_EQ(state.header(), CardListState::Header::allCards);
    EXPECT_EQ(state.currentCount(), 11);
}

TEST_F(CardListStateTest, TheChipRowCountsAgainAfterAReloadWithTheDrawerClosed)
{
    store(cards(3));
    CardListState state(kDeck);
    runTask(state.loadCardsFromLocal());
    state.toggleFilters();
    // Opening the drawer has already counted three cards. The reload must bring the count to five
    // without another toggle, or the chips would go on showing three.
    store(cards(5));
    runTask(state.loadCardsFromLocal());
    EXPECT_TRUE(state.statisticsLoaded());
    EXPECT_EQ(state.sectionsWithCards(), (QList<QPair<QString, int>>{{"section_one", 5}}));
}

TEST_F(CardListStateTest, RemovalGoesOnOnlyWhenTheServerAnswersNotFound)
{
    ServerModel model{server};
    model.use<CardEditingPart>();
    model.use<DecksPart>().addDeck(QJsonObject{{"box_ugid", kDeck}}, {card(1)});
    struct Case {
        const char *name;
        std::optional<Response> reply;
        std::optional<ServerModel::Fault> fault;
        bool gone;
    };
    const Case cases[] = {
        {"deleted", std::nullopt, std::nullopt, true},
        {"offline", std::nullopt, ServerModel::Fault::dropped, false},
        // Scripted replies last: they take the route from the model.
        {"status 404", Response::json({{"message", "Not here"}}, 404), std::nullopt, true},
        {"400 saying doesn't exist", Response::json({{"message", "Card doesn't exist"}}, 400), std::nullopt, false},
    };
    for (const Case &c : cases) {
        store({card(1)});
        // The first case deletes c01 from the model as well as locally, so the deck is set up anew
        // each round; otherwise later deletes would start from a model without the card.
        model.use<DecksPart>().addDeck(QJsonObject{{"box_ugid", kDeck}}, {card(1)});
        if (c.reply)
            server.on("DELETE", "/v1/card", *c.reply);
        if (c.fault)
            model.failNext("DELETE", "/v1/card", *c.fault);
        // The return value and the local row have to agree. A 404 means the card is already gone,
        // so the row goes too; a 400 with a similar message keeps it, as does a dropped
        // connection.
        EXPECT_EQ(runTask(CardRemoval::remove("c01")), c.gone) << c.name;
        EXPECT_EQ(local().isEmpty(), c.gone) << c.name;
        // Requests of earlier rounds may still be in this list, hence last() below. The body names
        // the card cardUgid, unlike the card_ugid of the stored rows.
        const QList<FakeServer::Request> sent = server.requestsTo("DELETE", "/v1/card");
        ASSERT_FALSE(sent.isEmpty());
        EXPECT_EQ(sent.last().json(), (QJsonObject{{"cardUgid", "c01"}}));
    }
}

// The list's refresh leaves before the learner edits one card, deletes another and adds a
// third, and its reply (made before those writes) comes back after them: the rows written
// since it left stay as written, the others follow the reply. A refresh that leaves later
// takes the server's newer rows again.
TEST_F(CardListStateTest, ARefreshOlderThanTheLocalWritesLeavesTheRowsWrittenSinceItLeft)
{
    ServerModel model{server};
    model.use<CardEditingPart>();
    DecksPart &decks = model.use<DecksPart>();
    decks.addDeck(QJsonObject{{"box_ugid", kDeck}}, cards(3));
    store(cards(3));
    QJsonArray stale;
    for (const QJsonObject &c : cards(3))
        stale.append(c);
    // The late reply differs from the stored rows in this one card, moved to position 2. It still
    // has c01 with its old text and c02, which the writes below change and delete.
    stale[2] = card(3, 2);
    const Response late = Response::held(Response::json({{"data", QJsonObject{{"cardsList", stale}}}}));
    server.on("GET", "/v1/card/list/" + kDeck, late);

    CardListState state(kDeck);
    runTask(state.loadCardsFromLocal());
    // Started without being awaited, so the refresh stays under way while the test goes on. The
    // wait that follows makes sure the request has left before the first write, which the whole
    // scenario depends on.
    auto refresh = RunTask::startTask(state.syncWithServer());
    ASSERT_TRUE(server.waitForRequests("GET", "/v1/card/list/" + kDeck, 1));

    // Given an id, the editor changes that card; the one further down gets none and creates a
    // card, which ends up as card-new-1.
    CardEditorState edit({kDeck, "history", QString("question 1"), QString("answer 1"), QString("c01")});
    edit.setText(CardEditorState::Side::front, "question 1, mended");
    ASSERT_TRUE(runTask(edit.save()));
    ASSERT_TRUE(runTask(CardRemoval::remove("c02")));
    CardEditorState fresh({kDeck, "history", std::nullopt, std::nullopt, std::nullopt});
    fresh.setText(CardEditorState::Side::front, "question 4");
    fresh.setText(CardEditorState::Side::back, "answer 4");
    ASSERT_TRUE(runTask(fresh.save()));

    late.heldBy->release();
    ASSERT_TRUE(RunTask::waitFor(refresh));
    const QList<QJsonObject> rows = runTask(DatabaseService::instance().getCardsForBox(kDeck));
    QMap<QString, QJsonObject> byId;
    for (const QJsonObject &row : rows)
        byId.insert(row.value("card_ugid").toString(), row);
    // A QMap returns its keys in ascending order and digits sort before letters, so c03 precedes
    // card-new-1 whatever order the rows came in.
    EXPECT_EQ(byId.keys(), (QStringList{"c01", "c03", "card-new-1"})) << "the deleted card stays gone, the new one stays";
    EXPECT_EQ(CardSide::decode(byId["c01"].value("card_top").toString()).text, "question 1, mended");
    EXPECT_EQ(byId["c03"].value("card_position").toInt(), 2) << "a card nobody wrote here takes the reply's row";
    EXPECT_EQ(ids(state.allCards()), ids(rows)) << "the list shows what is stored";

    // The next edit starts from the mended row, not from the reply's.
    const QJsonObject shown = state.allCards().first();
    CardEditorState again({kDeck, "history", shown.value("card_top").toString(), shown.value("card_bottom").toString(), QString("c01")});
    EXPECT_EQ(again.text(CardEditorState::Side::front), "question 1, mended");

    // A refresh that leaves after the writes takes what the server holds now.
    server.on("GET", "/v1/card/list/" + kDeck, Response::json({{"data", QJsonObject{{"cardsList", QJsonArray{card(1, 5)}}}}}));
    runTask(state.syncWithServer());
    // The reply holds c01 alone, so c03 and the new card go as well: local writes shield rows from
    // replies to earlier requests, not from later ones.
    EXPECT_EQ(local(), QStringList{"c01"});
    EXPECT_EQ(runTask(DatabaseService::instance().getCardsForBox(kDeck)).first().value("card_position").toInt(), 5);
}
