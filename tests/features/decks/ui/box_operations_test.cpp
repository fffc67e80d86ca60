/*
 * Runs the delete, archive and unarchive actions of a deck and checks their effect on the fake
 * server, the local database and the two hooks of the calling screen. Deleting and archiving close
 * the options, ask in a sheet and send the request once it is confirmed; unarchiving sends it
 * straight away. The refresh hook runs when the server has accepted the change and the calling
 * widget still exists. The last test lets a list sync overlap with an action and checks that the
 * removed deck does not return.
 */
#include "features/decks/ui/box_operations.h"

#include "features/decks/deck_list_sync.h"

#include "features/decks/ui/deck_look.h"
#include "features/decks/ui/deck_screens_fixture.h"
#include "support/fault_vfs.h"
#include "support/recording_toasts.h"

#include <QAbstractButton>

#include <atomic>
#include <stdexcept>

namespace {

const QString kDelete = QStringLiteral("/v1/box");
const QString kArchive = QStringLiteral("/v1/box/archive");
const QString kUnarchive = QStringLiteral("/v1/box/unarchive");

class BoxOperationsTest : public DeckScreensTest
{
protected:
    // The fault layer is installed before the base set-up so that it is in place by the time the
    // fixture's database work begins. The hooks only count their calls, so no refresh in these
    // tests loads a list by itself.
    void SetUp() override
    {
        FaultVfs::install();
        DeckScreensTest::SetUp();
        hooks.refresh = [this] { ++refreshes; };
        hooks.closeOptions = [this] { ++optionsClosed; };
    }
    void TearDown() override
    {
        // Faults are switched off first, so the base tear-down does not run into one left on by a
        // test.
        FaultVfs::set(FaultVfs::Fault::none);
        DeckScreensTest::TearDown();
    }
    // Clicks a button of the route on top, found by its object name. A failed ASSERT leaves only
    // this helper, not the calling test, which then usually fails at its next wait.
    void press(const QString &name)
    {
        auto *button = current() ? current()->findChild<QAbstractButton *>(name) : nullptr;
        ASSERT_NE(button, nullptr) << name.toStdString();
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }
    bool storedLocally(const QString &ugid) { return runTask(DatabaseService::instance().getBox(ugid)).has_value(); }
    // Puts the deck on the server and in the local database, so a test can tell on which side it
    // was removed.
    void serve(const QJsonObject &box)
    {
        serverDecks.addDeck(box, {});
        store(box);
    }

    BoxOperations::Hooks hooks;
    int refreshes = 0;
    int optionsClosed = 0;
};

TEST_F(BoxOperationsTest, CancellingOrDismissingTheQuestionSendsNothingAndKeepsTheDeck)
{
    struct Case {
        const char *what;
        bool remove;
        std::function<void()> leave;
    };
    // Both ways of leaving are tried for both questions, as Escape does not go through the cancel
    // button.
    const Case cases[] = {
        {"delete, cancel", true, [this] { press("cancel"); }},
        {"delete, escape", true, [this] { QTest::keyClick(current(), Qt::Key_Escape); }},
        {"archive, cancel", false, [this] { press("cancel"); }},
        {"archive, escape", false, [this] { QTest::keyClick(current(), Qt::Key_Escape); }},
    };
    serve(deck("d1", "Genetics"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto task = RunTask::startTask(c.remove ? BoxOperations::handleDelete(screen, deck("d1", "Genetics"), hooks)
                                                : BoxOperations::handleArchive(screen, deck("d1", "Genetics"), hooks));
        // The sheet has to be up before it can be left, since the task opens it while it runs.
        ASSERT_TRUE(waitForRoute(c.remove ? "delete_box_sheet" : "archive_box_sheet"));
        c.leave();
        ASSERT_TRUE(RunTask::waitFor(task));
    }
    // Gives a request sent by mistake time to reach the server before the counts are read.
    TestEnv::pump(50);
    EXPECT_EQ(server.count("DELETE", kDelete), 0);
    EXPECT_EQ(server.count("PUT", kArchive), 0);
    EXPECT_EQ(refreshes, 0);
    // One call for each of the four cases: the options close even when the question is then
    // cancelled.
    EXPECT_EQ(optionsClosed, 4) << "the options sheet closes before the question";
    EXPECT_TRUE(serverDecks.contains("d1"));
    EXPECT_TRUE(storedLocally("d1"));
}

TEST_F(BoxOperationsTest, AConfirmedDeleteOrArchiveTakesTheDeckOffTheServerAndTheStoreAndRefreshes)
{
    // An empty title is allowed; the question then shows a pair of quotes with nothing between
    // them.
    serve(deck("d1", ""));
    serve(deck("d2", "Botany"));
    auto del = RunTask::startTask(BoxOperations::handleDelete(screen, deck("d1", ""), hooks));
    ASSERT_TRUE(waitForRoute("delete_box_sheet"));
    EXPECT_EQ(current()->findChild<DeckText *>("message")->text(), QStringLiteral("Are you sure you want to delete\n\"\"?"));
    press("confirm");
    ASSERT_TRUE(RunTask::waitFor(del));
    const QList<FakeServer::Request> sent = server.requestsTo("DELETE", kDelete);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].json(), (QJsonObject{{"boxUgid", "d1"}}));
    EXPECT_FALSE(serverDecks.contains("d1"));
    EXPECT_FALSE(storedLocally("d1"));
    EXPECT_EQ(refreshes, 1);

