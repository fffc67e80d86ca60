// What the learner does to the drive while the server cannot be reached stays done: through
// a folder deleted offline, a server that refuses an upload, changes made online while older
// ones still wait, and listings read before the queue has caught up. Each case ends by
// comparing the server model and the local rows with what the learner did.
#include "features/cloud_files/cloud_files.h"

#include "l10n/localization_scope.h"
#include "features/cloud_files/file_folder_service.h"
#include "platform/directories.h"
#include "server/model/drive_content_part.h"
#include "server/model/drive_part.h"
#include "services/account_data.h"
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

#include <gtest/gtest.h>

#include <functional>

namespace {

using Fault = ServerModel::Fault;

// Joins the app's drive services to a modelled server whose requests can be made to fail. A case
// fills the server, refreshes a provider so that the local rows know it, goes offline, makes
// changes, comes back online and compares both sides. Cases that loop over a table call wipe()
// first, because the fixture is built once per test and not once per row.
class OfflineDriveTest : public SignedInServerTest
{
protected:
    void SetUp() override
    {
        SignedInServerTest::SetUp();
        root.makeRoot();
    }

    // Every change the app sends finds no server; listings too when `reads` is set.
    void goOffline(bool reads = true)
    {
        // Earlier faults go first, so goOffline(false) after goOffline() lets listings through
        // again while changes still fail.
        model.clearFaults();
        for (const char *method : {"POST", "PUT", "DELETE"})
            model.failNext(QString::fromLatin1(method), QStringLiteral("/v1/file-folder"), Fault::dropped, -1);
        if (reads)
            model.failNext(QStringLiteral("GET"), QStringLiteral("/v1/file-folder"), Fault::dropped, -1);
    }
    // Lifts the faults and nothing more: rows already queued stay there until replay() or the
    // provider sends them.
    void goOnline() { model.clearFaults(); }
    void replay() { runTask(OutboxService::process(true)); }
    // Waits for the replay the provider started on its own.
    static void settle() { ASSERT_TRUE(TestEnv::waitUntil([] { return !OutboxService::isRunning(); })); }
    // Nothing on either side: a fresh drive for the next case.
    void wipe()
    {
        // A replay still running could write rows or send changes while both sides are being
        // emptied.
        settle();
        AccountData::addTables({QStringLiteral("cloud_file"), QStringLiteral("file_folder"), QStringLiteral("outbox")});
        runTask(DatabaseService::instance().clearAllTables());
        OutboxService::resetSchedule();
        // The server is emptied through the app's own delete calls, so wipe() must run while no
        // fault is set on them.
        for (const DrivePart::File &f : serverDrive.files())
            runTask(FileFolderService::deleteFile(f.ugid));
        for (const DrivePart::Folder &f : serverDrive.folders())
            runTask(FileFolderService::deleteFolder(f.ugid));
        // Comes last, so that messages raised during the cleanup are not counted against the next
        // case.
        toasts.shown.clear();
    }

    // The returned path can be read at once: the QFile closes, and so flushes, when it goes out of
    // scope at the return.
    QString write(const QString &dir, const QString &name, const QByteArray &content)
    {
        QDir().mkpath(dir);
        const QString path = QDir(dir).filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(content);
        return path;
    }
    // A recording as the recorder leaves it: a private copy it deletes once the drive has it.
    QString queueRecording(CloudFilesProvider &provider, const QString &name, const QByteArray &content)
    {
        const QString original = write(Directories::temporary(), name, content);
        // The recording goes into the folder the provider currently shows, so a case chooses the
        // target by navigating there first.
        const QList<CloudFile> made = runTask(provider.uploadFiles({original}, provider.currentFolderUgid()));
        // With the original gone, the copy staged for the queue is the only one left, which gives
        // the later isFile() checks their meaning.
        QFile::remove(original);
        // The id stands for the file before the server has it, so a case can rename or retry the
        // upload through it. An empty one means that nothing was queued, which a caller has to
        // check itself.
        return made.isEmpty() ? QString() : made.first().fileUgid;
    }

