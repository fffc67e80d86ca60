// The drive's menus as the learner uses them from the grid: Share hands the file over, an
// upload the server refused shows on its tile and offers what to do with it, and every menu
// entry stands on the shared gradient icon tile.
#include "features/cloud_files/cloud_files.h"
#include "features/cloud_files/ui/cloud_add_menu.h"
#include "features/cloud_files/ui/cloud_files_browser.h"
#include "features/cloud_files/ui/cloud_tile_painter.h"
#include "features/cloud_files/ui/file_context_menu.h"
#include "features/cloud_files/ui/my_cloud_widget.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "platform/directories.h"
#include "platform/share_sheet.h"
#include "server/model/drive_content_part.h"
#include "server/model/drive_part.h"
#include "server/model/media_part.h"
#include "services/outbox.h"
#include "support/app_window_test.h"
#include "support/fake_clock.h"
#include "support/recording_toasts.h"
#include "support/run_task.h"
#include "support/test_env.h"
#include "toolkit/route.h"
#include "utils/app_state.h"
#include "widgets/common/delete_confirm_dialog.h"
#include "widgets/common/gradient_icon_box.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Fault = ServerModel::Fault;

// The fixture puts the drive page in the app window in front of a modelled server, and its helpers
// find tiles by their shown name and send mouse clicks at the grid's own geometry. The tests
// therefore go through the same hit testing, menus and routes as a learner's pointer would.
class DriveFileMenusTest : public AppWindowTest
{
protected:
    std::pair<QWidget *, QString> firstPage() override
    {
        page = new MyCloudWidget;
        drive();
        return {page, QStringLiteral("cloud")};
    }
    QSize windowSize() const override { return {1180, 820}; }

    CloudFilesProvider &drive() { return AppState::get<CloudFilesProvider>(); }
    CloudGridView *grid() const { return page->browser()->grid(); }
    // Takes the first row whose display text equals the name, so two entries with one name can't
    // be told apart here. Returns -1 when there is none, which the discard test uses to see that a
    // tile has gone.
    int rowOf(const QString &name) const
    {
        const CloudGridModel *m = page->browser()->model();
        for (int i = 0; i < m->rowCount(); ++i)
            if (m->data(m->index(i), Qt::DisplayRole).toString() == name)
                return i;
        return -1;
    }
    // The pointer leads into the model's own tile, so look it up again after a change to the list
    // instead of keeping it. Null means no such tile.
    const CloudTile *tileOf(const QString &name) const
    {
        const int row = rowOf(name);
        return row < 0 ? nullptr : &page->browser()->model()->tile(row);
    }
    // The name must be in the grid already: the row goes on to tileRect() as rowOf() gives it, -1
    // included.
    void tap(const QString &name)
    {
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, grid()->tileRect(rowOf(name)).center().toPoint());
    }
    void menuDot(const QString &name)
    {
        // The dot changes sides with the layout direction, and its place comes from the painter's
        // own function, so the click follows the dot if the tile design moves it.
        const bool rtl = grid()->layoutDirection() == Qt::RightToLeft;
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {},
                          CloudTilePainter::menuDotRect(grid()->tileRect(rowOf(name)), rtl).center().toPoint());
    }
    // Looks at direct children only, because a row holds named widgets of its own, such as its
    // "icon" box, which would otherwise be counted as entries.
    static QStringList rowIds(QWidget *menu)
    {
        QStringList out;
        for (QWidget *w : menu->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            if (!w->objectName().isEmpty() && w->objectName() != QLatin1String("title"))
                out << w->objectName();
        return out;
    }
    void choose(QWidget *menu, const QString &id)
    {
        QWidget *row = menu->findChild<QWidget *>(id);
        ASSERT_NE(row, nullptr) << id.toStdString();
        QTest::mouseClick(row, Qt::LeftButton);
        TestEnv::pump();
    }
    // A recording queued while offline, as the recorder leaves it: its own copy deleted.
    QString queueRecording(const QString &name, const QByteArray &content)
    {
        // The fault has to be armed before the upload, since it is the dropped POST that turns the
        // upload into a queued one.
        model.failNext(QStringLiteral("POST"), QStringLiteral("/v1/file-folder/files"), Fault::dropped);
        const QString original = QDir(Directories::temporary()).filePath(name);
        QFile f(original);
        f.open(QIODevice::WriteOnly);
        f.write(content);
        // Closing flushes the written bytes; until then uploadFiles() could read a short file.
        f.close();
        const QList<CloudFile> made = runTask(drive().uploadFiles({original}, std::nullopt));
        // From here on the drive's staged copy is the one source of these bytes, so a later upload
        // or saved copy with the right content proves that it was kept.
        QFile::remove(original);
        return made.isEmpty() ? QString() : made.first().fileUgid;
    }
    // The queue meets the server again; the drive hears of what changed.
    void replayAndSettle()
    {
        runTask(OutboxService::process(true));
        // The drive waits out a debounce after outbox changes. Moving the fake clock by exactly
        // that time makes it react at once, and the pump then runs what became due.
        clock.advance(CloudFilesProvider::kOutboxDebounceMs);
        TestEnv::pump(50);
    }
    static QByteArray readAll(const QString &path)
    {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }

    FakeClock clock;
    // Members are built in the order they are written, so model has to come before the parts,
    // which are references obtained from it; the server it takes belongs to the base class and
    // exists by then.
    ServerModel model{server};
    DrivePart &driveModel = model.use<DrivePart>();
    DriveContentPart &content = model.use<DriveContentPart>();
    MediaPart &media = model.use<MediaPart>();
    MyCloudWidget *page = nullptr;
    QTemporaryDir out;
};

} // namespace

