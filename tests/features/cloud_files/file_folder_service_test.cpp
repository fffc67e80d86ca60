/*
 * Runs FileFolderService against the fake server and the local database and checks how they stay
 * in step: listings rewrite the table, queued changes survive, and the table answers when the
 * server is out of reach. Other tests cover how identifiers enter requests, how replies and
 * failures are classified, and how downloads and large uploads treat files. A test sets a canned
 * reply or fills a ServerModel, runs the call, then compares the request log, the table or the
 * disk. The time-out tests start the task unfinished and move a FakeClock while it is pending.
 */
#include "features/cloud_files/file_folder_service.h"

#include "platform/directories.h"
#include "server/model/drive_content_part.h"
#include "server/model/drive_part.h"
#include "services/api.h"
#include "services/database.h"
#include "support/fake_clock.h"
#include "support/qt_printers.h"
#include "support/run_task.h"
#include "support/signed_in_server_test.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

using Response = FakeServer::Response;

// No folder means the top level. A value in pending marks a change still waiting to be sent, which
// a listing must not wipe out.
CloudFile row(const QString &id, std::optional<QString> folder, std::optional<QString> pending = std::nullopt)
{
    CloudFile f;
    f.fileUgid = id;
    f.originalFilename = id + QStringLiteral(".pdf");
    f.fileType = QStringLiteral("pdf");
    f.folderUgid = std::move(folder);
    f.pendingOp = std::move(pending);
    return f;
}

// A file at the top level carries an explicit null for its folder, not a missing key.
QJsonObject fileJson(const QString &id, std::optional<QString> folder = std::nullopt)
{
    return QJsonObject{{QStringLiteral("file_ugid"), id},
                       {QStringLiteral("original_filename"), id + QStringLiteral(".pdf")},
                       {QStringLiteral("file_type"), QStringLiteral("pdf")},
                       {QStringLiteral("folder_ugid"), folder ? QJsonValue(*folder) : QJsonValue(QJsonValue::Null)}};
}

// An empty list still produces its key. The service treats that as an empty place, unlike a reply
// in which the key is missing.
Response listing(const char *key, QJsonArray list)
{
    return Response::json(QJsonObject{{QStringLiteral("data"), QJsonObject{{QString::fromLatin1(key), list}}}});
}

// Sorted, because the order of rows is not what these tests check. Expected lists therefore have
// to be written in sorted order.
QStringList idsOf(const QList<CloudFile> &files)
{
    QStringList out;
    for (const CloudFile &f : files)
        out << f.fileUgid;
    out.sort();
    return out;
}

// Gives an empty array when the file cannot be opened, so a test can poll for a file that does not
// exist yet.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

void write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
}

class FileFolderServiceTest : public SignedInServerTest
{
protected:
    // This is the shared instance, so rows inserted by a test are the ones the service finds, and
    // its changes can be read back here.
    DatabaseService &db() { return DatabaseService::instance(); }
};

} // namespace

TEST_F(FileFolderServiceTest, AListingReplacesTheRowsOfItsPlaceButKeepsQueuedOnes)
{
    // One row for each fate: "kept" is listed again, "gone" is not, "local_1_0" has a queued
    // upload, and "elsewhere" lies in folder F1, outside the place being listed.
    runTask(db().insertCloudFiles({row(QStringLiteral("kept"), std::nullopt), row(QStringLiteral("gone"), std::nullopt),
                                   row(QStringLiteral("local_1_0"), std::nullopt, QStringLiteral("upload")),
                                   row(QStringLiteral("elsewhere"), QStringLiteral("F1"))}));
    server.on(QStringLiteral("GET"), QStringLiteral("/v1/file-folder/files"),
              listing("files", {fileJson(QStringLiteral("kept")), fileJson(QStringLiteral("new"))}));

    const QList<CloudFile> listed = runTask(FileFolderService::getFiles());
    EXPECT_EQ(idsOf(listed), (QStringList{QStringLiteral("kept"), QStringLiteral("new")}));
    // Without a folder the table query returns the rows of all folders, which is why "elsewhere"
    // shows up beside the top-level files.
    EXPECT_EQ(idsOf(runTask(db().getCloudFiles())),
              (QStringList{QStringLiteral("elsewhere"), QStringLiteral("kept"), QStringLiteral("local_1_0"), QStringLiteral("new")}))
        << "a file the server stopped listing does not come back";

    // An empty list of a folder empties that folder; a reply without a list changes nothing.
    server.on(QStringLiteral("GET"), QStringLiteral("/v1/file-folder/files"), listing("files", {}));
    EXPECT_TRUE(runTask(FileFolderService::getFiles(QStringLiteral("F1"))).isEmpty());
    EXPECT_TRUE(runTask(db().getCloudFiles(QStringLiteral("F1"))).isEmpty());
    server.on(QStringLiteral("GET"), QStringLiteral("/v1/file-folder/files"), Response::json(QJsonObject{{QStringLiteral("data"), QJsonObject{}}}));
    EXPECT_TRUE(runTask(FileFolderService::getFiles()).isEmpty());
    // Of the four rows, the empty listing of F1 removed "elsewhere". The reply without a list
    // removed none, so "kept", "local_1_0" and "new" remain.
    EXPECT_EQ(runTask(db().getCloudFiles()).size(), 3);
}