    QList<OutboxService::QueuedOp> queued() { return runTask(OutboxService::queuedOps()); }
    // Looks in the local database and not in the provider's lists, so a case can check what is
    // stored apart from what is shown. It matches the present name: once voice.m4a is renamed
    // offline, only the new name finds it.
    std::optional<CloudFile> localFile(const QString &name)
    {
        for (const CloudFile &f : runTask(DatabaseService::instance().getCloudFiles()))
            if (f.originalFilename == name)
                return f;
        return std::nullopt;
    }
    // Reads the stored rows as localFile() does. The first folder of that name wins, so a case
    // should keep its folder names distinct.
    std::optional<FileFolder> localFolder(const QString &name)
    {
        for (const FileFolder &f : runTask(DatabaseService::instance().getFileFolders()))
            if (f.folderName == name)
                return f;
        return std::nullopt;
    }
    // Sorted, so that a comparison does not depend on the order in which a listing returns its
    // files.
    static QStringList namesOf(const QList<CloudFile> &files)
    {
        QStringList out;
        for (const CloudFile &f : files)
            out << f.originalFilename;
        out.sort();
        return out;
    }
    static QStringList namesOf(const QList<FileFolder> &folders)
    {
        QStringList out;
        for (const FileFolder &f : folders)
            out << f.folderName;
        out.sort();
        return out;
    }
    // Searches by id because the name is what the rename cases change. An id the server does not
    // hold gives an empty name.
    QString serverNameOf(const QString &ugid) const
    {
        for (const DrivePart::File &f : serverDrive.files())
            if (f.ugid == ugid)
                return f.name;
        return QString();
    }
    QStringList serverFolderNames() const
    {
        QStringList out;
        for (const DrivePart::Folder &f : serverDrive.folders())
            out << f.name;
        out.sort();
        return out;
    }

    // The order of these members matters. The two parts are references obtained from the model, so
    // it has to be built before them, and root takes the address of host, so host has to come
    // first and outlive it.
    ServerModel model{server};
    DrivePart &serverDrive = model.use<DrivePart>();
    DriveContentPart &serverContent = model.use<DriveContentPart>();
    FakeClock clock{QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC)};
    RecordingToasts toasts;
    QObject host;
    LocalizationScope root{&host};
};

} // namespace

