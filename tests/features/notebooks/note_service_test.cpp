/*
 * Runs the note and folder services against a fake HTTP server and a local database, and checks
 * both ends: the requests that went out and the rows left behind. A test usually seeds rows,
 * registers a reply for a method and path, runs the service's task, and reads the tables again.
 * runTask hands back a task's result, while RunTask::startTask with waitFor keeps the task so that
 * its failure can be inspected. A registered reply goes on answering its route until another is
 * registered there, so one call can be repeated under changed local conditions, such as a full
 * disk.
 */
#include "features/notebooks/note_folder_service.h"
#include "features/notebooks/note_service.h"

#include "platform/directories.h"
#include "server/model/notebooks_part.h"
#include "services/api.h"
#include "services/database.h"
#include "services/session.h"
#include "support/fault_vfs.h"
#include "support/qt_printers.h"
#include "support/recording_toasts.h"
#include "support/run_task.h"
#include "support/signed_in_server_test.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

using Response = FakeServer::Response;

// Builds a finished note without a guide or folder. Notes are listed newest first, so a test that
// compares ordered identifiers passes a later time for the note it expects first.
Note row(const QString &id, const QString &created = QStringLiteral("2026-01-01T00:00:00.000"))
{
    Note n;
    n.noteUgid = id;
    n.title = QStringLiteral("Note ") + id;
    n.status = QStringLiteral("complete");
    n.timeCreated = QDateTime::fromString(created, Qt::ISODateWithMs);
    return n;
}

NoteFile fileRow(const QString &id, const QString &note)
{
    NoteFile f;
    f.fileUgid = id;
    f.noteUgid = note;
    return f;
}

// Keeps the order of the notes, so comparing the result checks the sorting as well as the
// contents.
QStringList idsOf(const QList<Note> &notes)
{
    QStringList out;
    for (const Note &n : notes)
        out << n.noteUgid;
    return out;
}

// Carries no guide, folder or creation time, so a note read from it has only these three fields
// from the server.
QJsonObject noteJson(const QString &id)
{
    return QJsonObject{{QStringLiteral("note_ugid"), id}, {QStringLiteral("title"), QStringLiteral("T ") + id},
                       {QStringLiteral("status"), QStringLiteral("complete")}};
}

class NoteServiceTest : public SignedInServerTest
{
protected:
    // A database connection keeps the VFS it was opened with, so the fault layer goes in before
    // the base set-up. The FaultVfs::Scope blocks in the tests depend on it.
    void SetUp() override
    {
        FaultVfs::install();
        SignedInServerTest::SetUp();
    }
    DatabaseService &db() { return DatabaseService::instance(); }
    // Returns the full path, ready for uploadFiles. The file is closed when f goes out of scope,
    // which flushes the bytes before an upload can read them; a second call with the same name
    // overwrites the first.
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString dir = QDir(Directories::temporary()).filePath(QStringLiteral("note_upload"));
        QDir().mkpath(dir);
        QFile f(QDir(dir).filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return f.fileName();
    }
};

} // namespace