TEST_F(DriveFileMenusTest, ShareInTheFileMenuHandsTheFileOverUnderItsName)
{
    driveModel.addFile(QStringLiteral("Lecture.pdf"), "%PDF-1.4 lecture");
    runTask(drive().refreshAll());
    TestEnv::pump();
    QStringList offered;
    // The chooser plays the save dialog: it notes the suggested name and answers with a path in
    // the temporary folder, which is where the shared bytes must turn up.
    ShareSheet::setChooser([&](QString name, QRect) -> QCoro::Task<std::optional<QString>> {
        offered << name;
        co_return out.filePath(name);
    });
    RecordingToasts toasts;
    menuDot(QStringLiteral("Lecture.pdf"));
    FileContextMenu *menu = topAs<FileContextMenu>();
    ASSERT_NE(menu, nullptr);
    choose(menu, QStringLiteral("share"));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return QFileInfo::exists(out.filePath(QStringLiteral("Lecture.pdf"))); }));
    EXPECT_EQ(offered, QStringList{QStringLiteral("Lecture.pdf")});
    EXPECT_EQ(readAll(out.filePath(QStringLiteral("Lecture.pdf"))), "%PDF-1.4 lecture");
    EXPECT_TRUE(toasts.texts().isEmpty());
}

TEST_F(DriveFileMenusTest, ARefusedUploadShowsOnItsTileAndOffersRetrySaveACopyAndDiscard)
{
    const AppLocalizations &t = CurrentTexts::of(page);
    const QString voice = queueRecording(QStringLiteral("voice.m4a"), "voice");
    const QString memo = queueRecording(QStringLiteral("memo.m4a"), "memo");
    ASSERT_FALSE(voice.isEmpty() || memo.isEmpty());
    RecordingToasts toasts;
    // Two faults, one for each queued recording. They are armed after queueRecording(), whose own
    // dropped faults on the same route have been used up by then, and before the replay that is to
    // meet them.
    model.failNext(QStringLiteral("POST"), QStringLiteral("/v1/file-folder/files"), Fault::storageFull, 2);
    replayAndSettle();
    const QString reason = QStringLiteral("Your cloud storage is full.");
    ASSERT_TRUE(TestEnv::waitUntil([&] { return tileOf(QStringLiteral("voice.m4a")) && tileOf(QStringLiteral("voice.m4a"))->uploadFailed; }));
    EXPECT_TRUE(tileOf(QStringLiteral("memo.m4a"))->uploadFailed);
    EXPECT_EQ(toasts.texts().filter(reason).size(), 2) << "each refusal is told, once";

    // Saving a copy offers the file under its own name, not the staged one.
    QStringList offered;
    // The written name gets a prefix the offered one lacks, so the two can be checked apart:
    // "voice.m4a" is offered and "kept-voice.m4a" is written.
    ShareSheet::setChooser([&](QString name, QRect) -> QCoro::Task<std::optional<QString>> {
        offered << name;
        co_return out.filePath(QStringLiteral("kept-") + name);
    });
    tap(QStringLiteral("voice.m4a"));
    FileContextMenu *menu = topAs<FileContextMenu>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(rowIds(menu), (QStringList{"retry", "saveCopy", "discard"}));
    EXPECT_EQ(menu->findChild<QLabel *>("title")->toolTip(), t.filesUploadRefusedTitle(QStringLiteral("voice.m4a"), reason));
    choose(menu, QStringLiteral("saveCopy"));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return QFileInfo::exists(out.filePath(QStringLiteral("kept-voice.m4a"))); }));
    EXPECT_EQ(offered, QStringList{QStringLiteral("voice.m4a")});
    EXPECT_EQ(readAll(out.filePath(QStringLiteral("kept-voice.m4a"))), "voice");
    EXPECT_TRUE(TestEnv::waitUntil([&] { return toasts.texts().contains(t.filesCopySaved()); }));

    // Discarding asks first; no keeps everything.
    tap(QStringLiteral("memo.m4a"));
    choose(topAs<FileContextMenu>(), QStringLiteral("discard"));
    DeleteConfirmDialog *ask = topAs<DeleteConfirmDialog>();
    ASSERT_NE(ask, nullptr);
    QTest::mouseClick(ask->cancelButton(), Qt::LeftButton);
    TestEnv::pump(50);
    EXPECT_TRUE(drive().isFailedUpload(memo));
    ASSERT_EQ(runTask(OutboxService::queuedOps()).size(), 2);
    // Read the staged path now, while the upload is still listed as failed: after the discard the
    // lookup would give an empty entry and the deletion could not be checked.
    const QString memoCopy = drive().failedUploads().value(memo).stagedPath;
    EXPECT_TRUE(QFileInfo::exists(memoCopy));

    // Retrying sends it again: it lands once the server has room.
    tap(QStringLiteral("voice.m4a"));
    choose(topAs<FileContextMenu>(), QStringLiteral("retry"));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return driveModel.fileNamed(QStringLiteral("voice.m4a")).has_value(); }));
    // The file can be on the server before the outbox has finished with its operation, so the
    // queue is counted once the outbox has stopped.
    ASSERT_TRUE(TestEnv::waitUntil([] { return !OutboxService::isRunning(); }));
    EXPECT_EQ(driveModel.fileNamed(QStringLiteral("voice.m4a"))->content, "voice");
    EXPECT_FALSE(drive().isFailedUpload(voice));
    EXPECT_EQ(runTask(OutboxService::queuedOps()).size(), 1) << "the memo still waits for the learner";

    // Yes discards it and its only copy.
    tap(QStringLiteral("memo.m4a"));
    choose(topAs<FileContextMenu>(), QStringLiteral("discard"));
    ask = topAs<DeleteConfirmDialog>();
    ASSERT_NE(ask, nullptr);
    QTest::mouseClick(ask->deleteButton(), Qt::LeftButton);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return rowOf(QStringLiteral("memo.m4a")) < 0; }));
    EXPECT_TRUE(runTask(OutboxService::queuedOps()).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(memoCopy));
    EXPECT_FALSE(driveModel.fileNamed(QStringLiteral("memo.m4a")));
}

