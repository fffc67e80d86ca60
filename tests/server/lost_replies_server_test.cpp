// The reference server program, told to lose the reply of every answer and of each write of the
// drive after applying it: ten cards studied and five file operations made through the app's
// queues end in its state once each, read back through its own routes.
#include "platform/app_config.h"
#include "server/reference_server_kit.h"
#include "services/database.h"
#include "services/outbox.h"
#include "services/queue_test_kit.h"
#include "services/session.h"
#include "services/store_test_kit.h"
#include "services/test_sync.h"
#include "support/fake_clock.h"
#include "support/memory_keychain.h"
#include "support/run_task.h"
#include "support/test_env.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>

using ReferenceKit::call;

namespace {

const QString kDeck = QStringLiteral("sample-en");

// Some routes put their list straight into "data", others under a name inside it; the key chooses
// between the two. Either way a failed reply gives an empty array.
QJsonArray dataOf(const ReferenceKit::Reply &reply, const char *key = nullptr)
{
    const QJsonValue data = reply.json().value(QStringLiteral("data"));
    return key ? data.toObject().value(QLatin1String(key)).toArray() : data.toArray();
}

// Name -> identifier of the drive's files in one folder (the top level without one).
QMap<QString, QStringList> filesIn(const ReferenceKit::ServerProcess &server, const QString &token, const QString &folder = {})
{
    // Each name leads to a list of identifiers, so a file created twice by a repeated request
    // shows up as two entries and does not overwrite the first.
    QMap<QString, QStringList> out;
    const QString path = QStringLiteral("/v1/file-folder/files") + (folder.isEmpty() ? QString() : QStringLiteral("?folderUgid=") + folder);
    for (const QJsonValue &v : dataOf(call(server.port(), QStringLiteral("GET"), path, token), "files"))
        out[v.toObject().value(QStringLiteral("original_filename")).toString()] << v.toObject().value(QStringLiteral("file_ugid")).toString();
    return out;
}

// Maps folder names to identifier lists in the same way as the files, so that a folder created
// twice can be seen.
QMap<QString, QStringList> foldersOn(const ReferenceKit::ServerProcess &server, const QString &token)
{
    QMap<QString, QStringList> out;
    for (const QJsonValue &v : dataOf(call(server.port(), QStringLiteral("GET"), QStringLiteral("/v1/file-folder"), token), "folders"))
        out[v.toObject().value(QStringLiteral("folder_name")).toString()] << v.toObject().value(QStringLiteral("folder_ugid")).toString();
    return out;
}

// Counts the answers the server holds for each card of the deck. An answer applied a second time,
// after its reply was lost, would read 2 here.
QMap<QString, int> answersOn(const ReferenceKit::ServerProcess &server, const QString &token)
{
    QMap<QString, int> out;
    for (const QJsonValue &a : dataOf(call(server.port(), QStringLiteral("GET"), QStringLiteral("/reference/test/answers/") + kDeck, token)))
        out[a.toObject().value(QStringLiteral("card_ugid")).toString()] += 1;
    return out;
}

// Gives each test an empty local store, an in-memory keychain, a server process and a temporary
// folder for the fault file. The answer queue is a singleton, so what a test changes in it must be
// undone at the end.
class LostRepliesServerTest : public ::testing::Test
{
protected:
    void SetUp() override { StoreKit::resetStore(); }
    void TearDown() override
    {
        // The test replaces the online check of the shared service; without this the replacement
        // would still be in place for tests that run later in the same process.
        TestSyncService::instance().restoreDefaultHooks();
        TestEnv::resetAll();
    }

    MemoryKeychain keychain;
    ReferenceKit::ServerProcess server;
    QTemporaryDir dir;
};

} // namespace

