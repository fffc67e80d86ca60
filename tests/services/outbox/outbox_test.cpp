/*
 * Runs the outbox, the queue of file operations waiting to be sent, against a fake server and its
 * database table. A test stages bytes to get a path, queues an operation whose JSON payload names
 * the file and which may carry that path, then reads the table or lets process(true) send the
 * rows. Most checks come in pairs, the row and its staged copy, because a copy has to go once its
 * row is done or its content replaced, and stay until then. Tests about a row in flight slow the
 * server's reply, wait for the request to arrive, and only then change the queue.
 */
#include "services/outbox.h"

#include "services/queue_test_kit.h"
#include "support/fake_clock.h"
#include "support/fake_server.h"
#include "support/qt_printers.h"
#include "server/model/drive_part.h"
#include "support/signed_in_server_test.h"
#include "utils/detached.h"

#include <QDateTime>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace QueueKit;

namespace {

class OutboxTest : public SignedInServerTest
{
protected:
    // Id order is the order of queueing, so an index into the result is a place in the queue. Each
    // call queries anew; a list taken earlier does not follow later changes.
    QList<DbRow> rows() { return query(QStringLiteral("SELECT * FROM outbox ORDER BY id")); }

    // Staging alone adds no row: the returned path has to be handed to an enqueue call. The suffix
    // is fixed to pdf, so a test that needs annotations calls stageBytes itself.
    QString stage(const QString &file, const QByteArray &bytes)
    {
        return runTask(OutboxService::stageBytes(file, bytes, QStringLiteral("pdf")));
    }

    // Goes through enqueueEdit, which may merge into a queued edit of the same file or replace it,
    // so a call does not always add a row.
    void queueEdit(const QString &type, const QString &file, const QString &staged)
    {
        runTask(OutboxService::enqueueEdit(type, file, staged, QJsonObject{{QStringLiteral("fileUgid"), file}}));
    }

    // Queued behind an edit of the same file, this is what keeps the next edit from being merged
    // into that earlier row.
    void queueRename(const QString &file, const QString &name)
    {
        runTask(OutboxService::enqueue(OutboxOp::renameFile, QJsonObject{{QStringLiteral("fileUgid"), file},
                                                                         {QStringLiteral("newName"), name},
                                                                         {QStringLiteral("source"), QStringLiteral("cloud")}}));
    }

    // Members are built in the order they are declared: the model needs the inherited server, and
    // the reference below it needs the model.
    ServerModel model{server};
    DrivePart &serverDrive = model.use<DrivePart>();
    FakeClock clock;
};

// Builds a row by hand with the three columns these cases need, so the decision can be tested
// without touching the table.
DbRow row(qint64 id, const QString &type, const QString &payload)
{
    return DbRow{{QStringLiteral("id"), id}, {QStringLiteral("op_type"), type}, {QStringLiteral("payload"), payload}};
}

const QString kReplace = QStringLiteral("replaceFile");
const QString kF1 = QStringLiteral(R"({"fileUgid":"f1"})");
const QString kF2 = QStringLiteral(R"({"fileUgid":"f2"})");

} // namespace

// At most one of the two answers is set. mergeInto names the row that takes over the new content
// in place, replace names the row to give up while the new edit goes to the end, and with both
// empty the edit is simply appended.
TEST(OutboxCoalescing, DecisionFollowsWhatIsQueuedBehindTheFilesEdit)
{
    struct Case {
        const char *name;
        QList<DbRow> rows;
        // Id of the row being sent; empty when nothing is on its way.
        std::optional<qint64> inFlight;
        std::optional<qint64> replace;
        std::optional<qint64> merge;
    };
    // What counts is whether anything for f1 stands behind its newest edit. With the edit in row 1
    // and a move of f1 in row 2, merging would send the new content ahead of the move, so row 1 is
    // replaced. With edits in rows 1 and 3 and a rename between them, row 3 has nothing behind it
    // and is merged into. A rename of f2 does not matter to f1.
    const Case cases[] = {
        {"nothing of the file queued: append", {row(1, QStringLiteral("renameFile"), kF1)}, {}, {}, {}},
        {"its edit is the last word on the file: merge", {row(1, kReplace, kF1), row(2, QStringLiteral("renameFile"), kF2)}, {}, {}, 1},
        {"a later operation on the file: replace", {row(1, kReplace, kF1), row(2, QStringLiteral("moveFile"), kF1)}, {}, 1, {}},
        {"the newest edit counts", {row(1, kReplace, kF1), row(2, QStringLiteral("renameFile"), kF1), row(3, kReplace, kF1)}, {}, {}, 3},
        {"another edit type is another edit", {row(1, QStringLiteral("saveAnnotations"), kF1)}, {}, {}, {}},
        {"the row being sent is left alone", {row(1, kReplace, kF1)}, 1, {}, {}},
        {"a payload that is not JSON names no file", {row(1, kReplace, kF1), row(2, QStringLiteral("renameFile"), QStringLiteral("{f1"))}, {}, {}, 1},
    };
    for (const Case &c : cases) {
        // The new edit is the same for all cases, a replaceFile of f1; only the queue it meets
        // differs.
        const OutboxService::Coalesce d = OutboxService::coalesceDecision(c.rows, kReplace, QStringLiteral("f1"), c.inFlight);
        EXPECT_EQ(d.replace, c.replace) << c.name;
        EXPECT_EQ(d.mergeInto, c.merge) << c.name;
    }
}

