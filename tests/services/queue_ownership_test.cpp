#include "services/account_data.h"
#include "services/outbox.h"
#include "services/test_sync.h"

#include "services/queue_test_kit.h"
#include "support/fake_clock.h"
#include "support/fake_server.h"
#include "support/fault_vfs.h"
#include "support/qt_printers.h"
#include "support/server/decks_part.h"
#include "support/server/drive_part.h"
#include "support/server/test_answers_part.h"
#include "support/signed_in_server_test.h"

#include <gtest/gtest.h>

using namespace QueueKit;

namespace {

class QueueOwnership : public SignedInServerTest
{
protected:
    ServerModel model{server};
    DecksPart &serverDecks = model.use<DecksPart>();
    TestAnswersPart &serverTests = model.use<TestAnswersPart>();
    DrivePart &serverDrive = model.use<DrivePart>();
    FakeClock clock;
};

} // namespace

TEST_F(QueueOwnership, QueuesHoldingAnotherAccountsRowsSendNothing)
{
    // The server knows both sessions, so each request shows whose it was.
    model.addSession(tokenOf(kAccount), kAccount);
    model.addSession(tokenOf(QStringLiteral("acct-2")), QStringLiteral("acct-2"));
    TestSyncService &answers = TestSyncService::instance();
    Session::clear();
    serverDecks.add(QStringLiteral("b1"), {QStringLiteral("c1"), QStringLiteral("c2")});
    const QString file = serverDrive.addFile(QStringLiteral("a.pdf"), "a");
    exec(QStringLiteral("INSERT INTO test_action (op, action_id, session_id, box_ugid, card_ugid, created_at) "
                        "VALUES ('know', 'theirs', 's', 'b1', 'c1', %1)")
             .arg(clock.now().toMSecsSinceEpoch()));
    runTask(OutboxService::enqueue(OutboxOp::renameFile, QJsonObject{{QStringLiteral("fileUgid"), file},
                                                                     {QStringLiteral("newName"), QStringLiteral("b.pdf")},
                                                                     {QStringLiteral("source"), QStringLiteral("cloud")}}));
    OutboxService::resetSchedule();

    signIn(QStringLiteral("acct-2"), kAccount);
    answers.recordAnswer(QStringLiteral("b1"), QStringLiteral("c2"), false, true, QStringLiteral("s"));
    runTask(answers.drain());
    runTask(OutboxService::process(true));
    Session::clear();
    runTask(answers.drain());
    runTask(OutboxService::process(true));
    EXPECT_TRUE(server.requests().isEmpty()) << "nothing leaves for another account or for nobody";
    EXPECT_EQ(query(QStringLiteral("SELECT * FROM test_action")).size(), 2);
    EXPECT_EQ(query(QStringLiteral("SELECT * FROM outbox")).size(), 1);

    answers.reset();
    signIn(kAccount, kAccount);
    runTask(answers.drain());
    runTask(OutboxService::process(true));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return query(QStringLiteral("SELECT * FROM test_action")).isEmpty(); }));
    const QList<TestAnswersPart::Answer> sent = serverTests.deck(QStringLiteral("b1")).answers;
    ASSERT_EQ(sent.size(), 2) << "the owner's queues send once the owner is back";
    for (const TestAnswersPart::Answer &a : sent)
        EXPECT_EQ(a.account, kAccount) << "sent in the owner's session";
    EXPECT_EQ(serverDrive.fileNamed(QStringLiteral("b.pdf"))->ugid, file);
}

namespace {

// A restart: the queues and the session forget everything they held; the store and the
// preferences are read again from the same files.
void restart()
{
    TestSyncService::instance().reset();
    OutboxService::resetSchedule();
    runTask(DatabaseService::instance().closeAndReset());
    Session::clear();
    Preferences::instance().reopen(Preferences::instance().filePath());
}

} // namespace

