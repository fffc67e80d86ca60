/*
 * Checks the shared state behind dragging cloud files out to the desktop: whether a drag is
 * running, which exported paths belong to the app, and the folder they are written to. A drag goes
 * through begin, markStarted and complete, and timers end it if it never starts or once it has
 * been dropped. That state is static, so the fixture resets it around each test, and a fake clock
 * moves the timers without waiting. Files and links are real, because ownership and folder
 * permissions depend on the disk.
 */
#include "features/cloud_files/desktop_drag_out.h"

#include "features/cloud_files/cloud_files_install.h"
#include "platform/directories.h"
#include "services/wipe_steps.h"
#include "support/run_task.h"
#include "support/fake_clock.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Creates the parent folders and a one-byte file, then returns the path exactly as given, so a
// call can be nested in another and an unusual spelling such as "/./" survives.
QString touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("x");
    return path;
}

int modeOf(const QString &path)
{
    // lstat reads a link itself, not its target, so a link in the folder's place can't pass with
    // the target's mode. The mask keeps only the permission bits.
    struct stat st {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return int(st.st_mode & 0777);
}

// Resets before a test, in case something earlier left state behind, and after it, so nothing
// leaks into the next. The clock is a member and therefore exists before SetUp and outlives
// TearDown.
class DesktopDragOutTest : public ::testing::Test
{
protected:
    void SetUp() override { DesktopDragOut::reset(); }
    void TearDown() override { DesktopDragOut::reset(); }
    FakeClock clock;
};

} // namespace

TEST_F(DesktopDragOutTest, ADragThatNeverStartsEndsAfterFiveSeconds)
{
    DragOperation drag;
    DesktopDragOut::begin(&drag, true);
    EXPECT_TRUE(DesktopDragOut::dragging());
    EXPECT_TRUE(DesktopDragOut::draggingFolder());
    // One millisecond short of the limit the drag still counts, and the next one ends it.
    // markStarted is never called here, so only the start timer can end the drag.
    clock.advance(DesktopDragOut::kStartMs - 1);
    EXPECT_TRUE(DesktopDragOut::dragging());
    clock.advance(1);
    EXPECT_FALSE(DesktopDragOut::dragging());
    EXPECT_FALSE(DesktopDragOut::draggingFolder()) << "folder reads true only while dragging";
}

TEST_F(DesktopDragOutTest, AStartedDragEndsOneAndAHalfSecondsAfterItsDrop)
{
    QList<bool> seen;
    // Declared after the list it fills, so it is destroyed first and the connection is gone before
    // the list is.
    QObject watcher;
    QObject::connect(&DesktopDragOut::instance(), &DesktopDragOut::draggingChanged, &watcher, [&](bool d) { seen << d; });
    DragOperation drag;
    DesktopDragOut::begin(&drag);
    drag.markStarted();
    EXPECT_FALSE(DesktopDragOut::draggingFolder());
    clock.advance(DesktopDragOut::kStartMs + 3000);
    EXPECT_TRUE(DesktopDragOut::dragging()) << "a running drag outlives the start timer";
    // The drop doesn't end the drag at once; it starts the shorter end timer, which is checked on
    // both sides of its limit.
    drag.complete(Qt::CopyAction);
    clock.advance(DesktopDragOut::kEndMs - 1);
    EXPECT_TRUE(DesktopDragOut::dragging());
    clock.advance(1);
    EXPECT_FALSE(DesktopDragOut::dragging());
    // Exactly one signal for the start and one for the end: markStarted and complete add none. The
    // extra parentheses keep the macro from splitting the list at its comma.
    EXPECT_EQ(seen, (QList<bool>{true, false}));
}

TEST_F(DesktopDragOutTest, AnEarlierDragsDropNeverEndsTheNextDrag)
{
    DragOperation first;
    DesktopDragOut::begin(&first);
    first.markStarted();
    DragOperation second;
    DesktopDragOut::begin(&second, true);
    second.markStarted();
    // The first drag finishes only after the second has taken over. Advancing by both limits
    // together would expose an end timer started by mistake, and draggingFolder is true only for
    // the second drag.
    first.complete(Qt::IgnoreAction);
    clock.advance(DesktopDragOut::kEndMs + DesktopDragOut::kStartMs);
    EXPECT_TRUE(DesktopDragOut::draggingFolder());

    DesktopDragOut::reset();
    EXPECT_FALSE(DesktopDragOut::dragging());
    // This drop arrives after the reset. If it still had an effect, its end timer would run out
    // within the wait below, which is longer, and end the third drag.
    second.complete(Qt::CopyAction);
    DragOperation third;
    DesktopDragOut::begin(&third);
    third.markStarted();
    clock.advance(DesktopDragOut::kStartMs);
    EXPECT_TRUE(DesktopDragOut::dragging()) << "the reset dropped the second drag's link";
    // A started drag has cancelled its start timer, so nothing is left waiting.
    EXPECT_EQ(clock.activeTimers(), 0);
}

