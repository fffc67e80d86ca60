/*
 * Checks the rules behind the cloud files tab as plain functions and small state objects, with no
 * window shown: tile geometry, marquee selection, the back shortcut, what a drop does, and the
 * texts and colours of tiles. Most tests run a table of cases through one call, so a new rule
 * usually means a new row. The drop test also needs real files on disk, because its plan depends
 * on what exists there. No state is shared between tests.
 */
#include "features/cloud_files/cloud_back_shortcut.h"
#include "features/cloud_files/cloud_drop_plan.h"
#include "features/cloud_files/cloud_grid_layout.h"
#include "features/cloud_files/cloud_marquee.h"
#include "features/cloud_files/cloud_tile_rules.h"
#include "features/cloud_files/file_preview.h"
#include "utils/byte_size_text.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Step = CloudMarquee::Step;

// Builds the smallest file record the drop plan needs. The name is derived from the id, so "a"
// becomes "a.pdf", and a folder of nullopt means the file lies in no folder.
CloudFile fileIn(const QString &id, std::optional<QString> folder)
{
    CloudFile f;
    f.fileUgid = id;
    f.originalFilename = id + QStringLiteral(".pdf");
    f.folderUgid = std::move(folder);
    return f;
}

} // namespace

TEST(CloudGridLayoutTest, TilesFillTheWidthAndEdgesDoNotCount)
{
    // 400 pixels hold four 96-pixel tiles with their gaps, stretched to 94 each.
    const CloudGridLayout g = CloudGridLayout::make(400, 10);
    EXPECT_EQ(g.columns, 4);
    // Three 8-pixel gaps separate four columns, which leaves (400 - 24) / 4 = 94 pixels for each
    // tile.
    EXPECT_DOUBLE_EQ(g.tileWidth, (400 - 3 * 8) / 4.0);
    EXPECT_DOUBLE_EQ(g.tileHeight, g.tileWidth / 0.72);
    // Ten tiles in four columns need three rows, 4 + 4 + 2, and so two 12-pixel row gaps. Nothing
    // is added after the last row.
    EXPECT_DOUBLE_EQ(g.contentHeight(), 3 * g.tileHeight + 2 * 12);

    const QRectF second = g.tileRect(1);
    EXPECT_EQ(g.indexAt(second.topLeft()), 1) << "the left and top edges are inside";
    EXPECT_EQ(g.indexAt(QPointF(second.right(), second.center().y())), -1) << "the right edge lies in the gap";
    // The third row starts at index 8, and one pixel above the content's bottom still lies inside
    // it.
    EXPECT_EQ(g.indexAt(QPointF(10, g.contentHeight() - 1)), 8);
    // x = 390 falls in the fourth column, which would be index 11, but the last row holds only 8
    // and 9.
    EXPECT_EQ(g.indexAt(QPointF(390, g.contentHeight() - 1)), -1) << "no tile after the last";

    // A rectangle that only touches the second tile's left edge leaves it out.
    const QRectF touching(QPointF(0, 0), QPointF(second.left(), 20));
    EXPECT_EQ(g.overlapping(touching), QList<int>({0}));
    // The sweep starts one pixel inside tile 1 and runs 20 pixels past its corner, more than the
    // 8-pixel column gap and the 12-pixel row gap. It therefore reaches tile 2 on the right, tile
    // 5 below (1 + 4 columns) and tile 6 diagonally.
    EXPECT_EQ(g.overlapping(QRectF(QPointF(second.right() - 1, second.bottom() - 1), QPointF(second.right() + 20, second.bottom() + 20))),
              QList<int>({1, 2, 5, 6})) << "a sweep across the gaps reaches the neighbours";
    EXPECT_EQ(g.overlapping(QRectF(QPointF(second.right() + 1, second.bottom() + 1), QPointF(second.right() + 7, second.bottom() + 11))),
              QList<int>()) << "a rectangle inside the gaps holds no tile";
}