    auto arch = RunTask::startTask(BoxOperations::handleArchive(screen, deck("d2", "Botany"), hooks));
    ASSERT_TRUE(waitForRoute("archive_box_sheet"));
    press("confirm");
    ASSERT_TRUE(RunTask::waitFor(arch));
    EXPECT_EQ(server.count("PUT", kArchive), 1);
    EXPECT_EQ(serverArchive.archived(), QStringList{"d2"});
    EXPECT_FALSE(storedLocally("d2")) << "an archived deck leaves the list at once";
    // The counter runs on through the test: one refresh for the delete and one for the archive.
    EXPECT_EQ(refreshes, 2);
}

TEST_F(BoxOperationsTest, AFailedRequestKeepsTheDeckAndSaysSoInTheActionsToast)
{
    serve(deck("d1", "Genetics"));
    RecordingToasts toasts;
    // The server answers this one delete with an error, so the deck has to stay on both sides and
    // no refresh may run.
    model.failNext("DELETE", kDelete, ServerModel::Fault::serverError);
    auto del = RunTask::startTask(BoxOperations::handleDelete(screen, deck("d1", "Genetics"), hooks));
    ASSERT_TRUE(waitForRoute("delete_box_sheet"));
    press("confirm");
    ASSERT_TRUE(RunTask::waitFor(del));
    EXPECT_TRUE(toasts.texts().contains("Failed to delete deck. Please try again.")) << toasts.texts().join('|').toStdString();
    EXPECT_TRUE(serverDecks.contains("d1"));
    EXPECT_TRUE(storedLocally("d1"));
    EXPECT_EQ(refreshes, 0);

    // Unarchiving a deck the server does not hold archived.
    auto un = RunTask::startTask(BoxOperations::handleUnarchive(screen, "d1", hooks));
    ASSERT_TRUE(RunTask::waitFor(un));
    // The request did go out; the failure comes from the server's answer and not from a check made
    // beforehand.
    EXPECT_EQ(server.count("PUT", kUnarchive), 1);
    EXPECT_TRUE(toasts.texts().contains("Failed to unarchive deck. Please try again."));
    EXPECT_EQ(refreshes, 0);
}

TEST_F(BoxOperationsTest, ADeleteTheServerTookCountsAsDoneWhenTheLocalDeleteFails)
{
    serve(deck("d1", "Genetics"));
    RecordingToasts toasts;
    auto del = RunTask::startTask(BoxOperations::handleDelete(screen, deck("d1", "Genetics"), hooks));
    ASSERT_TRUE(waitForRoute("delete_box_sheet"));
    {
        // The server deletes it; the local table cannot be written.
        FaultVfs::Scope full(FaultVfs::Fault::diskFull);
        // Both the confirmation and the wait lie inside the scope, because the local delete
        // happens while the task runs. The fault ends with the block, so the checks below run
        // without it.
        press("confirm");
        ASSERT_TRUE(RunTask::waitFor(del));
    }
    EXPECT_FALSE(serverDecks.contains("d1"));
    // The server's answer decides: the deck is gone there, so the list is refreshed and no failure
    // is reported.
    EXPECT_EQ(refreshes, 1);
    EXPECT_FALSE(toasts.texts().contains("Failed to delete deck. Please try again."));
}

