/*
 * Drives the cloud files provider through refreshes, navigation, listing, renames, deletions and
 * uploads against a fake server, and checks what it shows, stores and queues. Replies come from
 * the drive model unless a test scripts one for a path, and a gate can hold a reply back to fix
 * the order of overlapping requests. Many tests turn on one distinction: without an answer from
 * the server a change is applied locally and queued in the outbox, whereas a refusal changes
 * nothing. Identifiers starting with "local_" belong to files that are still waiting for their
 * upload.
 */
#include "features/cloud_files/cloud_files.h"

#include "features/cloud_files/cloud_file_cache_service.h"
#include "features/cloud_files/file_folder_service.h"
#include "platform/directories.h"
#include "server/model/drive_content_part.h"
#include "server/model/drive_part.h"
#include "services/api.h"
#include "services/database.h"
#include "services/outbox.h"
#include "support/fake_clock.h"
#include "support/qt_printers.h"
#include "support/recording_toasts.h"
#include "support/run_task.h"
#include "support/signed_in_server_test.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Response = FakeServer::Response;

// The type comes from the extension in lower case and is what the type filter works on. Without a
// folder the file lies at the top level; without an upload time it has no date to sort by.
CloudFile record(const QString &id, const QString &name, std::optional<QString> folder = std::nullopt, qint64 size = 0,
                 std::optional<QDateTime> uploaded = std::nullopt)
{
    CloudFile f;
    f.fileUgid = id;
    f.originalFilename = name;
    f.fileType = name.section(u'.', -1).toLower();
    f.fileSizeBytes = size;
    f.folderUgid = std::move(folder);
    f.timeUploaded = uploaded;
    f.source = QStringLiteral("cloud");
    return f;
}

// Keeps the order of the list, so comparing names checks the sorting as well.
QStringList namesOf(const QList<CloudFile> &files)
{
    QStringList out;
    for (const CloudFile &f : files)
        out << f.originalFilename;
    return out;
}

QList<DbRow> outbox()
{
    return runTask(DatabaseService::instance().getOutboxOps());
}

QJsonObject payloadOf(const DbRow &row)
{
    return QJsonDocument::fromJson(row.value(QStringLiteral("payload")).toString().toUtf8()).object();
}

class CloudFilesProviderTest : public SignedInServerTest
{
protected:
    // Writes below the fixture's own directory unless another is given. The returned path is what
    // uploadFiles expects.
    QString write(const QString &name, const QByteArray &content, const QString &under = QString())
    {
        const QString path = QDir(under.isEmpty() ? dir.path() : under).filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(content);
        return path;
    }
    // Fills the local table and leaves the server's drive alone. Tests that refresh afterwards cut
    // off the file listing, so that the seeded rows remain what the provider shows.
    void seed(QList<CloudFile> rows) { runTask(DatabaseService::instance().insertCloudFiles(rows)); }

    QTemporaryDir dir;
    // Stands before the two references because they are obtained from it, and members are
    // initialised in the order of declaration.
    ServerModel model{server};
    DrivePart &drive = model.use<DrivePart>();
    DriveContentPart &content = model.use<DriveContentPart>();
};

} // namespace

