/*
 * Drives the cloud files page in a real window against a fake server, and checks what a tap, a
 * context menu, a rename, a delete and a drag lead to. The fixture swaps the openers in
 * DriveTargets for recorders that append a line to a shared call list, so most tests compare
 * strings instead of opening viewers. Files reach the page in two ways: through the drive model,
 * which answers requests itself, or through a fixed listing that replaces the model's answer.
 * Either way the provider has to be refreshed before the grid or the provider's lookups know the
 * rows. Menus and dialogs are opened as running tasks, acted on from the test, and then waited
 * for.
 */
#include "features/cloud_files/audio_player.h"
#include "features/cloud_files/cloud_file_cache_service.h"
#include "features/cloud_files/cloud_files.h"
#include "features/cloud_files/playlist_service.h"
#include "features/cloud_files/ui/cloud_files_browser.h"
#include "features/cloud_files/ui/cloud_files_browser_actions.h"
#include "features/cloud_files/ui/drive_targets.h"
#include "features/cloud_files/ui/file_context_menu.h"
#include "features/cloud_files/ui/my_cloud_widget.h"
#include "features/cloud_files/ui/rename_file_dialog.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "providers/locale.h"
#include "providers/theme.h"
#include "server/model/drive_content_part.h"
#include "server/model/drive_part.h"
#include "server/model/playlists_part.h"
#include "services/database.h"
#include "support/app_window_test.h"
#include "support/recording_toasts.h"
#include "support/run_task.h"
#include "support/screenshots.h"
#include "support/test_env.h"
#include "toolkit/navigator.h"
#include "toolkit/route.h"
#include "utils/app_state.h"
#include "widgets/common/delete_confirm_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Response = FakeServer::Response;

// Builds a file row without a server. The type is whatever follows the last dot, lowercased, so
// photo.JPEG becomes jpeg; a name without a dot would give the whole name. Size and upload time
// are fixed, and the time must stay set because list() dereferences it.
CloudFile fileOf(const QString &id, const QString &name, std::optional<QString> status = std::nullopt,
                 QString source = QStringLiteral("cloud"))
{
    CloudFile f;
    f.fileUgid = id;
    f.originalFilename = name;
    f.fileType = name.section(u'.', -1).toLower();
    f.transcodeStatus = std::move(status);
    f.source = std::move(source);
    f.fileSizeBytes = 1200;
    f.timeUploaded = QDateTime(QDate(2026, 2, 1), QTime(9, 0), Qt::UTC);
    return f;
}

