/*
 * Exports cached cloud files as real files and folders on disk and prunes old exports again,
 * checking both against temporary directories. Copies are planted under the cache service's own
 * key, while folder and file rows go into the local database through the fixture; no server takes
 * part. A test then runs an export or the pruning and compares the resulting directory tree, names
 * and contents with exact expectations. The two inputs are independent: a row without a copy
 * stands for a file that is known but not downloaded.
 */
#include "features/cloud_files/cloud_file_cache_service.h"

#include "features/cloud_files/desktop_drag_out.h"
#include "platform/directories.h"
#include "services/account_data.h"
#include "services/database.h"
#include "support/fake_clock.h"
#include "support/run_task.h"
#include "support/test_env.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <fcntl.h>

namespace {

// Creates missing parent directories first, since QFile does not. WriteOnly truncates an earlier
// file, and the QFile destructor closes it, so the bytes are on disk when the caller goes on.
void write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
}

QByteArray read(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

FileFolder folder(const QString &id, const QString &name, std::optional<QString> parent = std::nullopt)
{
    FileFolder f;
    f.folderUgid = id;
    f.folderName = name;
    f.folderColor = QStringLiteral("#6366f1");
    f.parentFolderUgid = std::move(parent);
    return f;
}

// The type is whatever follows the last dot, in lower case: "notes.PDF" gives "pdf". A name
// without a dot gives the whole name, so "plain" gets the type "plain" unless a test sets another.
CloudFile file(const QString &id, const QString &name, std::optional<QString> in, std::optional<QString> pendingOp = std::nullopt)
{
    CloudFile f;
    f.fileUgid = id;
    f.originalFilename = name;
    f.fileType = name.section(u'.', -1).toLower();
    f.folderUgid = std::move(in);
    f.source = QStringLiteral("cloud");
    f.pendingOp = std::move(pendingOp);
    return f;
}

// Asks the service for directory and key, so the copy lies exactly where a lookup for this file
// will search. No database row is made.
void cache(const CloudFile &f, const QByteArray &bytes)
{
    write(QDir(CloudFileCacheService::_cacheDir()).filePath(CloudFileCacheService::_key(f)), bytes);
}

// Every entry below `dir`, relative, sorted.
QStringList treeOf(const QString &dir)
{
    QStringList out;
    // Hidden is needed for names such as ".hidden", which would otherwise be missing from the
    // result. Links are listed but not entered, as FollowSymlinks is not set.
    QDirIterator it(dir, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(dir).relativeFilePath(it.next());
    // The iterator promises no order. QStringList sorts by character code, so capitals come before
    // small letters and "NOTES (3).pdf" stands before "Notes.pdf" in the expected lists.
    out.sort();
    return out;
}

void setAge(const QString &path, qint64 ageMs)
{
    // Counts back from the app's clock, which a FakeClock may have replaced. Dropping the
    // milliseconds can make an entry up to 999 ms older than asked, so ages near a limit need a
    // wider margin than that.
    const qint64 when = (Clock::instance().nowMs() - ageMs) / 1000;
    // The two entries are access and modification time. AT_SYMLINK_NOFOLLOW ages a link itself;
    // without it the link's target would get the old time.
    struct timespec times[2] = {{when, 0}, {when, 0}};
    ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW);
}

class CloudFileExportsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AccountData::addTables({QStringLiteral("cloud_file"), QStringLiteral("file_folder")});
        DesktopDragOut::reset();
        // Files on disk outlive the fixture object. Clearing them before a test also covers a run
        // that broke off midway.
        QDir(QDir(Directories::temporary()).filePath(QStringLiteral("tavo_dl"))).removeRecursively();
    }
    // Adds rows and nothing else; whether a file has a copy is decided separately with cache().
    void seed(const QList<FileFolder> &folders, const QList<CloudFile> &files)
    {
        runTask(DatabaseService::instance().insertFileFolders(folders));
        runTask(DatabaseService::instance().insertCloudFiles(files));
    }
};

} // namespace

// The folders form the chain top, mid, deep, with a in the first and b in the last. During the
// table a alone has a copy, so the rows tell which files count. Planting b's copy afterwards turns
// the same two rows from false to true.
TEST_F(CloudFileExportsTest, AFolderIsFullyCachedOnlyWhenEveryFileBelowItHasACopy)
{
    const QList<FileFolder> folders{folder("top", "Top"), folder("mid", "Mid", "top"), folder("deep", "Deep", "mid"),
                                    folder("empty", "Empty"), folder("other", "Other")};
    const CloudFile a = file("a", "a.pdf", "top");
    const CloudFile b = file("b", "b.pdf", "deep");
    const CloudFile outside = file("o", "o.pdf", "other");
    const CloudFile queued = file("local_1_0", "new.pdf", "mid", "upload");
    cache(a, "a");

    const struct {
        const char *what;
        QList<CloudFile> files;
        QString folder;
        bool cached;
    } cases[] = {
        {"a folder tree without files", {}, "empty", true},
        {"a file three levels down without a copy", {a, b}, "top", false},
        {"its subtree alone", {a, b}, "deep", false},
        {"an uncached file elsewhere does not count", {a, outside}, "top", true},
        {"a queued upload inside", {a, queued}, "top", false},
    };
    for (const auto &c : cases) {
        // Rows left from an earlier case would count too: b from the second case still sits below
        // "top" and would make the fourth answer false. a's copy survives this clearing, since it
        // is a file and not a row.
        runTask(DatabaseService::instance().clearAllTables());
        seed(folders, c.files);
        EXPECT_EQ(runTask(CloudFileCacheService::isFolderFullyCached(c.folder)), c.cached) << c.what;
    }
    cache(b, "b");
    runTask(DatabaseService::instance().clearAllTables());
    seed(folders, {a, b});
    EXPECT_TRUE(runTask(CloudFileCacheService::isFolderFullyCached("top")));
}