TEST_F(OutboxTest, ThreeSavesOfOnePdfLeaveOneRowWithTheLastContent)
{
    // Takes id 1 for another file, so the first save of f1 gets id 2 and a merge into the wrong
    // row would show.
    queueRename(QStringLiteral("f0"), QStringLiteral("other.pdf"));
    const QString first = stage(QStringLiteral("f1"), "v1");
    queueEdit(kReplace, QStringLiteral("f1"), first);
    const QString second = stage(QStringLiteral("f1"), "v2");
    queueEdit(kReplace, QStringLiteral("f1"), second);
    const QString third = stage(QStringLiteral("f1"), "v3");
    // Only this save's payload has a filename, which shows that a merge takes over the new payload
    // along with the new staged path.
    runTask(OutboxService::enqueueEdit(kReplace, QStringLiteral("f1"), third,
                                       QJsonObject{{QStringLiteral("fileUgid"), QStringLiteral("f1")},
                                                   {QStringLiteral("filename"), QStringLiteral("third.pdf")}}));

    const QList<DbRow> queued = rows();
    ASSERT_EQ(queued.size(), 2);
    EXPECT_EQ(queued[1].value("id").toLongLong(), 2) << "the first save keeps its place";
    EXPECT_EQ(json(queued[1].value("payload")).value("filename").toString(), "third.pdf");
    EXPECT_EQ(queued[1].value("local_file_path").toString(), third);
    // After a merge no row names the earlier copies any more, so they have to be gone; only the
    // third is still to be sent.
    EXPECT_FALSE(QFile::exists(first));
    EXPECT_FALSE(QFile::exists(second));
    EXPECT_EQ(readFile(third), "v3");
}

// Row 1 cannot take the second content, since the rename in row 2 came between the saves. The old
// edit is dropped with its copy and the new one is appended, which leaves two rows: rename, then
// edit.
TEST_F(OutboxTest, ReplaceRenameReplaceMovesTheEditBehindTheRename)
{
    const QString first = stage(QStringLiteral("f1"), "v1");
    queueEdit(kReplace, QStringLiteral("f1"), first);
    queueRename(QStringLiteral("f1"), QStringLiteral("renamed.pdf"));
    const QString second = stage(QStringLiteral("f1"), "v2");
    queueEdit(kReplace, QStringLiteral("f1"), second);

    const QList<DbRow> queued = rows();
    ASSERT_EQ(queued.size(), 2);
    EXPECT_EQ(queued[0].value("op_type").toString(), "renameFile");
    EXPECT_EQ(queued[1].value("op_type").toString(), kReplace);
    EXPECT_EQ(queued[1].value("local_file_path").toString(), second);
    EXPECT_FALSE(QFile::exists(first));
}