// Fixture that shows the page as the window's first page and records which opener a tap reaches.
// The tests act both through the static actions and through real mouse events on the grid.
class CloudFilesBrowserTest : public AppWindowTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, and the recorders are then put over whatever targets are in
        // place. A test that wants the app's real ones has to reset them itself.
        AppWindowTest::SetUp();
        DriveTargets &t = DriveTargets::instance();
        t.openImageViewer = [this](QWidget *, const CloudFile &f) { calls << QStringLiteral("image ") + f.fileUgid; };
        t.playFolderAudio = [this](QWidget *, CloudFilesProvider &, const CloudFile &f) { calls << QStringLiteral("audio ") + f.fileUgid; };
        t.playVideo = [this](QWidget *, const CloudFile &f) { calls << QStringLiteral("video ") + f.fileUgid; };
        t.openPdf = [this](QWidget *, const CloudFile &f, bool preview) -> QCoro::Task<> {
            calls << (preview ? QStringLiteral("pdf preview ") : QStringLiteral("pdf ")) + f.fileUgid;
            co_return;
        };
        t.showPreview = [this](QWidget *, const CloudFile &f, bool) -> QCoro::Task<> {
            calls << QStringLiteral("preview ") + f.fileUgid;
            co_return;
        };
        // Added under the same id the fake picker returns below, so that choosing a playlist leads
        // to one the model has.
        model.use<PlaylistsPart>().addPlaylist(QStringLiteral("Lectures"), {}, QStringLiteral("pl1"));
        t.showPlaylistPicker = [this](QWidget *, bool) -> QCoro::Task<std::optional<QString>> {
            calls << QStringLiteral("picker");
            co_return QStringLiteral("pl1");
        };
    }
    std::pair<QWidget *, QString> firstPage() override
    {
        // Kept in the fixture as well as returned, since the helpers reach the browser, its grid
        // and its model through this pointer.
        page = new MyCloudWidget;
        drive();
        return {page, QStringLiteral("cloud")};
    }
    QSize windowSize() const override { return {1280, 800}; }

    CloudFilesProvider &drive() { return AppState::get<CloudFilesProvider>(); }
    // Lists the given rows as the drive's top level, through the server.
    void list(const QList<CloudFile> &files)
    {
        QJsonArray array;
        for (const CloudFile &f : files) {
            QJsonObject o{{QStringLiteral("file_ugid"), f.fileUgid},
                          {QStringLiteral("original_filename"), f.originalFilename},
                          {QStringLiteral("file_type"), f.fileType},
                          {QStringLiteral("file_size_bytes"), f.fileSizeBytes},
                          {QStringLiteral("source"), f.source},
                          {QStringLiteral("time_uploaded"), f.timeUploaded->toString(Qt::ISODateWithMs)}};
            // The key is left out when there is no status, instead of being sent as null or an
            // empty string.
            if (f.transcodeStatus)
                o.insert(QStringLiteral("transcode_status"), *f.transcodeStatus);
            array.append(o);
        }
        // From here on this route answers with the fixed rows, and files added to the drive model
        // no longer show up in the listing.
        server.on(QStringLiteral("GET"), QStringLiteral("/v1/file-folder/files"),
                  Response::json(QJsonObject{{QStringLiteral("data"), QJsonObject{{QStringLiteral("files"), array}}}}));
        // The refresh has to finish and the event loop has to run before the helpers read the grid
        // or a test looks a file up by id.
        runTask(drive().refreshAll());
        TestEnv::pump();
    }
    // Names in grid order, folders included, so a position in this list is also the row to give
    // clickTile. Before the browser exists the list is empty, which lets a waiting test poll it.
    QStringList rowsShown() const
    {
        QStringList out;
        if (!page->browser())
            return out;
        const CloudGridModel *m = page->browser()->model();
        for (int i = 0; i < m->rowCount(); ++i)
            out << m->data(m->index(i), Qt::DisplayRole).toString();
        return out;
    }
    // A press and release on the middle of a tile of the grid.
    void clickTile(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // The event goes to the viewport, because in a scroll area that is the widget which
        // receives mouse input, and the tile's rectangle is used as viewport coordinates.
        CloudGridView *grid = page->browser()->grid();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifiers, grid->tileRect(row).center().toPoint());
        TestEnv::pump();
    }
    // Reads a menu's entries as object names, in child order. Looking at direct children alone
    // keeps labels inside an entry out of the result, and the title and unnamed widgets are
    // skipped.
    static QStringList rowIds(QWidget *menu)
    {
        QStringList out;
        for (QWidget *w : menu->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            if (!w->objectName().isEmpty() && w->objectName() != QLatin1String("title"))
                out << w->objectName();
        return out;
    }
    // Clicks an entry by its object name. ASSERT_NE needs a void function and, when it fails,
    // leaves this helper but not the calling test.
    static void choose(QWidget *menu, const QString &id)
    {
        QWidget *row = menu->findChild<QWidget *>(id);
        ASSERT_NE(row, nullptr) << id.toStdString();
        QTest::mouseClick(row, Qt::LeftButton);
        TestEnv::pump();
    }

    // The model comes first because the two references below are taken from it during
    // construction.
    ServerModel model{server};
    DrivePart &driveModel = model.use<DrivePart>();
    DriveContentPart &content = model.use<DriveContentPart>();
    MyCloudWidget *page = nullptr;
    QStringList calls;
};

} // namespace