// A reply replaces the local notes only if a list is found in it, under data, at the top level or
// as data itself. An empty list counts as a list and clears the table. In the cases without one,
// refusal and lost connection included, the table stays and the stored rows are the answer.
TEST_F(NoteServiceTest, OnlyAListOfNotesDecidesWhichLocalNotesGo)
{
    struct Case {
        const char *name;
        Response reply;
        QStringList left; // local notes afterwards
        // Identifiers returned by the sync itself, in order.
        QStringList answered;
    };
    // Lists n1 but not n2, so n2 is the row that has to go whenever this list is accepted.
    const QJsonArray one{noteJson(QStringLiteral("n1"))};
    const Case cases[] = {
        {"an empty list empties the table", Response::json(QJsonObject{{"data", QJsonObject{{"notes", QJsonArray()}}}}), {}, {}},
        {"a top-level list without data", Response::json(QJsonObject{{"notes", one}}), {"n1"}, {"n1"}},
        {"data itself a list", Response::json(QJsonObject{{"data", one}}), {"n1"}, {"n1"}},
        {"data without a list", Response::json(QJsonObject{{"data", QJsonObject{}}}), {"n1", "n2"}, {"n1", "n2"}},
        {"a null list", Response::json(QJsonObject{{"data", QJsonObject{{"notes", QJsonValue::Null}}}}), {"n1", "n2"}, {"n1", "n2"}},
        {"a refusal", Response::json(QJsonObject{{"message", "down"}}, 500), {"n1", "n2"}, {"n1", "n2"}},
        {"a lost connection", Response::dropped(), {"n1", "n2"}, {"n1", "n2"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The later time puts n1 first, as the expected lists have it.
        runTask(db().insertNotes({row("n1", "2026-01-02T00:00:00.000"), row("n2")}));
        // The file hangs on n2, the note the accepted lists leave out, so it shows whether a
        // deletion reaches the files too.
        runTask(db().insertNoteFiles({fileRow("f2", "n2")}));
        server.on("GET", "/v1/note", c.reply);
        EXPECT_EQ(idsOf(runTask(NoteService::syncNotes())), c.answered);
        QStringList left = idsOf(runTask(db().getNotes()));
        EXPECT_EQ(left, c.left);
        // With the list holding only n1, n2 is not in left and its files must be gone; with the
        // null list n2 stays, and f2 must still be there.
        EXPECT_EQ(runTask(db().getNoteFiles("n2")).isEmpty(), !c.left.contains("n2")) << "a note's files go with it";
        // Gives the next case empty tables, so that no row from this one can affect its result.
        runTask(db().clearAllTables());
    }
}

// A list row is merged over the stored note key by key. The row for n1 sends a title and a null
// folder, so both change, and no guide, so the stored one survives. n9 has no stored row to draw
// on and its missing status becomes pending.
TEST_F(NoteServiceTest, AListRowKeepsWhatTheListDidNotSend)
{
    Note stored = row("n1");
    stored.studyGuide = QStringLiteral(R"({"title":"Kept","sections":[]})");
    stored.folderUgid = QStringLiteral("f1");
    runTask(db().insertNote(stored));
    server.on("GET", "/v1/note",
              Response::json(QJsonObject{{"data", QJsonObject{{"notes", QJsonArray{
                  QJsonObject{{"note_ugid", "n1"}, {"title", "Renamed"}, {"folder_ugid", QJsonValue::Null}},
                  QJsonObject{{"note_ugid", "n9"}, {"title", "New"}}}}}}}));

    const QList<Note> answered = runTask(NoteService::syncNotes());
    ASSERT_EQ(answered.size(), 2);
    EXPECT_EQ(answered[0].title, "Renamed");
    EXPECT_EQ(answered[0].studyGuide, stored.studyGuide) << "a list without guides leaves the guide";
    EXPECT_FALSE(answered[0].folderUgid) << "a key sent as null is sent";
    EXPECT_EQ(answered[1].status, "pending");
    // The merge is checked in the table as well, since the answer alone would not show that the
    // guide survived the write.
    const std::optional<Note> n1 = runTask(db().getNote("n1"));
    ASSERT_TRUE(n1);
    EXPECT_EQ(n1->studyGuide, stored.studyGuide);
    EXPECT_EQ(n1->title, "Renamed");
}

// Deletion has to go by the identifiers the server listed and not by the notes that could be read.
// Otherwise one unreadable row would cost the user a stored note.
TEST_F(NoteServiceTest, AListedNoteThatDoesNotReadIsNotDeleted)
{
    runTask(db().insertNotes({row("n1"), row("n2")}));
    // n2 comes with a folder the reader refuses: it is left out of the answer, but the
    // server still has it.
    server.on("GET", "/v1/note", Response::json(QJsonObject{{"data", QJsonObject{{"notes", QJsonArray{
        noteJson("n1"), QJsonObject{{"note_ugid", "n2"}, {"folder_ugid", QJsonArray{1}}}}}}}}));
    // The answer is one note shorter than the table: n1 is returned, while both rows remain.
    EXPECT_EQ(idsOf(runTask(NoteService::syncNotes())), QStringList{"n1"});
    EXPECT_EQ(runTask(db().getNotes()).size(), 2);
}

TEST_F(NoteServiceTest, ANoteIsReadFromWhereverItsReplyHoldsIt)
{
    // Here data is a string, so the note is taken from the top level. For n2 below, data is null,
    // and the identifier beside it is not enough to make a note.
    server.on("GET", "/v1/note/n1", Response::json(QJsonObject{{"data", "text"}, {"note_ugid", "n1"}, {"title", "Top"},
                                                               {"files", QJsonArray{QJsonObject{{"file_ugid", "f1"}, {"note_ugid", "other"}}}}}));
    const std::optional<Note> top = runTask(NoteService::getNote("n1"));
    ASSERT_TRUE(top);
    EXPECT_EQ(top->title, "Top");
    const QList<NoteFile> files = runTask(db().getNoteFiles("n1"));
    ASSERT_EQ(files.size(), 1) << "a file naming another note is stored under the one asked for";
    EXPECT_EQ(files[0].fileUgid, "f1");

    server.on("GET", "/v1/note/n2", Response::json(QJsonObject{{"data", QJsonValue::Null}, {"note_ugid", "n2"}}));
    EXPECT_FALSE(runTask(NoteService::getNote("n2")));
    EXPECT_FALSE(runTask(db().getNote("n2"))) << "nothing is stored for a reply without data";

    // Offline, the stored row answers.
    server.on("GET", "/v1/note/n1", Response::dropped());
    // The route now drops the connection, so the title can only come from the row that the first
    // call stored.
    const std::optional<Note> offline = runTask(NoteService::getNote("n1"));
    ASSERT_TRUE(offline);
    EXPECT_EQ(offline->title, "Top");
}

// An identifier is percent-encoded, so a slash or question mark in it cannot alter the route: a/b
// travels as a%2Fb. Encoding leaves dots as they are and an empty identifier leaves no segment, so
// those two are stopped before a request is made.
TEST_F(NoteServiceTest, IdentifiersAreSentAsOnePathSegmentOrNotAtAll)
{
    // Answers whatever is requested, so the test can judge the logged targets instead of depending
    // on a matching route.
    server.setFallback([](const FakeServer::Request &) { return Response::json(QJsonObject{{"message", "Success"}}); });
    const struct {
        const char *id;
        const char *sentAs; // none: nothing may be sent
    } cases[] = {{"a/b", "/v1/note/a%2Fb/rename"}, {"?x", "/v1/note/%3Fx/rename"}, {"..", nullptr}, {"", nullptr}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // Without this, the check that nothing was sent would see the requests of earlier cases.
        server.clearLog();
        const QString id = QString::fromUtf8(c.id);
        auto renamed = RunTask::startTask(NoteService::renameNote(id, "T"));
        ASSERT_TRUE(RunTask::waitFor(renamed));
        auto moved = RunTask::startTask(NoteFolderService::moveNoteToFolder(id, std::nullopt));
        ASSERT_TRUE(RunTask::waitFor(moved));
        auto fetched = RunTask::startTask(NoteService::getNote(id));
        ASSERT_TRUE(RunTask::waitFor(fetched));
        EXPECT_FALSE(fetched->error) << "a read never fails";
        if (!c.sentAs) {
            // The streamed message is evaluated only when the expectation fails, so first() is not
            // called on an empty list.
            EXPECT_TRUE(server.requests().isEmpty()) << server.requests().first().path.toStdString();
            EXPECT_TRUE(RunTask::failureOf<ApiException>(renamed));
            EXPECT_TRUE(RunTask::failureOf<ApiException>(moved));
            // value holds the task's result, which is itself an optional note: the task finished
            // normally and it is the note that is missing.
            EXPECT_FALSE(*fetched->value);
            continue;
        }
        // The log also holds the fetch, so the targets are searched for the two writes and not
        // compared as a whole.
        QStringList targets;
        for (const FakeServer::Request &r : server.requests())
            targets << r.target;
        EXPECT_TRUE(targets.contains(QString::fromLatin1(c.sentAs))) << targets.join(' ').toStdString();
        // Derives the move target from the rename target: /v1/note/a%2Fb/rename becomes
        // /v1/note-folder/note/a%2Fb/move.
        EXPECT_TRUE(targets.contains(QString::fromLatin1(c.sentAs).replace("/v1/note/", "/v1/note-folder/note/").replace("/rename", "/move")));
    }
}

TEST_F(NoteServiceTest, ANewNoteNeedsTheServersIdentifier)
{
    // This reply has a status but no identifier, which gives no note although the request itself
    // succeeded.
    server.on("POST", "/v1/note", Response::json(QJsonObject{{"data", QJsonObject{{"status", "pending"}}}}));
    EXPECT_FALSE(runTask(NoteService::createNote("Cells", "fa", "treemap", "biology")));
    EXPECT_TRUE(runTask(db().getNotes()).isEmpty()) << "no note stored under an empty identifier";

    // A numeric identifier is accepted and read as the text 41. The reply holds nothing else, so
    // the language in the result has to come from the arguments.
    server.on("POST", "/v1/note", Response::json(QJsonObject{{"data", QJsonObject{{"note_ugid", 41}}}}));
    const std::optional<Note> made = runTask(NoteService::createNote("Cells", "fa", "treemap", "biology"));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->noteUgid, "41");
    EXPECT_EQ(made->status, "pending");
    EXPECT_EQ(made->outputLanguage, "fa");
    // The request body uses camelCase keys, unlike the snake_case of the replies. Both attempts
    // are in the log, and last() picks the one that was stored.
    const QJsonObject sent = server.requestsTo("POST", "/v1/note").last().json();
    EXPECT_EQ(sent, (QJsonObject{{"title", "Cells"}, {"outputLanguage", "fa"}, {"guideLength", "treemap"}, {"noteTheme", "biology"}}));
    EXPECT_EQ(idsOf(runTask(db().getNotes())), QStringList{"41"});
}

// Once the server has accepted a rename, the call reports success even if the local row could not
// be updated; the local error is only logged. Reporting failure would invite a retry of something
// already done.
TEST_F(NoteServiceTest, AWriteTheServerTookSucceedsWhenTheLocalWriteFails)
{
    runTask(db().insertNote(row("n1")));
    server.on("PUT", "/v1/note/n1/rename", Response::json(QJsonObject{{"message", "Success"}}));
    // Has to exist before the rename runs, or the logged line would be missed.
    DiagCapture log;
    bool ok = false;
    {
        // The fault lasts until the end of this block, so the later reads and the second rename
        // work on a healthy disk.
        FaultVfs::Scope full(FaultVfs::Fault::diskFull);
        ok = runTask(NoteService::renameNote("n1", "Renamed"));
    }
    EXPECT_TRUE(ok);
    EXPECT_TRUE(log.contains("[NoteService] Error renaming note: ")) << log.lines().join('\n').toStdString();

    // A refusal is raised and writes nothing.
    server.on("PUT", "/v1/note/n1/rename", Response::json(QJsonObject{{"message", "No"}}, 403));
    auto refused = RunTask::startTask(NoteService::renameNote("n1", "Other"));
    ASSERT_TRUE(RunTask::waitFor(refused));
    const std::optional<ApiException> e = RunTask::failureOf<ApiException>(refused);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->statusCode, 403);
    // Still the seeded title: neither the write that met the full disk nor the refused one changed
    // the row.
    EXPECT_EQ(runTask(db().getNote("n1"))->title, "Note n1");
}