TEST_F(OutboxTest, AnEditOfTheFileBeingSentIsQueuedBehindIt)
{
    const QString file = serverDrive.addFile(QStringLiteral("a.pdf"), "v0");
    const QString sending = stage(file, "v1");
    queueEdit(kReplace, file, sending);
    // The slow reply holds the PUT open long enough to queue another edit meanwhile. It has to be
    // set before the pass starts.
    model.failNext(QStringLiteral("PUT"), QStringLiteral("/v1/file-folder/files/"), ServerModel::Fault::slowReply);
    // Started without waiting for its end; runTask would return only after the row was sent, and
    // nothing would be in flight any more.
    auto pass = RunTask::startTask(OutboxService::process(true));
    // Only once the request has arrived is the row surely being sent. An edit queued sooner could
    // still be merged into it, and the test would check another case.
    ASSERT_TRUE(server.waitForRequests(QStringLiteral("PUT"), QStringLiteral("/v1/file-folder/files/") + file + QStringLiteral("/content"), 1));

    const QString later = stage(file, "v2");
    queueEdit(kReplace, file, later);
    EXPECT_EQ(rows().size(), 2) << "not merged into the row in flight";
    EXPECT_TRUE(QFile::exists(sending)) << "the row in flight keeps its staged file";

    // The pass that is already running also picks up the row added meanwhile: two PUTs arrive, v1
    // and then v2, without a second call to process.
    ASSERT_TRUE(RunTask::waitFor(pass));
    ASSERT_FALSE(pass->error);
    const QList<FakeServer::Request> sent = server.requestsTo(QStringLiteral("PUT"), QStringLiteral("/v1/file-folder/files/") + file + QStringLiteral("/content"));
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].multipartFiles().value(0).content, "v1");
    EXPECT_EQ(sent[1].multipartFiles().value(0).content, "v2");
    EXPECT_EQ(serverDrive.fileNamed(QStringLiteral("a.pdf"))->content, "v2");
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_FALSE(QFile::exists(sending));
    EXPECT_FALSE(QFile::exists(later));
}

// Content and annotations are edits of different types and keep separate rows, yet one lookup
// returns both paths. The set of pending files names f1 once although two rows belong to it.
TEST_F(OutboxTest, QueuedEditForGivesTheStagedFilesThatStillExist)
{
    const QString content = stage(QStringLiteral("f1"), "pdf");
    queueEdit(kReplace, QStringLiteral("f1"), content);
    const QString notes = runTask(OutboxService::stageBytes(QStringLiteral("f1"), "[]", QStringLiteral("annotations.json")));
    queueEdit(QStringLiteral("saveAnnotations"), QStringLiteral("f1"), notes);

    OutboxService::QueuedEdit both = runTask(OutboxService::queuedEditFor(QStringLiteral("f1")));
    EXPECT_EQ(both.contentPath, content);
    EXPECT_EQ(both.annotationsPath, notes);
    EXPECT_EQ(runTask(OutboxService::pendingEditUgids()), QSet<QString>{QStringLiteral("f1")});

    // The copy vanishes while the test leaves its row alone. The lookup must then give no content
    // path, and still give the annotations.
    QFile::remove(content);
    OutboxService::QueuedEdit left = runTask(OutboxService::queuedEditFor(QStringLiteral("f1")));
    EXPECT_FALSE(left.contentPath);
    EXPECT_EQ(left.annotationsPath, notes);
}

// Identifier, suffix and file name all try to climb out of the folder. The result must lie
// directly in it, because the check compares the parent folder itself and a subfolder would fail
// too.
TEST_F(OutboxTest, StagedFilesStayInsideTheStagingFolder)
{
    const QString dir = OutboxService::stagingDir();
    const QString edit = runTask(OutboxService::stageBytes(QStringLiteral("../../x"), "e", QStringLiteral("/../../y")));
    const QString source = inSupport(QStringLiteral("picked.txt"));
    writeFile(source, "upload");
    const QString upload = runTask(OutboxService::stageUpload(QStringLiteral("local_1_0"), source, QStringLiteral("../../../notes.txt")));
    for (const QString &path : {edit, upload}) {
        EXPECT_EQ(QFileInfo(path).absolutePath(), dir) << path.toStdString();
        EXPECT_TRUE(QFile::exists(path));
    }
    EXPECT_EQ(readFile(upload), "upload");
}

TEST_F(OutboxTest, TheSweepAtStartDeletesOnlyOldStagedFilesNoRowNames)
{
    // What the app's start runs: files written before this process started count as left behind.
    auto staged = [](const QString &name, const QDateTime &written) {
        const QString path = inSupport(QStringLiteral("outbox_files/") + name);
        writeFile(path, name.toUtf8());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadWrite));
        // Set after the content is written, since writing would move the time to now. Qt needs the
        // file open to set it.
        EXPECT_TRUE(f.setFileTime(written, QFileDevice::FileModificationTime));
        return path;
    };
    const QDateTime earlierRun = QDateTime::currentDateTime().addDays(-1);
    const QString queued = staged(QStringLiteral("f1_1.pdf"), earlierRun);
    // As old as the orphan, but named by a row: that alone has to save it from the sweep.
    runTask(OutboxService::enqueue(kReplace, QJsonObject{{QStringLiteral("fileUgid"), QStringLiteral("f1")}}, queued));
    const QString orphan = staged(QStringLiteral("f1_2.annotations.json"), earlierRun);
    const QString killedWrite = staged(QStringLiteral(".f1_3.pdf.part"), earlierRun);
    // Staged by this run and not queued yet: a save may be about to queue it.
    const QString onItsWay = staged(QStringLiteral("f1_4.pdf"), QDateTime::currentDateTime());

    // While the queue cannot be read, nothing is known to be unnamed.
    exec(QStringLiteral("ALTER TABLE outbox RENAME TO outbox_aside"));
    EXPECT_EQ(runTask(OutboxService::sweepStaged()), 0);
    exec(QStringLiteral("ALTER TABLE outbox_aside RENAME TO outbox"));
    for (const QString &path : {queued, orphan, killedWrite, onItsWay})
        EXPECT_TRUE(QFile::exists(path)) << path.toStdString();

    // The result counts the deleted files: orphan and killedWrite. The row protects queued, and
    // its recent time protects onItsWay.
    EXPECT_EQ(runTask(OutboxService::sweepStaged()), 2);
    EXPECT_TRUE(QFile::exists(queued));
    EXPECT_FALSE(QFile::exists(orphan));
    EXPECT_FALSE(QFile::exists(killedWrite));
    EXPECT_TRUE(QFile::exists(onItsWay));
    EXPECT_EQ(rows().size(), 1);
}