// Runs the tap handler directly for one file of each kind and status, without listing the files,
// since the handler takes the file itself.
TEST_F(CloudFilesBrowserTest, ATapOpensAFileTheWayItsKindNeeds)
{
    // The transcode status matters as much as the type. An mp4 without a status plays, the same
    // name marked failed falls back to the preview, and a mov still processing opens nothing. A
    // pptx opens as a PDF preview once ready, but goes to the plain preview when it has no status.
    const struct {
        CloudFile file;
        QString call; // empty: a toast and a refresh instead
    } cases[] = {
        {fileOf("i", "photo.JPEG"), "image i"},
        {fileOf("a", "talk.mp3"), "audio a"},
        {fileOf("v1", "clip.mp4"), "video v1"},
        {fileOf("v2", "clip.mp4", QStringLiteral("failed")), "preview v2"},
        {fileOf("v3", "clip.mkv", QStringLiteral("ready")), "preview v3"},
        {fileOf("v4", "clip.mov", QStringLiteral("processing")), ""},
        {fileOf("s1", "deck.pptx", QStringLiteral("ready")), "pdf preview s1"},
        {fileOf("s2", "deck.pptx"), "preview s2"},
        {fileOf("d1", "essay.docx", QStringLiteral("processing")), ""},
        {fileOf("p", "paper.pdf"), "pdf p"},
        {fileOf("z", "bundle.zip"), "preview z"},
    };
    for (const auto &c : cases) {
        calls.clear();
        // A fresh recorder for each case, so the count of one toast below can't include one from
        // an earlier row.
        RecordingToasts toasts;
        // Cleared so that a refresh requested by an earlier case can't satisfy the wait below.
        server.clearLog();
        runTask(CloudFilesBrowserActions::onFileTap(page, drive(), c.file, Qt::NoModifier));
        if (c.call.isEmpty()) {
            EXPECT_TRUE(calls.isEmpty()) << c.file.originalFilename.toStdString();
            ASSERT_EQ(toasts.texts().size(), 1);
            // The tap's task may end before the refresh reaches the server, so the request is
            // waited for rather than counted at once.
            EXPECT_TRUE(server.waitForRequests(QStringLiteral("GET"), QStringLiteral("/v1/file-folder"), 1)) << "a refresh starts";
        } else {
            EXPECT_EQ(calls, QStringList{c.call}) << c.file.originalFilename.toStdString();
        }
    }
}

TEST_F(CloudFilesBrowserTest, TappingAudioInTheAppQueuesTheFoldersAudioFromTheTappedFile)
{
    // The app's own targets, not the recording ones.
    DriveTargets::reset();
    // Two audio files with a text file between them: the text file must stay out of the queue, and
    // the second audio file is the one tapped, so a queue that merely began at the tapped file
    // would lose the first.
    driveModel.addFile("A talk.wav", QByteArray(2000, 'a'));
    driveModel.addFile("Notes.txt", "n");
    driveModel.addFile("B talk.mp3", QByteArray(2000, 'b'));
    runTask(drive().refreshAll());
    TestEnv::pump();
    const QStringList rows = rowsShown();
    // Looked up by name because the grid's order need not be the order in which the files were
    // added.
    const int tapped = int(rows.indexOf(QStringLiteral("B talk.mp3")));
    ASSERT_GE(tapped, 0);
    clickTile(tapped);
    AudioPlayerProvider &audio = AppState::get<AudioPlayerProvider>();
    // The click returns before playback has been set up, so the test waits for a current file
    // before reading the queue.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return audio.hasCurrentFile(); }));
    EXPECT_EQ(audio.currentFileName(), QStringLiteral("B talk.mp3"));
    QStringList queued;
    for (const CloudFile &f : audio.queue())
        queued << f.originalFilename;
    // The whole folder's audio is queued in listing order, while the current file is B talk.mp3,
    // the second entry. Tapping picks the starting point and doesn't cut the queue.
    EXPECT_EQ(queued, (QStringList{"A talk.wav", "B talk.mp3"}));
    runTask(audio.stop());
}