// A request that arrives during a refresh is neither lost nor run in parallel: it returns at once
// and makes the running refresh go round again.
TEST_F(CloudFilesProviderTest, ARefreshAskedDuringAnotherRunsOnceMoreAfterIt)
{
    CloudFilesProvider provider;
    // While closed, it holds the storage reply and thereby keeps the first refresh unfinished. It
    // is shared because the handler may still use it after this function has let go.
    auto gate = std::make_shared<FakeServer::Gate>();
    server.on(QStringLiteral("GET"), QStringLiteral("/v1/file-folder/storage"), [gate](const FakeServer::Request &) {
        Response r = Response::json(QJsonObject{{QStringLiteral("data"), QJsonObject{{QStringLiteral("usedBytes"), 5}}}});
        r.heldBy = gate;
        return r;
    });
    auto first = RunTask::startTask(provider.refreshAll());
    ASSERT_TRUE(server.waitForRequests(QStringLiteral("GET"), QStringLiteral("/v1/file-folder/storage"), 1));
    // Added once the first refresh is under way, whose listing may already have been answered. The
    // repeated listing is sure to contain it.
    drive.addFile(QStringLiteral("late.pdf"), "x");
    // The gate is still closed here, so a second call that waited for the first would never
    // finish.
    runTask(provider.refreshAll()); // returns at once
    EXPECT_FALSE(first->done);
    gate->release();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return first->done; }));
    // One listing for each round. A third would mean that the second call had started a refresh of
    // its own as well.
    EXPECT_EQ(server.count(QStringLiteral("GET"), QStringLiteral("/v1/file-folder/files")), 2);
    EXPECT_EQ(namesOf(provider.filteredFiles()), QStringList{QStringLiteral("late.pdf")});
    EXPECT_EQ(provider.storageInfo()->usedBytes, 5);
}

// Uses two providers over the same table. The first finds it empty and has to show that it is
// loading; its refresh stores the file, so the second can show a row from the start.
TEST_F(CloudFilesProviderTest, LoadingShowsOnlyWhileNothingLocalCanBeShown)
{
    drive.addFile(QStringLiteral("a.pdf"), "x");
    {
        CloudFilesProvider provider;
        QList<bool> loading;
        // Samples the state at each notification, because a loading phase that begins and ends
        // within refreshAll could not be seen afterwards.
        QObject::connect(&provider, &CloudFilesProvider::changed, &provider, [&] { loading << provider.isLoading(); });
        runTask(provider.refreshAll());
        EXPECT_TRUE(loading.contains(true));
        EXPECT_FALSE(provider.isLoading());
    }
    CloudFilesProvider again;
    QList<bool> loading;
    QObject::connect(&again, &CloudFilesProvider::changed, &again, [&] { loading << again.isLoading(); });
    runTask(again.refreshAll());
    EXPECT_FALSE(loading.contains(true)) << "the table already had rows";
}

// Opens A, goes back and opens B while A's listing is still on its way. When the reply for A
// finally arrives, the current folder is B, and the files of A must not replace those of B.
TEST_F(CloudFilesProviderTest, ALoadOverTakenByNavigationIsDropped)
{
    const QString a = drive.addFolder(QStringLiteral("A"));
    const QString b = drive.addFolder(QStringLiteral("B"));
    drive.addFile(QStringLiteral("in-a.pdf"), "x", a);
    drive.addFile(QStringLiteral("in-b.pdf"), "x", b);
    CloudFilesProvider provider;
    auto gate = std::make_shared<FakeServer::Gate>();
    server.on(QStringLiteral("GET"), QStringLiteral("/v1/file-folder/files"), [&, gate](const FakeServer::Request &r) {
        Response listed = model.handle(r);
        // The query of a listing names its folder, so A's reply alone is held; those for the top
        // level and for B pass at once.
        if (r.query.contains(a))
            listed.heldBy = gate;
        return listed;
    });
    auto toA = RunTask::startTask(provider.navigateToFolder(a, QStringLiteral("A")));
    // Makes sure A's request is out before the navigation goes on. Otherwise there would be no
    // late reply to drop.
    ASSERT_TRUE(server.waitForRequests(QStringLiteral("GET"), QStringLiteral("/v1/file-folder/files"), 1));
    runTask(provider.navigateBack());
    runTask(provider.navigateToFolder(b, QStringLiteral("B")));
    gate->release();
    // Waits until the overtaken load has dealt with its reply, so the checks below see its effect,
    // if it had one.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return toA->done; }));
    EXPECT_EQ(namesOf(provider.filteredFiles()), QStringList{QStringLiteral("in-b.pdf")});
    // The top level and B. The visit to A left no entry behind.
    EXPECT_EQ(provider.breadcrumbs().size(), 2);
}