TEST_F(DriveFileMenusTest, EveryMenuEntryStandsOnTheGradientIconTile)
{
    driveModel.addFile(QStringLiteral("paper.pdf"), "%PDF");
    runTask(drive().refreshAll());
    TestEnv::pump();
    // The expected icon and colour come from itemsForFile() and rows(), so a new entry is checked
    // without a change here. The side is passed in because the file menu uses 36 and the add menu
    // 40.
    auto expectTiles = [](QWidget *sheet, const QList<FileContextMenu::Item> &items, qreal side) {
        for (const FileContextMenu::Item &item : items) {
            QWidget *row = sheet->findChild<QWidget *>(item.id);
            ASSERT_NE(row, nullptr) << item.id.toStdString();
            auto *tile = row->findChild<GradientIconBox *>(QStringLiteral("icon"));
            ASSERT_NE(tile, nullptr) << item.id.toStdString();
            EXPECT_EQ(tile->icon(), item.icon);
            EXPECT_EQ(tile->color(), item.color);
            EXPECT_EQ(tile->side(), side);
            EXPECT_TRUE(tile->isVisible());
        }
    };
    menuDot(QStringLiteral("paper.pdf"));
    FileContextMenu *menu = topAs<FileContextMenu>();
    ASSERT_NE(menu, nullptr);
    expectTiles(menu, FileContextMenu::itemsForFile(menu, false), 36);
    Route::of(menu)->close();
    TestEnv::pump();

    // show() finishes when the sheet has closed, so it is started without waiting and its handle
    // kept; the last line waits for done so that the task does not outlive the test.
    auto add = RunTask::startTask(CloudAddMenu::show(page, false));
    CloudAddMenu *sheet = topAs<CloudAddMenu>();
    ASSERT_NE(sheet, nullptr);
    QList<FileContextMenu::Item> rows;
    for (const CloudAddMenu::Row &r : CloudAddMenu::rows(sheet))
        rows.append({r.icon, r.title, r.id, r.accent});
    expectTiles(sheet, rows, 40);
    // The tile stands at the start of the row, before the texts.
    QWidget *upload = sheet->findChild<QWidget *>(QStringLiteral("upload"));
    EXPECT_LT(upload->findChild<GradientIconBox *>()->geometry().right(), upload->findChild<QLabel *>()->geometry().left());
    Route::of(sheet)->close();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return add->done; }));
}