TEST_F(CloudFilesBrowserTest, TheSelectionKeyTogglesAndAPlainTapFirstClearsTheSelection)
{
    const CloudFile f = fileOf("p", "paper.pdf");
    // Control selects the file and Meta takes it out again, which shows that both keys act as the
    // same toggle.
    runTask(CloudFilesBrowserActions::onFileTap(page, drive(), f, Qt::ControlModifier));
    EXPECT_EQ(drive().selectedUgids(), QStringList{QStringLiteral("p")});
    runTask(CloudFilesBrowserActions::onFileTap(page, drive(), f, Qt::MetaModifier));
    EXPECT_TRUE(drive().selectedUgids().isEmpty());
    EXPECT_TRUE(calls.isEmpty()) << "selecting opens nothing";

    // With another file selected, the first plain tap on p empties the selection and opens
    // nothing; the second, with nothing selected, opens the PDF.
    drive().toggleSelected(QStringLiteral("other"));
    runTask(CloudFilesBrowserActions::onFileTap(page, drive(), f, Qt::NoModifier));
    EXPECT_TRUE(drive().selectedUgids().isEmpty());
    EXPECT_TRUE(calls.isEmpty());
    runTask(CloudFilesBrowserActions::onFileTap(page, drive(), f, Qt::NoModifier));
    EXPECT_EQ(calls, QStringList{QStringLiteral("pdf p")});
}

TEST_F(CloudFilesBrowserTest, TheMenusOfferWhatTheFilesAllow)
{
    // One audio file and two others, enough to check menus with and without the playlist entry.
    // These ids exist in the listing but not in the drive model.
    list({fileOf("a", "talk.mp3"), fileOf("b", "paper.pdf"), fileOf("c", "notes.txt")});
    const AppLocalizations &t = CurrentTexts::of(page);

    // Started rather than run to its end, because the task stays pending until the menu closes.
    // Every block here closes its menu, or picks an entry, and then waits for the task before
    // opening the next.
    auto single = RunTask::startTask(CloudFilesBrowserActions::onFileSecondary(page, drive(), *drive().fileById("a")));
    FileContextMenu *menu = topAs<FileContextMenu>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(rowIds(menu), (QStringList{"open", "addToPlaylist", "rename", "move", "share", "delete"}));
    EXPECT_EQ(menu->findChild<QLabel *>("title")->text(), QStringLiteral("talk.mp3"));
    Route::of(menu)->close();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return single->done; }));

    auto plain = RunTask::startTask(CloudFilesBrowserActions::onFileSecondary(page, drive(), *drive().fileById("b")));
    menu = topAs<FileContextMenu>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(rowIds(menu), (QStringList{"open", "rename", "move", "share", "delete"}));
    Route::of(menu)->close();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return plain->done; }));

    // Two selected files get the shared menu, which drops open, rename and share.
    drive().setSelection({"b", "c"});
    auto papers = RunTask::startTask(CloudFilesBrowserActions::onFileSecondary(page, drive(), *drive().fileById("b")));
    menu = topAs<FileContextMenu>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(rowIds(menu), (QStringList{"move", "delete"})) << "no playlist without audio";
    Route::of(menu)->close();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return papers->done; }));

    // Selected in reverse of the listing and opened on the text file, so the playlist entry must
    // come from the selection as a whole: one audio file among the three is enough to offer it.
    drive().setSelection({"c", "b", "a"});
    auto three = RunTask::startTask(CloudFilesBrowserActions::onFileSecondary(page, drive(), *drive().fileById("c")));
    menu = topAs<FileContextMenu>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->findChild<QLabel *>("title")->text(), t.filesSelectedCount(3));
    EXPECT_EQ(rowIds(menu), (QStringList{"move", "addToPlaylist", "delete"}));
    EXPECT_EQ(menu->findChild<QWidget *>("delete")->findChild<QLabel *>()->text(), QStringLiteral("Delete 3 Files")) << "not one file";
    // The recorded picker answers pl1 without showing anything, so the click leads straight to the
    // request checked below.
    choose(menu, "addToPlaylist");
    ASSERT_TRUE(TestEnv::waitUntil([&] { return three->done; }));
    EXPECT_EQ(content.playlistItems("pl1"), QStringList()) << "the model knows none of these ids";
    const QList<FakeServer::Request> adds = server.requestsTo("POST", "/v1/file-folder/playlists/pl1/items");
    ASSERT_EQ(adds.size(), 1);
    // Of c, b and a, the request carries just a, the mp3; the PDF and the text file are dropped
    // before sending. The selection is cleared afterwards.
    EXPECT_EQ(adds.at(0).json().value("file_ugids").toArray(), QJsonArray{"a"}) << "only the audio files";
    EXPECT_TRUE(drive().selectedUgids().isEmpty());

    // An unselected file clears the selection and gets its own menu.
    drive().setSelection({"a", "b"});
    auto other = RunTask::startTask(CloudFilesBrowserActions::onFileSecondary(page, drive(), *drive().fileById("c")));
    menu = topAs<FileContextMenu>();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(drive().selectedUgids().isEmpty());
    EXPECT_EQ(menu->findChild<QLabel *>("title")->text(), QStringLiteral("notes.txt"));
    Route::of(menu)->close();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return other->done; }));
}