TEST_F(CloudFilesProviderTest, TheFileListIsFilteredSortedAndFreeOfRepeats)
{
    const QDateTime t0(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
    // deep.pdf lies in a folder and has the largest size, so it would head the size order if files
    // from below the top level slipped in.
    seed({record(QStringLiteral("1"), QStringLiteral("Banana.pdf"), std::nullopt, 30, t0),
          record(QStringLiteral("2"), QStringLiteral("apple.mp3"), std::nullopt, 10, t0.addDays(2)),
          record(QStringLiteral("3"), QStringLiteral("cherry.docx"), std::nullopt, 20, std::nullopt),
          record(QStringLiteral("4"), QStringLiteral("notes.txt"), std::nullopt, 5, t0.addDays(1)),
          record(QStringLiteral("5"), QStringLiteral("deep.pdf"), QStringLiteral("F"), 99, t0)});
    CloudFilesProvider provider;
    // The model's drive is empty, so an answered listing would not contain the seeded rows.
    server.on(QStringLiteral("GET"), QStringLiteral("/v1/file-folder/files"), Response::dropped());
    runTask(provider.refreshAll());

    // Dates run from newest to oldest with the undated cherry.docx last, and sizes from 30 down to
    // 5. Names ignore case: by character code "Banana.pdf" would come before "apple.mp3". The
    // "text" filter takes in docx as well as txt.
    const struct {
        FileSortBy sort;
        std::optional<QString> filter;
        QStringList names;
    } cases[] = {
        {FileSortBy::date, std::nullopt, {"apple.mp3", "notes.txt", "Banana.pdf", "cherry.docx"}},
        {FileSortBy::name, std::nullopt, {"apple.mp3", "Banana.pdf", "cherry.docx", "notes.txt"}},
        {FileSortBy::size, std::nullopt, {"Banana.pdf", "cherry.docx", "apple.mp3", "notes.txt"}},
        {FileSortBy::name, QStringLiteral("text"), {"cherry.docx", "notes.txt"}},
        {FileSortBy::name, QStringLiteral("audio"), {"apple.mp3"}},
    };
    for (const auto &c : cases) {
        provider.setSortBy(c.sort);
        provider.setFilterType(c.filter);
        EXPECT_EQ(namesOf(provider.filteredFiles()), c.names) << int(c.sort) << c.filter.value_or(QString()).toStdString();
    }
}

// The provider keeps its filtered and sorted list between calls. Each step changes one thing the
// list depends on and expects a new result, since a change that failed to discard the kept list
// would show the old names.
TEST_F(CloudFilesProviderTest, TheFilteredListIsKeptUntilOneOfItsInputsChanges)
{
    const QString folder = drive.addFolder(QStringLiteral("F"));
    // The sizes are 3 and 2 bytes, and c.pdf later gets 1, so sorting by size gives a clear order
    // that differs from the one by name.
    drive.addFile(QStringLiteral("b.pdf"), "xxx");
    drive.addFile(QStringLiteral("a.mp3"), "xx");
    drive.addFile(QStringLiteral("inner.pdf"), "x", folder);
    CloudFilesProvider provider;
    runTask(provider.refreshAll());
    provider.setSortBy(FileSortBy::name);

    // The steps run on one provider and build on each other. The rename takes position 1, which is
    // b.pdf at that moment. The deletion takes position 0 under the audio filter, which is a.mp3,
    // so the list is empty until the filter is cleared.
    const struct {
        const char *what;
        std::function<void(CloudFilesProvider &)> change;
        QStringList names;
    } steps[] = {
        {"a file added on the server, then a refresh",
         [&](CloudFilesProvider &p) {
             drive.addFile(QStringLiteral("c.pdf"), "x");
             runTask(p.refreshAll());
         },
         {"a.mp3", "b.pdf", "c.pdf"}},
        {"a rename", [](CloudFilesProvider &p) { runTask(p.renameFile(p.filteredFiles().at(1).fileUgid, QStringLiteral("z.pdf"))); },
         {"a.mp3", "c.pdf", "z.pdf"}},
        {"the sort", [](CloudFilesProvider &p) { p.setSortBy(FileSortBy::size); }, {"z.pdf", "a.mp3", "c.pdf"}},
        {"the filter", [](CloudFilesProvider &p) { p.setFilterType(QStringLiteral("audio")); }, {"a.mp3"}},
        {"a deletion", [](CloudFilesProvider &p) { runTask(p.deleteFile(p.filteredFiles().at(0).fileUgid)); }, {}},
        {"the filter cleared", [](CloudFilesProvider &p) { p.setFilterType(std::nullopt); }, {"z.pdf", "c.pdf"}},
        {"the folder", [&](CloudFilesProvider &p) { runTask(p.navigateToFolder(folder, QStringLiteral("F"))); }, {"inner.pdf"}},
        {"back to the top", [](CloudFilesProvider &p) { runTask(p.navigateBack()); }, {"z.pdf", "c.pdf"}},
        {"a sign-out", [](CloudFilesProvider &p) { p.resetForLogout(); }, {}},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.what);
        // QList shares its data between copies. While this copy holds the first list, a rebuilt
        // one would have to lie at another address, so equal pointers prove that the kept list was
        // returned.
        const QList<CloudFile> before = provider.filteredFiles();
        EXPECT_EQ(provider.filteredFiles().constData(), before.constData()) << "unchanged inputs reuse the list";
        step.change(provider);
        EXPECT_EQ(namesOf(provider.filteredFiles()), step.names);
    }
}