// The rows are dropped rather than kept for another try: one pass leaves the queue empty, with
// nothing sent and the file outside unchanged.
TEST_F(OutboxTest, ARowPointingOutsideTheStagingFolderIsNeitherSentNorDeleted)
{
    const QString file = serverDrive.addFile(QStringLiteral("a.pdf"), "v0");
    const QString victim = inSupport(QStringLiteral("victim.pdf"));
    writeFile(victim, "private");
    // The link's own path lies inside the staging folder and only its target is outside, so
    // looking at the path's text would not be enough to notice it.
    QFile::link(victim, QDir(OutboxService::stagingDir()).filePath(QStringLiteral("link.pdf")));
    for (const QString &path : {inSupport(QStringLiteral("outbox_files/../victim.pdf")), QDir(OutboxService::stagingDir()).filePath(QStringLiteral("link.pdf"))})
        runTask(OutboxService::enqueue(kReplace, QJsonObject{{QStringLiteral("fileUgid"), file}}, path));
    // An operation that sends no content can carry a path as well; finishing it must not delete
    // the file there.
    runTask(OutboxService::enqueue(QStringLiteral("deleteFile"), QJsonObject{{QStringLiteral("fileUgid"), QStringLiteral("gone")}},
                                   inSupport(QStringLiteral("outbox_files/../victim.pdf"))));

    runTask(OutboxService::process(true));
    EXPECT_EQ(server.count(QStringLiteral("PUT"), QStringLiteral("/v1/file-folder/files/") + file + QStringLiteral("/content")), 0);
    EXPECT_EQ(serverDrive.fileNamed(QStringLiteral("a.pdf"))->content, "v0");
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_EQ(readFile(victim), "private");
}

// Only the row that creates local_7 may go. The others mention the text as a destination, as a new
// name, as a folder's name or as the start of local_70, so a plain text search in the payloads
// would remove too much.
TEST_F(OutboxTest, CancelRemovesTheItemsOwnRowsByIdentifierAndKeepsWhatWasQueuedIntoIt)
{
    const QString staged = inSupport(QStringLiteral("outbox_files/local_8_photo.jpg"));
    writeFile(staged, "jpg");
    exec(QStringLiteral("INSERT INTO cloud_file (file_ugid, original_filename, folder_ugid, pending_op) VALUES ('local_8', 'photo.jpg', 'local_7', 'upload')"));
    auto add = [](const QString &type, const QJsonObject &payload, std::optional<QString> path = std::nullopt) {
        runTask(OutboxService::enqueue(type, payload, path));
    };
    add(QStringLiteral("createFolder"), {{"localUgid", "local_7"}, {"name", "Trip"}, {"color", "#fff"}, {"parentUgid", QJsonValue()}});
    add(QStringLiteral("upload"), {{"localUgid", "local_8"}, {"folderUgid", "local_7"}, {"filename", "photo.jpg"}}, staged);
    add(QStringLiteral("moveFile"), {{"fileUgid", "srv_1"}, {"folderUgid", "local_7"}, {"source", "cloud"}});
    add(QStringLiteral("renameFile"), {{"fileUgid", "srv_2"}, {"newName", "local_7 copy.pdf"}, {"source", "cloud"}});
    add(QStringLiteral("updateFolder"), {{"folderUgid", "srv_3"}, {"name", "local_7"}, {"color", "#fff"}});
    add(QStringLiteral("createFolder"), {{"localUgid", "local_70"}, {"name", "Other"}, {"color", "#fff"}, {"parentUgid", QJsonValue()}});

    runTask(OutboxService::cancelOpsFor(QStringLiteral("local_7")));

    QStringList left;
    for (const DbRow &r : rows()) {
        const QJsonObject p = json(r.value("payload"));
        const QString type = r.value("op_type").toString();
        // The payload key that holds the operation's destination folder; it is empty for types
        // that have none, such as renameFile here.
        const QString target = OutboxOp::targetKey(type);
        // A null or absent destination reads as "top". An upload has neither name nor newName in
        // its payload, hence the two spaces in "upload  into top".
        left << type + QLatin1Char(' ') + p.value("name").toString() + p.value("newName").toString()
                    + (target.isEmpty() ? QString() : QStringLiteral(" into ") + p.value(target).toString(QStringLiteral("top")));
    }
    // Five of six rows are left. The upload and the move pointed into local_7 and now point to the
    // top level, since that folder will not be created.
    EXPECT_EQ(left, (QStringList{QStringLiteral("upload  into top"), QStringLiteral("moveFile  into top"),
                                 QStringLiteral("renameFile local_7 copy.pdf"), QStringLiteral("updateFolder local_7"),
                                 QStringLiteral("createFolder Other into top")}));
    EXPECT_TRUE(QFile::exists(staged)) << "the upload queued into the folder keeps its copy";
    EXPECT_FALSE(query(QStringLiteral("SELECT * FROM cloud_file WHERE file_ugid = 'local_8'")).isEmpty());
}