// Four rows are queued around a folder the server has never heard of: its creation, a move into
// it, an upload into it and a subfolder. Deleting it must take back the creation alone and send
// the other three to the top level, since a row still naming the folder would point at an id the
// server never gave out.
TEST_F(OfflineDriveTest, DeletingAFolderMadeOfflineKeepsWhatWasQueuedIntoItAtTheTopLevel)
{
    const QString old = serverDrive.addFile(QStringLiteral("old.pdf"), "old");
    CloudFilesProvider provider;
    // Done while the server still answers, so that old.pdf has a local row before it is moved
    // offline.
    runTask(provider.refreshAll());
    settle();
    goOffline();
    const std::optional<FileFolder> trip = runTask(provider.createFolder(QStringLiteral("Trip"), QStringLiteral("#22c55e")));
    ASSERT_TRUE(trip);
    ASSERT_TRUE(runTask(provider.moveFile(old, trip->folderUgid)));
    // Stepping inside makes Trip the target of both the recording and the Photos folder that
    // follow.
    runTask(provider.navigateToFolder(trip->folderUgid, trip->folderName));
    ASSERT_FALSE(queueRecording(provider, QStringLiteral("voice.m4a"), "voice").isEmpty());
    ASSERT_TRUE(runTask(provider.createFolder(QStringLiteral("Photos"), QStringLiteral("#0ea5e9"))));
    runTask(provider.navigateBack());

    ASSERT_TRUE(runTask(provider.deleteFolder(trip->folderUgid)));
    QStringList kinds;
    for (const OutboxService::QueuedOp &op : queued()) {
        kinds << op.opType;
        // The payload key that holds the destination differs by kind of change, so it is looked up
        // for each row. A null there means the top level.
        const QString target = OutboxOp::targetKey(op.opType);
        EXPECT_TRUE(op.payload.value(target).isNull()) << op.opType.toStdString() << " goes to the top level";
    }
    // No deleteFolder row is expected either: the server never had Trip, so there is nothing for
    // it to delete.
    ASSERT_EQ(kinds, (QStringList{OutboxOp::moveFile, OutboxOp::upload, OutboxOp::createFolder})) << "only the folder's own rows went";
    ASSERT_TRUE(localFile(QStringLiteral("voice.m4a")));
    EXPECT_EQ(localFile(QStringLiteral("voice.m4a"))->folderUgid, std::nullopt);
    // Index 1 is the upload, as the order asserted above guarantees.
    EXPECT_TRUE(QFileInfo(*queued().at(1).localFilePath).isFile()) << "the recording's only copy is still staged";
    ASSERT_TRUE(localFolder(QStringLiteral("Photos")));
    EXPECT_EQ(localFolder(QStringLiteral("Photos"))->parentFolderUgid, std::nullopt);
    EXPECT_EQ(namesOf(provider.filteredFiles()), (QStringList{"old.pdf", "voice.m4a"}));
    EXPECT_EQ(namesOf(provider.childFolders()), QStringList{"Photos"});

    goOnline();
    // The server is checked as well as the queue, because a row could leave the queue and still
    // put its item in the wrong place.
    replay();
    EXPECT_TRUE(queued().isEmpty());
    EXPECT_FALSE(serverDrive.folderNamed(QStringLiteral("Trip")));
    ASSERT_TRUE(serverDrive.folderNamed(QStringLiteral("Photos")));
    EXPECT_EQ(serverDrive.folderNamed(QStringLiteral("Photos"))->parent, std::nullopt);
    ASSERT_TRUE(serverDrive.fileNamed(QStringLiteral("voice.m4a")));
    EXPECT_EQ(serverDrive.fileNamed(QStringLiteral("voice.m4a"))->content, "voice");
    EXPECT_EQ(serverDrive.fileNamed(QStringLiteral("voice.m4a"))->folder, std::nullopt);
    ASSERT_TRUE(serverDrive.fileNamed(QStringLiteral("old.pdf")));
    EXPECT_EQ(serverDrive.fileNamed(QStringLiteral("old.pdf"))->folder, std::nullopt);
}

