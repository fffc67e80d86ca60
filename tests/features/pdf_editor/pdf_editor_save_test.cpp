// Saving the PDF editor's work: to the server when it can be reached and nothing of the file
// waits in the queue, else staged and queued; the cache follows either way. Uploading a PDF
// opened from the desktop into the drive.
#include "features/pdf_editor/pdf_editor_screen_state.h"
#include "features/pdf_editor/pdf_editor_state_probe.h"
#include "features/pdf_editor/engine/pdf_fixtures.h"

#include "features/cloud_files/cloud_file_cache_service.h"
#include "features/cloud_files/cloud_files.h"
#include "platform/directories.h"
#include "providers/connection.h"
#include "server/model/drive_content_part.h"
#include "server/model/drive_part.h"
#include "server/model/reading_position_part.h"
#include "services/database.h"
#include "services/outbox.h"
#include "services/store_test_kit.h"
#include "support/fake_clock.h"
#include "support/run_task.h"
#include "support/signed_in_server_test.h"
#include "support/test_env.h"
#include "utils/app_state.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using Fault = ServerModel::Fault;
using Probe = PdfEditorStateProbe;
using Response = FakeServer::Response;

// These two are only compared byte for byte; the test that really loads pages makes its file with
// PdfFixtures. Their lengths differ, 27 and 42 bytes, so a stored size also tells which one was
// saved.
const QByteArray kOriginal = "%PDF-1.4 three pages\n%%EOF\n";
const QByteArray kTwoPages = "%PDF-1.4 two pages after a deletion\n%%EOF\n";

// The factory gives each note a new identifier, so the tests recognise notes by their text and not
// by comparing whole records.
PdfAnnotation note(const QString &text, int page = 1)
{
    return PdfAnnotation::text(PdfAnnotation::kDefaultColor, page, text, PdfAnnotation::kDefaultFontSize, 0.2, 0.3);
}

// Reads the raw payload. An annotation without text adds an empty string instead of being skipped,
// so an unexpected extra entry still shows in a comparison.
QStringList textsOf(const QList<PdfAnnotation> &list)
{
    QStringList out;
    for (const PdfAnnotation &a : list)
        out << a.data().value(QStringLiteral("text")).toString();
    return out;
}