// Three toggles give three notifications and leave b, since the second toggle of a removes it.
// Calls without an effect, such as clearing an empty selection, stay silent and spare the
// listeners a needless update.
TEST_F(CloudFilesProviderTest, SelectionNotifiesOnlyWhenItCan)
{
    CloudFilesProvider provider;
    int notified = 0;
    QObject::connect(&provider, &CloudFilesProvider::changed, &provider, [&] { ++notified; });
    provider.clearSelection();
    EXPECT_EQ(notified, 0);
    provider.toggleSelected(QStringLiteral("a"));
    provider.toggleSelected(QStringLiteral("b"));
    provider.toggleSelected(QStringLiteral("a"));
    EXPECT_EQ(notified, 3);
    EXPECT_EQ(provider.selectedUgids(), QStringList{QStringLiteral("b")});
    // A new provider already sorts by date.
    provider.setSortBy(FileSortBy::date);
    EXPECT_EQ(notified, 3) << "the same sort changes nothing";
}

// Each queue change asks for a refresh, but the provider waits for a pause first. Without the
// delay these five changes would load the folders five times.
TEST_F(CloudFilesProviderTest, ABurstOfQueueChangesLeadsToOneRefresh)
{
    // The delay runs on this clock, so the test decides when it is over and does not have to wait
    // in real time.
    FakeClock clock;
    CloudFilesProvider provider;
    for (int i = 0; i < 5; ++i) {
        OutboxService::changes().add();
        clock.advance(100);
    }
    // 500 ms have passed on the fake clock, the last 100 of them since the latest change, and
    // nothing has been sent.
    EXPECT_EQ(server.count(QStringLiteral("GET"), QStringLiteral("/v1/file-folder")), 0);
    clock.advance(CloudFilesProvider::kOutboxDebounceMs);
    ASSERT_TRUE(server.waitForRequests(QStringLiteral("GET"), QStringLiteral("/v1/file-folder"), 1));
    // waitForRequests is content with the first request. Running the event loop a little longer
    // gives a surplus one the chance to arrive before the count is checked.
    TestEnv::pump(100);
    EXPECT_EQ(server.count(QStringLiteral("GET"), QStringLiteral("/v1/file-folder")), 1);
}

