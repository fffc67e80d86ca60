/*
 * Runs the mirror of cloud files against a fake server, the real table of rows and a cache folder
 * on disk. A typical test puts content on the server and a matching row in the table, calls
 * syncAll, and then compares what getCachedPath finds, what lies in the folder and which requests
 * the server logged. Limits, stubbed answers and the fake clock have to be set before the run they
 * are meant to affect. The tests of names and paths need none of this and call the cache's helpers
 * directly.
 */
#include "features/cloud_files/cloud_file_cache_service.h"
#include "features/cloud_files/file_folder_service.h"
#include "services/session.h"

#include "platform/directories.h"
#include "server/model/drive_content_part.h"
#include "server/model/drive_part.h"
#include "services/database.h"
#include "services/outbox.h"
#include "support/fake_clock.h"
#include "support/qt_printers.h"
#include "support/run_task.h"
#include "support/signed_in_server_test.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using Response = FakeServer::Response;

// Creates missing parent folders and replaces an existing file. The QFile closes on return, so the
// bytes are on disk before the next call looks for them.
void write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
}

// Hidden files are included so that leftover partial copies, whose names start with a dot, are
// seen. Folders are not, so the annotations folder never appears in the result.
QStringList cacheEntries()
{
    QStringList names = QDir(CloudFileCacheService::_cacheDir()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

// The members are built in the order they are declared: model needs the base class's server, and
// drive and content are references into model. Moving them would use a member before it exists.
class CloudCacheMirrorTest : public SignedInServerTest
{
protected:
    // A file on the server and its row, uploaded `minutesAgo` before the clock's start.
    CloudFile add(const QString &name, const QByteArray &content, int minutesAgo = 0)
    {
        CloudFile f;
        f.fileUgid = drive.addFile(name, content);
        f.originalFilename = name;
        // The row carries the true length of the content, which the tests of the cap and the free
        // space rely on.
        f.fileSizeBytes = content.size();
        f.fileType = name.section(u'.', -1).toLower();
        // A larger minutesAgo means an older file: 2 gives 11:58 UTC. The fixed start keeps keys
        // and the newest-first order the same on every run.
        f.timeUploaded = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC).addSecs(-60 * minutesAgo);
        QList<CloudFile> rows;
        rows.append(f);
        runTask(DatabaseService::instance().insertCloudFiles(rows));
        return f;
    }
    // The address a file's content is fetched from. Tests use it both to stub an answer for one
    // file and to count how often it was asked for.
    QString proxyOf(const CloudFile &f) const { return QStringLiteral("/v1/file-folder/files/") + f.fileUgid + QStringLiteral("/proxy"); }

    FakeClock clock;
    ServerModel model{server};
    DrivePart &drive = model.use<DrivePart>();
    DriveContentPart &content = model.use<DriveContentPart>();
};

} // namespace