// The same for the JSON form that the server, the cache and the staged files hold, where the text
// sits one level down under `data`.
QStringList textsOf(const QJsonArray &list)
{
    QStringList out;
    for (const QJsonValue &v : list)
        out << v.toObject().value(QStringLiteral("data")).toObject().value(QStringLiteral("text")).toString();
    return out;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // A missing or unreadable file reads as empty, so a test that expects content fails on the
    // comparison instead of crashing.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// What the queue holds: each row's type and its staged file's content.
struct Queued {
    QString type;
    QJsonObject payload;
    QByteArray staged;
};

QList<Queued> queue()
{
    QList<Queued> out;
    // Staged files are read at the moment of the call, and a flush may be sending or removing
    // them, so tests let the queue come to rest before they look at content. Rows keep the order
    // getOutboxOps gives, which the tests compare.
    for (const DbRow &row : runTask(DatabaseService::instance().getOutboxOps()))
        out.append({row.value(QStringLiteral("op_type")).toString(),
                    QJsonDocument::fromJson(row.value(QStringLiteral("payload")).toString().toUtf8()).object(),
                    readAll(row.value(QStringLiteral("local_file_path")).toString())});
    return out;
}

QStringList typesOf(const QList<Queued> &rows)
{
    QStringList out;
    for (const Queued &q : rows)
        out << q.type;
    return out;
}

QStringList visibleEntries(const QString &dir)
{
    // Folders are listed along with files, so an empty folder left behind counts as a leftover
    // too. Hidden entries are left out.
    return QDir(dir).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

// Lets a flush the save started on its own end before the test looks at the queue.
void settleQueue()
{
    TestEnv::waitUntil([] { return !OutboxService::isRunning(); }, 5000);
}

struct Toast {
    QString text;
    bool error;
};

// Every test starts with one cloud PDF that the fake server and the local database both know, and
// with a list that collects the toasts. Reachability has two separate switches: goOffline changes
// what the app believes about its connection, while dropSaves makes the requests themselves fail.
class PdfEditorSaveTest : public SignedInServerTest
{
protected:
    void SetUp() override
    {
        // Overriding SetUp replaces the base version, so it has to be called here, before anything
        // below uses what it prepares.
        SignedInServerTest::SetUp();
        AppState::declare<ConnectionProvider>(1, [] { return std::make_unique<ConnectionProvider>(); });
        AppState::declare<CloudFilesProvider>(9, [] { return std::make_unique<CloudFilesProvider>(); });
        // The drive hands out the identifier, and the database row below carries the same one.
        // That shared identifier links the server's copy, the cache, the queue rows and the stored
        // size in the checks.
        file.fileUgid = drive.addFile(QStringLiteral("Lecture.pdf"), kOriginal);
        file.originalFilename = QStringLiteral("Lecture.pdf");
        file.fileType = QStringLiteral("pdf");
        file.fileSizeBytes = kOriginal.size();
        file.source = QStringLiteral("cloud");
        runTask(DatabaseService::instance().insertCloudFiles({file}));
    }

    std::unique_ptr<PdfEditorScreenState> editor(bool previewPdf = false)
    {
        // The screen is not loaded here. Tests put annotations and pages in place through the
        // probe, and call _load themselves when they need a real document.
        auto state = std::make_unique<PdfEditorScreenState>(PdfEditorArgs{file, std::nullopt, std::nullopt, previewPdf});
        // The state is also the context object, so the connection ends with it. The lambda writes
        // to the fixture, which outlives the states created inside a test body.
        QObject::connect(state.get(), &PdfEditorScreenState::toast, state.get(),
                         [this](const QString &text, bool error) { toasts.append({text, error}); });
        return state;
    }

    // Changes only the app's own view; the fake server goes on answering. Tests that need the
    // queue to stay full therefore call dropSaves as well.
    void goOffline() { AppState::get<ConnectionProvider>().setOnline(false); }
    QString path(const char *action) const { return QStringLiteral("/v1/file-folder/files/") + file.fileUgid + QLatin1String(action); }
    // The server takes an annotations save but holds its reply until the gate opens.
    std::shared_ptr<FakeServer::Gate> holdAnnotationSaves()
    {
        auto gate = std::make_shared<FakeServer::Gate>();
        server.on(QStringLiteral("PUT"), path("/annotations"), [this, gate](const FakeServer::Request &r) {
            // The model handles the request before the reply is held, so the server already has
            // the list while the client is still waiting. A test must release the gate, or the
            // save cannot finish.
            Response reply = model.handle(r);
            reply.heldBy = gate;
            return reply;
        });
        return gate;
    }
    // Both look the file up by its name on the server, not through `file`, so pointing `file` at
    // another document does not change what they read.
    QJsonArray serverAnnotations() const { return drive.fileNamed(QStringLiteral("Lecture.pdf"))->annotations; }
    QByteArray serverContent() const { return drive.fileNamed(QStringLiteral("Lecture.pdf"))->content; }
    QStringList cachedTexts() const
    {
        const auto cached = runTask(CloudFileCacheService::readAnnotations(file.fileUgid));
        // The marker keeps "nothing cached" apart from a cached list that is empty.
        return cached ? textsOf(*cached) : QStringList{QStringLiteral("<none>")};
    }
    QByteArray cachedPdf() const
    {
        const std::optional<QString> p = CloudFileCacheService::getCachedPath(file);
        return p ? readAll(*p) : QByteArray("<none>");
    }
    qint64 storedSize() const
    {
        for (const CloudFile &f : runTask(DatabaseService::instance().getCloudFiles()))
            if (f.fileUgid == file.fileUgid)
                return f.fileSizeBytes;
        // No file has this size, so a missing row cannot pass for a stored one.
        return -1;
    }
    // Cuts the file off the server for the save and for the queue's own tries after it.
    void dropSaves(int count = 20)
    {
        // Each route gets its own run of drops. What a test does not use up stays in force until
        // clearFaults, so later saves in the same test meet it too.
        model.failNext(QStringLiteral("PUT"), path("/content"), Fault::dropped, count);
        model.failNext(QStringLiteral("PUT"), path("/annotations"), Fault::dropped, count);
    }

    FakeClock clock;
    // Has to be declared before `drive` and `content`: members are initialised in order of
    // declaration, and both references come out of this object.
    ServerModel model{server};
    DrivePart &drive = model.use<DrivePart>();
    DriveContentPart &content = model.use<DriveContentPart>();
    CloudFile file;
    QList<Toast> toasts;
};

} // namespace

TEST_F(PdfEditorSaveTest, AnAnnotationsOnlySaveSendsOneRequestCachesTheListAndLeavesNothingUnsaved)
{
    auto state = editor();
    // Only the annotations change here, so the content route must see no request at all. The pages
    // are sent only when they have changed.
    Probe::edit(*state, {note(QStringLiteral("cell wall")), note(QStringLiteral("nucleus"), 2)});
    runTask(state->_save());

    EXPECT_EQ(server.count(QStringLiteral("PUT"), path("/annotations")), 1);
    EXPECT_EQ(server.count(QStringLiteral("PUT"), path("/content")), 0);
    EXPECT_EQ(textsOf(serverAnnotations()), (QStringList{"cell wall", "nucleus"}));
    EXPECT_EQ(cachedTexts(), (QStringList{"cell wall", "nucleus"}));
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_EQ(toasts.first().text, QStringLiteral("Annotations saved"));
    EXPECT_FALSE(toasts.first().error);
    EXPECT_FALSE(state->dirty());
    EXPECT_FALSE(state->saving());
    EXPECT_TRUE(queue().isEmpty());
    EXPECT_TRUE(visibleEntries(OutboxService::stagingDir()).isEmpty()) << "nothing is left staged";
}

TEST_F(PdfEditorSaveTest, NewPagesAreSentBeforeTheAnnotationsAndTheCacheAndRowTakeThem)
{
    auto state = editor();
    Probe::edit(*state, {note(QStringLiteral("page two now"))});
    Probe::changePages(*state, kTwoPages);
    runTask(state->_save());

    QStringList order;
    // The log lists requests in the order they arrived, and the last part of each path names the
    // route. Pages have to go first because an annotation's page number counts the pages of the
    // new file.
    for (const FakeServer::Request &r : server.requests())
        if (r.method == QLatin1String("PUT"))
            order << r.path.section(u'/', -1);
    EXPECT_EQ(order, (QStringList{"content", "annotations"}));
    EXPECT_EQ(serverContent(), kTwoPages);
    EXPECT_EQ(textsOf(serverAnnotations()), QStringList{"page two now"});
    EXPECT_EQ(cachedPdf(), kTwoPages);
    // The row starts at 27 bytes and must now say 42, so a save that left the old size in the
    // database would show here.
    EXPECT_EQ(storedSize(), kTwoPages.size());
    EXPECT_FALSE(state->contentChanged());
    EXPECT_FALSE(state->dirty());
    EXPECT_EQ(toasts.last().text, QStringLiteral("Annotations saved"));
    EXPECT_TRUE(visibleEntries(OutboxService::stagingDir()).isEmpty());
}

TEST_F(PdfEditorSaveTest, OfflineBothFilesAreStagedAndQueuedContentFirstAndTheCacheHoldsThem)
{
    // The app knows it is offline, so the save goes straight to the queue. The drops are for the
    // queue, whose own tries could otherwise reach the fake server and empty it.
    goOffline();
    dropSaves();
    auto state = editor();
    Probe::edit(*state, {note(QStringLiteral("offline note"))});
    Probe::changePages(*state, kTwoPages);
    runTask(state->_save());
    settleQueue();

    // This is checked after the queue has come to rest, so it also means that no flush got as far
    // as the annotations row while the content row before it was still waiting.
    EXPECT_EQ(server.count(QStringLiteral("PUT"), path("/annotations")), 0) << "the save itself never tried the server";
    const QList<Queued> rows = queue();
    ASSERT_EQ(typesOf(rows), (QStringList{"replaceFile", "saveAnnotations"}));
    EXPECT_EQ(rows.at(0).staged, kTwoPages);
    // The content row carries the file's name as well as its identifier; the annotations row below
    // needs the identifier alone.
    EXPECT_EQ(rows.at(0).payload, (QJsonObject{{"fileUgid", file.fileUgid}, {"filename", "Lecture.pdf"}}));
    EXPECT_EQ(textsOf(QJsonDocument::fromJson(rows.at(1).staged).array()), QStringList{"offline note"});
    EXPECT_EQ(rows.at(1).payload, (QJsonObject{{"fileUgid", file.fileUgid}}));
    // Reopened on this device: the queue and the cache both give the new state.
    const OutboxService::QueuedEdit queued = runTask(OutboxService::queuedEditFor(file.fileUgid));
    // An assertion and not an expectation, because the content path is dereferenced right after
    // it.
    ASSERT_TRUE(queued.contentPath && queued.annotationsPath);
    EXPECT_EQ(readAll(*queued.contentPath), kTwoPages);
    EXPECT_EQ(cachedPdf(), kTwoPages);
    EXPECT_EQ(cachedTexts(), QStringList{"offline note"});
    EXPECT_EQ(storedSize(), kTwoPages.size());
    EXPECT_EQ(toasts.last().text, QStringLiteral("Saved on this device. It will sync when you're online."));
    EXPECT_FALSE(toasts.last().error);
    EXPECT_FALSE(state->dirty());
    EXPECT_FALSE(state->contentChanged());
    EXPECT_EQ(serverContent(), kOriginal);
}

TEST_F(PdfEditorSaveTest, WhileAnEditWaitsInTheQueueAnOnlineSaveQueuesTooAndReplacesIt)
{
    // The app still believes it is online, so this save does try the server, meets the drop and
    // only then falls back to the queue.
    dropSaves();
    auto state = editor();
    Probe::edit(*state, {note(QStringLiteral("first"))});
    runTask(state->_save());
    // The save's own try and the queue's flush after it both meet the drop.
    ASSERT_TRUE(TestEnv::waitUntil([&] {
        // Both conditions are needed. An idle queue alone could be seen before the flush has
        // begun, and two requests alone while it is still running.
        return server.count(QStringLiteral("PUT"), path("/annotations")) >= 2 && !OutboxService::isRunning();
    }, 5000));
    ASSERT_EQ(typesOf(queue()), QStringList{"saveAnnotations"});
    // Remembered now, because after the next save the queue names a different file and this path
    // could no longer be looked up.
    const QString firstStaged = *runTask(OutboxService::queuedEditFor(file.fileUgid)).annotationsPath;
    // Emptying the log makes the later count start from zero, and clearing the faults removes what
    // is left of the 20 drops, so the next flush can get through.
    server.clearLog();
    model.clearFaults();

    // Back online, the server would take a save at once; this one still goes behind the
    // queued edit, which it replaces, so the older list can never land after the newer one.
    Probe::edit(*state, {note(QStringLiteral("first")), note(QStringLiteral("second"))});
    runTask(state->_save());
    EXPECT_EQ(toasts.last().text, QStringLiteral("Saved on this device. It will sync when you're online."));
    EXPECT_FALSE(QFileInfo::exists(firstStaged)) << "the replaced staged file is gone";
    ASSERT_TRUE(TestEnv::waitUntil([] { return queue().isEmpty() && !OutboxService::isRunning(); }, 5000)) << "the flush sends it";
    // The flush sends the list wrapped in an object under `annotations`, while the staged file
    // holds the bare array.
    const QList<FakeServer::Request> sent = server.requestsTo(QStringLiteral("PUT"), path("/annotations"));
    ASSERT_EQ(sent.size(), 1) << "one list went, the newest";
    EXPECT_EQ(textsOf(QJsonDocument::fromJson(sent.first().body).object().value(QStringLiteral("annotations")).toArray()),
              (QStringList{"first", "second"}));
    EXPECT_EQ(textsOf(serverAnnotations()), (QStringList{"first", "second"}));
}

TEST_F(PdfEditorSaveTest, ARejectedSaveDeletesWhatItStagedAndStaysDirty)
{
    // `contentSent` says whether the server had taken the pages before the refusal came. The
    // second case gives no error status: a reply that does not report success must count as
    // refused too.
    const struct {
        const char *what;
        const char *route;
        Response reply;
        bool contentSent;
    } cases[] = {
        {"annotations refused with a status", "/annotations", Response::json(QJsonObject{{"message", "Forbidden"}}, 403), true},
        {"annotations without success", "/annotations", Response::json(QJsonObject{{"message", "Could not store"}}), true},
        {"content refused", "/content", Response::json(QJsonObject{{"message", "Too large"}}, 413), false},
    };
    for (const auto &c : cases) {
        // Replaces the handler of this one route; the others still go to the model. In the first
        // two cases the pages are therefore really accepted before the annotations are refused.
        server.on(QStringLiteral("PUT"), path(c.route), c.reply);
        toasts.clear();
        auto state = editor();
        Probe::edit(*state, {note(QStringLiteral("refused"))});
        Probe::changePages(*state, kTwoPages);
        runTask(state->_save());

        ASSERT_FALSE(toasts.isEmpty()) << c.what;
        EXPECT_EQ(toasts.last().text, QStringLiteral("Failed to save annotations")) << c.what;
        EXPECT_TRUE(toasts.last().error) << c.what;
        EXPECT_TRUE(state->dirty()) << c.what;
        EXPECT_FALSE(state->saving()) << c.what;
        // The two flags part ways here. With the annotations refused, the pages are stored and
        // contentChanged is false, yet the state stays dirty. With the pages refused by a 413,
        // both remain set.
        EXPECT_EQ(state->contentChanged(), !c.contentSent) << c.what << ": pages the server took are saved";
        // A refusal is an answer from the server, unlike a lost connection, so the save is not
        // handed to the queue to be tried again.
        EXPECT_TRUE(queue().isEmpty()) << c.what;
        EXPECT_TRUE(visibleEntries(OutboxService::stagingDir()).isEmpty()) << c.what;
        EXPECT_NE(cachedTexts(), QStringList{"refused"}) << c.what;
        // Gives the route back to the model; otherwise the refusal would still be in place when
        // the next case sends its own requests.
        server.on(QStringLiteral("PUT"), path(c.route), model.handler());
    }
}

TEST_F(PdfEditorSaveTest, ASaveTheQueueCannotTakeLeavesEveryWaitingRowWithItsOwnFile)
{
    const struct {
        const char *what;
        bool earlierSaveWaits;
    } cases[] = {
        {"nothing of the file queued before", false},
        {"an earlier offline save waits", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one database and one staging folder, so rows and files of the case
        // before are cleared together. Leaving either behind would upset the final comparison of
        // rows with files.
        StoreKit::exec(QStringLiteral("DELETE FROM outbox"));
        QDir(OutboxService::stagingDir()).removeRecursively();
        goOffline();
        dropSaves();
        toasts.clear();
        auto state = editor();
        if (c.earlierSaveWaits) {
            Probe::edit(*state, {note(QStringLiteral("earlier"))});
            Probe::changePages(*state, kTwoPages);
            // Puts a complete pair in the queue, two pages and the note "earlier", which the
            // failing save below must leave exactly as it is.
            runTask(state->_save());
            settleQueue();
            ASSERT_EQ(typesOf(queue()), (QStringList{"replaceFile", "saveAnnotations"}));
        }
        // The disk refuses the annotations row, after the content row was accepted.
        StoreKit::exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON outbox WHEN NEW.op_type = 'saveAnnotations' "
                                      "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
        Probe::edit(*state, {note(QStringLiteral("later"))});
        // These bytes differ from kTwoPages, so a content row that had been replaced by the failed
        // save would show in the check of its staged file.
        Probe::changePages(*state, "%PDF-1.4 the later pages\n%%EOF\n");
        runTask(state->_save());
        settleQueue();
        // Dropped before any check can end the test early, and because the next case has to insert
        // an annotations row of its own.
        StoreKit::exec(QStringLiteral("DROP TRIGGER refuse"));

        EXPECT_EQ(toasts.last().text, QStringLiteral("Failed to save annotations"));
        EXPECT_TRUE(toasts.last().error);
        EXPECT_TRUE(state->dirty());
        // The content row was accepted for a moment but did not stay, so the pages still count as
        // unsaved and the next save has to carry them again.
        EXPECT_TRUE(state->contentChanged());
        const QList<Queued> rows = queue();
        if (c.earlierSaveWaits) {
            // Neither row of the earlier save was replaced, and each still has its file.
            ASSERT_EQ(typesOf(rows), (QStringList{"replaceFile", "saveAnnotations"}));
            EXPECT_EQ(rows.at(0).staged, kTwoPages);
            EXPECT_EQ(textsOf(QJsonDocument::fromJson(rows.at(1).staged).array()), QStringList{"earlier"});
        } else {
            EXPECT_TRUE(rows.isEmpty()) << "no row without the rest of its save";
        }
        // Two rows must go with two files, and no rows with an empty folder. A higher number of
        // files would be copies left by the failed save, a lower one a row whose file is gone.
        EXPECT_EQ(visibleEntries(OutboxService::stagingDir()).size(), rows.size()) << "only what the queue names stays";
    }
}

TEST_F(PdfEditorSaveTest, ACacheThatCannotBeWrittenFailsTheSaveAndLeavesNothingStaged)
{
    // The offline cases have to come last: nothing in the loop brings the connection back or
    // clears the faults, so an online case after them would not really be online.
    const struct {
        const char *what;
        bool offline;
        bool pages;
        bool pdfCacheBlocked; // else the annotations' cache
    } cases[] = {
        {"online, the annotations cache", false, false, false},
        {"online, the new pages' cache", false, true, true},
        {"offline, the annotations cache", true, false, false},
        {"offline, the new pages' cache", true, true, true},
    };
    const QString annotationsFolder = QDir(CloudFileCacheService::_cacheDir()).filePath(QStringLiteral("annotations"));
    const QString pdfCopy = QDir(CloudFileCacheService::_cacheDir()).filePath(CloudFileCacheService::_key(file));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the blocker of the case before along with the rest. The empty folder is made
        // again straight away because the new blocker goes inside it.
        QDir(CloudFileCacheService::_cacheDir()).removeRecursively();
        QDir().mkpath(CloudFileCacheService::_cacheDir());
        // A folder where the copy goes, or a file where the annotations' folder goes.
        if (c.pdfCacheBlocked) {
            // A path that is already a folder cannot be opened for writing as a file, so storing
            // the copy of the new pages fails.
            QDir().mkpath(pdfCopy);
        } else {
            // The reverse trick: with a plain file of this name in the way, the folder for the
            // cached annotations cannot be created. The file is left empty and is closed at the
            // end of the block.
            QFile blocker(annotationsFolder);
            ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        }
        if (c.offline) {
            goOffline();
            dropSaves();
        }
        toasts.clear();
        auto state = editor();
        Probe::edit(*state, {note(QStringLiteral("must reach the device"))});
        if (c.pages)
            Probe::changePages(*state, kTwoPages);
        runTask(state->_save());
        settleQueue();

        ASSERT_FALSE(toasts.isEmpty());
        EXPECT_EQ(toasts.last().text, QStringLiteral("Failed to save annotations"));
        EXPECT_TRUE(toasts.last().error);
        EXPECT_TRUE(state->dirty());
        EXPECT_FALSE(state->saving());
        // In the second case the server has already taken the pages when the cache fails, yet they
        // must stay marked as changed, because this device does not hold them. Sending them twice
        // is accepted.
        EXPECT_EQ(state->contentChanged(), c.pages) << "the pages are sent again by the next save";
        // Holds for the offline cases too: a save that reports failure must not leave a row that
        // would send its work later.
        EXPECT_TRUE(queue().isEmpty());
        EXPECT_TRUE(visibleEntries(OutboxService::stagingDir()).isEmpty()) << "nothing is left in the staging folder";
    }
}

TEST_F(PdfEditorSaveTest, AConnectionLostAfterTheContentQueuesOnlyTheAnnotations)
{
    // Only the annotations route is cut off, so the pages go through. There are enough drops for
    // the save's own request and for the queue's tries after it.
    model.failNext(QStringLiteral("PUT"), path("/annotations"), Fault::dropped, 20);
    auto state = editor();
    Probe::edit(*state, {note(QStringLiteral("after the drop"))});
    Probe::changePages(*state, kTwoPages);
    runTask(state->_save());
    settleQueue();

    EXPECT_EQ(serverContent(), kTwoPages);
    EXPECT_EQ(cachedPdf(), kTwoPages);
    EXPECT_EQ(storedSize(), kTwoPages.size());
    const QList<Queued> rows = queue();
    ASSERT_EQ(typesOf(rows), QStringList{"saveAnnotations"});
    EXPECT_EQ(textsOf(QJsonDocument::fromJson(rows.first().staged).array()), QStringList{"after the drop"});
    EXPECT_EQ(cachedTexts(), QStringList{"after the drop"});
    // The pages reached the server and the annotations are in the queue. Neither is lost, so both
    // flags are cleared although nothing of the annotations is on the server yet.
    EXPECT_FALSE(state->contentChanged());
    EXPECT_FALSE(state->dirty());
    EXPECT_EQ(toasts.last().text, QStringLiteral("Saved on this device. It will sync when you're online."));
    EXPECT_EQ(visibleEntries(OutboxService::stagingDir()).size(), 1) << "only the queued annotations stay staged";
}

TEST_F(PdfEditorSaveTest, EditsMadeWhileASaveRunsStayUnsavedAndASecondTapDoesNothing)
{
    auto gate = holdAnnotationSaves();
    auto state = editor();
    Probe::edit(*state, {note(QStringLiteral("before"))});
    // Starts the save without waiting for its end; runTask would block here, as the reply is held
    // back until the gate opens.
    auto running = RunTask::startTask(state->_save());
    // Once the request has arrived, the list to be saved is fixed. An edit made before this point
    // could still slip into it.
    ASSERT_TRUE(server.waitForRequests(QStringLiteral("PUT"), path("/annotations"), 1));
    EXPECT_TRUE(state->saving());
    EXPECT_FALSE(state->canSave());
    // Has to return at once, without a request of its own, because a save is already running. The
    // single request counted below confirms it.
    runTask(state->_save());
    Probe::edit(*state, {note(QStringLiteral("before")), note(QStringLiteral("during"))});
    gate->release();
    ASSERT_TRUE(RunTask::waitFor(running));

    EXPECT_EQ(server.count(QStringLiteral("PUT"), path("/annotations")), 1);
    EXPECT_EQ(textsOf(serverAnnotations()), QStringList{"before"});
    // The cache gets the list that was sent, not the one on the screen when the reply arrives, so
    // cache and server agree on "before".
    EXPECT_EQ(cachedTexts(), QStringList{"before"});
    EXPECT_TRUE(state->dirty()) << "the note added during the save is not saved yet";
    EXPECT_FALSE(state->saving());
    EXPECT_EQ(toasts.last().text, QStringLiteral("Annotations saved"));
}

TEST_F(PdfEditorSaveTest, AListOverTheCapIsRefusedBeforeAnythingIsStaged)
{
    QList<PdfAnnotation> big;
    // The texts alone come to 260 × 4000 = 1,040,000 bytes, which is over the cap of 1,000,000
    // before any keys are counted.
    for (int i = 0; i < 260; ++i)
        big.append(note(QString(4000, QLatin1Char('x'))));
    ASSERT_FALSE(encodeAnnotations(big).has_value());
    auto state = editor();
    Probe::edit(*state, big);
    int changes = 0;
    // Connected after the edit, so the edit's own signal is not counted. A save that had begun
    // would announce its saving state through this signal.
    QObject::connect(state.get(), &PdfEditorScreenState::changed, [&changes] { ++changes; });
    runTask(state->_save());

    ASSERT_EQ(toasts.size(), 1);
    EXPECT_EQ(toasts.first().text, QStringLiteral("Failed to save annotations"));
    EXPECT_TRUE(toasts.first().error);
    EXPECT_EQ(changes, 0) << "the save never started";
    EXPECT_TRUE(state->dirty());
    EXPECT_TRUE(server.requestsTo(QStringLiteral("PUT"), path("/annotations")).isEmpty());
    EXPECT_TRUE(visibleEntries(OutboxService::stagingDir()).isEmpty());
    EXPECT_TRUE(queue().isEmpty());
}

TEST_F(PdfEditorSaveTest, AViewerWithoutAnnotationsOrALocalFileNeverSaves)
{
    auto viewer = editor();
    Probe::edit(*viewer, {note(QStringLiteral("cannot be kept"))});
    // Called after the edit, so the screen does hold unsaved work and the missing annotations are
    // what stops the save.
    Probe::annotationsUnavailable(*viewer);
    // This state has a local path and no cloud file, so there is no identifier to save under.
    // Nothing loads the document, so the path need not exist.
    auto local = std::make_unique<PdfEditorScreenState>(PdfEditorArgs{std::nullopt, QStringLiteral("/tmp/x.pdf"), std::nullopt, false});
    Probe::edit(*local, {note(QStringLiteral("local"))});
    QObject::connect(local.get(), &PdfEditorScreenState::toast, [this](const QString &text, bool error) { toasts.append({text, error}); });
    for (PdfEditorScreenState *state : {viewer.get(), local.get()}) {
        runTask(state->_save());
        EXPECT_FALSE(state->saving());
    }
    // The save ends quietly for both: not even a failure is shown.
    EXPECT_TRUE(toasts.isEmpty());
    EXPECT_TRUE(server.requestsTo(QStringLiteral("PUT"), path("/annotations")).isEmpty());
    EXPECT_TRUE(visibleEntries(OutboxService::stagingDir()).isEmpty());
}

TEST_F(PdfEditorSaveTest, APreviewNeverSendsOrStagesPdfContent)
{
    // The online round must come first, as going offline is not undone. The request log is not
    // cleared between rounds, so the content count covers both.
    for (const bool offline : {false, true}) {
        if (offline) {
            goOffline();
            dropSaves();
        }
        auto state = editor(true);
        Probe::edit(*state, {note(QStringLiteral("on the preview"))});
        Probe::changePages(*state, kTwoPages);
        runTask(state->_save());
        settleQueue();
        EXPECT_EQ(server.count(QStringLiteral("PUT"), path("/content")), 0) << offline;
        EXPECT_FALSE(typesOf(queue()).contains(QStringLiteral("replaceFile"))) << offline;
        EXPECT_EQ(serverContent(), kOriginal) << offline;
    }
    // The online round left nothing in the queue, so the one row here comes from the offline
    // round. The changed pages were not staged either time.
    EXPECT_EQ(typesOf(queue()), QStringList{"saveAnnotations"});
}

TEST_F(PdfEditorSaveTest, ASaveOutlivesItsScreenAndStillReachesTheServerAndTheCache)
{
    auto gate = holdAnnotationSaves();
    auto state = editor();
    Probe::edit(*state, {note(QStringLiteral("kept"))});
    auto running = RunTask::startTask(state->_save());
    ASSERT_TRUE(server.waitForRequests(QStringLiteral("PUT"), path("/annotations"), 1));
    // The screen closes while the reply is still held, and the state is then destroyed. What is
    // left of the save must work without touching it, using only what it took along at the start.
    state->dispose();
    state.reset();
    gate->release();
    ASSERT_TRUE(RunTask::waitFor(running));
    // The cache is written after the server's reply, so finding the note there shows that the save
    // ran on to its end.
    EXPECT_EQ(cachedTexts(), QStringList{"kept"});
    EXPECT_TRUE(toasts.isEmpty());
    EXPECT_TRUE(visibleEntries(OutboxService::stagingDir()).isEmpty());
}

TEST_F(PdfEditorSaveTest, ADrawingAndADeletedPageSavedOfflineAreWhatTheFileReopensWith)
{
    model.use<ReadingPositionPart>();
    // A real document is needed here, because _load and the deletion work on actual pages. The
    // default fixture has the three pages asserted below.
    const QString lecture = drive.addFile(QStringLiteral("Three pages.pdf"), PdfFixtures::make({}));
    CloudFile three = file;
    three.fileUgid = lecture;
    three.originalFilename = QStringLiteral("Three pages.pdf");
    runTask(DatabaseService::instance().insertCloudFiles({three}));
    // editor() and path() both read `file`, so it has to be switched before they are used.
    // Otherwise the drops below would be set on the routes of the old document.
    file = three;

    auto state = editor();
    runTask(state->_load());
    ASSERT_EQ(state->pageCount(), 3) << "loaded from the server";
    state->_onStrokeCommitted(3, {AnnotationPoint{0.1, 0.1}, AnnotationPoint{0.5, 0.6}});
    // The deleted page lies before the drawing's page, so the drawing on page 3 has to move to
    // page 2. The saved annotations must carry the new number, or they would point past the end of
    // a two-page file.
    runTask(state->_deletePageAt(1));
    ASSERT_EQ(state->pageCount(), 2);
    ASSERT_TRUE(state->contentChanged());
    goOffline();
    dropSaves();
    // The file itself can no longer be fetched either, so whatever the reopened screen shows must
    // come from this device.
    model.failNext(QStringLiteral("GET"), QStringLiteral("/v1/file-folder/files/") + lecture, Fault::dropped, 20);
    runTask(state->_save());
    settleQueue();
    EXPECT_EQ(toasts.last().text, QStringLiteral("Saved on this device. It will sync when you're online."));
    state->dispose();
    state.reset();

    // A new state shares nothing with the old one, so its two pages and its drawing can only come
    // from what the save left on disk.
    auto reopened = editor();
    runTask(reopened->_load());
    EXPECT_FALSE(reopened->loadFailed());
    EXPECT_EQ(reopened->pageCount(), 2) << "the queued pages";
    ASSERT_EQ(reopened->annotations().size(), 1);
    EXPECT_EQ(reopened->annotations().first().pageNumber(), 2) << "the drawing moved up with its page";
    EXPECT_TRUE(reopened->canEdit());
    reopened->dispose();
}

namespace {

// Adds screens opened from a local file. The inherited setup still puts Lecture.pdf on the drive,
// which counts in checks on the drive's files.
class PdfEditorUploadTest : public PdfEditorSaveTest
{
protected:
    std::unique_ptr<PdfEditorScreenState> localEditor(const QString &name)
    {
        // The name on disk differs from the name given to the screen, so the tests can tell which
        // of the two the upload uses.
        const QString local = desktop.filePath(QStringLiteral("from-desktop.pdf"));
        QFile f(local);
        f.open(QIODevice::WriteOnly);
        f.write(kOriginal);
        f.close();
        auto state = std::make_unique<PdfEditorScreenState>(PdfEditorArgs{std::nullopt, local, name, false});
        QObject::connect(state.get(), &PdfEditorScreenState::toast, state.get(),
                         [this](const QString &text, bool error) { toasts.append({text, error}); });
        // Records the request to reopen instead of acting on it, so a test can look at the
        // arguments the next screen would get.
        QObject::connect(state.get(), &PdfEditorScreenState::replaceWith, state.get(),
                         [this](const PdfEditorArgs &args) { replaced.append(args); });
        return state;
    }
    QStringList uploadFolders() const
    {
        // Each running upload has its own folder in the temporary directory. An empty result means
        // that the copy made for the upload has been removed.
        return QDir(Directories::temporary()).entryList({QStringLiteral("upload_*")}, QDir::Dirs | QDir::Hidden);
    }

    QTemporaryDir desktop;
    QList<PdfEditorArgs> replaced;
};

} // namespace

TEST_F(PdfEditorUploadTest, AnUploadReopensTheScreenOnTheNewCloudFileOrSaysItFailed)
{
    // A missing `reply` lets the model really store the file, and a given one always stands for a
    // failure, so the same field also decides what is expected. The last case gives no error
    // status but names no file, which leaves nothing to reopen.
    const struct {
        const char *what;
        std::optional<Response> reply;
        const char *toast;
    } cases[] = {
        {"uploaded", std::nullopt, "Uploaded to your cloud"},
        {"refused", Response::json(QJsonObject{{"message", "Storage full"}}, 507), "Couldn't upload to your cloud"},
        {"no file in the reply", Response::json(QJsonObject{{"message", "Files uploaded successfully"}, {"data", QJsonObject{{"files", QJsonArray{}}}}}),
         "Couldn't upload to your cloud"},
    };
    for (const auto &c : cases) {
        // The reply is copied into the handler, which is set anew for every case, so the canned
        // answer of one case does not reach the next.
        server.on(QStringLiteral("POST"), QStringLiteral("/v1/file-folder/files"), c.reply ? FakeServer::Handler([r = *c.reply](const FakeServer::Request &) { return r; }) : model.handler());
        toasts.clear();
        replaced.clear();
        auto state = localEditor(QStringLiteral("Handout.pdf"));
        runTask(state->_uploadToCloud());

        ASSERT_EQ(toasts.size(), 1) << c.what;
        EXPECT_EQ(toasts.first().text, QString::fromUtf8(c.toast)) << c.what;
        EXPECT_EQ(toasts.first().error, c.reply.has_value()) << c.what;
        EXPECT_TRUE(uploadFolders().isEmpty()) << c.what << ": the upload's copy is gone";
        if (c.reply) {
            EXPECT_TRUE(replaced.isEmpty()) << c.what;
            // After a failure the screen stays as it was and is no longer uploading, so the user
            // can try again.
            EXPECT_FALSE(state->uploading()) << c.what;
            continue;
        }
        const std::optional<DrivePart::File> made = drive.fileNamed(QStringLiteral("Handout.pdf"));
        ASSERT_TRUE(made) << "uploaded under the name the screen shows";
        EXPECT_EQ(made->content, kOriginal);
        EXPECT_FALSE(made->folder.has_value()) << "into the drive's top level";
        ASSERT_EQ(replaced.size(), 1);
        // Asserted first because the checks below dereference it. The new screen must be opened on
        // the cloud file alone, with no local path left over.
        ASSERT_TRUE(replaced.first().cloudFile);
        EXPECT_EQ(replaced.first().cloudFile->fileUgid, made->ugid);
        EXPECT_FALSE(replaced.first().previewPdf);
        EXPECT_FALSE(replaced.first().localFile);
    }
}

TEST_F(PdfEditorUploadTest, AnUploadWhoseScreenClosedUploadsQuietlyAndCleansUp)
{
    auto gate = std::make_shared<FakeServer::Gate>();
    server.on(QStringLiteral("POST"), QStringLiteral("/v1/file-folder/files"), [this, gate](const FakeServer::Request &r) {
        // As with held saves, the model stores the file before the reply is held, so the upload
        // has already taken effect when the screen closes.
        Response reply = model.handle(r);
        reply.heldBy = gate;
        return reply;
    });
    auto state = localEditor(QStringLiteral("Quiet.pdf"));
    auto running = RunTask::startTask(state->_uploadToCloud());
    ASSERT_TRUE(server.waitForRequests(QStringLiteral("POST"), QStringLiteral("/v1/file-folder/files"), 1));
    EXPECT_TRUE(state->uploading());
    // Shows that the helper does find the folder of a running upload, which gives the empty result
    // at the end its meaning.
    EXPECT_EQ(uploadFolders().size(), 1);
    // The state is disposed but not destroyed, so the two lists staying empty is not just the
    // result of a deleted sender.
    state->dispose();
    gate->release();
    ASSERT_TRUE(RunTask::waitFor(running));

    EXPECT_TRUE(drive.fileNamed(QStringLiteral("Quiet.pdf")).has_value());
    EXPECT_TRUE(toasts.isEmpty());
    EXPECT_TRUE(replaced.isEmpty());
    EXPECT_TRUE(uploadFolders().isEmpty());
}

TEST_F(PdfEditorUploadTest, ANameWithSlashesStaysInsideTheUploadsOwnFolder)
{
    auto state = localEditor(QStringLiteral("../../escape.pdf"));
    runTask(state->_uploadToCloud());
    // These are the places a plain join would reach. From the temporary directory the name climbs
    // two levels; from an upload folder inside it, the first step only leaves that folder, so the
    // file would land one level above the temporary directory.
    EXPECT_FALSE(QFileInfo::exists(QDir(Directories::temporary()).filePath(QStringLiteral("../../escape.pdf"))));
    EXPECT_FALSE(QFileInfo::exists(QDir(Directories::temporary()).filePath(QStringLiteral("../escape.pdf"))));
    // Lecture.pdf from the setup and the new upload. The last entry is the upload, and its name
    // must have lost its slashes as well.
    ASSERT_EQ(drive.files().size(), 2);
    EXPECT_FALSE(drive.files().last().name.contains(u'/'));
    EXPECT_TRUE(uploadFolders().isEmpty());
}
