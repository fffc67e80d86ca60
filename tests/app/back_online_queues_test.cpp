/*
 * Runs the installed app rooms against a fake server and checks that the connection monitor's
 * online flag holds back and releases both the answer queue and the outbox. One test walks through
 * the stages in order, each building on the queue state left by the one before: offline, back
 * online, a dropped request, a finished deck and a wipe.
 */
#include "app/rooms.h"

#include "providers/connection.h"
#include "services/outbox.h"
#include "services/test_sync.h"
#include "services/wipe_steps.h"
#include "support/fake_server.h"
#include "support/qt_printers.h"
#include "support/run_task.h"
#include "support/server/decks_part.h"
#include "support/server/drive_part.h"
#include "support/server/test_answers_part.h"
#include "support/signed_in_server_test.h"
#include "utils/app_state.h"
#include "utils/detached.h"
#include "utils/refresh_ticks.h"

#include <gtest/gtest.h>

namespace {

// The model must stay declared first: the three parts are references obtained from it.
class BackOnlineQueues : public SignedInServerTest
{
protected:
    ServerModel model{server};
    DecksPart &serverDecks = model.use<DecksPart>();
    TestAnswersPart &serverTests = model.use<TestAnswersPart>();
    DrivePart &serverDrive = model.use<DrivePart>();
};

} // namespace

TEST_F(BackOnlineQueues, TheConnectionMonitorDrivesBothQueues)
{
    TestSyncService &answers = TestSyncService::instance();
    serverDecks.add(QStringLiteral("b1"), {QStringLiteral("c1"), QStringLiteral("c2")});
    serverDecks.add(QStringLiteral("b2"), {QStringLiteral("d1")});
    serverTests.seedAnswer(QStringLiteral("b2"), QStringLiteral("d1"));
    const QString file = serverDrive.addFile(QStringLiteral("a.pdf"), "a");

    Rooms::installAll(StartValues{});
    ConnectionProvider &connection = AppState::get<ConnectionProvider>();
    // A probe still running from the start could report its own result and undo the
    // setOnline(false) below.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !connection.probeRunning(); }));
    connection.setOnline(false);
    answers.recordAnswer(QStringLiteral("b1"), QStringLiteral("c1"), false, true, QStringLiteral("s"));
    runTask(OutboxService::enqueue(OutboxOp::renameFile, QJsonObject{{QStringLiteral("fileUgid"), file},
                                                                     {QStringLiteral("newName"), QStringLiteral("b.pdf")},
                                                                     {QStringLiteral("source"), QStringLiteral("cloud")}}));
    // Gives a queue that ignored the flag time to send, so that the empty answer list means
    // something.
    TestEnv::pump(50);
    EXPECT_TRUE(serverTests.deck(QStringLiteral("b1")).answers.isEmpty()) << "the queue reads the monitor's online flag";

    connection.setOnline(true);
    // One flip of the flag must drain both queues, hence a single wait on both results.
    ASSERT_TRUE(TestEnv::waitUntil([&] {
        return serverTests.deck(QStringLiteral("b1")).answers.size() == 1 && serverDrive.fileNamed(QStringLiteral("b.pdf")).has_value();
    }));

    // Counted before the fault is set up, so the wait below asks for one probe more: after 2
    // earlier ones it needs a third.
    const int probes = server.count(QStringLiteral("GET"), QStringLiteral("/"));
    model.failNext(QStringLiteral("PUT"), QStringLiteral("/v1/test/card/"), ServerModel::Fault::dropped);
    answers.recordAnswer(QStringLiteral("b1"), QStringLiteral("c2"), false, true, QStringLiteral("s"));
    EXPECT_TRUE(server.waitForRequests(QStringLiteral("GET"), QStringLiteral("/"), probes + 1))
        << "a lost connection makes the monitor probe at once";

    // Connected only now, so refreshes from the earlier stages are not counted. The watcher is
    // declared after the counters and destroyed before them, which ends the connections while the
    // counters still exist.
    int dashboard = 0;
    int decks = 0;
    QObject watcher;
    QObject::connect(&RefreshTicks::dashboard(), &IntNotifier::valueChanged, &watcher, [&] { ++dashboard; });
    QObject::connect(&RefreshTicks::homeMain(), &IntNotifier::valueChanged, &watcher, [&] { ++decks; });
    auto finish = RunTask::startTask(answers.enqueueFinish(QStringLiteral("b2"), 1, 0));
    ASSERT_TRUE(RunTask::waitFor(finish));
    EXPECT_EQ(dashboard, 1) << "a finish leaving the queue reloads the dashboard";
    EXPECT_EQ(decks, 1) << "and the deck list";

    // Puts a fresh entry in the queue, so the wipe has something to remove.
    answers.recordAnswer(QStringLiteral("b9"), QStringLiteral("x"), false, true, QStringLiteral("s"));
    ASSERT_TRUE(WipeSteps::names(WipeStage::answerQueue).contains(QStringLiteral("TestSyncService.reset")));
    runTask(WipeSteps::run(WipeStage::answerQueue));
    EXPECT_TRUE(answers.pendingByBox().isEmpty()) << "the wipe empties the queue's memory";
}
