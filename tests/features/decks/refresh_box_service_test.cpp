/*
 * Runs RefreshBoxService::refreshBox against a fake server and the local database, and compares
 * three results: the record it returns, the row left in the database and the requests that were
 * logged. A refresh looks for the deck in the full list first and asks for it alone when the list
 * lacks it. The fixture stores one deck before each test, so a row that stays the same shows that
 * nothing was written. A fake clock fixes the time, which lets the tests compare last_update to
 * the millisecond.
 */
#include "features/decks/refresh_box_service.h"

#include "server/model/decks_part.h"
#include "server/model/server_model.h"
#include "services/api.h"
#include "services/database.h"
#include "support/fake_clock.h"
#include "support/recording_toasts.h"
#include "support/run_task.h"
#include "support/signed_in_server_test.h"
#include "utils/iso_time.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

using Response = FakeServer::Response;

class RefreshBoxTest : public SignedInServerTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs before the save, and the save is waited for, so each test body
        // begins with `local` already in the database.
        SignedInServerTest::SetUp();
        runTask(DatabaseService::instance().saveBoxes({local}));
    }

    // Reads the row back by scanning all stored decks for the box_ugid of `local`. Without a match
    // it returns an empty object, whose values are undefined, so the comparisons with expected
    // values then fail.
    QJsonObject stored()
    {
        for (const QJsonObject &row : runTask(DatabaseService::instance().getBoxes()))
            if (row.value("box_ugid") == local.value("box_ugid"))
                return row;
        return {};
    }

    // The counts agree with each other: the sections 4 + 6 make the total of 10, and position one
    // holds 4. The folder_ugid appears in no server deck built by hand below, which makes it the
    // key that shows whether unlisted keys survive a merge.
    const QJsonObject local{{"id", 7},
                            {"box_ugid", "b1"},
                            {"box_title", "Old title"},
                            {"box_image", "math"},
                            {"box_theme", "math"},
                            {"time_created", "2025-01-01T10:00:00.000"},
                            {"last_update", "2025-01-01T10:00:00.000"},
                            {"total_cards_count", 10},
                            {"position_one_cards_count", 4},
                            {"sections", QJsonObject{{"section_one", 4}, {"section_2", 6}}},
                            {"folder_ugid", "f1"}};
    FakeClock clock{QDateTime(QDate(2026, 3, 2), QTime(9, 15, 30, 250))};
    ServerModel model{server};
    // Must stay below `model`: members are initialised in the order of declaration, and this
    // reference comes out of the model.
    DecksPart &decks = model.use<DecksPart>();
    RecordingToasts toasts;
};

TEST_F(RefreshBoxTest, ADeckInTheListTakesItsCountsSectionsAndStatusFromTheList)
{
    // Some values arrive in another form on purpose: test_positions and test_time_interval as
    // text, position_one_cards_count as 2.0. Counts and sections all differ from `local`, so a
    // value left over from the old row shows up.
    decks.addDeck({{"box_ugid", "b1"},
                   {"box_title", "New title"},
                   {"box_image", "math"},
                   {"box_theme", "physics"},
                   {"time_last_finish", "2026-03-01T08:00:00.000Z"},
                   {"test_positions", "[1,2]"},
                   {"test_time_interval", "18"},
                   {"total_cards_count", 12},
                   {"position_one_cards_count", 2.0},
                   {"sections", QJsonObject{{"section_6", 12}}},
                   {"boxStatus", QJsonObject{{"mainButtonLevel", "Study"}}}},
                  {});
    const std::optional<QJsonObject> merged = runTask(RefreshBoxService::refreshBox(local));
    ASSERT_TRUE(merged);
    EXPECT_EQ(merged->value("box_title"), "New title");
    // The returned record holds decoded values, the number 18 and a real array, while the stored
    // row checked further down keeps the interval as the text "18".
    EXPECT_EQ(merged->value("test_time_interval"), 18);
    EXPECT_EQ(merged->value("test_positions"), (QJsonArray{1, 2}));
    EXPECT_EQ(merged->value("folder_ugid"), "f1") << "keys the list does not carry keep their values";
    EXPECT_EQ(merged->value("last_update"), "2026-03-02T09:15:30.250");

    const QJsonObject row = stored();
    EXPECT_EQ(row.value("box_title"), "New title");
    EXPECT_EQ(row.value("box_theme"), "physics");
    EXPECT_EQ(row.value("total_cards_count"), 12);
    EXPECT_EQ(row.value("position_one_cards_count"), 2);
    // Sections are replaced as a whole, not merged key by key: section_one and section_2 of the
    // old row are gone.
    EXPECT_EQ(row.value("sections"), (QJsonObject{{"section_6", 12}}));
    EXPECT_EQ(row.value("boxStatus"), (QJsonObject{{"mainButtonLevel", "Study"}}));
    EXPECT_EQ(row.value("test_time_interval"), "18");
    EXPECT_EQ(row.value("last_update"), "2026-03-02T09:15:30.250");
    EXPECT_EQ(server.count("GET", "/v1/box/b1"), 0);
}