// Going offline is reserved for cases in which the service did not answer. HTML at 502 is a
// gateway speaking, so the rename is queued. HTML at 200, a JSON error or a 404 throws, and an
// "Unsuccessful" message gives false; queueing those would repeat a request that was already
// answered.
TEST_F(CloudFilesProviderTest, ARenameFallsBackOfflineOnlyWhenTheServerGaveNoAnswer)
{
    const struct {
        const char *what;
        Response reply;
        bool throws;
        bool result;
        bool queued;
    } cases[] = {
        {"lost connection", Response::dropped(), false, true, true},
        {"a proxy's page at 502", Response::text("<html>gateway</html>", 502), false, true, true},
        {"a refusal at 404", Response::json(QJsonObject{{QStringLiteral("message"), QStringLiteral("File not found")}}, 404), true, false, false},
        {"a 2xx reporting an error", Response::json(QJsonObject{{QStringLiteral("error"), QStringLiteral("locked")}}), true, false, false},
        {"a page at 200", Response::text("<html>portal</html>", 200), true, false, false},
        {"an unsuccessful reply", Response::json(QJsonObject{{QStringLiteral("message"), QStringLiteral("Unsuccessful rename")}}), false, false, false},
    };
    for (const auto &c : cases) {
        // Every case starts with one row and an empty outbox. A rename queued by the previous case
        // would otherwise be counted in this one.
        runTask(DatabaseService::instance().clearAllTables());
        for (const DbRow &r : outbox())
            runTask(DatabaseService::instance().deleteOutboxOp(r.value(QStringLiteral("id")).toLongLong()));
        seed({record(QStringLiteral("f1"), QStringLiteral("Old.pdf"))});
        // f1 exists in the local table but not in the model's drive, so the listing is cut off to
        // keep the provider from learning that.
        server.on(QStringLiteral("GET"), QStringLiteral("/v1/file-folder/files"), Response::dropped());
        CloudFilesProvider provider;
        runTask(provider.refreshAll());
        server.on(QStringLiteral("PUT"), QStringLiteral("/v1/file-folder/files/f1/rename"), c.reply);
        bool threw = false;
        bool result = false;
        try {
            result = runTask(provider.renameFile(QStringLiteral("f1"), QStringLiteral("New.pdf")));
        } catch (const ApiException &) {
            threw = true;
        }
        EXPECT_EQ(threw, c.throws) << c.what;
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_EQ(outbox().size(), c.queued ? 1 : 0) << c.what;
        // The stored name changes exactly when the call reports success, whether or not the server
        // has heard of it.
        const QString stored = runTask(DatabaseService::instance().getCloudFiles()).first().originalFilename;
        EXPECT_EQ(stored, c.result ? QStringLiteral("New.pdf") : QStringLiteral("Old.pdf")) << c.what;
        if (c.queued) {
            // The replay has no access to the original call, so the payload must carry the new
            // name and the source.
            const QJsonObject p = payloadOf(outbox().first());
            EXPECT_EQ(p.value(QStringLiteral("newName")).toString(), QStringLiteral("New.pdf"));
            EXPECT_EQ(p.value(QStringLiteral("source")).toString(), QStringLiteral("cloud"));
        }
    }
}

