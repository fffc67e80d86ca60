/*
 * Checks that DeckHomeState shows a drop, a folder move, a delete or an archive in its list at
 * once, and that the syncs around the change do not undo it. Decks go into the server model
 * through put(), a fetch brings them into the state, and after a change the tests compare the
 * state's list, the server model and the local rows. Two tools force the hard cases: a gate holds
 * a list reply back while changes overtake it, and FaultVfs makes local writes fail.
 */
#include "features/decks/deck_home_state.h"

#include "server/model/deck_archive_part.h"
#include "server/model/deck_editing_part.h"
#include "server/model/decks_part.h"
#include "server/model/server_model.h"
#include "services/box_order.h"
#include "services/database.h"
#include "services/store_test_kit.h"
#include "support/fault_vfs.h"
#include "support/run_task.h"
#include "support/signed_in_server_test.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

using Response = FakeServer::Response;

class DeckHomeStateTest : public SignedInServerTest
{
protected:
    void SetUp() override
    {
        // SQLite ties a connection to its VFS when the connection is opened, so the fault layer
        // goes in before anything else here can open the database.
        FaultVfs::install();
        SignedInServerTest::SetUp();
        StoreKit::resetStore();
    }
    void TearDown() override
    {
        // Cleared before the base teardown, so that no fault set in a test reaches the clean-up.
        FaultVfs::set(FaultVfs::Fault::none);
        SignedInServerTest::TearDown();
    }
    void put(const QString &id, const QString &created)
    {
        // The raised counter gives each deck its own numeric id. The single card takes its id from
        // the deck: put("b1", ...) brings the card b1-c.
        decks.addDeck({{"id", ++ids},
                       {"box_ugid", id},
                       {"box_title", "Deck " + id},
                       {"box_image", "math"},
                       {"box_theme", "math"},
                       {"last_update", "s1"},
                       {"time_created", created}},
                      {QJsonObject{{"card_ugid", id + "-c"}}});
    }
    static QStringList ugids(const QList<QJsonObject> &list)
    {
        QStringList out;
        for (const QJsonObject &d : list)
            out << d.value("box_ugid").toString();
        return out;
    }
    static QString folderIn(const QList<QJsonObject> &list, const QString &ugid)
    {
        // A deck without a folder gives an empty text and a missing deck gives the marker, so a
        // failed comparison tells the two apart.
        for (const QJsonObject &d : list)
            if (d.value("box_ugid") == ugid)
                return d.value("folder_ugid").toString();
        return QStringLiteral("(not listed)");
    }
    // Asks the database and not the state, so a row that the list no longer shows still counts.
    static bool stored(const QString &ugid) { return runTask(DatabaseService::instance().getBox(ugid)).has_value(); }
    // The next deck list waits at the returned gate; the ones after it do not.
    std::shared_ptr<FakeServer::Gate> holdNextList()
    {
        auto gate = std::make_shared<FakeServer::Gate>();
        lists = 0;
        server.on("GET", "/v1/box/list/all", [this, gate](const FakeServer::Request &r) {
            // The reply is built before it is held, so it keeps the decks as they were when asked
            // for. That is what makes it stale once the gate opens.
            FakeServer::Response reply = model.handle(r);
            if (++lists == 1)
                reply.heldBy = gate;
            return reply;
        });
        return gate;
    }

    // Members are set up in the order they are declared. The three parts below are references
    // obtained from the model, so it must stand above them.
    ServerModel model{server};
    DecksPart &decks = model.use<DecksPart>();
    DeckEditingPart &folders = model.use<DeckEditingPart>();
    DeckArchivePart &archive = model.use<DeckArchivePart>();
    std::atomic<int> lists{0};
    int ids = 0;
};