TEST(CloudMarqueeTest, PressesOnTilesNeverDrawAndShortClicksOnEmptySpaceClear)
{
    // The marquee learns what lies under a point only through this predicate, so the test needs no
    // real tiles.
    const auto onTile = [](QPointF p) { return p.x() < 100; }; // tiles on the left half
    // Two distances matter. A move must exceed eight pixels to start a marquee: 208 - 200 = 8 does
    // not, 8.5 does. A release clears the selection after 3 pixels but not after 8, so a press
    // that went too far for a click and not far enough for a marquee changes nothing.
    struct Case {
        const char *what;
        QPointF down, to;
        Step onMove, onRelease;
    } cases[] = {
        {"a drag that starts on a tile", {50, 50}, {300, 300}, Step::none, Step::none},
        {"exactly eight pixels", {200, 50}, {208, 50}, Step::none, Step::none},
        {"just past eight pixels", {200, 50}, {208.5, 50}, Step::marqueeChanged, Step::marqueeEnded},
        {"a short click on empty space", {200, 50}, {203, 50}, Step::none, Step::clearSelection},
        {"a short click on a tile", {50, 50}, {51, 50}, Step::none, Step::none},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh marquee, since press, move and release build on one another's
        // state.
        CloudMarquee m;
        EXPECT_EQ(m.press(c.down, Qt::LeftButton, onTile), Step::none);
        EXPECT_EQ(m.move(c.to, onTile), c.onMove);
        EXPECT_EQ(m.isActive(), c.onMove == Step::marqueeChanged);
        EXPECT_EQ(m.release(c.to, onTile), c.onRelease);
        EXPECT_FALSE(m.isActive());
    }
    // One marquee takes all the following presses, so the move is checked right after a secondary
    // press that left it idle.
    CloudMarquee m;
    EXPECT_EQ(m.press({200, 50}, Qt::RightButton, onTile), Step::backgroundMenu);
    EXPECT_EQ(m.press({50, 50}, Qt::RightButton, onTile), Step::none);
    EXPECT_EQ(m.move({400, 400}, onTile), Step::none) << "a secondary press starts no marquee";
    // With both buttons held, a press on empty space opens no menu either.
    EXPECT_EQ(m.press({200, 50}, Qt::LeftButton | Qt::RightButton, onTile), Step::none);
}