TEST_F(DesktopDragOutTest, RegisteringKeepsTheNewestHundredAndFiftyForms)
{
    QTemporaryDir dir;
    // Each path has its "./" form and a normalised one (and a resolved one where the
    // temporary folder lies behind a link): 150 holds a whole number of paths either way.
    auto path = [&](int i) { return dir.path() + QStringLiteral("/./e%1").arg(i); };
    // One path takes up several entries, so the expected counts must be worked out from the number
    // of forms on this machine.
    const int forms = int(DesktopDragOut::_variants(touch(path(0))).size());
    ASSERT_TRUE(forms == 2 || forms == 3);
    for (int i = 0; i < 80; ++i)
        DesktopDragOut::registerPath(touch(path(i)), QStringLiteral("id%1").arg(i));
    // With two forms, 150 entries hold 75 paths and the oldest kept is 80 - 75 = 5; with three,
    // they hold 50 and it is 30.
    const int oldestKept = 80 - DesktopDragOut::kMaxPaths / forms;
    const auto paths = DesktopDragOut::_paths();
    ASSERT_EQ(paths.size(), DesktopDragOut::kMaxPaths);
    EXPECT_EQ(paths.first().first, path(oldestKept)) << "the oldest paths went first";
    EXPECT_EQ(paths.last().second, QStringLiteral("id79"));
    // These files lie outside the exports' folder, so only the registry can make them the app's
    // own, and a dropped entry loses that.
    EXPECT_FALSE(DesktopDragOut::ownership(path(oldestKept - 1)).own);

    DesktopDragOut::registerPath(path(oldestKept), QStringLiteral("again"));
    const auto after = DesktopDragOut::_paths();
    // The old entries are replaced, not joined by new ones, so the size stays the same and the
    // next path becomes the oldest.
    ASSERT_EQ(after.size(), DesktopDragOut::kMaxPaths);
    EXPECT_EQ(after.last().second, QStringLiteral("again")) << "re-registering moves a path to the newest end";
    EXPECT_EQ(after.first().first, path(oldestKept + 1));
    EXPECT_EQ(DesktopDragOut::ownership(path(oldestKept)).fileUgid, QStringLiteral("again"));
}

TEST_F(DesktopDragOutTest, OwnershipKnowsExportsByAnyOfTheirSpellings)
{
    QTemporaryDir outside;
    const QString base = DesktopDragOut::exportsBase();
    const QString folder = DesktopDragOut::makeExportFolder(QStringLiteral("drag_"));
    const QString exported = touch(QDir(folder).filePath(QStringLiteral("Notes.pdf")));
    DesktopDragOut::registerPath(exported, QStringLiteral("f1"));
    const QString registeredOutside = touch(outside.filePath(QStringLiteral("tree/Biology")));
    // Registered without a file id, as a folder export is: ownership then reports it as own, with
    // no id.
    DesktopDragOut::registerPath(outside.filePath(QStringLiteral("tree")));
    const QString link = outside.filePath(QStringLiteral("link.pdf"));
    ASSERT_TRUE(QFile::link(exported, link));
    const QString linkToBase = outside.filePath(QStringLiteral("base-link"));
    ASSERT_TRUE(QFile::link(base, linkToBase));
    // The base path with a "2" appended begins with the same characters, so a plain prefix
    // comparison would wrongly claim it.
    const QString sibling = touch(base + QStringLiteral("2/other.pdf"));
    // Never registered; it counts as own only because it lies below the exports' folder.
    const QString own = touch(QDir(base).filePath(QStringLiteral("earlier/left.pdf")));
    Q_UNUSED(registeredOutside);

    // A registered path is found through links and through ".", ".." and doubled slashes, and
    // keeps its file id. Anything in the exports' folder is own even without an entry. Registering
    // a folder elsewhere covers that folder alone, so "tree" is own but "tree/Biology" inside it
    // is not.
    const struct {
        const char *what;
        QString path;
        std::optional<QString> fileUgid;
        bool own;
    } cases[] = {
        {"the registered path", exported, QStringLiteral("f1"), true},
        {"through a link", link, QStringLiteral("f1"), true},
        {"with ./ and // segments", folder + QStringLiteral("/.//Notes.pdf"), QStringLiteral("f1"), true},
        {"with a .. segment", folder + QStringLiteral("/../") + QFileInfo(folder).fileName() + QStringLiteral("/Notes.pdf"),
         QStringLiteral("f1"), true},
        {"a registered folder export", outside.filePath(QStringLiteral("tree")), std::nullopt, true},
        {"unregistered, in the exports' folder", own, std::nullopt, true},
        {"the exports' folder itself", base, std::nullopt, true},
        {"the exports' folder through a link", linkToBase + QStringLiteral("/earlier/left.pdf"), std::nullopt, true},
        {"a sibling whose name begins the same", sibling, std::nullopt, false},
        {"inside a registered folder export", outside.filePath(QStringLiteral("tree/Biology")), std::nullopt, false},
        {"a missing path elsewhere", outside.filePath(QStringLiteral("gone.pdf")), std::nullopt, false},
    };
    for (const auto &c : cases) {
        const DesktopDragOut::Ownership o = DesktopDragOut::ownership(c.path);
        EXPECT_EQ(o.own, c.own) << c.what;
        EXPECT_EQ(o.fileUgid, c.fileUgid) << c.what;
    }
}