TEST_F(QueueOwnership, TheSameAccountBackAfterAFailedLogoutWipeGetsNoneOfTheOldQueueSent)
{
    FaultVfs::install();
    // The queues' own tables, as the app's start-up declares them.
    AccountData::addTables({QStringLiteral("outbox"), QStringLiteral("test_action")});
    TestSyncService &answers = TestSyncService::instance();
    serverDecks.add(QStringLiteral("b1"), {QStringLiteral("c1"), QStringLiteral("c2")});
    const QString file = serverDrive.addFile(QStringLiteral("a.pdf"), "a");
    exec(QStringLiteral("INSERT INTO test_action (op, action_id, session_id, box_ugid, card_ugid, created_at) "
                        "VALUES ('know', 'before-logout', 's', 'b1', 'c1', %1)")
             .arg(clock.now().toMSecsSinceEpoch()));
    runTask(OutboxService::enqueue(OutboxOp::renameFile, QJsonObject{{QStringLiteral("fileUgid"), file},
                                                                     {QStringLiteral("newName"), QStringLiteral("b.pdf")},
                                                                     {QStringLiteral("source"), QStringLiteral("cloud")}}));
    {
        FaultVfs::Scope full(FaultVfs::Fault::diskFull);
        runTask(SessionCleanupService::wipe(nullptr));
    }
    ASSERT_EQ(query(QStringLiteral("SELECT * FROM test_action")).size(), 1) << "the logout could not empty the queues";
    ASSERT_EQ(query(QStringLiteral("SELECT * FROM outbox")).size(), 1);

    restart();
    Session::set(tokenOf(kAccount), kDeviceId);
    auto sendQueues = [&] {
        runTask(answers.drain());
        runTask(OutboxService::process(true));
    };
    sendQueues();
    {
        FaultVfs::Scope full(FaultVfs::Fault::diskFull);
        runTask(SessionCleanupService::ensureLocalDataOwner());
    }
    EXPECT_FALSE(runTask(SessionCleanupService::isLocalDataOwner())) << "not the owner while the wipe is unfinished";
    sendQueues();
    EXPECT_TRUE(server.requests().isEmpty());

    runTask(SessionCleanupService::ensureLocalDataOwner());
    EXPECT_TRUE(runTask(SessionCleanupService::isLocalDataOwner()));
    EXPECT_TRUE(query(QStringLiteral("SELECT * FROM test_action")).isEmpty());
    EXPECT_TRUE(query(QStringLiteral("SELECT * FROM outbox")).isEmpty());
    sendQueues();
    EXPECT_TRUE(server.requests().isEmpty()) << "nothing queued before the logout reaches the server";
    EXPECT_TRUE(serverTests.deck(QStringLiteral("b1")).answers.isEmpty());
    EXPECT_EQ(serverDrive.fileNamed(QStringLiteral("a.pdf"))->ugid, file);

    // The account's new answers go out as usual.
    answers.recordAnswer(QStringLiteral("b1"), QStringLiteral("c2"), true, false, QStringLiteral("s2"));
    runTask(answers.drain());
    ASSERT_EQ(serverTests.deck(QStringLiteral("b1")).answers.size(), 1);
    EXPECT_EQ(serverTests.deck(QStringLiteral("b1")).answers[0].card, "c2");
}

TEST_F(QueueOwnership, WorkQueuedUnderATokenNamingNoAccountWaitsAndIsSentOnceTheAccountIsNamed)
{
    // Each round starts over, with a server of its own and nobody signed in.
    TestEnv::resetAll();
    for (const std::optional<QString> &recorded : {std::optional<QString>(), std::optional<QString>(kAccount)}) {
        SCOPED_TRACE(recorded ? "the account was recorded as owner" : "nobody was recorded");
        FakeServer roundServer;
        ServerModel roundModel(roundServer);
        DecksPart &decks = roundModel.use<DecksPart>();
        TestAnswersPart &tests = roundModel.use<TestAnswersPart>();
        DrivePart &drive = roundModel.use<DrivePart>();
        AppConfig::overrideValue(QStringLiteral("base_url"), roundServer.baseUrl());
        TestSyncService &answers = TestSyncService::instance();
        decks.add(QStringLiteral("b1"), {QStringLiteral("c1"), QStringLiteral("c2")});
        const QString file = drive.addFile(QStringLiteral("a.pdf"), "a");
        if (recorded)
            Preferences::instance().setString(SessionCleanupService::kOwnerKey, *recorded);

        Session::set(TestToken::withPayload(R"({"device_id":"device-1"})"), kDeviceId);
        runTask(SessionCleanupService::ensureLocalDataOwner());
        answers.recordAnswer(QStringLiteral("b1"), QStringLiteral("c1"), false, true, QStringLiteral("s"));
        runTask(OutboxService::enqueue(OutboxOp::renameFile, QJsonObject{{QStringLiteral("fileUgid"), file},
                                                                         {QStringLiteral("newName"), QStringLiteral("b.pdf")},
                                                                         {QStringLiteral("source"), QStringLiteral("cloud")}}));
        runTask(answers.drain());
        runTask(OutboxService::process(true));
        EXPECT_TRUE(roundServer.requests().isEmpty()) << "a session that names nobody sends nothing";
        EXPECT_FALSE(answers.isTimerArmed()) << "the held queue waits for a change instead of asking again and again";

        Session::set(tokenOf(kAccount), kDeviceId);
        runTask(SessionCleanupService::ensureLocalDataOwner());
        EXPECT_EQ(Preferences::instance().getString(SessionCleanupService::kOwnerKey), kAccount);
        runTask(answers.drain());
        runTask(OutboxService::process(true));
        ASSERT_EQ(tests.deck(QStringLiteral("b1")).answers.size(), 1) << "the learner's answer is kept and sent once";
        EXPECT_EQ(tests.deck(QStringLiteral("b1")).answers[0].card, "c1");
        EXPECT_EQ(drive.fileNamed(QStringLiteral("b.pdf"))->ugid, file);
        EXPECT_TRUE(query(QStringLiteral("SELECT * FROM test_action")).isEmpty());
        EXPECT_TRUE(query(QStringLiteral("SELECT * FROM outbox")).isEmpty());
        // The round's state ends while its server is still there.
        TestEnv::resetAll();
    }
}
