#include "services/outbox.h"
#include "services/test_sync.h"

#include "services/queue_test_kit.h"
#include "support/fake_clock.h"
#include "support/fake_server.h"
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