// A request already sent cannot be taken back, so cancelling marks the row, and the file made on
// the server is deleted afterwards.
TEST_F(OutboxTest, CancellingTheUploadInFlightDeletesWhatItMadeOnceItCompletes)
{
    const QString staged = inSupport(QStringLiteral("outbox_files/local_5_0_song.mp3"));
    writeFile(staged, "mp3");
    exec(QStringLiteral("INSERT INTO cloud_file (file_ugid, original_filename, pending_op) VALUES ('local_5_0', 'song.mp3', 'upload')"));
    runTask(OutboxService::enqueue(QStringLiteral("upload"),
                                   {{"localUgid", "local_5_0"}, {"folderUgid", QJsonValue()}, {"filename", "song.mp3"}}, staged));
    model.failNext(QStringLiteral("POST"), QStringLiteral("/v1/file-folder/files"), ServerModel::Fault::slowReply);
    auto pass = RunTask::startTask(OutboxService::process(true));
    ASSERT_TRUE(server.waitForRequests(QStringLiteral("POST"), QStringLiteral("/v1/file-folder/files"), 1));

    runTask(OutboxService::cancelOpsFor(QStringLiteral("local_5_0")));
    ASSERT_EQ(rows().size(), 1) << "the row in flight stays until its request completes";
    EXPECT_EQ(json(rows()[0].value("payload")).value("cancelled").toString(), "1") << "a crash now would not bring it back";

    ASSERT_TRUE(RunTask::waitFor(pass));
    ASSERT_FALSE(pass->error);
    // Sends whatever deletion the first pass may have left in the queue; the checks below hold for
    // both passes together.
    runTask(OutboxService::process(true));
    EXPECT_TRUE(serverDrive.files().isEmpty()) << "what the upload made on the server is deleted";
    EXPECT_TRUE(query(QStringLiteral("SELECT * FROM cloud_file")).isEmpty());
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_FALSE(QFile::exists(staged));
}

// The row is written as a crash would leave it: sent, cancelled and never completed. Its staged
// file is not created here, so the undo has to work without the local copy. It must pick b.pdf,
// which bears the upload's filename, and leave other.pdf alone.
TEST_F(OutboxTest, ACancelledUploadThatReachedTheServerBeforeACrashIsUndoneAtTheNextReplay)
{
    serverDrive.addFile(QStringLiteral("other.pdf"), "x");
    serverDrive.addFile(QStringLiteral("b.pdf"), "bb");
    runTask(OutboxService::enqueue(QStringLiteral("upload"),
                                   {{"localUgid", "local_6_0"}, {"folderUgid", QJsonValue()}, {"filename", "b.pdf"},
                                    {"sentAt", "1"}, {"knownBefore", "[]"}, {"cancelled", "1"}},
                                   inSupport(QStringLiteral("outbox_files/local_6_0_b.pdf"))));
    runTask(OutboxService::process(true));
    runTask(OutboxService::process(true));
    ASSERT_EQ(serverDrive.files().size(), 1);
    EXPECT_EQ(serverDrive.files()[0].name, "other.pdf");
    EXPECT_TRUE(rows().isEmpty());
}