TEST_F(DesktopDragOutTest, ExportFoldersAreNewPrivateFoldersInAPrivateBase)
{
    const QString base = DesktopDragOut::exportsBase();
    // Only the owner may read, write or enter the base, and the same holds for each folder made in
    // it.
    EXPECT_EQ(modeOf(base), 0700);
    const QString a = DesktopDragOut::makeExportFolder(QStringLiteral("drag_"));
    const QString b = DesktopDragOut::makeExportFolder(QStringLiteral("drag_"));
    EXPECT_NE(a, b);
    for (const QString &dir : {a, b}) {
        // Each new folder is a direct child of the base, and the same prefix used twice must still
        // give two different folders.
        EXPECT_EQ(QFileInfo(dir).absolutePath(), base);
        EXPECT_TRUE(QFileInfo(dir).fileName().startsWith(QLatin1String("drag_")));
        EXPECT_EQ(modeOf(dir), 0700);
        EXPECT_TRUE(QDir(dir).isEmpty());
    }
    // A prefix with path segments would place the folder outside the base, so it is refused with
    // an exception.
    EXPECT_ANY_THROW(DesktopDragOut::makeExportFolder(QStringLiteral("../drag_")));

    // A link planted where the base belongs is replaced, never followed.
    QTemporaryDir elsewhere;
    // The base has to be gone first, since a link can't be created where a folder already stands.
    ASSERT_TRUE(QDir(base).removeRecursively());
    ASSERT_TRUE(QFile::link(elsewhere.path(), base));
    const QString c = DesktopDragOut::makeExportFolder(QStringLiteral("tavo_drag_"));
    EXPECT_FALSE(QFileInfo(base).isSymLink());
    // Nothing was created in the link's target, so the new folder went into a real base.
    EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
    EXPECT_EQ(QFileInfo(c).absolutePath(), base);
}

TEST_F(DesktopDragOutTest, TheAccountWipeForgetsEveryExportAndEndsTheDrag)
{
    // The wipe reaches the exports through WipeSteps, not by a direct call, so the feature is
    // installed before the steps run.
    CloudFilesInstall::install();
    QTemporaryDir dir;
    DesktopDragOut::registerPath(touch(dir.filePath(QStringLiteral("a.pdf"))), QStringLiteral("f1"));
    DragOperation drag;
    DesktopDragOut::begin(&drag, true);
    // A started drag has no timer that could end it, so if it is over afterwards, the wipe ended
    // it.
    drag.markStarted();
    runTask(WipeSteps::run(WipeStage::tempFiles));
    EXPECT_FALSE(DesktopDragOut::dragging());
    EXPECT_TRUE(DesktopDragOut::_paths().isEmpty());
    // The file lies outside the exports' folder, so only its registration made it own, and that
    // must be gone.
    EXPECT_FALSE(DesktopDragOut::ownership(dir.filePath(QStringLiteral("a.pdf"))).own);
    EXPECT_EQ(clock.activeTimers(), 0);
}