TEST_F(DeckHomeStateTest, AMoveAndAReorderChangeTheOneListAndOutliveARunThatReadItBefore)
{
    const QString f1 = folders.addFolder("Exams", "#ec4899");
    put("b1", "2025-01-01");
    put("b2", "2025-01-02");
    put("b3", "2025-01-03");
    DeckHomeState state;
    runTask(state.fetchBoxes());
    ASSERT_EQ(ugids(state.boxes()), (QStringList{"b3", "b2", "b1"}));

    std::shared_ptr<FakeServer::Gate> gate = holdNextList();
    auto stale = RunTask::startTask(state.fetchBoxes());
    // The old list is fixed only when the handler has run. A change made earlier would already be
    // in the reply, and the run would not be stale.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return lists.load() == 1; }));

    // Index 3 is one past the last of three decks, so b3 goes from the front to the end: b3 b2 b1
    // becomes b2 b1 b3.
    EXPECT_TRUE(runTask(state.reorderDrop(0, 3)));
    EXPECT_EQ(ugids(state.boxes()), (QStringList{"b2", "b1", "b3"})) << "the list follows the drop at once";
    EXPECT_TRUE(runTask(state.moveBoxToFolder("b1", f1)));
    EXPECT_EQ(folderIn(state.boxes(), "b1"), f1) << "and the move";
    EXPECT_EQ(state.folders().value(0).boxesCount, 1) << "the folders came again with their counts";

    gate->release();
    ASSERT_TRUE(RunTask::waitFor(stale, 15000));
    EXPECT_EQ(lists.load(), 2) << "the run that read the list before the move wrote nothing and ran again";
    EXPECT_EQ(ugids(state.boxes()), (QStringList{"b2", "b1", "b3"}));
    EXPECT_EQ(folderIn(state.boxes(), "b1"), f1);
    // The stored row and the saved order are read as well, because a right list in memory says
    // nothing about what a later load would find.
    EXPECT_EQ(runTask(DatabaseService::instance().getBox("b1"))->value("folder_ugid").toString(), f1);
    EXPECT_EQ(runTask(BoxOrderService::getOrder()), (QStringList{"b2", "b1", "b3"}));

    // The archived list's own change keeps both.
    state.selectCategory("Archive");
    runTask(state.fetchArchivedBoxes());
    EXPECT_EQ(ugids(state.boxes()), (QStringList{"b2", "b1", "b3"}));
    EXPECT_EQ(folderIn(state.boxes(), "b1"), f1);
}

TEST_F(DeckHomeStateTest, ADeleteOrArchiveTheServerTookLeavesTheListAtOnceAndCountsWhenTheLocalDeleteFails)
{
    struct Case {
        const char *what;
        bool archive;
        bool diskFull;
    };
    const Case cases[] = {
        {"delete", false, false},
        {"archive", true, false},
        {"delete, local table unwritable", false, true},
        {"archive, local table unwritable", true, true},
    };
    DeckHomeState state;
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one state and one server model, so each takes a new identifier, d1 to
        // d4, and meets no trace of the case before.
        const QString ugid = QStringLiteral("d%1").arg(++n);
        put(ugid, "2025-01-01");
        runTask(state.fetchBoxes());
        ASSERT_TRUE(ugids(state.boxes()).contains(ugid));
        bool taken = false;
        {
            // The fault lasts for this block alone. The fetch further down must be able to write
            // again, or it could not remove the row left behind.
            FaultVfs::Scope full(c.diskFull ? FaultVfs::Fault::diskFull : FaultVfs::Fault::none);
            taken = runTask(c.archive ? state.archiveDeck(ugid) : state.deleteDeck(ugid));
        }
        EXPECT_TRUE(taken);
        EXPECT_FALSE(decks.contains(ugid));
        EXPECT_EQ(archive.archived().contains(ugid), c.archive);
        EXPECT_FALSE(ugids(state.boxes()).contains(ugid));
        EXPECT_EQ(stored(ugid), c.diskFull) << "only an unwritable table keeps the row";
        runTask(state.fetchBoxes());
        EXPECT_FALSE(stored(ugid)) << "the next sync's deletions finish it";
    }

    // A refusal changes nothing.
    put("kept", "2025-01-01");
    runTask(state.fetchBoxes());
    // The server refuses here while the local table is writable, so a row or list entry that
    // vanished would mean the local side went ahead without the server's consent.
    model.failNext("DELETE", "/v1/box", ServerModel::Fault::serverError);
    EXPECT_FALSE(runTask(state.deleteDeck("kept")));
    EXPECT_TRUE(ugids(state.boxes()).contains("kept"));
    EXPECT_TRUE(stored("kept"));
    EXPECT_TRUE(decks.contains("kept"));
}

} // namespace