TEST(CloudCacheNames, KeysComeOnlyFromSafeParts)
{
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(123, Qt::UTC);
    // A key is the identifier, an underscore, the upload time in milliseconds and the lower-cased
    // last extension: "abc", 123 and "Lecture Notes.PDF" give abc_123.pdf. Without an upload time
    // the number is 0. An extension that holds a slash, a non-ASCII letter or a line break, or is
    // too long, is dropped entirely and not trimmed. The trailing line break has its own case
    // because "$" in a regular expression also matches just before one.
    const struct {
        QString id;
        QString name;
        std::optional<QDateTime> uploaded;
        QString key;
    } cases[] = {
        {QStringLiteral("abc"), QStringLiteral("Lecture Notes.PDF"), at, QStringLiteral("abc_123.pdf")},
        {QStringLiteral("abc"), QStringLiteral("README"), at, QStringLiteral("abc_123")},
        {QStringLiteral("abc"), QStringLiteral("archive.tar.GZ"), std::nullopt, QStringLiteral("abc_0.gz")},
        {QStringLiteral("abc"), QStringLiteral("x.pdf/../../etc"), at, QStringLiteral("abc_123")},
        {QStringLiteral("abc"), QStringLiteral("x.waytoolongextension"), at, QStringLiteral("abc_123")},
        {QStringLiteral("abc"), QStringLiteral("x.p\u00e9f"), at, QStringLiteral("abc_123")},
        {QStringLiteral("A-b_9"), QStringLiteral("a.mp3"), at, QStringLiteral("A-b_9_123.mp3")},
        {QStringLiteral("abc"), QStringLiteral("x.pdf\n"), at, QStringLiteral("abc_123")},
    };
    for (const auto &c : cases) {
        CloudFile f;
        f.fileUgid = c.id;
        f.originalFilename = c.name;
        f.timeUploaded = c.uploaded;
        EXPECT_EQ(CloudFileCacheService::_key(f), c.key) << c.name.toStdString();
    }

    // Identifiers that could move a path, or are too long, are named by their hash.
    for (const QString &id : {QStringLiteral("../../x"), QStringLiteral(".hidden"), QStringLiteral("a b"), QString(200, u'a'), QStringLiteral("abc\n")}) {
        // A refused identifier becomes "h" and 40 hex digits, which can hold neither a separator
        // nor a dot and has a fixed length even for the 200-letter one.
        const QString part = CloudFileCacheService::_idPart(id);
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^h[0-9a-f]{40}$")).match(part).hasMatch()) << id.toStdString();
    }
    // Replacing bad characters by a common one would merge these two, and one file would then be
    // found under the other's name.
    EXPECT_NE(CloudFileCacheService::_idPart(QStringLiteral("a b")), CloudFileCacheService::_idPart(QStringLiteral("a c")));

    // A time without a zone is read as UTC, wherever the machine is.
    CloudFile local;
    local.fileUgid = QStringLiteral("t");
    local.timeUploaded = QDateTime(QDate(2024, 3, 1), QTime(8, 0), Qt::LocalTime);
    CloudFile utc = local;
    utc.timeUploaded = QDateTime(QDate(2024, 3, 1), QTime(8, 0), Qt::UTC);
    // Both say 08:00 on the same day, one in local time and one in UTC. If the zone counted, a
    // copy could no longer be found after the machine moved to another one.
    EXPECT_EQ(CloudFileCacheService::_key(local), CloudFileCacheService::_key(utc));
}