TEST_F(OfflineDriveTest, AnUploadTheServerRefusesIsKeptMarkedAndToldOnce)
{
    const struct {
        const char *what;
        Fault fault;
        // How many POSTs fail in a row. The two refusals are final at the first answer, while a
        // server error is tried again, so it takes the first attempt and kMaxRetries more before
        // the upload is given up.
        int count;
        QString reason;
    } cases[] = {
        {"storage full", Fault::storageFull, 1, QStringLiteral("Your cloud storage is full.")},
        {"another refusal", Fault::badRequest, 1, QStringLiteral("Bad request")},
        {"server errors past the last retry", Fault::serverError, OutboxService::kMaxRetries + 1, QStringLiteral("Service unavailable")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        wipe();
        const QString other = serverDrive.addFile(QStringLiteral("other.pdf"), "o");
        CloudFilesProvider provider;
        runTask(provider.refreshAll());
        settle();
        goOffline();
        const QString voice = queueRecording(provider, QStringLiteral("voice.m4a"), "voice");
        // This rename concerns a file the server does not have yet, so it can go out only after
        // the upload.
        ASSERT_TRUE(runTask(provider.renameFile(voice, QStringLiteral("Lecture notes.m4a"))));
        ASSERT_TRUE(runTask(provider.renameFile(other, QStringLiteral("renamed.pdf"))));

        goOnline();
        // Messages from the offline part are dropped, so the comparison below sees just those the
        // refusal raised.
        toasts.shown.clear();
        model.failNext(QStringLiteral("POST"), QStringLiteral("/v1/file-folder/files"), c.fault, c.count);
        // Three rows wait at the start: the upload, its rename and the rename of other.pdf. The
        // loop ends when the last of these has gone and two are left. Its limit of kMaxRetries + 1
        // passes matches the attempts a server error needs before the upload is marked, after
        // which the unrelated row can pass.
        for (int run = 0; run <= OutboxService::kMaxRetries && queued().size() > 2; ++run)
            replay();
        EXPECT_EQ(serverNameOf(other), QStringLiteral("renamed.pdf")) << "rows about other files go on";
        const QList<OutboxService::QueuedOp> left = queued();
        ASSERT_EQ(left.size(), 2) << "the refused upload, and the rename waiting behind it";
        EXPECT_EQ(left.at(0).failure, c.reason);
        EXPECT_TRUE(QFileInfo(*left.at(0).localFilePath).isFile()) << "the only copy stays";
        EXPECT_TRUE(localFile(QStringLiteral("Lecture notes.m4a"))) << "and its tile";
        // The message uses the name the upload was queued with, while the tile checked above
        // already carries the new one.
        EXPECT_EQ(toasts.texts(), QStringList{QStringLiteral("\"voice.m4a\" was not uploaded: ") + c.reason
                                              + QStringLiteral("\nTap it in your drive to retry, save a copy or discard it.")});

        // Counted before one more replay: an equal count afterwards shows that a marked row is
        // passed over and not posted again.
        const int posts = server.count(QStringLiteral("POST"), QStringLiteral("/v1/file-folder/files"));
        replay();
        EXPECT_EQ(server.count(QStringLiteral("POST"), QStringLiteral("/v1/file-folder/files")), posts) << "not retried on its own";
        EXPECT_EQ(toasts.shown.size(), 1) << "told once";
        // The provider is asked to reload its failed uploads before it is questioned, since the
        // marking was done by the queue.
        runTask(provider.refreshFailedUploads());
        ASSERT_TRUE(provider.isFailedUpload(voice));
        EXPECT_EQ(provider.failedUploads().value(voice).reason, c.reason);

        // The planned faults are used up by now, so this POST succeeds. The waiting rename follows
        // in the same call, with no replay() needed, and the file ends up on the server under its
        // new name.
        runTask(provider.retryUpload(voice));
        EXPECT_TRUE(queued().isEmpty());
        ASSERT_TRUE(serverDrive.fileNamed(QStringLiteral("Lecture notes.m4a")));
        EXPECT_EQ(serverDrive.fileNamed(QStringLiteral("Lecture notes.m4a"))->content, "voice");
        EXPECT_FALSE(provider.isFailedUpload(voice));
    }
}

// Sending the newer change straight away would let the older queued one arrive last and win. With
// the two renames, the server would go from second.pdf back to first.pdf. Each case therefore
// queues one change offline, makes another about the same item once the server is back, and checks
// that the later one decides the result.
TEST_F(OfflineDriveTest, AChangeMadeWhileTheQueueHoldsOneAboutItsItemGoesBehindIt)
{
    using Provider = CloudFilesProvider;
    // Filled anew for each case, because wipe() deletes the items and the server hands out the ids
    // when they are added again.
    struct Ids {
        QString file;
        QString folder;
    };
    const struct {
        const char *what;
        std::function<void(Provider &, const Ids &)> offline;
        std::function<void(Provider &, const Ids &)> online;
        std::function<void(const Ids &)> check;
    } cases[] = {
        {"two renames",
         [](Provider &p, const Ids &ids) { runTask(p.renameFile(ids.file, QStringLiteral("first.pdf"))); },
         [](Provider &p, const Ids &ids) { runTask(p.renameFile(ids.file, QStringLiteral("second.pdf"))); },
         [this](const Ids &ids) { EXPECT_EQ(serverNameOf(ids.file), QStringLiteral("second.pdf")); }},
        {"two moves",
         [](Provider &p, const Ids &ids) { runTask(p.moveFile(ids.file, ids.folder)); },
         [](Provider &p, const Ids &ids) { runTask(p.moveFile(ids.file, std::nullopt)); },
         [this](const Ids &ids) {
             // Had the second move overtaken the first, the file would have ended inside Course.
             ASSERT_TRUE(serverDrive.fileNamed(QStringLiteral("a.pdf")));
             EXPECT_EQ(serverDrive.fileNamed(QStringLiteral("a.pdf"))->folder, std::nullopt) << ids.folder.toStdString();
         }},
        {"a rename, then a deletion",
         [](Provider &p, const Ids &ids) { runTask(p.renameFile(ids.file, QStringLiteral("first.pdf"))); },
         [](Provider &p, const Ids &ids) { runTask(p.deleteFile(ids.file)); },
         [this](const Ids &) { EXPECT_EQ(serverDrive.files().size(), 0); }},
        {"two folder renames",
         [](Provider &p, const Ids &ids) { runTask(p.updateFolder(ids.folder, QStringLiteral("First"), QStringLiteral("#22c55e"))); },
         [](Provider &p, const Ids &ids) { runTask(p.updateFolder(ids.folder, QStringLiteral("Second"), QStringLiteral("#ef4444"))); },
         [this](const Ids &ids) { EXPECT_EQ(serverFolderNames(), QStringList{"Second"}) << ids.folder.toStdString(); }},
        {"an upload into a folder, then its deletion",
         [this](Provider &p, const Ids &ids) {
             // The recording is queued while Course is open. Navigating back afterwards means the
             // folder is deleted from outside, at the top level.
             runTask(p.navigateToFolder(ids.folder, QStringLiteral("Course")));
             queueRecording(p, QStringLiteral("voice.m4a"), "voice");
             runTask(p.navigateBack());
         },
         [](Provider &p, const Ids &ids) { runTask(p.deleteFolder(ids.folder)); },
         [this](const Ids &) {
             EXPECT_TRUE(serverDrive.folders().isEmpty());
             // Deleting the folder does not take its files along: the uploaded recording has to
             // survive at the top level.
             ASSERT_TRUE(serverDrive.fileNamed(QStringLiteral("voice.m4a"))) << "the upload landed before its folder went";
             EXPECT_EQ(serverDrive.fileNamed(QStringLiteral("voice.m4a"))->folder, std::nullopt);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        wipe();
        const Ids ids{serverDrive.addFile(QStringLiteral("a.pdf"), "a"), serverDrive.addFolder(QStringLiteral("Course"))};
        CloudFilesProvider provider;
        runTask(provider.refreshAll());
        settle();
        goOffline();
        c.offline(provider, ids);
        // Guards the premise: with an empty queue the online step would have nothing to wait
        // behind, and the case would pass without testing the order.
        ASSERT_FALSE(queued().isEmpty());
        // The server is back, but the queue has not been replayed yet.
        goOnline();
        c.online(provider, ids);
        // Both conditions are needed, since an empty queue alone does not show that the pass which
        // emptied it has finished.
        EXPECT_TRUE(TestEnv::waitUntil([&] { return queued().isEmpty() && !OutboxService::isRunning(); }, 3000))
            << "the drive sends the queue itself";
        // A missed deadline above is recorded but does not end the test, so this pass sends what
        // may be left and the check still judges the final order.
        replay();
        c.check(ids);
        EXPECT_TRUE(toasts.texts().filter(QStringLiteral("not uploaded")).isEmpty());
    }
}

// A listing from the server is out of date while changes wait, and storing it as it stands would
// undo them on screen. The test queues one change of each of five kinds, reads every listing
// again, and expects the rows and the provider to keep showing the learner's version until the
// queue is sent.
TEST_F(OfflineDriveTest, ListingsReadWhileChangesWaitShowTheLearnersState)
{
    const QString course = serverDrive.addFolder(QStringLiteral("Course"));
    const QString old = serverDrive.addFolder(QStringLiteral("Old"));
    const QString renamed = serverDrive.addFile(QStringLiteral("a.pdf"), "a");
    const QString moved = serverDrive.addFile(QStringLiteral("b.pdf"), "b");
    const QString deleted = serverDrive.addFile(QStringLiteral("c.pdf"), "c");
    // Lies in the folder that is deleted later, to show that the file moves to the top level and
    // does not vanish with it.
    serverDrive.addFile(QStringLiteral("inside-old.pdf"), "o", old);
    CloudFilesProvider provider;
    // The full sync after sign-in: every folder's files are known locally.
    runTask(FileFolderService::getFolders());
    runTask(FileFolderService::syncAllFiles({}));
    runTask(provider.refreshAll());
    settle();
    goOffline();
    ASSERT_TRUE(runTask(provider.renameFile(renamed, QStringLiteral("a2.pdf"))));
    ASSERT_TRUE(runTask(provider.moveFile(moved, course)));
    ASSERT_TRUE(runTask(provider.deleteFile(deleted)));
    ASSERT_TRUE(runTask(provider.updateFolder(course, QStringLiteral("Course 2026"), QStringLiteral("#ef4444"))));
    ASSERT_TRUE(runTask(provider.deleteFolder(old)));

    // The server answers listings again, while the queue stays parked behind a failing head.
    goOffline(false);
    // Folders and files are listed both through the provider and through the full sync, so that
    // each path gets a chance to overwrite the local rows. The last refresh then shows what the
    // sync left behind.
    runTask(provider.refreshAll());
    runTask(FileFolderService::getFolders());
    runTask(FileFolderService::syncAllFiles({}));
    runTask(provider.refreshAll());
    // One row for each of the five changes above. None may be sent here, or the listings would
    // already agree with the learner and prove nothing.
    EXPECT_EQ(queued().size(), 5);
    // b.pdf is missing here because it now lies in Course, and inside-old.pdf appears because its
    // folder is gone.
    EXPECT_EQ(namesOf(provider.filteredFiles()), (QStringList{"a2.pdf", "inside-old.pdf"})) << "nothing snaps back";
    EXPECT_EQ(namesOf(provider.childFolders()), QStringList{"Course 2026"});
    EXPECT_FALSE(localFile(QStringLiteral("c.pdf"))) << "a file deleted offline does not come back to be opened";
    EXPECT_FALSE(localFile(QStringLiteral("a.pdf")));
    ASSERT_TRUE(localFile(QStringLiteral("b.pdf")) && localFile(QStringLiteral("inside-old.pdf")));
    EXPECT_EQ(localFile(QStringLiteral("b.pdf"))->folderUgid, course);
    EXPECT_EQ(localFile(QStringLiteral("inside-old.pdf"))->folderUgid, std::nullopt);
    EXPECT_FALSE(localFolder(QStringLiteral("Old")));
    runTask(provider.navigateToFolder(course, QStringLiteral("Course 2026")));
    EXPECT_EQ(namesOf(provider.filteredFiles()), QStringList{"b.pdf"});
    runTask(provider.navigateBack());

    goOnline();
    replay();
    // With the queue empty this listing is the server's own state, so the same names as before
    // show that both sides now agree.
    runTask(provider.refreshAll());
    EXPECT_TRUE(queued().isEmpty());
    EXPECT_EQ(namesOf(provider.filteredFiles()), (QStringList{"a2.pdf", "inside-old.pdf"}));
    EXPECT_EQ(serverFolderNames(), QStringList{"Course 2026"});
    ASSERT_TRUE(serverDrive.fileNamed(QStringLiteral("b.pdf")));
    EXPECT_EQ(serverDrive.fileNamed(QStringLiteral("b.pdf"))->folder, course);
    EXPECT_FALSE(serverDrive.fileNamed(QStringLiteral("c.pdf")));
}
