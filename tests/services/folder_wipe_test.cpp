// Emptying the app's folders takes what lies inside them and nothing a link points at.
#include "services/folder_wipe.h"

#include "support/run_task.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Creates the parent folders as well. A failed ASSERT returns from this helper only, and the
// calling test carries on.
void touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
}

// The Hidden and System flags matter: without System, Qt leaves out pipes and broken links, and
// leftovers of that kind would go unseen.
QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

TEST(FolderWipe, FilesAndFoldersGoLinksAreUnlinkedAndWhatTheyPointAtStays)
{
    QTemporaryDir home;
    const QString folder = home.filePath("app/documents");
    const QString outside = home.filePath("outside");
    touch(outside + "/keep/kept.txt");
    touch(outside + "/kept-file.txt");
    touch(folder + "/a.txt");
    touch(folder + "/.hidden");
    touch(folder + "/themes/fantasy/1.png");
    // Three kinds of link are tried: to a folder, to a file, and one lying deeper inside a
    // subfolder that is itself removed.
    ASSERT_TRUE(QFile::link(outside + "/keep", folder + "/linked-folder"));
    ASSERT_TRUE(QFile::link(outside + "/kept-file.txt", folder + "/linked-file"));
    ASSERT_TRUE(QFile::link(outside + "/keep", folder + "/themes/inner-link"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder + "/pipe").constData(), 0600), 0);

    const FolderWipe::Outcome outcome = FolderWipe::emptyNow(folder);
    EXPECT_TRUE(outcome.complete);
    // Counts direct entries: a.txt, .hidden, themes, linked-folder and linked-file. The whole
    // themes tree counts as one, and the pipe is not counted because it stays.
    EXPECT_EQ(outcome.removed, 5);
    EXPECT_EQ(entries(folder), QStringList{"pipe"}) << "an entry that is neither a file, a folder nor a link stays";
    EXPECT_TRUE(QFileInfo(folder).isDir()) << "the folder itself stays";
    EXPECT_TRUE(QFile::exists(outside + "/keep/kept.txt"));
    EXPECT_TRUE(QFile::exists(outside + "/kept-file.txt"));
}

TEST(FolderWipe, AFolderThatIsALinkIsLeftAlone)
{
    QTemporaryDir home;
    touch(home.filePath("elsewhere/yours.txt"));
    ASSERT_TRUE(QFile::link(home.filePath("elsewhere"), home.filePath("documents")));
    // Neither the link nor the missing folder counts as a failure, so the result is true although
    // nothing was emptied.
    EXPECT_TRUE(runTask(FolderWipe::empty(QStringList{home.filePath("documents"), home.filePath("missing")})));
    EXPECT_TRUE(QFile::exists(home.filePath("elsewhere/yours.txt")));
    EXPECT_TRUE(QFileInfo(home.filePath("documents")).isSymLink());
}

TEST(FolderWipe, AFolderThatStopsDoesNotStopTheNext)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root removes what a locked folder holds";
    QTemporaryDir home;
    touch(home.filePath("first/locked/inside.txt"));
    touch(home.filePath("second/b.txt"));
    // Deleting a file needs write permission on its folder, so without it inside.txt cannot be
    // removed.
    QFile::setPermissions(home.filePath("first/locked"), QFile::ReadOwner | QFile::ExeOwner);
    // The result is false for the whole list because of the first folder, yet the second is still
    // emptied.
    EXPECT_FALSE(runTask(FolderWipe::empty(QStringList{home.filePath("first"), home.filePath("second")})));
    EXPECT_TRUE(entries(home.filePath("second")).isEmpty());
    // Gives the write permission back so that QTemporaryDir can delete its tree at the end.
    QFile::setPermissions(home.filePath("first/locked"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}