// The order of the steps is the test: the request goes out under the first account, the account
// changes, and only then is the reply let through.
TEST_F(NoteServiceTest, AReplyAfterSignOutWritesNothing)
{
    const Response held = Response::held(Response::json(QJsonObject{{"data", noteJson("n1")}}));
    server.on("GET", "/v1/note/n1", held);
    auto fetching = RunTask::startTask(NoteService::getNote("n1"));
    // Waits until the request has reached the server. Without it the switch could come first and
    // the fetch would belong to the second account.
    ASSERT_TRUE(server.waitForRequests("GET", "/v1/note/n1", 1));
    signIn(QStringLiteral("acct-2"), QStringLiteral("acct-2"));
    held.heldBy->release();
    ASSERT_TRUE(RunTask::waitFor(fetching));
    EXPECT_TRUE(runTask(db().getNotes()).isEmpty()) << "the first account's note is not stored for the second";
}

TEST_F(NoteServiceTest, AnUploadStreamsEachFileAsAPartOfItsType)
{
    // The reply lists one file although two are sent, so the stored rows follow the reply while
    // the parts checked further down follow the request.
    server.on("POST", "/v1/note/n1/files",
              Response::json(QJsonObject{{"data", QJsonObject{{"files", QJsonArray{QJsonObject{{"file_ugid", "f1"}, {"original_filename", "REPORT.PDF"}}}}}}}));
    RecordingToasts toasts;
    const QList<NoteFile> stored =
        runTask(NoteService::uploadFiles("n1", {writeFile("REPORT.PDF", "%PDF-1.4"), writeFile("README", "plain")}));
    ASSERT_EQ(stored.size(), 1);
    // The reply's file names no note, so the identifier comes from the upload call.
    EXPECT_EQ(stored[0].noteUgid, "n1");
    EXPECT_EQ(runTask(db().getNoteFiles("n1")).size(), 1);

    const FakeServer::Request sent = server.requestsTo("POST", "/v1/note/n1/files").last();
    const QList<HttpRequest::File> parts = sent.multipartFiles();
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(parts[0].name, "files");
    EXPECT_EQ(parts[0].filename, "REPORT.PDF");
    // The upper-case PDF extension still finds its type, while README has no extension and is sent
    // as application/octet-stream.
    EXPECT_EQ(parts[0].contentType, "application/pdf");
    EXPECT_EQ(parts[1].filename, "README");
    EXPECT_EQ(parts[1].contentType, "application/octet-stream");
    EXPECT_EQ(parts[1].content, "plain");
    EXPECT_EQ(sent.header("Authorization"), "Bearer " + tokenOf());
    EXPECT_EQ(sent.header("Cache-Control"), "deviceid=" + kDeviceId);
    EXPECT_TRUE(toasts.texts().isEmpty());
}