TEST_F(FileFolderServiceTest, AFolderListingKeepsFoldersWhoseCreationIsQueued)
{
    FileFolder queued;
    queued.folderUgid = QStringLiteral("local_5_0");
    queued.pendingOp = QStringLiteral("create");
    FileFolder stale;
    stale.folderUgid = QStringLiteral("stale");
    // Neither folder is in the server's reply. The one with a queued creation must stay, since
    // dropping it would lose a folder the server has not heard of; "stale" has to go.
    runTask(db().insertFileFolders({queued, stale}));
    server.on(QStringLiteral("GET"), QStringLiteral("/v1/file-folder"),
              listing("folders", {QJsonObject{{QStringLiteral("folder_ugid"), QStringLiteral("F1")}}}));

    // The answer holds only what the server listed, one folder, while the table afterwards holds
    // two.
    EXPECT_EQ(runTask(FileFolderService::getFolders()).size(), 1);
    QStringList ids;
    for (const FileFolder &f : runTask(db().getFileFolders()))
        ids << f.folderUgid;
    ids.sort();
    EXPECT_EQ(ids, (QStringList{QStringLiteral("F1"), QStringLiteral("local_5_0")}));
}

TEST_F(FileFolderServiceTest, AListingThatCannotReachTheServerAnswersTheTable)
{
    runTask(db().insertCloudFiles({row(QStringLiteral("a"), std::nullopt), row(QStringLiteral("b"), QStringLiteral("F1"))}));
    server.on(QStringLiteral("GET"), QStringLiteral("/v1/file-folder/files"), Response::dropped());
    // The fallback respects the folder asked for. Without one it returns the entire table and not
    // just the top level, so "b" from F1 appears in both answers.
    EXPECT_EQ(idsOf(runTask(FileFolderService::getFiles(QStringLiteral("F1")))), QStringList{QStringLiteral("b")});
    EXPECT_EQ(idsOf(runTask(FileFolderService::getFiles())), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
}

TEST_F(FileFolderServiceTest, IdentifiersReachTheServerWhole)
{
    ServerModel model{server};
    DrivePart &drive = model.use<DrivePart>();
    const QString folder = drive.addFolder(QStringLiteral("Odd"));
    // Each identifier holds characters with a meaning in a URL. A raw & or # would cut the value
    // short, and a literal %20 would arrive as a space unless its percent sign is escaped too.
    for (const QString &id : {QStringLiteral("a b&c=d#e"), QStringLiteral("x/y?z"), QStringLiteral("ünï+%20")}) {
        server.clearLog();
        // The result is ignored: the model has no such folder, and only the request matters.
        runTask(FileFolderService::getFiles(id));
        ASSERT_EQ(server.requests().size(), 1);
        const FakeServer::Request sent = server.requests().at(0);
        // Full decoding is needed for the comparison, because the default form can leave sequences
        // such as %25 encoded.
        EXPECT_EQ(QUrlQuery(sent.query).queryItemValue(QStringLiteral("folderUgid"), QUrl::FullyDecoded), id) << id.toStdString();
        EXPECT_EQ(sent.path, QStringLiteral("/v1/file-folder/files"));
    }
    // A folder the model knows is listed as always.
    drive.addFile(QStringLiteral("a.pdf"), "%PDF", folder);
    EXPECT_EQ(runTask(FileFolderService::getFiles(folder)).size(), 1);
}

TEST_F(FileFolderServiceTest, IdentifiersThatNameNothingNeverLeave)
{
    // In a path, an empty identifier leaves a gap and the dots can be resolved away, so the
    // request would address another route. The last two contain control characters.
    for (const QString &id : {QString(), QStringLiteral("."), QStringLiteral(".."), QStringLiteral("a\nb"), QStringLiteral("a\tb")}) {
        server.clearLog();
        // Caught by hand because the fields of the exception are checked as well. ADD_FAILURE
        // covers the case in which the call returns normally, which would otherwise pass
        // unnoticed.
        try {
            runTask(FileFolderService::renameFile(id, QStringLiteral("x.pdf"), QStringLiteral("cloud")));
            ADD_FAILURE() << "renamed " << id.toStdString();
        } catch (const ApiException &e) {
            EXPECT_EQ(e.kind, ApiErrorKind::notSent);
            EXPECT_FALSE(e.isUnreachable()) << "so no offline fallback queues it";
        }
        EXPECT_THROW(runTask(FileFolderService::deleteFile(id)), ApiException);
        // The same refusal shows differently here: renaming and deleting throw, while a download
        // to the temporary folder answers with an empty optional.
        EXPECT_FALSE(runTask(FileFolderService::downloadToTemp(id, QStringLiteral("x.pdf"))));
        // The log was cleared at the top of the round, so this covers the rename, the deletion and
        // the download together.
        EXPECT_TRUE(server.requests().isEmpty()) << id.toStdString();
    }
}

TEST_F(FileFolderServiceTest, OnlyAWholeWordOfSuccessPassesTheOkTest)
{
    // Case and punctuation do not matter, so "SUCCESS" and "Success!" pass, and "successfully"
    // counts too. "Unsuccessful" contains the same letters inside a longer word and must fail.
    // Either message or status may carry the word, and a reply with neither is not a success.
    const struct {
        QJsonObject reply;
        bool ok;
    } cases[] = {
        {{{QStringLiteral("message"), QStringLiteral("File renamed successfully")}}, true},
        {{{QStringLiteral("message"), QStringLiteral("SUCCESS")}}, true},
        {{{QStringLiteral("message"), QStringLiteral("Success!")}}, true},
        {{{QStringLiteral("message"), QStringLiteral("Unsuccessful rename")}}, false},
        {{{QStringLiteral("message"), QStringLiteral("rename was unsuccessful")}}, false},
        {{{QStringLiteral("status"), QStringLiteral("success")}}, true},
        {{{QStringLiteral("status"), QStringLiteral("unsuccess")}}, false},
        {{{QStringLiteral("message"), QStringLiteral("Done")}}, false},
        {{}, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FileFolderService::_ok(c.reply), c.ok) << QJsonDocument(c.reply).toJson().toStdString();
}

TEST_F(FileFolderServiceTest, FailuresSayWhetherTheServerAnswered)
{
    const struct {
        const char *what;
        Response reply;
        ApiErrorKind kind;
        // Set in the table only for the JSON refusal, where the server itself gave its verdict.
        // seenStatus is the status that arrived, even when the body could not be understood.
        std::optional<int> statusCode;
        std::optional<int> seenStatus;
        // True for a lost connection and for the HTML page at 502, where something in between
        // answered. A JSON 500 came from the server itself, and the pages at 404 and 200 do not
        // count as unreachable either.
        bool unreachable;
    } cases[] = {
        {"lost connection", Response::dropped(), ApiErrorKind::offline, std::nullopt, std::nullopt, true},
        {"a 2xx reporting an error",
         Response::json(QJsonObject{{QStringLiteral("error"), QStringLiteral("quota")}, {QStringLiteral("message"), QStringLiteral("quota")}}),
         ApiErrorKind::replyError, std::nullopt, 200, false},
        {"a page from a proxy at 502", Response::text("<html>bad gateway</html>", 502), ApiErrorKind::invalidFormat, std::nullopt, 502, true},
        {"a page at 404", Response::text("<html>missing</html>", 404), ApiErrorKind::invalidFormat, std::nullopt, 404, false},
        {"a page at 200", Response::text("<html>portal</html>", 200), ApiErrorKind::invalidFormat, std::nullopt, 200, false},
        {"a JSON refusal at 500", Response::json(QJsonObject{{QStringLiteral("message"), QStringLiteral("boom")}}, 500),
         ApiErrorKind::refused, 500, 500, false},
    };
    for (const auto &c : cases) {
        // Each round gives the same route a new reply, which takes the place of the previous one.
        server.on(QStringLiteral("PUT"), QStringLiteral("/v1/file-folder/files/f1/rename"), c.reply);
        try {
            runTask(FileFolderService::renameFile(QStringLiteral("f1"), QStringLiteral("x.pdf"), QStringLiteral("cloud")));
            ADD_FAILURE() << c.what;
        } catch (const ApiException &e) {
            EXPECT_EQ(int(e.kind), int(c.kind)) << c.what;
            EXPECT_EQ(e.statusCode, c.statusCode) << c.what;
            EXPECT_EQ(e.seenStatus, c.seenStatus) << c.what;
            EXPECT_EQ(e.isUnreachable(), c.unreachable) << c.what;
        }
    }
}

TEST_F(FileFolderServiceTest, AStreamedDownloadCarriesTheSessionHeadersAndLeavesRefusalsAlone)
{
    const QString target = QDir(Directories::appSupport()).filePath(QStringLiteral("dl/file.bin"));
    // The old bytes make it visible if a refused download touches its target.
    write(target, "before");
    server.on(QStringLiteral("GET"), QStringLiteral("/blob"), Response::text("missing", 404));
    // A refusal comes back as the returned status, not as an exception, and its body is not
    // written to the file.
    EXPECT_EQ(runTask(FileFolderService::streamToFile(QUrl(server.baseUrl() + QStringLiteral("/blob")), target, 5000)), 404);
    EXPECT_EQ(readAll(target), "before");

    FakeServer::Chunked chunks;
    // Three pieces of 100,000, 300,000 and 3 bytes make 400,003 in all. The target must hold
    // exactly these, in order, with nothing left of the earlier content.
    chunks.chunks = {QByteArray(100'000, 'a'), QByteArray(300'000, 'b'), "end"};
    server.onChunked(QStringLiteral("GET"), QStringLiteral("/blob"), chunks);
    EXPECT_EQ(runTask(FileFolderService::streamToFile(QUrl(server.baseUrl() + QStringLiteral("/blob")), target, 5000)), 200);
    EXPECT_EQ(readAll(target), QByteArray(100'000, 'a') + QByteArray(300'000, 'b') + "end");

    // The URL was passed in whole by the caller, yet the request must carry the same session
    // headers as the other calls.
    const FakeServer::Request sent = server.requests().last();
    EXPECT_EQ(sent.header(QStringLiteral("Authorization")), QStringLiteral("Bearer ") + tokenOf());
    EXPECT_EQ(sent.header(QStringLiteral("Cache-Control")), QStringLiteral("deviceid=") + kDeviceId);
    EXPECT_FALSE(sent.path.contains(tokenOf())) << "the token never goes into a URL";
}

namespace {

// A streamed download that ran into one of its limits: it fails as a time-out and leaves no file.
void expectTimedOutWithoutFile(const RunTask::State<int> &running, const QString &part)
{
    // A fatal assertion leaves only this helper and not the test that called it, so the callers
    // use it as their last step.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return running.done; }));
    ASSERT_TRUE(running.error);
    try {
        // The stored exception has to be thrown again before its type and fields can be examined.
        // One of another type is not caught here and fails the test.
        std::rethrow_exception(running.error);
    } catch (const ApiException &e) {
        EXPECT_EQ(e.kind, ApiErrorKind::timeout);
    }
    EXPECT_FALSE(QFile::exists(part));
}

} // namespace

TEST_F(FileFolderServiceTest, ABodyThatStallsFailsAndRemovesThePartialFile)
{
    FakeClock clock;
    FakeServer::Chunked chunks;
    chunks.chunks = {"first part ", "never sent"};
    // One chunk gets through and then the server pauses, so the download has already written part
    // of its file when the body stops.
    chunks.stallAfter = 1;
    chunks.stallMs = 30'000;
    server.onChunked(QStringLiteral("GET"), QStringLiteral("/slow"), chunks);
    const QString part = QDir(Directories::appSupport()).filePath(QStringLiteral(".slow.part"));

    // The 5000 limits the wait for the head of the response; gaps in the body are measured against
    // kStallMs.
    auto running = RunTask::startTask(FileFolderService::streamToFile(QUrl(server.baseUrl() + QStringLiteral("/slow")), part, 5000));
    // The clock may move only after the first chunk is on disk. Moved earlier, it could run into
    // the limit for the head instead of the one for a stall.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return readAll(part) == "first part "; }));
    // Stopping one millisecond short and then adding it pins the limit down exactly: the partial
    // file is still there before it and gone after it.
    clock.advance(FileFolderService::kStallMs - 1);
    EXPECT_TRUE(QFile::exists(part)) << "not yet a stall";
    clock.advance(1);
    expectTimedOutWithoutFile(*running, part);
}

TEST_F(FileFolderServiceTest, AHeadLaterThanItsLimitFailsAsATimeoutAndMakesNoFile)
{
    FakeClock clock;
    Response late = Response::text("too late", 200);
    late.delayMs = 1500;
    server.on(QStringLiteral("GET"), QStringLiteral("/late"), late);
    const QString part = QDir(Directories::appSupport()).filePath(QStringLiteral(".late.part"));

    auto running = RunTask::startTask(FileFolderService::streamToFile(QUrl(server.baseUrl() + QStringLiteral("/late")), part, 5000));
    // The limit counts from the start of the call, so nothing is awaited first. After 4999 of the
    // 5000 ms the task must still be running, and one more ends it.
    clock.advance(4999);
    EXPECT_FALSE(running->done) << "the head still has time";
    clock.advance(1);
    expectTimedOutWithoutFile(*running, part);
}

TEST_F(FileFolderServiceTest, DownloadsToTempStayInThePrivateFolder)
{
    ServerModel model{server};
    DrivePart &drive = model.use<DrivePart>();
    model.use<DriveContentPart>();
    const QString id = drive.addFile(QStringLiteral("a.pdf"), "%PDF-1.4 content");
    const QString dir = FileFolderService::tempDownloadDir();
    // Being under the application's temporary directory is the base for the cases below, which
    // expect the saved files directly in this folder.
    EXPECT_TRUE(dir.startsWith(Directories::temporary()));

    // Only the last part of a name is used, so ../../outside.pdf is saved as outside.pdf inside
    // the folder. Where no usable name is left, as with .. or an empty string, nothing is saved.
    const struct {
        QString name;
        std::optional<QString> saved; // under the folder
    } cases[] = {
        {QStringLiteral("Lecture.pdf"), QStringLiteral("Lecture.pdf")},
        {QStringLiteral("../../outside.pdf"), QStringLiteral("outside.pdf")},
        {QStringLiteral(".."), std::nullopt},
        {QString(), std::nullopt},
    };
    for (const auto &c : cases) {
        const std::optional<QString> got = runTask(FileFolderService::downloadToTemp(id, c.name));
        if (!c.saved) {
            EXPECT_FALSE(got) << c.name.toStdString();
            continue;
        }
        ASSERT_TRUE(got) << c.name.toStdString();
        EXPECT_EQ(*got, QDir(dir).filePath(*c.saved));
        EXPECT_EQ(readAll(*got), "%PDF-1.4 content");
    }

    // A link planted under the name is replaced, and what it pointed at stays as it was.
    const QString victim = QDir(Directories::appSupport()).filePath(QStringLiteral("victim.txt"));
    write(victim, "mine");
    // Creating a link fails when its name is already taken, so a leftover file has to go first.
    QFile::remove(QDir(dir).filePath(QStringLiteral("Linked.pdf")));
    ASSERT_TRUE(QFile::link(victim, QDir(dir).filePath(QStringLiteral("Linked.pdf"))));
    const std::optional<QString> linked = runTask(FileFolderService::downloadToTemp(id, QStringLiteral("Linked.pdf")));
    ASSERT_TRUE(linked);
    // Writing through the link would have changed victim.txt. An ordinary file under the name,
    // together with the untouched "mine", shows that the link itself was replaced.
    EXPECT_FALSE(QFileInfo(*linked).isSymLink());
    EXPECT_EQ(readAll(victim), "mine");

    // Cleared so that the first entry in the log is the request with the preview flag, which adds
    // preview=pdf to the query.
    server.clearLog();
    EXPECT_TRUE(runTask(FileFolderService::downloadToTemp(id, QStringLiteral("p.pdf"), true)));
    EXPECT_EQ(server.requests().at(0).query, QStringLiteral("preview=pdf"));
    // This reply overrides the model's for the one file. A 500 has to end in an empty optional,
    // not in an exception.
    server.on(QStringLiteral("GET"), QStringLiteral("/v1/file-folder/files/") + id + QStringLiteral("/proxy"), Response::text("x", 500));
    EXPECT_FALSE(runTask(FileFolderService::downloadToTemp(id, QStringLiteral("q.pdf"))));
}

TEST_F(FileFolderServiceTest, SyncingAllFilesListsTheTopLevelAndEveryServerFolder)
{
    ServerModel model{server};
    DrivePart &drive = model.use<DrivePart>();
    const QString a = drive.addFolder(QStringLiteral("A"));
    const QString b = drive.addFolder(QStringLiteral("B"));
    drive.addFile(QStringLiteral("top.pdf"), "x");
    drive.addFile(QStringLiteral("in-a.pdf"), "x", a);
    drive.addFile(QStringLiteral("in-b.pdf"), "x", b);
    // Run before the sync, so both folders are known locally when it starts.
    runTask(FileFolderService::getFolders());
    QStringList reports;
    runTask(FileFolderService::syncAllFiles([&](const QString &text) { reports << text; }));
    // The top level comes first, then one report for each folder, numbered against the total of
    // two, and a closing message.
    EXPECT_EQ(reports, (QStringList{QStringLiteral("Syncing cloud files (root)"), QStringLiteral("Syncing folder 1/2"),
                                    QStringLiteral("Syncing folder 2/2"), QStringLiteral("Cloud synced")}));
    // One file from the top level and one from each folder, 1 + 1 + 1 = 3. This holds only because
    // a listing replaces just the rows of its own place; otherwise the later listings would wipe
    // out the earlier ones.
    EXPECT_EQ(runTask(db().getCloudFiles()).size(), 3);
}

TEST_F(FileFolderServiceTest, ALargeUploadGoesOutWholeFromItsFile)
{
    const QString path = QDir(Directories::appSupport()).filePath(QStringLiteral("big.pdf"));
    {
        // The inner scope closes the file, so the last buffered bytes are on disk before the
        // upload reads it.
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write("%PDF-1.4\n");
        const QByteArray block(1024 * 1024, 'x');
        // 24 blocks of 1 MiB give 25,165,824 bytes, on top of the 9 bytes of the first line.
        for (int i = 0; i < 24; ++i)
            f.write(block);
    }
    // Has the server count the bytes of the uploads on this route, which the size check below
    // relies on.
    server.countBodies(QStringLiteral("POST"), QStringLiteral("/v1/file-folder/files"));
    server.on(QStringLiteral("POST"), QStringLiteral("/v1/file-folder/files"),
              Response::json(QJsonObject{{QStringLiteral("data"), QJsonObject{{QStringLiteral("files"), QJsonArray{fileJson(QStringLiteral("big"))}}}}}));
    QList<double> progress;
    const QList<CloudFile> made = runTask(FileFolderService::uploadFiles({path}, std::nullopt, std::nullopt,
                                                                         [&](double p) { progress << p; }));
    EXPECT_EQ(made.size(), 1);
    // More than the blocks alone, because the body also holds the first line of the file and the
    // multipart framing around it.
    EXPECT_GT(server.countedBytes(QStringLiteral("POST"), QStringLiteral("/v1/file-folder/files")), qint64(24) * 1024 * 1024);
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_DOUBLE_EQ(progress.last(), 1.0);
    // The same value may be reported twice, but progress must never go back, and the last report
    // has to be the full 1.0.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
}
