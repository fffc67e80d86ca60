/*
 * Replays queued offline changes against a model server and checks what is left on both sides. A
 * test queues rows as offline work would leave them, arms faults for chosen requests and runs
 * OutboxService::process; it then compares the outbox table, the local database, the staged files
 * and the requests the server saw. Rows are replayed in id order, so much depends on whether a
 * failed row blocks those behind it, is set aside or is removed. Waits are measured on a fake
 * clock that the tests advance themselves, which lets them check back-off times to the
 * millisecond.
 */
#include "services/outbox.h"

#include "features/cloud_files/cloud_file_cache_service.h"
#include "l10n/localization_scope.h"
#include "services/queue_test_kit.h"
#include "services/rest_deadlines.h"
#include "support/fake_clock.h"
#include "support/fake_server.h"
#include "support/qt_printers.h"
#include "support/recording_toasts.h"
#include "server/model/drive_part.h"
#include "support/signed_in_server_test.h"
#include "utils/detached.h"

#include <QFileInfo>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace QueueKit;
using Fault = ServerModel::Fault;

namespace {

class OutboxReplayTest : public SignedInServerTest
{
protected:
    void SetUp() override
    {
        SignedInServerTest::SetUp();
        // The host is the context object, so counting stops when the fixture goes although the
        // notifier lives on.
        QObject::connect(&OutboxService::changes(), &IntNotifier::valueChanged, &host, [this] { ++changes; });
        root.makeRoot();
    }

    // Ordering by id gives the replay order, so element 0 is the head of the queue.
    QList<DbRow> rows() { return query(QStringLiteral("SELECT * FROM outbox ORDER BY id")); }

    // Forced by default, which skips a row's own back-off but not a wait the server asked for. It
    // returns only when the pass has ended, so a test may check results at once.
    void process(bool force = true) { runTask(OutboxService::process(force)); }

    // A file the learner uploaded while offline: its provisional row, its staged copy, its row.
    QString queueUpload(const QString &localUgid, const QString &name, const QByteArray &content,
                        std::optional<QString> folder = std::nullopt)
    {
        const QString source = inSupport(QStringLiteral("picked/") + name);
        writeFile(source, content);
        // The outbox row refers to this staged copy, not to the picked source, and the tests use
        // the returned path to see whether the copy survives.
        const QString staged = runTask(OutboxService::stageUpload(localUgid, source, name));
        CloudFile provisional;
        // The same local ugid stands in the provisional row and in the payload; it is what ties
        // the server's answer back to the row to be replaced.
        provisional.fileUgid = localUgid;
        provisional.originalFilename = name;
        provisional.folderUgid = folder;
        provisional.pendingOp = QStringLiteral("upload");
        runTask(DatabaseService::instance().insertCloudFiles({provisional}));
        // Without a folder the payload carries an explicit JSON null, meaning the root.
        runTask(OutboxService::enqueue(OutboxOp::upload, QJsonObject{{QStringLiteral("localUgid"), localUgid},
                                                                     {QStringLiteral("folderUgid"), folder ? QJsonValue(*folder) : QJsonValue()},
                                                                     {QStringLiteral("filename"), name}},
                                       staged));
        return staged;
    }

    void queueFolder(const QString &localUgid, const QString &name)
    {
        // A folder has no content, so unlike an upload it needs only the provisional row and the
        // outbox row.
        FileFolder provisional;
        provisional.folderUgid = localUgid;
        provisional.folderName = name;
        provisional.pendingOp = QStringLiteral("create");
        runTask(DatabaseService::instance().insertFileFolders({provisional}));
        runTask(OutboxService::enqueue(OutboxOp::createFolder, QJsonObject{{QStringLiteral("localUgid"), localUgid},
                                                                           {QStringLiteral("name"), name},
                                                                           {QStringLiteral("color"), QStringLiteral("#22c55e")},
                                                                           {QStringLiteral("parentUgid"), QJsonValue()}}));
    }

    // Writes only the outbox row and leaves the local file row as it is. The file may also be the
    // local ugid of an upload that is still queued.
    void queueRename(const QString &file, const QString &name)
    {
        runTask(OutboxService::enqueue(OutboxOp::renameFile, QJsonObject{{QStringLiteral("fileUgid"), file},
                                                                         {QStringLiteral("newName"), name},
                                                                         {QStringLiteral("source"), QStringLiteral("cloud")}}));
    }