TEST(CloudBackShortcutTest, OnlyFreshPressesOfTheBackKeysMatch)
{
    using K = CloudBackShortcut::KeyFacts;
    // The facts are, in order: pressed, repeat, key, the key's position, its text, Alt, Ctrl. For
    // Ctrl+[ any one of key, position or text is enough, which keeps the shortcut working on
    // layouts where that key types another letter. With Left, Alt must be held and an extra Ctrl
    // does no harm; with Up, Ctrl is needed and Alt alone is not enough.
    struct Case {
        const char *what;
        K facts;
        bool expected;
    } cases[] = {
        {"Ctrl+[ by key", {true, false, Qt::Key_BracketLeft, 0, {}, false, true}, true},
        {"Ctrl+[ by where the key sits", {true, false, Qt::Key_Udiaeresis, 34, {}, false, true}, true},
        {"Ctrl+[ by the character", {true, false, 0, 0, QStringLiteral("["), false, true}, true},
        {"Ctrl+Up", {true, false, Qt::Key_Up, 0, {}, false, true}, true},
        {"Alt+Left", {true, false, Qt::Key_Left, 0, {}, true, false}, true},
        {"Alt and Ctrl with Left", {true, false, Qt::Key_Left, 0, {}, true, true}, true},
        {"a repeat", {true, true, Qt::Key_BracketLeft, 34, {}, false, true}, false},
        {"a release", {false, false, Qt::Key_BracketLeft, 34, {}, false, true}, false},
        {"[ without Ctrl", {true, false, Qt::Key_BracketLeft, 34, QStringLiteral("["), false, false}, false},
        {"Ctrl+Left", {true, false, Qt::Key_Left, 0, {}, false, true}, false},
        {"Alt+Up", {true, false, Qt::Key_Up, 0, {}, true, false}, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CloudBackShortcut::matches(c.facts), c.expected) << c.what;
}

TEST(CloudDropPlanTest, OutsideFilesUploadAndOwnExportsMoveOnlyOntoAFolder)
{
    QTemporaryDir dir;
    const QString outside = dir.filePath(QStringLiteral("notes.pdf"));
    // The outside file has to exist to count as an upload, though it may be empty. "gone.pdf" is
    // never created, and the export paths aren't either, as ownership is decided by path alone.
    QFile f(outside);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    QDir(dir.path()).mkdir(QStringLiteral("a folder"));
    const QString folder = dir.filePath(QStringLiteral("a folder"));
    const QString gone = dir.filePath(QStringLiteral("gone.pdf"));
    const QString exportA = dir.filePath(QStringLiteral("drag_1/a.pdf"));
    const QString exportB = dir.filePath(QStringLiteral("drag_2/b.pdf"));
    const QString folderExport = dir.filePath(QStringLiteral("tavo_drag_3/Biology"));
    // Gives the three possible answers: our export with a file id, our export without one (a
    // folder), and a path that isn't ours.
    const auto ownership = [&](const QString &p) -> std::pair<std::optional<QString>, bool> {
        if (p == exportA)
            return {QStringLiteral("a"), true};
        if (p == exportB)
            return {QStringLiteral("b"), true};
        if (p == folderExport)
            return {std::nullopt, true};
        return {std::nullopt, false};
    };
    // "b" already lies in "bio", while "a" and "c" lie in no folder, so only those two can move
    // there.
    const QList<CloudFile> files = {fileIn("a", std::nullopt), fileIn("b", QStringLiteral("bio")), fileIn("c", std::nullopt)};

    // A mixed drop on a folder tile: the outside file goes up, the export moves, the rest stays.
    CloudDropPlan plan = CloudDropPlan::make({outside, folder, gone, exportA, folderExport}, ownership, QStringLiteral("bio"), files, {});
    // The directory and the missing path are dropped from the uploads, and both exports are kept
    // out because they are our own.
    EXPECT_EQ(plan.uploads, QStringList({outside}));
    // Stops the test here if the size is wrong, since at(0) needs an element. The folder export
    // has no file id and so yields no move.
    ASSERT_EQ(plan.moves.size(), 1);
    EXPECT_EQ(plan.moves.at(0).fileUgid, QStringLiteral("a"));

    // On empty space an export does nothing; a file already in the folder does nothing.
    plan = CloudDropPlan::make({exportA}, ownership, std::nullopt, files, {});
    // A target of nullopt stands for empty space. The export must not fall back to being uploaded,
    // which would duplicate a file already in the cloud.
    EXPECT_TRUE(plan.uploads.isEmpty());
    EXPECT_TRUE(plan.moves.isEmpty());
    plan = CloudDropPlan::make({exportB}, ownership, QStringLiteral("bio"), files, {});
    EXPECT_TRUE(plan.moves.isEmpty());

    // Part of a selection of two or more: the whole selection moves, once.
    plan = CloudDropPlan::make({exportA, exportA}, ownership, QStringLiteral("bio"), files, {QStringLiteral("c"), QStringLiteral("a")});
    QStringList moved;
    for (const CloudFile &m : plan.moves)
        moved << m.fileUgid;
    // The lists are compared in order: "a" comes before "c" although the selection names "c"
    // first. Dropping exportA twice still gives one move for "a".
    EXPECT_EQ(moved, QStringList({QStringLiteral("a"), QStringLiteral("c")}));
}

TEST(CloudTileRulesTest, MetersProgressAndTextFileNames)
{
    // A limit of 0 must give 0 percent instead of a division by zero. The colour is green at 60,
    // amber at 70 and 80, and red at 90.
    struct Meter {
        qint64 used, limit;
        double percent;
        QRgb color;
    } meters[] = {{0, 0, 0, 0xFF34D399}, {9, 10, 90, 0xFFEF4444}, {8, 10, 80, 0xFFFBBF24}, {6, 10, 60, 0xFF34D399}, {7, 10, 70, 0xFFFBBF24}};
    for (const Meter &m : meters) {
        const double percent = CloudTileRules::usedPercent(StorageInfo{m.used, m.limit});
        EXPECT_NEAR(percent, m.percent, 1e-9) << m.used << "/" << m.limit;
        // Takes the computed percentage, not the table's, so the two functions are checked as a
        // chain.
        EXPECT_EQ(CloudTileRules::meterColor(percent).rgba(), m.color) << m.used << "/" << m.limit;
    }
    // A file and the storage meter write one size alike; a file's 0 is no size at all.
    for (const qint64 bytes : {qint64(1023), qint64(1024), qint64(1048576), qint64(1073741824)})
        EXPECT_EQ(FilePreview::sizeText(bytes), ByteSizeText::of(bytes)) << bytes;
    // The loop above only compares two functions with each other; this line pins the actual text.
    EXPECT_EQ(FilePreview::sizeText(1073741824), QStringLiteral("1.0 GB"));
    EXPECT_EQ(FilePreview::sizeText(0), QString());
    // Progress is rounded, not cut off: 99.6 becomes 100 and 0.4 becomes 0.
    EXPECT_EQ(CloudTileRules::progressPercent(0.996), 100);
    EXPECT_EQ(CloudTileRules::progressPercent(0.004), 0);

    // Spaces at the ends, slashes, backslashes and tabs are removed, while a colon stays. ".txt"
    // is added unless the name already ends with it in any letter case, and a name with nothing
    // left becomes just ".txt".
    const std::pair<const char *, const char *> names[] = {
        {"notes", "notes.txt"},         {"Notes.TXT", "Notes.TXT"}, {"  report.txt  ", "report.txt"},
        {"a/b\\c", "abc.txt"},          {"a\tb", "ab.txt"},         {"a:b", "a:b.txt"},
        {"//", ".txt"},
    };
    for (const auto &[typed, expected] : names)
        EXPECT_EQ(CloudTileRules::sanitizedTextFileName(QString::fromUtf8(typed)), QString::fromUtf8(expected)) << typed;
    // One file type has separate colours for its tile and its card, so neither can stand in for
    // the other.
    EXPECT_EQ(CloudTileRules::lookOf(QStringLiteral("doc")).tileColor.rgba(), 0xFF2B7CD3);
    EXPECT_EQ(CloudTileRules::lookOf(QStringLiteral("doc")).cardColor.rgba(), 0xFF6366F1);
}