// Names that differ in case alone count as equal, so an export also fits a file system that
// ignores case. The three notes become "Notes.pdf", "notes (2).PDF" and "NOTES (3).pdf", in list
// order and with their own spelling. The number goes before the extension, but after the whole of
// ".Hidden", whose leading dot starts no extension.
TEST_F(CloudFileExportsTest, AFolderTreeExportsItsCachedFilesUnderNamesThatNeverCollide)
{
    // The second "sub" entry has loop1 as its parent, and loop1 lies in "sub", so the tree
    // contains itself. The expected listing ends at an empty "Cells/Loop": a folder already
    // entered on the way down is not written again.
    const QList<FileFolder> folders{folder("top", "Biology: year 1"), folder("sub", "Cells", "top"),
                                    folder("sub2", "cells", "top"), folder("loop1", "Loop", "sub"), folder("sub", "Cells", "loop1")};
    QList<CloudFile> files{file("n1", "Notes.pdf", "top"), file("n2", "notes.PDF", "top"), file("n3", "NOTES.pdf", "top"),
                           file("gone", "gone.pdf", "top"), file("d1", ".hidden", "top"), file("d2", ".Hidden", "top"),
                           file("c1", "cell.png", "sub"), file("c2", "plain", "sub2")};
    // With this type the extensionless "plain" is exported as "plain.txt".
    files[7].fileType = QStringLiteral("txt");
    // A copy holds its file's identifier, so reading "notes (2).PDF" shows which file got that
    // name. "gone" has no copy and is left out of the tree without making the export fail.
    for (const CloudFile &f : files)
        if (f.fileUgid != QLatin1String("gone"))
            cache(f, f.fileUgid.toUtf8());
    QTemporaryDir base;

    const std::optional<QString> dir = runTask(CloudFileCacheService::writeFolderTree(folders.first(), files, folders, base.path()));
    ASSERT_TRUE(dir);
    EXPECT_EQ(*dir, base.filePath(QStringLiteral("Biology_ year 1")));
    EXPECT_EQ(treeOf(*dir), (QStringList{".Hidden (2)", ".hidden", "Cells", "Cells/Loop", "Cells/cell.png", "NOTES (3).pdf",
                                         "Notes.pdf", "cells (2)", "cells (2)/plain.txt", "notes (2).PDF"}));
    EXPECT_EQ(read(QDir(*dir).filePath(QStringLiteral("notes (2).PDF"))), "n2");
    EXPECT_EQ(read(QDir(*dir).filePath(QStringLiteral("Cells/cell.png"))), "c1");

    // A file-system failure answers nothing: here a file stands where the folder goes.
    QTemporaryDir blocked;
    write(blocked.filePath(QStringLiteral("Biology_ year 1")), "in the way");
    EXPECT_FALSE(runTask(CloudFileCacheService::writeFolderTree(folders.first(), files, folders, blocked.path())));
}