TEST_F(RefreshBoxTest, ADeckMissingFromTheListIsAskedForAloneAndKeepsItsCounts)
{
    // An archived deck is not in the model's list, which forces the request for the single deck.
    // Its total of 99 differs from the stored 10, so the checks on the row can tell which count
    // won.
    decks.addArchivedDeck({{"box_ugid", "b1"},
                           {"box_title", "Renamed"},
                           {"box_image", "math"},
                           {"box_theme", "math"},
                           {"test_time_interval", 12},
                           {"total_cards_count", 99},
                           {"boxStatus", QJsonObject{{"mainButtonLevel", "Start"}}}},
                          {});
    const std::optional<QJsonObject> merged = runTask(RefreshBoxService::refreshBox(local));
    ASSERT_TRUE(merged);
    EXPECT_EQ(server.count("GET", "/v1/box/b1"), 1);
    EXPECT_EQ(merged->value("box_title"), "Renamed");
    EXPECT_EQ(merged->value("boxStatus"), (QJsonObject{{"mainButtonLevel", "Start"}}));
    EXPECT_EQ(merged->value("test_time_interval"), 12);
    const QJsonObject row = stored();
    EXPECT_EQ(row.value("box_title"), "Renamed");
    EXPECT_EQ(row.value("total_cards_count"), 10);
    EXPECT_EQ(row.value("position_one_cards_count"), 4);
    EXPECT_EQ(row.value("sections"), local.value("sections"));
}

TEST_F(RefreshBoxTest, RepliesWithoutTheDeckOrOfTheWrongShapeWriteNothing)
{
    // With `fails` set, the task must end in an ApiException; otherwise it must finish normally
    // with an empty result.
    struct Case {
        const char *name;
        std::optional<Response> list;   // none: the model's list, which lacks the deck
        std::optional<Response> single; // none: the model's answer
        bool fails;
    };
    // A reply with no data at all counts as "no deck" and gives an empty result. Data that is
    // present but has the wrong shape is an error, and so is a deck the server does not know.
    const Case cases[] = {
        {"a single reply without data", std::nullopt, Response::json({{"message", "Success"}}), false},
        {"a list without data, then a single reply without data", Response::json({{"message", "Success"}}),
         Response::json({{"message", "Success"}}), false},
        {"a list that is not a list", Response::json({{"data", QJsonObject{{"box_ugid", "b1"}}}}), std::nullopt, true},
        {"a single reply without boxInfo", std::nullopt, Response::json({{"data", QJsonObject{{"boxStatus", QJsonObject()}}}}),
         true},
        {"a single reply whose data is a list", std::nullopt, Response::json({{"data", QJsonArray{1}}}), true},
        {"the deck unknown to the server", std::nullopt, std::nullopt, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a model without decks, and the overrides come after it so that they take
        // the place of that model's answers.
        ServerModel fresh{server};
        fresh.use<DecksPart>();
        if (c.list)
            server.on("GET", "/v1/box/list/all", *c.list);
        if (c.single)
            server.on("GET", "/v1/box/b1", *c.single);
        auto state = RunTask::startTask(RefreshBoxService::refreshBox(local));
        ASSERT_TRUE(RunTask::waitFor(state));
        if (c.fails) {
            const std::optional<ApiException> e = RunTask::failureOf<ApiException>(state);
            ASSERT_TRUE(e) << "a typed failure";
        } else {
            ASSERT_FALSE(state->error);
            // The dereference gives the task's own result, itself an optional, and that one must
            // be empty.
            EXPECT_FALSE(*state->value);
        }
        EXPECT_EQ(stored().value("box_title"), "Old title");
        EXPECT_EQ(stored().value("last_update"), "2025-01-01T10:00:00.000");
    }
}

TEST_F(RefreshBoxTest, EveryRefreshStampsTheDeckAnew)
{
    decks.addDeck(local, {});
    const QJsonObject first = *runTask(RefreshBoxService::refreshBox(local));
    // 1500 ms on top of 09:15:30.250 gives the 09:15:31.750 expected for the second stamp.
    clock.advance(1500);
    const QJsonObject second = *runTask(RefreshBoxService::refreshBox(first));
    EXPECT_NE(first.value("last_update"), local.value("last_update"));
    EXPECT_EQ(second.value("last_update"), "2026-03-02T09:15:31.750");
    EXPECT_EQ(stored().value("last_update"), "2026-03-02T09:15:31.750");
}

TEST_F(RefreshBoxTest, IdentifiersThatNameNoDeckFailWithoutARequest)
{
    // None of these can stand as the last part of /v1/box/<id>: by the URL rules a "." segment is
    // dropped and ".." removes the segment before it, so the path would name something other than
    // a deck.
    for (const char *id : {"", ".", ".."}) {
        SCOPED_TRACE(id);
        // Clearing the log for each id leaves only the refresh's own requests to be counted.
        server.clearLog();
        QJsonObject record = local;
        record.insert("box_ugid", id);
        auto state = RunTask::startTask(RefreshBoxService::refreshBox(record));
        ASSERT_TRUE(RunTask::waitFor(state));
        EXPECT_TRUE(RunTask::failureOf<ApiException>(state));
        EXPECT_TRUE(server.requests().isEmpty());
    }
}

} // namespace