TEST_F(CloudFilesBrowserTest, RenamingKeepsTheExtensionAndARefusalKeepsTheDialogOpen)
{
    // The preselected part stops before a known extension: Lecture 1.mp3 gives 9, the length of
    // Lecture 1. With the extension xyz all 9 characters of notes.xyz are selected, and README,
    // without one, gives 6.
    EXPECT_EQ(RenameFileDialog::initialSelectionLength("Lecture 1.mp3"), 9);
    EXPECT_EQ(RenameFileDialog::initialSelectionLength("notes.xyz"), 9);
    EXPECT_EQ(RenameFileDialog::initialSelectionLength("README"), 6);

    const QString id = driveModel.addFile("Lecture 1.mp3", "ID3");
    // The provider must know the file before the rename, since its own copy of the name is checked
    // at the end.
    runTask(drive().refreshAll());
    CloudFilesBrowserActions::showRenameDialog(page, drive(), id, "Lecture 1.mp3");
    RenameFileDialog *dialog = topAs<RenameFileDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->field()->selectedText(), QStringLiteral("Lecture 1"));

    dialog->field()->setText("   ");
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    // A short wait gives a wrongly sent request time to arrive, so that the count of zero below
    // means something.
    TestEnv::pump(50);
    EXPECT_EQ(top(), dialog) << "a blank name saves nothing";
    EXPECT_EQ(server.count("PUT", "/v1/file-folder/files/" + id + "/rename"), 0);

    // The refusal is carried by the message in the reply. The dialog shows its error label and
    // stays on top, ready for another try.
    server.on("PUT", "/v1/file-folder/files/" + id + "/rename", Response::json(QJsonObject{{"message", "Unsuccessful rename"}}));
    dialog->field()->setText("Week 2.wav");
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return dialog->errorLabel()->isVisible(); }));
    EXPECT_EQ(top(), dialog);
    // The typed wav is replaced by the file's own extension, so Week 2.wav is sent as Week 2.mp3.
    EXPECT_EQ(server.requestsTo("PUT", "/v1/file-folder/files/" + id + "/rename").at(0).json().value("newFilename").toString(),
              QStringLiteral("Week 2.mp3"));

    // With the model answering again, the same dialog is saved a second time without retyping,
    // which proves that the refusal kept the text and left the button usable.
    server.on("PUT", "/v1/file-folder/files/" + id + "/rename", model.handler());
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return qobject_cast<RenameFileDialog *>(top()) == nullptr; }));
    // Checked on both sides: the server model holds the new name, and so does the provider's copy
    // that the page reads.
    EXPECT_EQ(driveModel.files().at(0).name, QStringLiteral("Week 2.mp3"));
    EXPECT_EQ(drive().fileById(id)->originalFilename, QStringLiteral("Week 2.mp3"));
}