// A file staged offline has an identifier the server does not know, so a request about it could
// not succeed. Its changes join the queue behind the upload, and deleting it cancels the whole
// series.
TEST_F(CloudFilesProviderTest, ProvisionalFilesAreNeverSentToTheServer)
{
    const QString source = write(QStringLiteral("a.pdf"), "%PDF-1.4");
    // The lost connection is what turns the upload into a staged file.
    server.on(QStringLiteral("POST"), QStringLiteral("/v1/file-folder/files"), Response::dropped());
    CloudFilesProvider provider;
    const QList<CloudFile> staged = runTask(provider.uploadFiles({source}, std::nullopt));
    ASSERT_EQ(staged.size(), 1);
    const QString local = staged.first().fileUgid;
    ASSERT_TRUE(local.startsWith(QLatin1String("local_")));
    // Forgets the attempted upload, so that later requests would stand out.
    server.clearLog();

    EXPECT_TRUE(runTask(provider.renameFile(local, QStringLiteral("b.pdf"))));
    EXPECT_TRUE(runTask(provider.moveFile(local, QStringLiteral("F1"))));
    EXPECT_TRUE(server.requests().isEmpty());
    ASSERT_EQ(outbox().size(), 3) << "upload, rename and move, carried by the queue";

    // Nothing needs deleting on the server. The call takes back the three operations, the row and
    // the staged copy on disk, and a forgotten copy would show in the staging directory below.
    EXPECT_TRUE(runTask(provider.deleteFile(local)));
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_TRUE(outbox().isEmpty()) << "the queued upload and its changes went";
    EXPECT_TRUE(runTask(DatabaseService::instance().getCloudFiles()).isEmpty());
    EXPECT_TRUE(QDir(OutboxService::stagingDir()).entryList(QDir::Files).isEmpty());
}

TEST_F(CloudFilesProviderTest, DeletingOfflineDropsTheCopyAndQueuesTheDeletion)
{
    // The row exists in the table alone. The provider is not refreshed, so deleteFile has to work
    // from the stored state.
    seed({record(QStringLiteral("f1"), QStringLiteral("a.pdf"))});
    server.on(QStringLiteral("DELETE"), QStringLiteral("/v1/file-folder/files/f1"), Response::dropped());
    CloudFilesProvider provider;
    EXPECT_TRUE(runTask(provider.deleteFile(QStringLiteral("f1"))));
    EXPECT_TRUE(runTask(DatabaseService::instance().getCloudFiles()).isEmpty());
    ASSERT_EQ(outbox().size(), 1);
    EXPECT_EQ(outbox().first().value(QStringLiteral("op_type")).toString(), QStringLiteral("deleteFile"));

    // With the server back, the queue sends it, and a refusal to delete is not taken as done.
    drive.addFile(QStringLiteral("b.pdf"), "x");
    const QString b = drive.fileNamed(QStringLiteral("b.pdf"))->ugid;
    // Gives the second file a local row, so it can be seen to survive the refused deletion. The
    // first row is already gone, which makes the expected count 1.
    seed({record(b, QStringLiteral("b.pdf"))});
    server.on(QStringLiteral("DELETE"), QStringLiteral("/v1/file-folder/files/") + b,
              Response::json(QJsonObject{{QStringLiteral("message"), QStringLiteral("Unsuccessful")}}));
    EXPECT_FALSE(runTask(provider.deleteFile(b)));
    EXPECT_EQ(runTask(DatabaseService::instance().getCloudFiles()).size(), 1) << "nothing changes locally";
}