TEST_F(LostRepliesServerTest, TenStudiedCardsAndFiveFileOperationsLandOnceEach)
{
    // A first start to learn the sample drive's identifiers, then the faults on the same data.
    ASSERT_TRUE(server.start()) << server.output().toStdString();
    const QString token = server.printToken();
    const QMap<QString, QStringList> before = filesIn(server, token);
    // A name that is missing gives an empty string and not a crash; the assertion below catches
    // all four at once.
    const QString lecture = before.value(QStringLiteral("Sample lecture.pdf")).value(0);
    const QString readingList = before.value(QStringLiteral("Reading list.md")).value(0);
    const QString tone = before.value(QStringLiteral("Sample tone.wav")).value(0);
    const QString biology = foldersOn(server, token).value(QStringLiteral("Biology")).value(0);
    ASSERT_FALSE(lecture.isEmpty() || readingList.isEmpty() || tone.isEmpty() || biology.isEmpty());
    const int port = server.port();
    server.kill();
    const QString files = QStringLiteral("/v1/file-folder/files/");
    // Fifteen replies are lost in all: ten for the answers and one for each file operation. Only
    // writes are listed, so the reads that check the result are not affected.
    const QJsonArray faults{
        QJsonObject{{"method", "PUT"}, {"path", "/v1/test/card/"}, {"fault", "lostReply"}, {"count", 10}},
        QJsonObject{{"method", "POST"}, {"path", "/v1/file-folder/files"}, {"fault", "lostReply"}, {"count", 1}},
        QJsonObject{{"method", "POST"}, {"path", "/v1/file-folder"}, {"fault", "lostReply"}, {"count", 1}},
        QJsonObject{{"method", "PUT"}, {"path", files + lecture + "/rename"}, {"fault", "lostReply"}, {"count", 1}},
        QJsonObject{{"method", "PUT"}, {"path", files + readingList + "/move"}, {"fault", "lostReply"}, {"count", 1}},
        QJsonObject{{"method", "DELETE"}, {"path", files + tone}, {"fault", "lostReply"}, {"count", 1}},
    };
    const QString faultFile = dir.filePath(QStringLiteral("faults.json"));
    {
        // The inner block closes the file, which flushes it to disk before the server is started
        // with its path.
        QFile f(faultFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QJsonDocument(QJsonObject{{"faults", faults}}).toJson());
    }
    ASSERT_TRUE(server.start(port, {QStringLiteral("--faults"), faultFile})) << server.output().toStdString();
    // The app's services take their address and token from these two places, so both must be set
    // before a queue runs. The token is the one printed at the first start.
    AppConfig::overrideValue(QStringLiteral("base_url"), server.baseUrl());
    Session::set(token, QStringLiteral("reference-device"));

    // Created before anything is queued, so that the waits of both queues are measured on this
    // clock and the loop below can move it on.
    FakeClock clock;
    TestSyncService &answers = TestSyncService::instance();
    // Reports a connection at all times, so the queue's progress does not depend on the network of
    // the machine.
    answers.setOnlineTest([] { return true; });
    QStringList studied;
    for (int i = 1; i <= 10; ++i) {
        // The number is padded to two digits to match the deck's card identifiers: sample-en-01 up
        // to sample-en-10.
        studied << kDeck + QStringLiteral("-%1").arg(i, 2, 10, QLatin1Char('0'));
        // The flag before the session name is false for cards 3, 6 and 9, so both of its values
        // pass through the queue.
        answers.recordAnswer(kDeck, studied.last(), false, i % 3 != 0, QStringLiteral("session-9"));
    }

    // The drive's five operations, queued as the drive queues them.
    FileFolder provisionalFolder;
    provisionalFolder.folderUgid = QStringLiteral("local_1");
    provisionalFolder.folderName = QStringLiteral("Exam prep");
    provisionalFolder.pendingOp = QStringLiteral("create");
    runTask(DatabaseService::instance().insertFileFolders({provisionalFolder}));
    runTask(OutboxService::enqueue(OutboxOp::createFolder,
                                   {{"localUgid", "local_1"}, {"name", "Exam prep"}, {"color", "#22c55e"}, {"parentUgid", QJsonValue()}}));
    // The picked file has to exist before it is staged. The path that staging returns is then
    // handed over with the queued upload, while the row local_2 stands for the file in the
    // meantime.
    const QString picked = QueueKit::inSupport(QStringLiteral("picked/summary.pdf"));
    QueueKit::writeFile(picked, "%PDF-1.4 summary");
    const QString staged = runTask(OutboxService::stageUpload(QStringLiteral("local_2"), picked, QStringLiteral("summary.pdf")));
    CloudFile provisionalFile;
    provisionalFile.fileUgid = QStringLiteral("local_2");
    provisionalFile.originalFilename = QStringLiteral("summary.pdf");
    provisionalFile.pendingOp = QStringLiteral("upload");
    runTask(DatabaseService::instance().insertCloudFiles({provisionalFile}));
    runTask(OutboxService::enqueue(OutboxOp::upload, {{"localUgid", "local_2"}, {"folderUgid", QJsonValue()}, {"filename", "summary.pdf"}},
                                   staged));
    // These three act on files the server already has, so they use the identifiers read at the
    // first start and need no provisional row.
    runTask(OutboxService::enqueue(OutboxOp::renameFile, {{"fileUgid", lecture}, {"newName", "Lecture one.pdf"}, {"source", "cloud"}}));
    runTask(OutboxService::enqueue(OutboxOp::moveFile, {{"fileUgid", readingList}, {"folderUgid", biology}, {"source", "cloud"}}));
    runTask(OutboxService::enqueue(OutboxOp::deleteFile, {{"fileUgid", tone}}));

    // Both queues run as the app runs them, their waits (a lost reply backs a deck off) passing
    // on the test's clock.
    for (int pass = 0; pass < 60; ++pass) {
        // Asked once per pass, before anything runs, so a pass that empties the last queue is
        // followed by one more that finds nothing and leaves the loop.
        const bool filesLeft = !QueueKit::query(QStringLiteral("SELECT id FROM outbox")).isEmpty();
        if (!filesLeft && !answers.hasQueued(kDeck))
            break;
        if (filesLeft)
            runTask(OutboxService::process(true), 30'000);
        if (answers.hasQueued(kDeck))
            runTask(answers.drain(), 30'000);
        // An operation whose reply was lost waits before it is tried again. Moving the clock on
        // lets that wait run out without real time passing.
        clock.advance(30'000);
    }
    // Empty queues mean that each operation was settled in the end, including the deletion, whose
    // repeat may find the file already gone.
    EXPECT_TRUE(QueueKit::query(QStringLiteral("SELECT id FROM outbox")).isEmpty());
    EXPECT_FALSE(answers.hasQueued(kDeck));

    QMap<QString, int> once;
    for (const QString &card : studied)
        once[card] = 1;
    // Comparing whole maps rules out a missing card, a card counted twice and an answer for any
    // card that was not studied.
    EXPECT_EQ(answersOn(server, token), once);
    // The server had already made the folder when its reply was lost, so a repeat that was not
    // recognised would leave two with this name.
    EXPECT_EQ(foldersOn(server, token).value(QStringLiteral("Exam prep")).size(), 1);
    const QMap<QString, QStringList> top = filesIn(server, token);
    EXPECT_EQ(top.value(QStringLiteral("summary.pdf")).size(), 1);
    // The identifier is the one from before, so the file was renamed in place, and it is the only
    // one with the new name.
    EXPECT_EQ(top.value(QStringLiteral("Lecture one.pdf")), QStringList{lecture});
    EXPECT_FALSE(top.contains(QStringLiteral("Sample lecture.pdf")));
    EXPECT_FALSE(top.contains(QStringLiteral("Sample tone.wav")));
    EXPECT_FALSE(top.contains(QStringLiteral("Reading list.md")));
    // The move is checked from both sides: the file is gone from the top level and lies in the
    // folder once, under its old identifier.
    EXPECT_EQ(filesIn(server, token, biology).value(QStringLiteral("Reading list.md")), QStringList{readingList});
}