    QList<CloudFile> localFiles() { return runTask(DatabaseService::instance().getCloudFiles()); }

    std::optional<CloudFile> localFile(const QString &ugid)
    {
        for (const CloudFile &f : localFiles())
            if (f.fileUgid == ugid)
                return f;
        return std::nullopt;
    }

    ServerModel model{server};
    DrivePart &serverDrive = model.use<DrivePart>();
    FakeClock clock;
    RecordingToasts toasts;
    QObject host;
    // Built with the address of host, so host has to be declared before it.
    LocalizationScope root{&host};
    int changes = 0;
};

} // namespace

TEST_F(OutboxReplayTest, EachFailureKindLeavesTheHeadAsItShould)
{
    // waits: the row stays untouched and stops the run. parked: it stops the run too, but its
    // retry count rises and a next try is scheduled. kept: it is marked as failed in its payload
    // and the rows behind it go on.
    enum class Expect { waits, parked, kept };
    struct Case {
        const char *name;
        Fault fault;
        Expect expect;
    };
    const Case cases[] = {
        {"connection dropped", Fault::dropped, Expect::waits},
        {"401", Fault::unauthorized, Expect::waits},
        {"400 no token", Fault::noToken, Expect::waits},
        {"400 wrong token", Fault::wrongToken, Expect::waits},
        {"400 inactive device", Fault::inactiveDevice, Expect::waits},
        {"503", Fault::serverError, Expect::parked},
        {"408", Fault::requestTimeout, Expect::parked},
        {"429", Fault::tooManyRequests, Expect::parked},
        {"time-out", Fault::timeoutBeforeApply, Expect::parked},
        {"404", Fault::notFound, Expect::kept},
        {"400", Fault::badRequest, Expect::kept},
        {"413", Fault::storageFull, Expect::kept},
    };
    // Only the 408 and 429 cases are expected to wait these 90 seconds; a 503 or a time-out falls
    // back to the first back-off of 5000 ms.
    model.setRetryAfterSeconds(90);
    model.setTimeoutDelayMs(200);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both tables and the schedule are reset, or a row or a wait from the previous case would
        // decide the outcome of this one.
        exec(QStringLiteral("DELETE FROM outbox; DELETE FROM cloud_file;"));
        OutboxService::resetSchedule();
        const QString other = serverDrive.addFile(QStringLiteral("other.pdf"), "o");
        const QString staged = queueUpload(QStringLiteral("local_1_0"), QStringLiteral("scan.pdf"), "scan");
        // This second row is the probe: its request reaches the server only if the upload before
        // it did not block the run.
        queueRename(other, QStringLiteral("renamed.pdf"));
        server.clearLog();
        model.failNext(QStringLiteral("POST"), QStringLiteral("/v1/file-folder/files"), c.fault);

        // Started without waiting for its end, because the time-out case has to move the clock
        // while the request is still open.
        auto pass = RunTask::startTask(OutboxService::process(true));
        if (c.fault == Fault::timeoutBeforeApply) {
            // The clock may move only once the request has arrived; moved earlier, it would not
            // run out the deadline of a request not yet sent.
            ASSERT_TRUE(server.waitForRequests(QStringLiteral("POST"), QStringLiteral("/v1/file-folder/files"), 1));
            // Exactly to the deadline: the row may park while the deadline's timer fires, and
            // the wait below is read against the same moment either way.
            clock.advance(300'000);
        }
        ASSERT_TRUE(RunTask::waitFor(pass, 10000));
        ASSERT_FALSE(pass->error);

        const bool blocks = c.expect != Expect::kept;
        const QList<DbRow> queued = rows();
        // A blocked run leaves the upload and the rename, two rows. After a refusal the rename has
        // been sent, and only the upload remains.
        ASSERT_EQ(queued.size(), blocks ? 2 : 1);
        EXPECT_EQ(server.count(QStringLiteral("PUT"), QStringLiteral("/v1/file-folder/files/") + other + QStringLiteral("/rename")),
                  blocks ? 0 : 1) << "a blocked head stops the run; a refused upload lets the next row go";
        EXPECT_TRUE(QFile::exists(staged)) << "the staged copy stays";
        EXPECT_TRUE(localFile(QStringLiteral("local_1_0")).has_value()) << "the provisional row stays";
        EXPECT_EQ(json(queued[0].value("payload")).contains(QStringLiteral("failed")), !blocks);
        EXPECT_EQ(queued[0].value("retry_count").toLongLong(), c.expect == Expect::parked ? 1 : 0);
        if (c.expect == Expect::parked) {
            // Both moments come from the fake clock, so the difference is exact: 90 000 after a
            // 429, 5000 after a 503.
            const qint64 wait = *OutboxService::nextTryAtMs() - clock.now().toMSecsSinceEpoch();
            const bool asked = c.fault == Fault::requestTimeout || c.fault == Fault::tooManyRequests;
            EXPECT_EQ(wait, asked ? 90'000 : 5000) << "a Retry-After is honoured";
        }
        // A fault that was not used up would otherwise hit the next case.
        model.clearFaults();
    }
}

TEST_F(OutboxReplayTest, ServerErrorsBackOffFiveSecondsDoublingAndAForcedRunGoesAtOnce)
{
    const QString file = serverDrive.addFile(QStringLiteral("a.pdf"), "a");
    queueRename(file, QStringLiteral("b.pdf"));
    // The path given is only the start of the rename's path, so the fault applies to whatever file
    // ugid follows. It is armed for five requests, one for each round of the loop.
    model.failNext(QStringLiteral("PUT"), QStringLiteral("/v1/file-folder/files/"), Fault::serverError, 5);
    const QString path = QStringLiteral("/v1/file-folder/files/") + file + QStringLiteral("/rename");
    for (int n = 0; n < 5; ++n) {
        process(false);
        ASSERT_EQ(server.count(QStringLiteral("PUT"), path), n + 1);
        EXPECT_EQ(rows()[0].value("retry_count").toLongLong(), n + 1);
        // The rounds wait 5, 10, 20, 40 and 80 seconds, as n goes from 0 to 4.
        const qint64 wait = 5000LL << n;
        EXPECT_EQ(*OutboxService::nextTryAtMs() - clock.now().toMSecsSinceEpoch(), wait);
        // One millisecond short of the wait, an unforced run must send nothing. The last
        // millisecond, added below, makes the row due for the next round.
        clock.advance(wait - 1);
        process(false);
        EXPECT_EQ(server.count(QStringLiteral("PUT"), path), n + 1) << "nothing is sent inside the wait";
        clock.advance(1);
    }
    // A sixth failure parks the row again, so that the forced run straight after it has a wait to
    // skip.
    model.failNext(QStringLiteral("PUT"), QStringLiteral("/v1/file-folder/files/"), Fault::serverError);
    process(false);
    ASSERT_EQ(server.count(QStringLiteral("PUT"), path), 6);
    process(true);
    EXPECT_EQ(server.count(QStringLiteral("PUT"), path), 7) << "a forced run does not wait";
    EXPECT_EQ(serverDrive.fileNamed(QStringLiteral("b.pdf"))->ugid, file);
    EXPECT_TRUE(rows().isEmpty());
    // Seven doublings of 5000 would give 640 000, so 600 000 is the upper limit; a count of 19
    // must stay at it too.
    EXPECT_EQ(OutboxService::backoffMs(7), 600'000);
    EXPECT_EQ(OutboxService::backoffMs(19), 600'000);
}

TEST_F(OutboxReplayTest, ARowParkedTwentyTimesIsDroppedWithItsRollbackAtTheNextServerError)
{
    const QString file = serverDrive.addFile(QStringLiteral("a.pdf"), "a");
    queueRename(file, QStringLiteral("b.pdf"));
    // Puts the row at the limit directly instead of failing it twenty times. One more server error
    // then removes it, where a lower count would only have parked it again.
    exec(QStringLiteral("UPDATE outbox SET retry_count = 20"));
    model.failNext(QStringLiteral("PUT"), QStringLiteral("/v1/file-folder/files/"), Fault::serverError);
    process();
    EXPECT_TRUE(rows().isEmpty());
    // The fault struck before the rename was applied, so the server still has the old name.
    EXPECT_EQ(serverDrive.fileNamed(QStringLiteral("a.pdf"))->ugid, file);
}

TEST_F(OutboxReplayTest, AnUploadRefusedForGoodWaitsWithTheRowsAboutItsFileForTheLearner)
{
    // An upload at the retry limit is treated differently from a rename: dropping it would lose
    // the learner's only queued copy, so the row, its staged file and the provisional file all
    // stay.
    const QString staged = queueUpload(QStringLiteral("local_2_0"), QStringLiteral("notes.txt"), "notes");
    queueRename(QStringLiteral("local_2_0"), QStringLiteral("Notes 2.txt"));
    runTask(OutboxService::enqueue(OutboxOp::moveFile, QJsonObject{{QStringLiteral("fileUgid"), QStringLiteral("local_2_0")},
                                                                   {QStringLiteral("folderUgid"), QJsonValue()},
                                                                   {QStringLiteral("source"), QStringLiteral("cloud")}}));
    const QString other = serverDrive.addFile(QStringLiteral("other.pdf"), "o");
    queueRename(other, QStringLiteral("other 2.pdf"));
    // Only the upload is at the limit; the rows behind it keep their count of 0.
    exec(QStringLiteral("UPDATE outbox SET retry_count = 20 WHERE op_type = 'upload'"));
    model.failNext(QStringLiteral("POST"), QStringLiteral("/v1/file-folder/files"), Fault::serverError);
    process();
    // The second pass shows that a row marked as failed is not sent again, even by a forced run:
    // the count of uploads stays at 1.
    process();
    EXPECT_EQ(server.count(QStringLiteral("POST"), QStringLiteral("/v1/file-folder/files")), 1);
    QStringList left;
    for (const DbRow &r : rows())
        left << r.value("op_type").toString();
    // The rename and the move name local_2_0, which the server does not know yet, so they wait
    // with the upload. The rename of the other file depends on nothing and has gone out.
    ASSERT_EQ(left, (QStringList{OutboxOp::upload, OutboxOp::renameFile, OutboxOp::moveFile}));
    EXPECT_EQ(serverDrive.fileNamed(QStringLiteral("other 2.pdf"))->ugid, other);
    EXPECT_TRUE(QFile::exists(staged));
    EXPECT_TRUE(localFile(QStringLiteral("local_2_0")));

    // Resets the retry count and frees the upload for the next pass. The rows behind it then have
    // to be sent with the ugid the server assigns, or the new name could not reach the file.
    runTask(OutboxService::retryFailed(QStringLiteral("local_2_0")));
    EXPECT_EQ(rows()[0].value("retry_count").toLongLong(), 0);
    process();
    EXPECT_TRUE(rows().isEmpty());
    ASSERT_TRUE(serverDrive.fileNamed(QStringLiteral("Notes 2.txt")));
    EXPECT_EQ(serverDrive.fileNamed(QStringLiteral("Notes 2.txt"))->content, "notes");
}

TEST_F(OutboxReplayTest, LaterRowsNeverOvertakeABlockedHead)
{
    const QString a = serverDrive.addFile(QStringLiteral("a.pdf"), "a");
    const QString b = serverDrive.addFile(QStringLiteral("b.pdf"), "b");
    queueRename(a, QStringLiteral("a2.pdf"));
    queueRename(b, QStringLiteral("b2.pdf"));
    // The first file is renamed twice with another file's rename in between, so grouping the rows
    // by file would show up as a wrong order.
    queueRename(a, QStringLiteral("a3.pdf"));
    // The fault covers only the first file. The second rename would succeed if it were sent, which
    // makes the empty list below proof that it was held back.
    model.failNext(QStringLiteral("PUT"), QStringLiteral("/v1/file-folder/files/") + a, Fault::serverError);
    process();
    EXPECT_EQ(model.applied(), QStringList());
    EXPECT_EQ(changes, 0) << "a parked row is no change";
    // Forced, so the parked head goes without its wait of 5 seconds, and the two rows behind it
    // follow in the same pass.
    process();
    EXPECT_EQ(model.applied(), (QStringList{QStringLiteral("PUT /v1/file-folder/files/") + a + QStringLiteral("/rename"),
                                            QStringLiteral("PUT /v1/file-folder/files/") + b + QStringLiteral("/rename"),
                                            QStringLiteral("PUT /v1/file-folder/files/") + a + QStringLiteral("/rename")}));
    EXPECT_EQ(serverDrive.fileNamed(QStringLiteral("a3.pdf"))->ugid, a);
    EXPECT_EQ(changes, 3) << "the listener hears of every row that leaves";
}

TEST_F(OutboxReplayTest, A404OnAReplacedFileRemovesItsRowCacheAndOtherEditsWithOneNotice)
{
    const QString gone = serverDrive.addFile(QStringLiteral("gone.pdf"), "g");
    CloudFile local;
    local.fileUgid = gone;
    local.originalFilename = QStringLiteral("gone.pdf");
    runTask(DatabaseService::instance().insertCloudFiles({local}));
    // The path is built from the service's own directory and key, so the test looks exactly where
    // the service keeps the copy.
    const QString cached = QDir(CloudFileCacheService::_cacheDir()).filePath(CloudFileCacheService::_key(local));
    writeFile(cached, "g");
    writeFile(CloudFileCacheService::_annotationsFile(gone), "[]");
    const QString content = runTask(OutboxService::stageBytes(gone, "edited", QStringLiteral("pdf")));
    runTask(OutboxService::enqueueEdit(OutboxOp::replaceFile, gone, content, {{"fileUgid", gone}}));
    const QString keep = serverDrive.addFile(QStringLiteral("keep.pdf"), "k");
    queueRename(keep, QStringLiteral("kept.pdf"));
    // A second edit of the lost file, queued behind an unrelated rename: it has to be found and
    // removed out of turn, together with its staged file.
    const QString notes = runTask(OutboxService::stageBytes(gone, R"([{"page":1}])", QStringLiteral("annotations.json")));
    runTask(OutboxService::enqueueEdit(OutboxOp::saveAnnotations, gone, notes, {{"fileUgid", gone}}));
    // A second file is lost in the same run, so that one notice for two lost files can be told
    // from one notice for each.
    const QString other = serverDrive.addFile(QStringLiteral("other.pdf"), "o");
    const QString otherEdit = runTask(OutboxService::stageBytes(other, "o2", QStringLiteral("pdf")));
    runTask(OutboxService::enqueueEdit(OutboxOp::replaceFile, other, otherEdit, {{"fileUgid", other}}));
    model.failNext(QStringLiteral("PUT"), QStringLiteral("/v1/file-folder/files/") + gone, Fault::notFound);
    model.failNext(QStringLiteral("PUT"), QStringLiteral("/v1/file-folder/files/") + other, Fault::notFound);

    process();
    EXPECT_FALSE(localFile(gone)) << "its row goes";
    EXPECT_FALSE(QFile::exists(cached)) << "its cached copy goes";
    EXPECT_FALSE(QFile::exists(CloudFileCacheService::_annotationsFile(gone)));
    EXPECT_FALSE(QFile::exists(notes)) << "its other queued edit goes";
    // The annotations were dropped along with the file's row, without asking the server about a
    // file it had just reported as missing.
    EXPECT_EQ(server.count(QStringLiteral("PUT"), QStringLiteral("/v1/file-folder/files/") + gone + QStringLiteral("/annotations")), 0);
    EXPECT_EQ(serverDrive.fileNamed(QStringLiteral("kept.pdf"))->ugid, keep) << "other rows go on";
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_EQ(toasts.texts(), QStringList{QStringLiteral("Some PDF edits couldn't be synced")}) << "one notice for the run";
    EXPECT_EQ(toasts.shown.value(0).icon, ToastIcon::syncProblem);
}

TEST_F(OutboxReplayTest, AnUploadIntoAnOfflineFolderLandsInTheServersFolder)
{
    const QString existing = serverDrive.addFile(QStringLiteral("old.pdf"), "old");
    CloudFile old;
    old.fileUgid = existing;
    old.originalFilename = QStringLiteral("old.pdf");
    runTask(DatabaseService::instance().insertCloudFiles({old}));
    queueFolder(QStringLiteral("local_100"), QStringLiteral("Biology"));
    const QString staged = queueUpload(QStringLiteral("local_101_0"), QStringLiteral("cell.png"), "png", QStringLiteral("local_100"));
    // Stores the same file again with the offline folder set, the state a local move leaves
    // behind. The queued move below carries the same local folder ugid.
    old.folderUgid = QStringLiteral("local_100");
    runTask(DatabaseService::instance().insertCloudFiles({old}));
    runTask(OutboxService::enqueue(OutboxOp::moveFile, QJsonObject{{QStringLiteral("fileUgid"), existing},
                                                                   {QStringLiteral("folderUgid"), QStringLiteral("local_100")},
                                                                   {QStringLiteral("source"), QStringLiteral("cloud")}}));

    // One pass has to do all three rows in order: the folder's creation yields the server's ugid,
    // which then replaces local_100 in the upload and in the move.
    process();
    const std::optional<DrivePart::Folder> folder = serverDrive.folderNamed(QStringLiteral("Biology"));
    ASSERT_TRUE(folder);
    const std::optional<DrivePart::File> cell = serverDrive.fileNamed(QStringLiteral("cell.png"));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->folder, folder->ugid);
    EXPECT_EQ(serverDrive.fileNamed(QStringLiteral("old.pdf"))->folder, folder->ugid);
    EXPECT_TRUE(rows().isEmpty());

    const QList<FileFolder> folders = runTask(DatabaseService::instance().getFileFolders());
    ASSERT_EQ(folders.size(), 1);
    EXPECT_EQ(folders[0].folderUgid, folder->ugid);
    EXPECT_FALSE(folders[0].pendingOp);
    // The provisional file is gone, and the row checked next stands under the ugid the server
    // gave.
    EXPECT_FALSE(localFile(QStringLiteral("local_101_0")));
    EXPECT_EQ(localFile(cell->ugid)->folderUgid, folder->ugid);
    EXPECT_EQ(localFile(existing)->folderUgid, folder->ugid) << "files in the offline folder follow it to the server's";
    const std::optional<QString> cachedCopy = CloudFileCacheService::getCachedPath(*localFile(cell->ugid));
    ASSERT_TRUE(cachedCopy) << "the staged copy becomes the cached copy";
    EXPECT_EQ(readFile(*cachedCopy), "png");
    EXPECT_FALSE(QFile::exists(staged));
}

TEST_F(OutboxReplayTest, AnUploadWhoseFolderWasRefusedGoesToTheRoot)
{
    queueFolder(QStringLiteral("local_200"), QStringLiteral("Refused"));
    queueUpload(QStringLiteral("local_201_0"), QStringLiteral("a.txt"), "a", QStringLiteral("local_200"));
    // The refusal hits the folder's creation, the first row. Unlike a refused upload, that row is
    // removed and its provisional folder rolled back, so the upload's folder no longer exists when
    // its turn comes.
    model.failNext(QStringLiteral("POST"), QStringLiteral("/v1/file-folder"), Fault::badRequest);
    process();
    EXPECT_TRUE(serverDrive.folders().isEmpty());
    ASSERT_TRUE(serverDrive.fileNamed(QStringLiteral("a.txt")));
    // An empty folder means the root.
    EXPECT_FALSE(serverDrive.fileNamed(QStringLiteral("a.txt"))->folder);
    EXPECT_TRUE(runTask(DatabaseService::instance().getFileFolders()).isEmpty()) << "the provisional folder is rolled back";
}

TEST_F(OutboxReplayTest, ACreationWhoseReplyWasLostIsNotMadeTwice)
{
    // A folder of the same name already exists and is known locally, so the name alone cannot show
    // which folder the lost request made. Taking the old one for it would put the upload into the
    // wrong folder.
    serverDrive.addFolder(QStringLiteral("Physics"));
    FileFolder known;
    known.folderUgid = serverDrive.folderNamed(QStringLiteral("Physics"))->ugid;
    known.folderName = QStringLiteral("Physics");
    runTask(DatabaseService::instance().insertFileFolders({known}));
    queueFolder(QStringLiteral("local_300"), QStringLiteral("Physics"));
    queueUpload(QStringLiteral("local_301_0"), QStringLiteral("lab.pdf"), "lab", QStringLiteral("local_300"));
    // The server carries out both requests but the replies never arrive, so the queue cannot tell
    // them from requests that failed.
    model.failNext(QStringLiteral("POST"), QStringLiteral("/v1/file-folder"), Fault::replyLostAfterApply);
    model.failNext(QStringLiteral("POST"), QStringLiteral("/v1/file-folder/files"), Fault::replyLostAfterApply);
    // The number of passes needed is left open; the limit of four only keeps a stuck queue from
    // looping without end.
    for (int i = 0; i < 4 && !rows().isEmpty(); ++i)
        process();

    EXPECT_TRUE(rows().isEmpty());
    QStringList names;
    for (const DrivePart::Folder &f : serverDrive.folders())
        names << f.name;
    EXPECT_EQ(names, (QStringList{QStringLiteral("Physics"), QStringLiteral("Physics")})) << "the one it had and the one made";
    ASSERT_EQ(serverDrive.files().size(), 1);
    EXPECT_NE(serverDrive.files()[0].folder, known.folderUgid) << "the upload went into the new folder";
    // One request of each kind in spite of the repeated passes: the later ones recognised the
    // finished work instead of sending it again.
    EXPECT_EQ(server.count(QStringLiteral("POST"), QStringLiteral("/v1/file-folder")), 1);
    EXPECT_EQ(server.count(QStringLiteral("POST"), QStringLiteral("/v1/file-folder/files")), 1);
    EXPECT_EQ(runTask(DatabaseService::instance().getFileFolders()).size(), 2);
}

// A folder creation whose request nothing answered (its process was killed, or the app stopped
// waiting) may reach the server after the next run first looks there; it is not made again.
TEST_F(OutboxReplayTest, ACreationWhoseRequestLandsAfterTheFirstLookIsNotMadeTwice)
{
    struct Case {
        const char *name;
        bool killedProcess; // else the request timed out in this run
        QString folder;
        QString localUgid;
    };
    const Case cases[] = {{"left by a killed process", true, QStringLiteral("Course"), QStringLiteral("local_400")},
                          {"timed out", false, QStringLiteral("Lab"), QStringLiteral("local_401")}};
    model.setTimeoutDelayMs(200);
    const qint64 deadline = RestDeadlines::forPath(QStringLiteral("/v1/file-folder"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OutboxService::resetSchedule();
        queueFolder(c.localUgid, c.folder);
        // A killed process is imitated by writing what it would have left in the payload: the time
        // of sending and an empty list of folders known before it.
        if (c.killedProcess) {
            const DbRow row = rows().value(0);
            QJsonObject payload = json(row.value("payload"));
            payload.insert(QStringLiteral("sentAt"), QString::number(clock.now().toMSecsSinceEpoch()));
            payload.insert(QStringLiteral("knownBefore"), QStringLiteral("[]"));
            runTask(DatabaseService::instance().updateOutboxOp(
                row.value("id").toLongLong(), QString::fromUtf8(QJsonDocument(payload).toJson(QJsonDocument::Compact))));
        } else {
            model.failNext(QStringLiteral("POST"), QStringLiteral("/v1/file-folder"), Fault::timeoutBeforeApply);
            auto first = RunTask::startTask(OutboxService::process(true));
            ASSERT_TRUE(server.waitForRequests(QStringLiteral("POST"), QStringLiteral("/v1/file-folder"), 1));
            // Moves exactly to the deadline, so the request times out and the row stays queued
            // with no answer.
            clock.advance(deadline);
            ASSERT_TRUE(RunTask::waitFor(first, 10000));
            ASSERT_EQ(rows().size(), 1) << "the timed-out creation waits for its retry";
        }
        // From here the log covers only the second pass, so the wait for a GET and the final count
        // of zero POSTs cannot be met or spoiled by earlier requests.
        server.clearLog();

        auto pass = RunTask::startTask(OutboxService::process(true));
        ASSERT_TRUE(server.waitForRequests(QStringLiteral("GET"), QStringLiteral("/v1/file-folder"), 1));
        // Moving the clock while the look's reply is underway would time the look out; on a
        // loaded machine under the sanitizers the reply can take seconds.
        const QDeadlineTimer limit(30000);
        // Goes on until the look's reply is in and the replay has set its own timer, or the pass
        // has ended. The limit runs on real time, since the fake clock stands still here.
        while (!pass->done && (clock.repliesUnderway() > 0 || clock.activeTimers() == 0) && !limit.hasExpired())
            EventWait::once(10);
        // The earlier request is applied only now, after the look found nothing.
        const QString landed = serverDrive.addFolder(c.folder);
        // To the end of the replay's wait, and no further: the next look's deadline runs too.
        clock.advance(std::max<qint64>(clock.nextDueIn(), 0));
        ASSERT_TRUE(RunTask::waitFor(pass, 10000));
        ASSERT_FALSE(pass->error);

        EXPECT_TRUE(rows().isEmpty());
        QStringList made;
        // The server keeps the folder of the previous case, so only those with this case's name
        // are counted.
        for (const DrivePart::Folder &f : serverDrive.folders())
            if (f.name == c.folder)
                made << f.ugid;
        EXPECT_EQ(made, QStringList{landed});
        EXPECT_EQ(server.count(QStringLiteral("POST"), QStringLiteral("/v1/file-folder")), 0);
        QStringList local;
        for (const FileFolder &f : runTask(DatabaseService::instance().getFileFolders()))
            if (f.folderName == c.folder)
                local << f.folderUgid;
        EXPECT_EQ(local, QStringList{landed}) << "the landed folder replaces the provisional one";
    }
}

// A creation whose request the server answered with a refusal is sent again at once.
TEST_F(OutboxReplayTest, ACreationRefusedWithAnAnswerIsSentAgainWithoutWaiting)
{
    queueFolder(QStringLiteral("local_500"), QStringLiteral("Course"));
    model.failNext(QStringLiteral("POST"), QStringLiteral("/v1/file-folder"), Fault::serverError);
    // The server error is an answer, so the folder is known not to have been made. The clock is
    // not moved between the two passes, and the second one must still finish the row.
    process();
    ASSERT_EQ(rows().size(), 1);
    process();
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_EQ(serverDrive.folders().size(), 1);
}

TEST_F(OutboxReplayTest, RowsThatCannotBeReplayedAreRemovedWithoutBlockingTheQueue)
{
    const QString file = serverDrive.addFile(QStringLiteral("a.pdf"), "a");
    // Inserted with plain SQL because enqueue takes a JSON object and could not store a malformed
    // payload.
    exec(QStringLiteral("INSERT INTO outbox (op_type, payload, created_at) VALUES ('renameFile', '{not json', 1)"));
    runTask(OutboxService::enqueue(QStringLiteral("sharpenPencil"), QJsonObject{{QStringLiteral("fileUgid"), file}}));
    // The staged path points to a file that was never written, so there is no content to send.
    runTask(OutboxService::enqueue(OutboxOp::replaceFile, QJsonObject{{QStringLiteral("fileUgid"), file}},
                                   inSupport(QStringLiteral("outbox_files/vanished.pdf"))));
    // A valid row at the very end: its request arrives only if all three before it were removed
    // instead of blocking the run.
    queueRename(file, QStringLiteral("b.pdf"));
    process();
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_EQ(model.applied(), QStringList{QStringLiteral("PUT /v1/file-folder/files/") + file + QStringLiteral("/rename")});
    EXPECT_TRUE(toasts.texts().isEmpty()) << "an edit whose staged file vanished is no lost edit to report";
}

TEST_F(OutboxReplayTest, AServersRetryAfterHoldsEvenAForcedRun)
{
    const QString file = serverDrive.addFile(QStringLiteral("a.pdf"), "a");
    queueRename(file, QStringLiteral("b.pdf"));
    // Two minutes, far above the first back-off of 5 seconds, so the two waits cannot be confused.
    model.setRetryAfterSeconds(120);
    model.failNext(QStringLiteral("PUT"), QStringLiteral("/v1/file-folder/files/"), Fault::tooManyRequests);
    const QString path = QStringLiteral("/v1/file-folder/files/") + file + QStringLiteral("/rename");
    process();
    // At 119 of the 120 seconds even a forced run sends nothing; the last second, added below,
    // lets the request go. After a plain server error a forced run would have gone at once.
    clock.advance(119'000);
    process();
    EXPECT_EQ(server.count(QStringLiteral("PUT"), path), 1) << "the server asked for two minutes";
    clock.advance(1000);
    process();
    EXPECT_EQ(server.count(QStringLiteral("PUT"), path), 2);
    EXPECT_EQ(serverDrive.fileNamed(QStringLiteral("b.pdf"))->ugid, file);
}