// A refused upload raises an ApiException with the status, and with the message and data of a JSON
// body. When the body is not JSON the message is built from the status, so 413 gives "Upload
// failed (413)".
TEST_F(NoteServiceTest, AnUploadRefusalCarriesTheServersWordsOrItsStatus)
{
    const QString file = writeFile("big.pdf", "x");
    const struct {
        const char *name;
        Response reply;
        const char *message;
        int status;
        std::optional<qint64> remaining;
    } cases[] = {
        {"not JSON", Response::text("<html>Too large</html>", 413), "Upload failed (413)", 413, std::nullopt},
        {"the server's message and data",
         Response::json(QJsonObject{{"message", "RATE_LIMIT_EXCEEDED"}, {"data", QJsonObject{{"remaining", 2}}}}, 429),
         "RATE_LIMIT_EXCEEDED", 429, 2},
    };
    RecordingToasts toasts;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        server.on("POST", "/v1/note/n1/files", c.reply);
        auto upload = RunTask::startTask(NoteService::uploadFiles("n1", {file}));
        ASSERT_TRUE(RunTask::waitFor(upload));
        const std::optional<ApiException> e = RunTask::failureOf<ApiException>(upload);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->message, QString::fromLatin1(c.message));
        EXPECT_EQ(e->statusCode, c.status);
        // The exception's data is optional. The 429 reply yields 2, and the HTML reply has no data
        // and must compare as nullopt, not as zero.
        EXPECT_EQ(e->data ? std::optional<qint64>(e->data->value("remaining").toInteger()) : std::nullopt, c.remaining);
    }
    EXPECT_TRUE(toasts.texts().isEmpty());

    // No file exists under this name. Only the presence of an error is checked, not its type.
    auto unreadable = RunTask::startTask(NoteService::uploadFiles("n1", {file + ".gone"}));
    ASSERT_TRUE(RunTask::waitFor(unreadable));
    EXPECT_TRUE(unreadable->error);
}