TEST_F(BoxOperationsTest, UnarchivingAsksNothingAndBringsTheDeckBackOnTheServer)
{
    serverDecks.addArchivedDeck(deck("a1", "Old"), {});
    auto un = RunTask::startTask(BoxOperations::handleUnarchive(screen, "a1", hooks));
    ASSERT_TRUE(RunTask::waitFor(un));
    // Only the base page is on the stack, so no sheet was opened.
    EXPECT_EQ(routeNames(), QStringList{"blank"});
    EXPECT_TRUE(serverDecks.contains("a1"));
    EXPECT_EQ(refreshes, 1);
    // Unlike delete and archive, unarchiving leaves closing the options to its caller.
    EXPECT_EQ(optionsClosed, 0);
}

TEST_F(BoxOperationsTest, NothingIsRefreshedOrToastedOnceTheTabHasGone)
{
    serve(deck("d1", "Genetics"));
    RecordingToasts toasts;
    // The tab is a part of the screen, and goes while the question is up.
    auto *tab = new QWidget(screen);
    auto del = RunTask::startTask(BoxOperations::handleDelete(tab, deck("d1", "Genetics"), hooks));
    ASSERT_TRUE(waitForRoute("delete_box_sheet"));
    // The action was started with this widget, which disappears while the task is still waiting
    // for an answer. The confirmed delete must still be carried out on the server and in the
    // database, but the hook and the toasts belong to a screen part that no longer exists.
    delete tab;
    press("confirm");
    ASSERT_TRUE(RunTask::waitFor(del));
    EXPECT_FALSE(serverDecks.contains("d1"));
    EXPECT_FALSE(storedLocally("d1"));
    EXPECT_EQ(refreshes, 0);
    EXPECT_TRUE(toasts.texts().isEmpty());
}

} // namespace

namespace {

TEST_F(BoxOperationsTest, ADeckListRunThatBeganBeforeADeleteOrArchiveBringsNothingBack)
{
    // The first list of each round waits at the gate until the action is done.
    std::shared_ptr<FakeServer::Gate> gate;
    // Atomic because the server's handler counts while the test reads, and the two may be on
    // different threads.
    std::atomic<int> lists{0};
    // The reply is built before it is held back, so the first list is a snapshot that still
    // contains the deck. It is delivered after the deck has gone, which is the stale answer this
    // test needs. Later lists are not held.
    server.on("GET", "/v1/box/list/all", [&](const FakeServer::Request &r) {
        FakeServer::Response reply = model.handle(r);
        if (++lists == 1)
            reply.heldBy = gate;
        return reply;
    });
    for (const bool remove : {true, false}) {
        SCOPED_TRACE(remove ? "delete" : "archive");
        const QString ugid = remove ? "d1" : "d3";
        serve(deck(ugid, "Genetics"));
        serve(deck("d2", "Botany"));
        // A released gate would no longer hold anything, so each round gets a new one, and the
        // count starts at 0 to make the round's first list the held one.
        gate = std::make_shared<FakeServer::Gate>();
        lists = 0;
        DeckListSync sync(DeckListSync::Feedback::none);
        auto stale = RunTask::startTask(sync.fetchBoxes(false));
        // Waits until the old list has been taken; starting the action earlier could leave the
        // deck out of the snapshot.
        ASSERT_TRUE(TestEnv::waitUntil([&] { return lists.load() == 1; }));

        auto act = RunTask::startTask(remove ? BoxOperations::handleDelete(screen, deck(ugid, "Genetics"), hooks)
                                             : BoxOperations::handleArchive(screen, deck(ugid, "Genetics"), hooks));
        ASSERT_TRUE(waitForRoute(remove ? "delete_box_sheet" : "archive_box_sheet"));
        press("confirm");
        ASSERT_TRUE(RunTask::waitFor(act));
        // Released only after the action has finished on the server and locally, so the old list
        // arrives last.
        gate->release();
        ASSERT_TRUE(RunTask::waitFor(stale, 15000));
        EXPECT_FALSE(storedLocally(ugid)) << "the run that read the list before wrote nothing";
        EXPECT_TRUE(storedLocally("d2"));
        // The first run's list is discarded and a second one is fetched, which still brings in the
        // untouched deck d2.
        EXPECT_EQ(lists.load(), 2) << "and another run followed";
    }
}

} // namespace