TEST(CloudCacheNames, OnlyAnEntryDirectlyInTheCacheFolderCountsAsInsideWhateverTheSpelling)
{
    const QString cache = CloudFileCacheService::_cacheDir();
    const QString base = QFileInfo(cache).absolutePath();
    const QString outside = QDir(base).filePath(QStringLiteral("outside"));
    QDir().mkpath(outside);
    QDir().mkpath(QDir(cache).filePath(QStringLiteral("annotations")));
    // Another spelling of the cache folder, and a folder in the cache that leads out of it.
    const QString alias = QDir(base).filePath(QStringLiteral("cache-alias"));
    // QFile::link fails when the name is taken, so a link left by an earlier run goes first.
    // Removing a link leaves its target alone.
    QFile::remove(alias);
    ASSERT_TRUE(QFile::link(cache, alias));
    const QString leak = QDir(cache).filePath(QStringLiteral("leak"));
    QFile::remove(leak);
    ASSERT_TRUE(QFile::link(outside, leak));

    // The folder part is resolved before it is compared, so text alone decides nothing: the alias
    // path counts as inside although it doesn't start with the cache path, and the leak path
    // counts as outside although it does. The file itself need not exist, but its folder must,
    // which is why "missing" is refused. "." and ".." name folders, not entries.
    const struct {
        QString path;
        bool inside;
    } cases[] = {
        {cache + QStringLiteral("/abc_1.pdf"), true},
        {cache + QStringLiteral("/.abc_1.pdf.part"), true},
        {cache + QStringLiteral("/./abc_1.pdf"), true},
        {alias + QStringLiteral("/abc_1.pdf"), true},
        {cache + QStringLiteral("/annotations/abc.json"), false},
        {leak + QStringLiteral("/abc_1.pdf"), false},
        {outside + QStringLiteral("/abc_1.pdf"), false},
        {cache + QStringLiteral("/.."), false},
        {cache + QStringLiteral("/."), false},
        {cache + QStringLiteral("/missing/abc_1.pdf"), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CloudFileCacheService::_insideCache(c.path), c.inside) << c.path.toStdString();
    // The links go again so that later tests don't find them in or beside the cache.
    QFile::remove(leak);
    QFile::remove(alias);
}

TEST_F(CloudCacheMirrorTest, HostileNamesStayInsideTheCache)
{
    CloudFile f;
    f.fileUgid = QStringLiteral("../../../escaped");
    f.originalFilename = QStringLiteral("../../evil.pdf");
    f.fileSizeBytes = 4;
    QList<CloudFile> rows;
    rows.append(f);
    runTask(DatabaseService::instance().insertCloudFiles(rows));
    // The wildcard answers whatever address the odd identifier is turned into, so the download
    // succeeds and the test is about where the copy lands.
    server.on(QStringLiteral("GET"), QStringLiteral("/v1/file-folder/files/*"), Response::text("evil", 200));

    runTask(CloudFileCacheService::syncAll());
    const std::optional<QString> cached = CloudFileCacheService::getCachedPath(f);
    ASSERT_TRUE(cached);
    EXPECT_TRUE(CloudFileCacheService::_insideCache(*cached));
    // With no upload time the key ends in "_0.pdf", so these are names the copy could have had if
    // the identifier had been used as a path.
    EXPECT_FALSE(QFile::exists(QDir(Directories::appSupport()).filePath(QStringLiteral("escaped_0.pdf"))));
    EXPECT_FALSE(QFile::exists(QDir(Directories::appSupport()).filePath(QStringLiteral("../escaped_0.pdf"))));
    EXPECT_FALSE(CloudFileCacheService::_insideCache(QDir(CloudFileCacheService::_cacheDir()).filePath(QStringLiteral("annotations/x"))));
    EXPECT_FALSE(CloudFileCacheService::_insideCache(QDir(CloudFileCacheService::_cacheDir()).filePath(QStringLiteral(".."))));
}

TEST_F(CloudCacheMirrorTest, AServerErrorStopsTheRunAndThatFileWaitsHalfAnHour)
{
    const CloudFile first = add(QStringLiteral("one.pdf"), "1", 1);
    const CloudFile second = add(QStringLiteral("two.pdf"), "22", 2);
    const CloudFile third = add(QStringLiteral("three.pdf"), "333", 3);
    // The failing file is the middle one by age, so the run has one file before it and one after
    // it.
    server.on(QStringLiteral("GET"), proxyOf(second), Response::text("busy", 500));
    QStringList progress;
    QList<int> pending;
    // Ties the connection to this test: pendingCount outlives it, while the lambda writes to a
    // local list. Declared after pending, watcher is destroyed first.
    QObject watcher;
    QObject::connect(&CloudFileCacheService::pendingCount(), &CachePendingCount::changed, &watcher, [&](int n) { pending << n; });

    runTask(CloudFileCacheService::syncAll([&](const QString &t) { progress << t; }));
    // Newest first: one.pdf succeeds, two.pdf gets the 500 and the run ends there, so "3/3" is
    // never reported. The closing message comes all the same.
    EXPECT_EQ(progress, (QStringList{QStringLiteral("Downloading file 1/3"), QStringLiteral("Downloading file 2/3"),
                                     QStringLiteral("Downloads complete")}));
    // Three files wait at the start and two after the first download. The end of the run sets 0
    // even though two.pdf and three.pdf are still missing.
    EXPECT_EQ(std::vector<int>(pending.begin(), pending.end()), (std::vector<int>{3, 2, 0}));
    EXPECT_TRUE(CloudFileCacheService::getCachedPath(first));
    EXPECT_FALSE(CloudFileCacheService::getCachedPath(third));
    EXPECT_FALSE(QDir(CloudFileCacheService::_cacheDir()).entryList(QDir::Hidden | QDir::Files).join(u' ').contains(QLatin1String(".part")));

    // Counts below start from here, without the failed request of the first run.
    server.clearLog();
    runTask(CloudFileCacheService::syncAll());
    EXPECT_EQ(server.count(QStringLiteral("GET"), proxyOf(second)), 0) << "within 30 minutes";
    // The waiting file is passed over and doesn't block the run, so the older third file now
    // arrives.
    EXPECT_TRUE(CloudFileCacheService::getCachedPath(third));

    // Advances by exactly the waiting time: a file is due again at the limit itself, not only past
    // it.
    clock.advance(CloudFileCacheService::kRetryAfterMs);
    runTask(CloudFileCacheService::syncAll());
    EXPECT_EQ(server.count(QStringLiteral("GET"), proxyOf(second)), 1);
}

TEST_F(CloudCacheMirrorTest, AGoneFileIsNotAskedForAgainUntilTheCacheIsWiped)
{
    const CloudFile gone = add(QStringLiteral("gone.pdf"), "x");
    server.on(QStringLiteral("GET"), proxyOf(gone), Response::json(QJsonObject{{QStringLiteral("message"), QStringLiteral("gone")}}, 410));
    runTask(CloudFileCacheService::syncAll());
    runTask(CloudFileCacheService::syncAll());
    // Two runs, one request: unlike the 500 above, a 410 is remembered without a time limit.
    EXPECT_EQ(server.count(QStringLiteral("GET"), proxyOf(gone)), 1);
    runTask(CloudFileCacheService::wipeAll());
    EXPECT_FALSE(QFileInfo::exists(QDir(Directories::appSupport()).filePath(QStringLiteral("cloud_cache/x"))));
    runTask(CloudFileCacheService::syncAll());
    // The log was not cleared, so this is the first request plus one more after the wipe, which
    // also forgot the 410.
    EXPECT_EQ(server.count(QStringLiteral("GET"), proxyOf(gone)), 2);
}

TEST_F(CloudCacheMirrorTest, TheCleanUpKeepsOnlyCopiesOfKnownFilesAndTheAnnotations)
{
    const CloudFile known = add(QStringLiteral("known.pdf"), "k");
    // Placed under the exact key, so the run takes it for the mirror's own copy of the known file.
    write(QDir(CloudFileCacheService::_cacheDir()).filePath(CloudFileCacheService::_key(known)), "k");
    write(QDir(CloudFileCacheService::_cacheDir()).filePath(QStringLiteral("old_1.pdf")), "stale");
    write(QDir(CloudFileCacheService::_cacheDir()).filePath(QStringLiteral(".old_1.pdf.part")), "half");
    write(CloudFileCacheService::_annotationsFile(known.fileUgid), "[]");

    runTask(CloudFileCacheService::syncAll());
    // The listing includes hidden files, so this also shows that the half-written .part file is
    // gone.
    EXPECT_EQ(cacheEntries(), QStringList{CloudFileCacheService::_key(known)});
    EXPECT_TRUE(QFile::exists(CloudFileCacheService::_annotationsFile(known.fileUgid)));

    // A file the server stopped listing leaves the table, and the next run drops its copy.
    server.on(QStringLiteral("GET"), QStringLiteral("/v1/file-folder/files"),
              Response::json(QJsonObject{{QStringLiteral("data"), QJsonObject{{QStringLiteral("files"), QJsonArray{}}}}}));
    // syncAll goes by the table, not by the server's list, so getFiles has to drop the row before
    // the run can drop the copy.
    runTask(FileFolderService::getFiles());
    runTask(CloudFileCacheService::syncAll());
    EXPECT_TRUE(cacheEntries().isEmpty());
}

TEST_F(CloudCacheMirrorTest, TheMirrorHoldsTheNewestFilesUpToItsCapAndKeepsEditedCopies)
{
    CloudFileCacheService::Limits limits;
    // Room for two files of 100 bytes but not for three. The huge free space and the floor of 0
    // leave the cap as the only limit at work.
    limits.capBytes = 250;
    limits.floorBytes = 0;
    limits.freeBytes = [](const QString &) { return qint64(1) << 40; };
    CloudFileCacheService::_setLimits(limits);
    const CloudFile newest = add(QStringLiteral("newest.pdf"), QByteArray(100, 'n'), 1);
    const CloudFile middle = add(QStringLiteral("middle.pdf"), QByteArray(100, 'm'), 2);
    const CloudFile oldest = add(QStringLiteral("oldest.pdf"), QByteArray(100, 'o'), 3);
    const CloudFile edited = add(QStringLiteral("edited.pdf"), QByteArray(100, 'e'), 4);
    write(QDir(CloudFileCacheService::_cacheDir()).filePath(CloudFileCacheService::_key(oldest)), QByteArray(100, 'o'));
    // These bytes differ from the server's, so a download over the copy would be noticed below.
    write(QDir(CloudFileCacheService::_cacheDir()).filePath(CloudFileCacheService::_key(edited)), "my edit");
    const QString staged = runTask(OutboxService::stageBytes(edited.fileUgid, "%PDF edit", QStringLiteral(".pdf")));
    // The queued replaceFile operation is what marks this copy as edited. Without it, the oldest
    // of the four files would be the first to fall outside the cap.
    runTask(OutboxService::enqueueEdit(OutboxOp::replaceFile, edited.fileUgid, staged, QJsonObject{{QStringLiteral("fileUgid"), edited.fileUgid}}));

    runTask(CloudFileCacheService::syncAll());
    // The edited copy counts first (100), then the newest (200); the rest would pass 250.
    EXPECT_TRUE(CloudFileCacheService::getCachedPath(newest));
    EXPECT_FALSE(CloudFileCacheService::getCachedPath(middle));
    EXPECT_FALSE(CloudFileCacheService::getCachedPath(oldest)) << "an older copy past the cap goes";
    ASSERT_TRUE(CloudFileCacheService::getCachedPath(edited));
    QFile copy(*CloudFileCacheService::getCachedPath(edited));
    copy.open(QIODevice::ReadOnly);
    EXPECT_EQ(copy.readAll(), "my edit");
    // A fetch would replace the user's change with the server's older content before the change
    // was sent.
    EXPECT_EQ(server.count(QStringLiteral("GET"), proxyOf(edited)), 0);
}

TEST_F(CloudCacheMirrorTest, NoDownloadGoesBelowTheFreeSpaceFloor)
{
    CloudFileCacheService::Limits limits;
    limits.floorBytes = 1000;
    qint64 free = 1150;
    // Captured by reference, so the later assignment to free changes what the next run sees
    // without setting the limits again.
    limits.freeBytes = [&free](const QString &) { return free; };
    CloudFileCacheService::_setLimits(limits);
    const CloudFile small = add(QStringLiteral("small.pdf"), QByteArray(100, 's'), 1);
    const CloudFile large = add(QStringLiteral("large.pdf"), QByteArray(200, 'l'), 2);

    // The small file fits, as 1150 - 100 = 1050 stays above 1000. The reported space doesn't
    // shrink with the download, so the large file is also measured against 1150.
    runTask(CloudFileCacheService::syncAll());
    EXPECT_TRUE(CloudFileCacheService::getCachedPath(small));
    EXPECT_FALSE(CloudFileCacheService::getCachedPath(large)) << "1150 - 200 is below the floor";
    EXPECT_EQ(server.count(QStringLiteral("GET"), proxyOf(large)), 0);
    free = 5000;
    runTask(CloudFileCacheService::syncAll());
    EXPECT_TRUE(CloudFileCacheService::getCachedPath(large));
}

TEST_F(CloudCacheMirrorTest, QueuedUploadsAreNeitherFetchedNorKeptAndARunNeedsASession)
{
    CloudFile queued;
    queued.fileUgid = QStringLiteral("local_1_0");
    queued.originalFilename = QStringLiteral("q.pdf");
    queued.pendingOp = QStringLiteral("upload");
    QList<CloudFile> rows;
    rows.append(queued);
    runTask(DatabaseService::instance().insertCloudFiles(rows));
    // The key this row would have: identifier "local_1_0", then "_0" for the missing upload time.
    // The copy goes although its row exists.
    write(QDir(CloudFileCacheService::_cacheDir()).filePath(QStringLiteral("local_1_0_0.pdf")), "x");
    runTask(CloudFileCacheService::syncAll());
    EXPECT_TRUE(cacheEntries().isEmpty());
    // No request of any kind, not merely no download of this file.
    EXPECT_TRUE(server.requests().isEmpty());

    const CloudFile f = add(QStringLiteral("a.pdf"), "a");
    // The row and the server's content are both there, so only the missing session can keep the
    // file from being fetched.
    Session::clear();
    runTask(CloudFileCacheService::syncAll());
    EXPECT_FALSE(CloudFileCacheService::getCachedPath(f));
}

TEST_F(CloudCacheMirrorTest, AdoptionMovesTheFileOrCopiesItWhenAskedToKeepIt)
{
    CloudFile f;
    f.fileUgid = QStringLiteral("f1");
    f.originalFilename = QStringLiteral("rec.aac");
    const QString own = QDir(Directories::temporary()).filePath(QStringLiteral("recording_1.aac"));
    write(own, "voice");
    runTask(CloudFileCacheService::adoptFile(f, own));
    // By default adoption takes over the source, which suits a temporary recording the app made
    // itself.
    EXPECT_FALSE(QFile::exists(own));
    EXPECT_TRUE(CloudFileCacheService::getCachedPath(f));

    CloudFile g = f;
    // A new identifier gives g its own key. With f's key, the copy adopted above would already be
    // in place.
    g.fileUgid = QStringLiteral("f2");
    const QString users = QDir(Directories::documents()).filePath(QStringLiteral("mine.aac"));
    write(users, "user's");
    // The third argument keeps the source, needed here because the file belongs to the user.
    runTask(CloudFileCacheService::adoptFile(g, users, true));
    EXPECT_TRUE(QFile::exists(users));
    EXPECT_TRUE(CloudFileCacheService::getCachedPath(g));
    // Copying goes through a temporary ".adopt" name, and none may remain once the copy is in
    // place.
    EXPECT_FALSE(cacheEntries().join(u' ').contains(QLatin1String(".adopt")));
}