TEST_F(NoteServiceTest, TheUploadTypesFollowTheExtension)
{
    // Extensions are passed without their dot. exe and the empty extension fall back to
    // application/octet-stream.
    const struct {
        const char *ext;
        const char *type;
    } cases[] = {{"pdf", "application/pdf"}, {"mp3", "audio/mpeg"}, {"m4a", "audio/mp4"}, {"mkv", "video/x-matroska"},
                 {"jpeg", "image/jpeg"}, {"pptx", "application/vnd.openxmlformats-officedocument.presentationml.presentation"},
                 {"txt", "text/plain"}, {"exe", "application/octet-stream"}, {"", "application/octet-stream"}};
    for (const auto &c : cases)
        EXPECT_EQ(NoteService::_getMimeType(QString::fromLatin1(c.ext)), QString::fromLatin1(c.type)) << c.ext;
}

// A note is fetched when it is no longer in progress and has no guide stored. n2 qualifies
// although it failed, and n3 is complete without a guide; n1 already has a guide, if only an empty
// object, and n4 is still pending.
TEST_F(NoteServiceTest, SyncingContentFetchesFinishedNotesWithoutAGuide)
{
    Note guided = row("n1", "2026-01-03T00:00:00.000");
    guided.studyGuide = QStringLiteral("{}");
    Note failed = row("n2", "2026-01-02T00:00:00.000");
    failed.status = QStringLiteral("error");
    Note pending = row("n4", "2026-01-05T00:00:00.000");
    pending.status = QStringLiteral("pending");
    runTask(db().insertNotes({guided, failed, row("n3"), pending}));
    // Answers with the note that was asked for by taking the last path segment: /v1/note/n2 gives
    // n2.
    server.setFallback([](const FakeServer::Request &r) {
        return Response::json(QJsonObject{{"data", noteJson(r.path.section('/', -1))}});
    });
    QStringList progress;
    runTask(NoteService::syncAllContent([&](const QString &text) { progress << text; }));
    // The total counts the notes to fetch, two here, and not the four stored.
    EXPECT_EQ(progress, (QStringList{"Syncing note 1/2", "Syncing note 2/2", "Notes synced"}));
    QStringList fetched;
    for (const FakeServer::Request &r : server.requests())
        fetched << r.path;
    // n2 was created a day after n3, so it is fetched first.
    EXPECT_EQ(fetched, (QStringList{"/v1/note/n2", "/v1/note/n3"}));
}