TEST_F(CloudFilesBrowserTest, DeletingWarnsOfLinkedFilesAndShowsARefusal)
{
    // The files differ in their source: note for the first, the default cloud for the second. That
    // is what decides whether the extra warning appears.
    list({fileOf("linked", "scan.pdf", std::nullopt, "note"), fileOf("own", "mine.pdf")});
    const AppLocalizations &t = CurrentTexts::of(page);

    for (const char *id : {"linked", "own"}) {
        auto menu = RunTask::startTask(CloudFilesBrowserActions::onFileMenu(page, drive(), id, drive().fileById(id)->originalFilename, std::nullopt));
        FileContextMenu *sheet = topAs<FileContextMenu>();
        ASSERT_NE(sheet, nullptr);
        choose(sheet, "delete");
        DeleteConfirmDialog *dialog = topAs<DeleteConfirmDialog>();
        ASSERT_NE(dialog, nullptr);
        QStringList texts;
        for (QLabel *l : dialog->findChildren<QLabel *>())
            texts << l->text();
        // Comparing two booleans covers both directions in one line: the warning must be present
        // for linked and absent for own.
        EXPECT_EQ(texts.contains(t.filesDeleteLinkedWarning()), QLatin1String(id) == QLatin1String("linked")) << id;
        EXPECT_TRUE(texts.contains(t.filesDeleteConfirm(drive().fileById(id)->originalFilename)));
        // Cancelling also has to end the menu's task, and it must send no deletion, which is
        // checked after the loop.
        QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        ASSERT_TRUE(TestEnv::waitUntil([&] { return menu->done; }));
    }
    EXPECT_EQ(server.count("DELETE", "/v1/file-folder/files/own"), 0);

    // Created after the loop so that it holds just the toasts of the refused deletion.
    RecordingToasts toasts;
    server.on("DELETE", "/v1/file-folder/files/own", Response::json(QJsonObject{{"message", "Unsuccessful"}}));
    auto refused = RunTask::startTask(CloudFilesBrowserActions::onFileMenu(page, drive(), "own", "mine.pdf", std::nullopt));
    choose(topAs<FileContextMenu>(), "delete");
    QTest::mouseClick(topAs<DeleteConfirmDialog>()->deleteButton(), Qt::LeftButton);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return refused->done; }));
    EXPECT_EQ(toasts.texts(), QStringList{t.errorOccurred()}) << "a refused deletion is not silent";
    // The file must still be known to the provider, so a refused deletion may not drop the row.
    EXPECT_TRUE(drive().fileById("own"));
}

TEST_F(CloudFilesBrowserTest, AddingToAPlaylistCountsWhatTheServerAdded)
{
    // The count is accepted as text or as a number, and a reply without it, or without any data
    // object, counts as 0 rather than as the 2 files sent.
    const struct {
        QJsonObject reply;
        qint64 added;
    } cases[] = {
        {{{"data", QJsonObject{{"added", "2"}}}}, 2},
        {{{"data", QJsonObject{{"added", 2}}}}, 2},
        {{{"data", QJsonObject{}}}, 0},
        {{{"message", "ok"}}, 0},
    };
    for (const auto &c : cases) {
        // The route is registered with a plain space while the request target checked below holds
        // %20, so the id is escaped when sent and matched in its decoded form.
        server.on("POST", "/v1/file-folder/playlists/p 1/items", Response::json(c.reply));
        EXPECT_EQ(runTask(PlaylistService::addItems("p 1", {"x", "y"})), c.added);
    }
    const FakeServer::Request sent = server.requests().last();
    EXPECT_EQ(sent.target, QStringLiteral("/v1/file-folder/playlists/p%201/items"));
    EXPECT_EQ(sent.json().value("file_ugids").toArray(), (QJsonArray{"x", "y"}));
}