// The first request takes ten of the 23 files and succeeds; the second is cut off. The remaining
// 13 are staged without a further attempt: a third request would have reached the model and
// brought the drive above ten files.
TEST_F(CloudFilesProviderTest, UploadsGoInBatchesAndWhatFindsNoServerIsStaged)
{
    QStringList files;
    // The number is padded to two digits, from f00.pdf to f22.pdf, and the contents differ from
    // file to file.
    for (int i = 0; i < 23; ++i)
        files << write(QStringLiteral("f%1.pdf").arg(i, 2, 10, QLatin1Char('0')), "%PDF-1.4 " + QByteArray::number(i));
    int requests = 0;
    server.on(QStringLiteral("POST"), QStringLiteral("/v1/file-folder/files"), [&](const FakeServer::Request &r) {
        return ++requests == 2 ? Response::dropped() : model.handle(r);
    });
    CloudFilesProvider provider;
    QList<std::optional<double>> progress;
    // Records the progress at each notification. An empty value means that no upload is running,
    // which is how the record has to end.
    QObject::connect(&provider, &CloudFilesProvider::changed, &provider, [&] { progress << provider.uploadProgress(); });

    const QList<CloudFile> made = runTask(provider.uploadFiles(files, std::nullopt));
    ASSERT_EQ(made.size(), 23);
    EXPECT_EQ(drive.files().size(), 10);
    EXPECT_EQ(server.count(QStringLiteral("GET"), QStringLiteral("/v1/file-folder/storage")), 0) << "not reloaded after going offline";
    // The last part of a provisional identifier counts the files staged in one call. Position 10
    // is the first staged file and ends in 0; position 22 is the thirteenth and ends in 12.
    QStringList ends;
    for (qsizetype i = 10; i < 23; ++i) {
        EXPECT_TRUE(made.at(i).fileUgid.startsWith(QLatin1String("local_")));
        EXPECT_EQ(made.at(i).pendingOp, QStringLiteral("upload"));
        ends << made.at(i).fileUgid.section(u'_', -1);
    }
    EXPECT_EQ(ends.first(), QStringLiteral("0"));
    EXPECT_EQ(ends.last(), QStringLiteral("12"));
    // One queued operation for each staged file, whereas the table holds the ten uploaded files as
    // well.
    EXPECT_EQ(outbox().size(), 13);
    EXPECT_EQ(runTask(DatabaseService::instance().getCloudFiles()).size(), 23);
    EXPECT_EQ(progress.last(), std::nullopt);
    for (const std::optional<double> &p : progress) {
        if (p) {
            EXPECT_TRUE(*p >= 0.0 && *p <= 1.0);
        }
    }
}

// The clock stands still while three separate calls stage one file each. A count that starts again
// at 0 in each call would, together with the time, give the same identifier three times, and later
// rows would replace earlier ones.
TEST_F(CloudFilesProviderTest, UploadsStagedWithinOneMillisecondKeepIdentifiersOfTheirOwn)
{
    FakeClock clock;
    server.on(QStringLiteral("POST"), QStringLiteral("/v1/file-folder/files"), Response::dropped());
    CloudFilesProvider provider;
    QStringList ids;
    for (const char *name : {"a.pdf", "b.pdf", "c.pdf"})
        for (const CloudFile &f : runTask(provider.uploadFiles({write(QString::fromLatin1(name), "%PDF")}, std::nullopt)))
            ids << f.fileUgid;
    ASSERT_EQ(ids.size(), 3);
    EXPECT_EQ(QSet<QString>(ids.begin(), ids.end()).size(), 3) << ids.join(u' ').toStdString();
    EXPECT_EQ(runTask(DatabaseService::instance().getCloudFiles()).size(), 3) << "no row overwrote another";
}

// When time runs out after sending, the server may have the file although no reply came. The
// queued upload records this, because repeating it blindly could store the file twice.
TEST_F(CloudFilesProviderTest, AnUploadThatTimedOutIsStagedAsMaybeSent)
{
    FakeClock clock;
    // Keeps the reply back, so the server has the request while the client hears nothing.
    auto gate = std::make_shared<FakeServer::Gate>();
    server.on(QStringLiteral("POST"), QStringLiteral("/v1/file-folder/files"), [gate](const FakeServer::Request &) {
        Response r = Response::json(QJsonObject{});
        r.heldBy = gate;
        return r;
    });
    CloudFilesProvider provider;
    auto upload = RunTask::startTask(provider.uploadFiles({write(QStringLiteral("a.pdf"), "%PDF")}, std::nullopt));
    // The request has to arrive before the clock moves on. Otherwise the timeout could strike an
    // upload that was never sent, which is a different case.
    ASSERT_TRUE(server.waitForRequests(QStringLiteral("POST"), QStringLiteral("/v1/file-folder/files"), 1));
    clock.advance(FileFolderService::kUploadTimeoutMs);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return upload->done; }));
    // Lets the held reply go once the upload has given up on it, so no request remains waiting
    // when the test ends.
    gate->release();
    ASSERT_EQ(outbox().size(), 1);
    EXPECT_TRUE(payloadOf(outbox().first()).contains(QStringLiteral("sentAt")))
        << "the replay looks for it on the server before sending it again";
}