TEST_F(NoteServiceTest, MovingANoteOutOfItsFolderSendsNull)
{
    runTask(db().insertNote(row("n1")));
    server.on("PUT", "/v1/note-folder/note/n1/move", Response::json(QJsonObject{{"message", "Success"}}));
    EXPECT_TRUE(runTask(NoteFolderService::moveNoteToFolder("n1", std::nullopt)));
    const QJsonObject sent = server.requestsTo("PUT", "/v1/note-folder/note/n1/move").last().json();
    // The key must be present with a null value. A body without it would say nothing about the
    // folder, so the server could not tell that the note is to leave it.
    ASSERT_TRUE(sent.contains("folderUgid"));
    EXPECT_TRUE(sent.value("folderUgid").isNull());
}

// Unlike the note list, where an empty reply clears the table, an empty folder list leaves the
// stored folders alone. A filled list replaces them in one unit.
TEST_F(NoteServiceTest, TheFolderTableIsReplacedWholeOrNotAtAll)
{
    NoteFolder kept;
    kept.folderUgid = QStringLiteral("old");
    runTask(db().insertNoteFolders({kept}));

    server.on("GET", "/v1/note-folder", Response::json(QJsonObject{{"data", QJsonObject{{"folders", QJsonArray()}}}}));
    EXPECT_TRUE(runTask(NoteFolderService::getFolders()).isEmpty());
    EXPECT_EQ(runTask(db().getNoteFolders()).size(), 1) << "an empty list leaves the table";

    server.on("GET", "/v1/note-folder", Response::json(QJsonObject{{"data", QJsonObject{{"folders", QJsonArray{
        QJsonObject{{"folder_ugid", "new"}, {"folder_name", "New"}}}}}}}));
    {
        FaultVfs::Scope full(FaultVfs::Fault::diskFull);
        // The fetched folder is answered even though it could not be stored.
        EXPECT_EQ(runTask(NoteFolderService::getFolders()).size(), 1);
    }
    // Were the old rows removed separately from the insert, the full disk could leave the table
    // empty or half filled.
    const QList<NoteFolder> stored = runTask(db().getNoteFolders());
    ASSERT_EQ(stored.size(), 1) << "a failed write keeps the folders stored before";
    EXPECT_EQ(stored[0].folderUgid, "old");

    // The same reply again, now with a working disk: the new folder takes the place of the old one
    // instead of joining it.
    EXPECT_EQ(runTask(NoteFolderService::getFolders()).size(), 1);
    ASSERT_EQ(runTask(db().getNoteFolders()).size(), 1);
    EXPECT_EQ(runTask(db().getNoteFolders())[0].folderUgid, "new");
}