TEST_F(CloudFilesBrowserTest, ADragCarriesTheVisibleSelectionItIsPartOf)
{
    const QList<CloudFile> shown = {fileOf("a", "a.pdf"), fileOf("b", "b.pdf"), fileOf("c", "c.pdf")};
    // Selected in the order c, a, plus an id that isn't among the files shown.
    drive().setSelection({"c", "a", "hidden"});
    auto ids = [](const QList<CloudFile> &files) {
        QStringList out;
        for (const CloudFile &f : files)
            out << f.fileUgid;
        return out;
    };
    // Dragging c, which is selected, takes a and c in the order shown and leaves hidden out.
    // Dragging b, which isn't, takes b alone and ignores the selection.
    EXPECT_EQ(ids(CloudFilesBrowserActions::dragBundleFor(drive(), shown.at(2), shown)), (QStringList{"a", "c"}));
    EXPECT_EQ(ids(CloudFilesBrowserActions::dragBundleFor(drive(), shown.at(1), shown)), QStringList{"b"});
}

TEST_F(CloudFilesBrowserTest, TheGridShowsThePathFoldersFilesAndTheSyncBadge)
{
    // Cell notes.txt goes inside the folder, so it must not appear in the top listing but must be
    // the one row after the folder is opened.
    const QString biology = driveModel.addFolder("Biology");
    driveModel.addFile("Reading list.md", "# list");
    driveModel.addFile("Cell notes.txt", "cells", biology);
    runTask(drive().refreshAll());
    TestEnv::pump();
    EXPECT_EQ(rowsShown(), (QStringList{"Biology", "Reading list.md"}));
    ASSERT_EQ(page->browser()->breadcrumbButtons().size(), 1);

    EXPECT_FALSE(page->browser()->breadcrumbButtons().at(0)->isEnabled()) << "the crumb of the folder shown is not a link";
    // Tile 0 is Biology, as the row check above has established. Opening it loads from the server,
    // hence the wait for the new rows.
    clickTile(0);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return rowsShown() == QStringList{"Cell notes.txt"}; }));
    ASSERT_EQ(page->browser()->breadcrumbButtons().size(), 2);
    EXPECT_EQ(page->browser()->breadcrumbButtons().at(1)->text(), QStringLiteral("Biology"));
    // Counts visible separators by object name, each bool adding 0 or 1. Hidden ones don't count,
    // so a leftover label is fine as long as it isn't shown.
    const auto separatorsShown = [&] {
        int n = 0;
        for (QLabel *label : page->findChildren<QLabel *>(QStringLiteral("crumbSeparator")))
            n += label->isVisible();
        return n;
    };
    // The path's pieces are shown once laid out, which a loaded machine reaches a moment later.
    EXPECT_TRUE(TestEnv::waitUntil([&] { return separatorsShown() == 1; })) << separatorsShown();
    QTest::mouseClick(page->browser()->breadcrumbButtons().at(0), Qt::LeftButton);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return rowsShown() == QStringList{"Biology", "Reading list.md"}; }));
    // Back at the top the path is the root alone, with no separator left after it.
    EXPECT_TRUE(TestEnv::waitUntil([&] { return separatorsShown() == 0; })) << separatorsShown();

    // The pending count is shared state outside the page, and the badge follows it at once, with
    // no event loop run between setting and checking. Setting it back to 0 hides the badge and
    // leaves nothing behind for later tests.
    CloudFileCacheService::pendingCount().set(4);
    EXPECT_EQ(page->browser()->syncBadge()->text(), CurrentTexts::of(page).cloudSyncingCount("4"));
    EXPECT_TRUE(page->browser()->syncBadge()->isVisible());
    CloudFileCacheService::pendingCount().set(0);
    EXPECT_FALSE(page->browser()->syncBadge()->isVisible());
}