// Unlike writeFolderTree, exportFolderTree refuses a folder when a file in it has no copy. A
// successful export gets a new holder folder directly below the exports base, with the prefix
// "tavo_drag_" for trees and "drag_" for single files.
TEST_F(CloudFileExportsTest, ExportsGoIntoNewFoldersOfTheExportsBase)
{
    const FileFolder top = folder("top", "Top");
    const CloudFile a = file("a", "a.pdf", "top");
    seed({top}, {a, file("b", "b.pdf", "top")});
    EXPECT_FALSE(runTask(CloudFileCacheService::exportFolderTree(top))) << "b has no copy";
    EXPECT_TRUE(QDir(DesktopDragOut::exportsBase()).isEmpty());

    cache(a, "aa");
    cache(file("b", "b.pdf", "top"), "bb");
    const std::optional<QString> tree = runTask(CloudFileCacheService::exportFolderTree(top));
    ASSERT_TRUE(tree);
    // The returned path names the exported folder itself, so its parent is the holder that carries
    // the prefix.
    const QFileInfo holder(QFileInfo(*tree).absolutePath());
    EXPECT_EQ(holder.absolutePath(), DesktopDragOut::exportsBase());
    EXPECT_TRUE(holder.fileName().startsWith(QLatin1String("tavo_drag_")));
    EXPECT_EQ(treeOf(*tree), (QStringList{"a.pdf", "b.pdf"}));
    EXPECT_TRUE(DesktopDragOut::ownership(*tree).own);

    const std::optional<QString> one = runTask(CloudFileCacheService::exportFile(a));
    ASSERT_TRUE(one);
    EXPECT_EQ(read(*one), "aa");
    EXPECT_TRUE(QFileInfo(QFileInfo(*one).absolutePath()).fileName().startsWith(QLatin1String("drag_")));
    const DesktopDragOut::Ownership o = DesktopDragOut::ownership(*one);
    EXPECT_TRUE(o.own);
    EXPECT_EQ(o.fileUgid, QStringLiteral("a"));
    EXPECT_FALSE(runTask(CloudFileCacheService::exportFile(file("z", "z.pdf", "top")))) << "nothing cached";

    // At once, as a drag loop asks for the data.
    const std::optional<QString> now = CloudFileCacheService::exportFileNow(a);
    ASSERT_TRUE(now);
    EXPECT_NE(*now, *one) << "a folder of its own";
    EXPECT_EQ(DesktopDragOut::ownership(*now).fileUgid, QStringLiteral("a"));
    // The immediate variant returns its result instead of a task, so the rows it needs are loaded
    // beforehand and passed in.
    const QList<FileFolder> folders = runTask(DatabaseService::instance().getFileFolders());
    const QList<CloudFile> files = runTask(DatabaseService::instance().getCloudFiles());
    const std::optional<QString> treeNow = CloudFileCacheService::exportFolderTreeNow(top, files, folders);
    ASSERT_TRUE(treeNow);
    EXPECT_EQ(treeOf(*treeNow), (QStringList{"a.pdf", "b.pdf"}));
    QFile::remove(QDir(CloudFileCacheService::_cacheDir()).filePath(CloudFileCacheService::_key(a)));
    // Counted after a's copy is gone and before the refused call, so an abandoned holder folder
    // would show as one more.
    const int before = int(QDir(DesktopDragOut::exportsBase()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
    EXPECT_FALSE(CloudFileCacheService::exportFolderTreeNow(top, files, folders)) << "a's copy went";
    EXPECT_EQ(QDir(DesktopDragOut::exportsBase()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), before)
        << "nothing of the refused export stays";
}

TEST_F(CloudFileExportsTest, PruningDeletesOnlyOldExportsAndNeverFollowsALink)
{
    // Files made below get their times from the system, so the fake clock has to start at the real
    // time for their ages to make sense.
    FakeClock clock(QDateTime::currentDateTimeUtc());
    const QString base = DesktopDragOut::exportsBase();
    const QString old = DesktopDragOut::makeExportFolder(QStringLiteral("drag_"));
    write(QDir(old).filePath(QStringLiteral("a.pdf")), "a");
    const QString oldTree = DesktopDragOut::makeExportFolder(QStringLiteral("tavo_drag_"));
    write(QDir(oldTree).filePath(QStringLiteral("Top/b.pdf")), "b");
    const QString fresh = DesktopDragOut::makeExportFolder(QStringLiteral("drag_"));
    // Lies in the same base and gets the same old age as the exports; it differs in its name,
    // which has no export prefix.
    const QString download = QDir(base).filePath(QStringLiteral("lecture.pdf"));
    write(download, "downloaded");

    // The user's own folder, reachable through links planted among the exports.
    QTemporaryDir user;
    write(user.filePath(QStringLiteral("thesis.pdf")), "mine");
    // This link matches the export prefix by name, while the second one sits deep inside a tree
    // that is deleted recursively. Both lead to the user's folder, so following either would
    // delete the thesis.
    const QString planted = QDir(base).filePath(QStringLiteral("drag_planted"));
    ASSERT_TRUE(QFile::link(user.path(), planted));
    ASSERT_TRUE(QFile::link(user.path(), QDir(oldTree).filePath(QStringLiteral("Top/inner"))));

    // Ages are set after the contents are written, because adding an entry to a folder renews the
    // folder's modification time.
    for (const QString &p : {old, oldTree, planted, download})
        setAge(p, CloudFileCacheService::kDragExportMaxAgeMs + 1000);
    setAge(fresh, CloudFileCacheService::kDragExportMaxAgeMs - 60'000);

    runTask(CloudFileCacheService::pruneDragExports());
    EXPECT_FALSE(QFileInfo::exists(old));
    EXPECT_FALSE(QFileInfo::exists(oldTree));
    // Asks about the link itself. QFileInfo::exists would follow it, and could not tell a
    // remaining link from a removed one without its target.
    EXPECT_FALSE(QFileInfo(planted).isSymLink()) << "the link itself went";
    EXPECT_TRUE(QFileInfo::exists(fresh)) << "younger than ten minutes";
    EXPECT_TRUE(QFileInfo::exists(download)) << "not an export's name";
    EXPECT_EQ(read(user.filePath(QStringLiteral("thesis.pdf"))), "mine");
    EXPECT_TRUE(QFileInfo::exists(user.path()));
}