// One odd file must not hold up the rest: a.pdf is uploaded first, and then a single exception
// names both rejected files in the order given.
TEST_F(CloudFilesProviderTest, UnsupportedTypesAreNamedAfterTheOthersWentUp)
{
    const QString pdf = write(QStringLiteral("a.pdf"), "%PDF-1.4");
    // The length is passed explicitly because the first byte is zero; read as a C string, the
    // content would be empty.
    const QString odd = write(QStringLiteral("b.xyz"), QByteArray("\x00\x01\x02", 3));
    const QString odder = write(QStringLiteral("c.qqq"), QByteArray("\x00\x01\x03", 3));
    CloudFilesProvider provider;
    try {
        runTask(provider.uploadFiles({pdf, odd, odder}, std::nullopt));
        // Reached when no exception came, which would otherwise let the test pass unnoticed.
        ADD_FAILURE();
    } catch (const ApiException &e) {
        EXPECT_EQ(e.statusCode, 400);
        EXPECT_EQ(e.message, QStringLiteral("\"b.xyz, c.qqq\" has an unsupported file type."));
    }
    EXPECT_TRUE(drive.fileNamed(QStringLiteral("a.pdf")));
    // The uploading state has to end on the way out through an exception too, or the provider
    // would appear busy for ever.
    EXPECT_FALSE(provider.isUploading());
}

// Both files end up with a cached copy, so neither has to be downloaded again. The recording in
// the app's temporary directory is given up for it, while the lecture lies elsewhere, belongs to
// the user and must still be there.
TEST_F(CloudFilesProviderTest, UploadedCopiesTheAppMadeAreMovedIntoTheCacheAndTheUsersStay)
{
    const QString recording = write(QStringLiteral("recording_1.m4a"), "voice-bytes", Directories::temporary());
    const QString users = write(QStringLiteral("Lecture.pdf"), "%PDF-1.4 user");
    CloudFilesProvider provider;
    const QList<CloudFile> made = runTask(provider.uploadFiles({recording, users}, std::nullopt));
    ASSERT_EQ(made.size(), 2);
    EXPECT_FALSE(QFile::exists(recording));
    EXPECT_TRUE(QFile::exists(users));
    for (const CloudFile &f : made)
        EXPECT_TRUE(CloudFileCacheService::getCachedPath(f)) << f.originalFilename.toStdString();
}

// Queues a rename while the connection is lost, then lets the replay meet a refusal. Kept in the
// queue, it would be refused again at each attempt, so it is removed and the user is told by a
// toast.
TEST_F(CloudFilesProviderTest, ARefusalTheQueueMeetsIsDroppedAndShown)
{
    seed({record(QStringLiteral("f1"), QStringLiteral("Old.pdf"))});
    server.on(QStringLiteral("PUT"), QStringLiteral("/v1/file-folder/files/f1/rename"), Response::dropped());
    CloudFilesProvider provider;
    runTask(provider.renameFile(QStringLiteral("f1"), QStringLiteral("New.pdf")));
    ASSERT_EQ(outbox().size(), 1);

    // Has to exist before the queue runs, in order to catch the message shown during the replay.
    RecordingToasts toasts;
    // Takes the place of the dropped connection scripted above for the same path.
    server.on(QStringLiteral("PUT"), QStringLiteral("/v1/file-folder/files/f1/rename"),
              Response::json(QJsonObject{{QStringLiteral("message"), QStringLiteral("Unsuccessful")}}));
    runTask(OutboxService::process(true));
    EXPECT_TRUE(outbox().isEmpty()) << "a refusal is not retried for ever";
    ASSERT_FALSE(toasts.texts().isEmpty());
}