TEST_F(CloudFilesBrowserTest, ScreenshotsOfTheListMenusRenameAndDelete)
{
    const QString dir = Screenshots::folder(QStringLiteral("cloud_files"));
    if (dir.isEmpty())
        GTEST_SKIP() << "set TAVORA_SCREENSHOT_DIR to write the pictures";
    // Names chosen to strain the layout: Arabic among Latin text, one too long for its tile, and
    // one with tags that must be drawn as plain text.
    const QString biology = driveModel.addFolder("Biology");
    driveModel.addFolder("محاضرات");
    driveModel.addFile("Lecture 1 recap.mp3", QByteArray(3'400'000, 'a'));
    driveModel.addFile("Cell biology – a very long file name that has to be cut somewhere.pdf", QByteArray(900'000, 'p'));
    driveModel.addFile("<b>Markup</b> stays text.txt", "x");
    driveModel.addFile("ملاحظات.docx", QByteArray(40'000, 'd'));
    driveModel.addFile("Inside.pdf", "x", biology);
    runTask(drive().refreshAll());
    struct Shot {
        QString theme, language;
        QSize size;
    };
    QList<Shot> shots;
    // Four themes at two sizes make 8 looks, and the two Arabic ones bring it to 10. With five
    // pictures for each look, a full run writes 50.
    for (const QString &theme : QStringList{"default", "papercraft", "anime", "fantasy"})
        for (const QSize &size : {QSize(390, 844), QSize(1280, 800)})
            shots.append({theme, "en", size});
    shots.append({"default", "ar", {1280, 800}});
    shots.append({"papercraft", "ar", {390, 844}});
    for (const Shot &s : shots) {
        // Theme, language and size are all set before the wait, so the new look has time to settle
        // before the first grab.
        runTask(AppState::get<ThemeProvider>().setTheme(s.theme));
        runTask(AppState::get<LocaleProvider>().setLocale(s.language));
        app->resize(s.size);
        TestEnv::pump(400);
        // The result reads like default_en_390x844, unique for each look.
        const QString name = QStringLiteral("%1_%2_%3x%4").arg(s.theme, s.language).arg(s.size.width()).arg(s.size.height());
        app->grab().save(QStringLiteral("%1/list_%2.png").arg(dir, name));

        const CloudFile audio = *drive().fileById(driveModel.fileNamed("Lecture 1 recap.mp3")->ugid);
        auto menu = RunTask::startTask(CloudFilesBrowserActions::onFileMenu(page, drive(), audio.fileUgid, audio.originalFilename, std::nullopt));
        FileContextMenu *sheet = topAs<FileContextMenu>();
        ASSERT_NE(sheet, nullptr);
        TestEnv::pump(300);
        app->grab().save(QStringLiteral("%1/menu_%2.png").arg(dir, name));
        // Choosing an entry moves straight from the menu to its dialog, so the one task started
        // above covers both pictures.
        choose(sheet, "rename");
        RenameFileDialog *rename = topAs<RenameFileDialog>();
        ASSERT_NE(rename, nullptr);
        TestEnv::pump(300);
        app->grab().save(QStringLiteral("%1/rename_%2.png").arg(dir, name));
        QTest::mouseClick(rename->cancelButton(), Qt::LeftButton);
        // Waits for the task and for the dialog to leave the top, since the selection menu is
        // looked up there next.
        ASSERT_TRUE(TestEnv::waitUntil([&] { return menu->done && qobject_cast<RenameFileDialog *>(top()) == nullptr; }));

        // The menu is opened on a file that belongs to the selection; on one outside it, the
        // selection would be cleared and a single file's menu shown.
        drive().setSelection({audio.fileUgid, driveModel.fileNamed("ملاحظات.docx")->ugid});
        auto bulk = RunTask::startTask(CloudFilesBrowserActions::onFileSecondary(page, drive(), audio));
        sheet = topAs<FileContextMenu>();
        ASSERT_NE(sheet, nullptr);
        TestEnv::pump(300);
        app->grab().save(QStringLiteral("%1/selection_%2.png").arg(dir, name));
        choose(sheet, "delete");
        DeleteConfirmDialog *confirm = topAs<DeleteConfirmDialog>();
        ASSERT_NE(confirm, nullptr);
        TestEnv::pump(300);
        app->grab().save(QStringLiteral("%1/delete_%2.png").arg(dir, name));
        // Cancelled, so both files are still there for the next look, which finds them by name
        // again.
        QTest::mouseClick(confirm->cancelButton(), Qt::LeftButton);
        ASSERT_TRUE(TestEnv::waitUntil([&] { return bulk->done; }));
        // Without this the next look's list picture would show two selected tiles.
        drive().clearSelection();
    }
}
