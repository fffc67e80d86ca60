/*
 * Opens the drive's preview dialog, image viewer and file picker in the app window and checks what
 * they show, fetch and hand on. A test adds files to a modelled server, gets the CloudFile back
 * through listed(), opens a viewer as a route and waits for a named child to appear. Links,
 * shares, audio and PDFs leave through replaceable hooks, which record them in local lists. The
 * server's request log tells a cached copy from a download. One viewer is closed before the next
 * opens, because topAs() looks at the route on top.
 */
#include "features/cloud_files/cloud_file_cache_service.h"
#include "features/cloud_files/cloud_file_pick.h"
#include "features/cloud_files/file_folder_service.h"
#include "features/cloud_files/ui/cloud_files_sheet.h"
#include "features/cloud_files/ui/drive_targets.h"
#include "features/cloud_files/ui/file_preview_dialog.h"
#include "features/cloud_files/ui/image_viewer_screen.h"
#include "features/cloud_files/ui/viewer_look.h"
#include "platform/share_sheet.h"
#include "platform/url_opener.h"
#include "server/model/drive_part.h"
#include "server/model/media_part.h"
#include "features/cloud_files/ui/drive_palette.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "support/app_window_test.h"
#include "support/pointer_drag.h"
#include "support/recording_toasts.h"
#include "support/run_task.h"
#include "support/screenshots.h"
#include "support/test_env.h"
#include "toolkit/named_routes.h"
#include "toolkit/navigator.h"
#include "toolkit/route.h"
#include "toolkit/sheet_drag_handle.h"
#include "utils/detached.h"
#include "utils/diag.h"
#include "widgets/common/elided_label.h"
#include "widgets/common/text_selection_actions.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextEdit>
#include <QPointingDevice>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

using Response = FakeServer::Response;

// Gives a properly encoded picture, since the viewers have to decode what the server sends. The
// buffer writes straight into the byte array, which is complete once save() returns.
QByteArray pngBytes(QSize size, QColor color)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Starts with no page of its own, so what top() finds is the viewer a test has opened on the
// navigator. The diagnostic log is collected as well, for the test that searches it for the
// session token.
class DriveViewersTest : public AppWindowTest
{
protected:
    void SetUp() override
    {
        AppWindowTest::SetUp();
        Diag::setSink([this](const QString &line) { log << line; });
    }
    // The sink captures this fixture and writes to its log, so it is taken out before the fixture
    // goes away; a line logged later would reach a destroyed list.
    void afterWindow() override { Diag::setSink(nullptr); }
    QSize windowSize() const override { return {1180, 820}; }
    std::pair<QWidget *, QString> firstPage() override { return {}; }

    // The file as the drive lists it.
    CloudFile listed(const QString &name, std::optional<QString> folder = std::nullopt)
    {
        runTask(FileFolderService::getFiles(folder));
        for (const CloudFile &f : runTask(FileFolderService::getFiles(folder)))
            if (f.originalFilename == name)
                return f;
        // ADD_FAILURE() records the failure without leaving the function, so the caller carries on
        // with an empty CloudFile and tends to fail again further down. The message here is the
        // one to read first.
        ADD_FAILURE() << "not listed: " << name.toStdString();
        return {};
    }
    // show() does not finish until the dialog closes, so it is started detached and the dialog is
    // picked up from the top of the navigator. Callers check the result for null before they use
    // it.
    FilePreviewDialog *preview(const CloudFile &file)
    {
        Detached::start(FilePreviewDialog::show(app->navigator(), file, false), QStringLiteral("[Test] "));
        return topAs<FilePreviewDialog>();
    }
    // Closes the route on top and waits until it has gone.
    void closeTop()
    {
        // The guarded pointer turns null when the widget is deleted, so the wait ends either way:
        // the old top was destroyed, or another widget has taken its place. A timeout is not
        // reported here.
        QPointer<QWidget> was = top();
        if (Route *route = Route::of(was))
            route->close();
        TestEnv::waitUntil([&] { return !was || top() != was; });
    }
    // A viewer holds the widgets of its loading, ready and failed states side by side and shows
    // the one that applies, so finding a name is not enough. isVisibleTo() asks whether the child
    // would show within root, whatever the state of the windows around it. Null means absent or
    // hidden, and tests rely on both meanings.
    static QWidget *shownChild(QWidget *root, const QString &name)
    {
        for (QWidget *w : root->findChildren<QWidget *>(name))
            if (w->isVisibleTo(root))
                return w;
        return nullptr;
    }
    // Counts downloads of this file's bytes since the server's log was last cleared. Cached text
    // is judged by a different address, the one ending in "/content".
    int proxyRequests(const CloudFile &f) const
    {
        return int(server.requestsTo(QStringLiteral("GET"), QStringLiteral("/v1/file-folder/files/") + f.fileUgid + QStringLiteral("/proxy")).size());
    }

    // The model must be declared before its two parts: members are built in written order, and
    // both references are obtained from it.
    ServerModel model{server};
    DrivePart &drive = model.use<DrivePart>();
    MediaPart &media = model.use<MediaPart>();
    QStringList log;
};

} // namespace

TEST_F(DriveViewersTest, ThePreviewShowsWhatEachKindOfFileNeeds)
{
    drive.addFile(QStringLiteral("Leaf.png"), pngBytes(QSize(64, 40), Qt::darkGreen));
    drive.addFile(QStringLiteral("Talk.m4a"), QByteArray(3000, 'a'));
    drive.addFile(QStringLiteral("Bundle.zip"), QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'));
    drive.addFile(QStringLiteral("Clip.mkv"), QByteArray(2048, 'v'));
    drive.addFile(QStringLiteral("Essay.docx"), QByteArray(10, 'd'));
    // The lengths are chosen for the size line: 3000 bytes are 2.93 KB and show as "3 KB", 4 + 18
    // bytes as "22 B", and 2 * 1048576 + 104858 = 2202010 bytes are 2.1 times 1048576 and show as
    // "2.1 MB".
    drive.addFile(QStringLiteral("Model.stl"), QByteArray(2 * 1048576 + 104858, 's'));
    const struct {
        QString name;
        QString shown;      // the part of the content that shows once it is ready
        QString buttonText; // of the action button; empty for none
        QString icon;       // the kind's big icon; empty for none
        QString size;
    } cases[] = {
        {"Leaf.png", "image", "", "", ""},
        {"Talk.m4a", "play", "", "round/audiotrack", "3 KB"},
        {"Bundle.zip", "share", "Share", "round/folder_zip", "22 B"},
        {"Clip.mkv", "open", "Open", "round/movie", "2 KB"},
        {"Essay.docx", "open", "Open", "round/description", "10 B"},
        {"Model.stl", "open", "Open", "round/insert_drive_file", "2.1 MB"},
    };
    for (const auto &c : cases) {
        FilePreviewDialog *dialog = preview(listed(c.name));
        ASSERT_NE(dialog, nullptr) << c.name.toStdString();
        EXPECT_TRUE(TestEnv::waitUntil([&] { return shownChild(dialog, c.shown) != nullptr; })) << c.name.toStdString();
        if (!c.buttonText.isEmpty()) {
            EXPECT_EQ(static_cast<QPushButton *>(shownChild(dialog, c.shown))->text(), c.buttonText);
        }
        // The picture preview has no big icon and no size line, so its row leaves both out of the
        // check.
        if (!c.icon.isEmpty()) {
            EXPECT_EQ(dialog->findChild<QWidget *>(QStringLiteral("kindIcon"))->property("icon").toString(), c.icon) << c.name.toStdString();
            EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("size"))->text(), c.size) << c.name.toStdString();
        }
        EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("title"))->toolTip(), c.name);
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("close")), Qt::LeftButton);
        // Compares the addresses and does not look inside the dialog, which may already be deleted
        // when the wait ends.
        ASSERT_TRUE(TestEnv::waitUntil([&] { return top() != dialog; }));
    }
}

TEST_F(DriveViewersTest, ThePreviewPictureComesFromTheProxyWithTheSessionsHeadersAndAMissingOneIsBroken)
{
    drive.addFile(QStringLiteral("Leaf.png"), pngBytes(QSize(80, 40), Qt::red));
    const CloudFile leaf = listed(QStringLiteral("Leaf.png"));
    FilePreviewDialog *dialog = preview(leaf);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return shownChild(dialog, QStringLiteral("image")) != nullptr; }));
    const QList<FakeServer::Request> asked =
        server.requestsTo(QStringLiteral("GET"), QStringLiteral("/v1/file-folder/files/") + leaf.fileUgid + QStringLiteral("/proxy"));
    // One request exactly: a second would mean that the dialog fetched the picture twice. The two
    // headers show that the download goes out under the session and names the device.
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].header(QStringLiteral("Authorization")), QStringLiteral("Bearer ") + tokenOf());
    EXPECT_EQ(asked[0].header(QStringLiteral("Cache-Control")), QStringLiteral("deviceid=") + kDeviceId);
    EXPECT_LE(shownChild(dialog, QStringLiteral("image"))->height(), FilePreviewDialog::kMaxContentHeight);
    closeTop();

    // Keeps the name and type of the real picture and changes the id alone, so the dialog still
    // treats it as an image and fails at the download, which is the case wanted here.
    CloudFile gone = leaf;
    gone.fileUgid = QStringLiteral("no_such_file");
    dialog = preview(gone);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(TestEnv::waitUntil([&] { return shownChild(dialog, QStringLiteral("imageBroken")) != nullptr; }));
}

// The same file is opened three times while its sources are taken away one by one: first with a
// cached copy, then with the server's content alone, then with neither. The order matters, since
// each round relies on what the one before it left in the cache and on the server's routes.
TEST_F(DriveViewersTest, TextReadsTheCachedCopyFirstThenTheServersContentInItsCharsetAndSaysSoWhenNeitherGivesText)
{
    drive.addFile(QStringLiteral("Cell notes.txt"), QByteArray("from the server"));
    const CloudFile notes = listed(QStringLiteral("Cell notes.txt"));
    // Differs from the text on the server and holds characters outside ASCII, so the comparison
    // below tells both which source was read and whether it was decoded as UTF-8.
    const QString text = QStringLiteral("Zellkern – Ü\nmitochondria ✓\n");
    QTemporaryDir tmp;
    const QString local = tmp.filePath(QStringLiteral("notes.txt"));
    {
        // The inner block closes the file, and so flushes it, before the cache adopts it.
        QFile f(local);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    }
    runTask(CloudFileCacheService::adoptFile(notes, local, true));
    ASSERT_TRUE(CloudFileCacheService::getCachedPath(notes).has_value());
    // Clears what listing the file has logged, so the checks on "/content" below count the
    // openings alone.
    server.clearLog();
    FilePreviewDialog *dialog = preview(notes);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return shownChild(dialog, QStringLiteral("text")) != nullptr; }));
    EXPECT_EQ(dialog->textView()->toPlainText(), text) << "the cached copy, as UTF-8";
    EXPECT_TRUE(dialog->textView()->isReadOnly());
    EXPECT_TRUE(dialog->textView()->textInteractionFlags() & Qt::TextSelectableByMouse);
    EXPECT_TRUE(server.requestsTo(QStringLiteral("GET"), QStringLiteral("/v1/file-folder/files/") + notes.fileUgid + QStringLiteral("/content")).isEmpty());
    closeTop();

    // Without the cached copy the next opening reads the server's content, in its charset.
    runTask(CloudFileCacheService::evict(notes.fileUgid));
    // These characters all exist in ISO-8859-1, so toLatin1() loses nothing. Their single bytes
    // are not valid UTF-8, so a reader that ignored the charset in the header would give a
    // different text. The 120 further lines make it taller than the box, as the height and scroll
    // bar checks need.
    QString latin = QStringLiteral("Caf\u00e9 cr\u00e8me, 25\u00b0C");
    for (int i = 0; i < 120; ++i)
        latin += QStringLiteral("\nline ") + QString::number(i);
    server.on(QStringLiteral("GET"), QStringLiteral("/v1/file-folder/files/") + notes.fileUgid + QStringLiteral("/content"),
              Response::text(latin.toLatin1(), 200, QStringLiteral("text/plain; charset=ISO-8859-1")));
    dialog = preview(notes);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return shownChild(dialog, QStringLiteral("text")) != nullptr; }));
    EXPECT_EQ(dialog->textView()->toPlainText(), latin);
    EXPECT_EQ(dialog->textView()->height(), FilePreviewDialog::kMaxContentHeight) << "a long text scrolls inside its box";
    EXPECT_GT(dialog->textView()->verticalScrollBar()->maximum(), 0);
    // The log was last cleared before the first opening, which asked for no content, so this
    // single request belongs to the second.
    EXPECT_EQ(server.requestsTo(QStringLiteral("GET"), QStringLiteral("/v1/file-folder/files/") + notes.fileUgid + QStringLiteral("/content")).size(), 1);
    closeTop();

    // Neither a cached copy nor the server's content.
    server.on(QStringLiteral("GET"), QStringLiteral("/v1/file-folder/files/") + notes.fileUgid + QStringLiteral("/content"),
              Response::json(QJsonObject{{QStringLiteral("message"), QStringLiteral("gone")}}, 404));
    dialog = preview(notes);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return shownChild(dialog, QStringLiteral("textFailed")) != nullptr; }));
    EXPECT_EQ(static_cast<QLabel *>(shownChild(dialog, QStringLiteral("textFailed")))->text(), QStringLiteral("Something went wrong"));
}

TEST_F(DriveViewersTest, APdfGoesToThePdfScreenInsteadOfTheDialog)
{
    QStringList opened;
    // The hook notes the name, with " preview" added if the flag came through as true. Since
    // showPreview() is called with false, the plain name proves that the flag was passed on
    // unchanged. runTask() returns once the hook has finished, so no wait is needed before the
    // checks.
    DriveTargets::instance().openPdf = [&](QWidget *, const CloudFile &f, bool previewPdf) -> QCoro::Task<> {
        opened << f.originalFilename + (previewPdf ? QStringLiteral(" preview") : QString());
        co_return;
    };
    drive.addFile(QStringLiteral("Paper.pdf"), QByteArray("%PDF-1.4\n%%EOF\n"));
    runTask(DriveTargets::instance().showPreview(app->navigator(), listed(QStringLiteral("Paper.pdf")), false));
    EXPECT_EQ(opened, QStringList{QStringLiteral("Paper.pdf")});
    EXPECT_EQ(qobject_cast<FilePreviewDialog *>(top()), nullptr);
}

TEST_F(DriveViewersTest, PlayStartsTheFoldersAudioFromThisFileAndCloses)
{
    QStringList played;
    // Records the id instead of starting playback. Comparing the whole list also catches a click
    // that plays twice.
    DriveTargets::instance().playFolderAudio = [&](QWidget *, CloudFilesProvider &, const CloudFile &f) { played << f.fileUgid; };
    drive.addFile(QStringLiteral("Talk.m4a"), QByteArray(3000, 'a'));
    const CloudFile talk = listed(QStringLiteral("Talk.m4a"));
    FilePreviewDialog *dialog = preview(talk);
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(dialog->actionButton(), Qt::LeftButton);
    EXPECT_EQ(played, QStringList{talk.fileUgid});
    EXPECT_TRUE(TestEnv::waitUntil([&] { return qobject_cast<FilePreviewDialog *>(top()) == nullptr; })) << "the dialog closes";
}

TEST_F(DriveViewersTest, OpenHandsTheDesktopAPrivateLocalCopyAndNeverTheTokenOrTheProxyAddress)
{
    const QByteArray bytes(5000, 'x');
    drive.addFile(QStringLiteral("Lecture clip.mkv"), bytes);
    const CloudFile clip = listed(QStringLiteral("Lecture clip.mkv"));
    QList<QUrl> handed;
    // Returning true tells the caller that the link was opened. The URL is kept so that the test
    // can read the very file the desktop would have been given.
    UrlOpener::setHandler([&](const QUrl &url) {
        handed << url;
        return true;
    });
    FilePreviewDialog *dialog = preview(clip);
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(dialog->actionButton(), Qt::LeftButton);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !handed.isEmpty(); }));
    ASSERT_EQ(handed.size(), 1);
    const QUrl url = handed[0];
    ASSERT_TRUE(url.isLocalFile()) << url.toString().toStdString();
    // Both paths are cleaned so that ".." or doubled slashes can't fool the prefix check, and the
    // added slash keeps out a neighbour whose name merely begins the same, as "/tmp/ab" does for
    // "/tmp/a".
    EXPECT_TRUE(QDir::cleanPath(url.toLocalFile()).startsWith(QDir::cleanPath(FileFolderService::tempDownloadDir()) + QLatin1Char('/')));
    QFile local(url.toLocalFile());
    ASSERT_TRUE(local.open(QIODevice::ReadOnly));
    EXPECT_EQ(local.readAll(), bytes);
    const QString token = tokenOf();
    // An empty string is contained in every string, so without a token the checks below would fail
    // for the wrong reason.
    ASSERT_FALSE(token.isEmpty());
    EXPECT_FALSE(url.toString().contains(token));
    EXPECT_FALSE(url.toString().contains(QStringLiteral("proxy")));
    for (const QString &line : log)
        EXPECT_FALSE(line.contains(token)) << line.toStdString();
    EXPECT_EQ(proxyRequests(clip), 1);
    EXPECT_TRUE(TestEnv::waitUntil([&] { return dialog->actionButton()->isEnabled(); })) << "usable again";

    // Nothing downloaded: nothing handed over.
    handed.clear();
    // An id the server does not know makes the download fail. openExternally() must then report
    // false and leave the handler uncalled; the list was cleared above so that the first link does
    // not hide a second.
    CloudFile gone = clip;
    gone.fileUgid = QStringLiteral("no_such_file");
    EXPECT_FALSE(runTask(FilePreview::openExternally(gone)));
    EXPECT_TRUE(handed.isEmpty());
}

TEST_F(DriveViewersTest, ShareDownloadsOnceHoweverQuicklyItIsPressedAndOffersTheExportName)
{
    drive.addFile(QStringLiteral("Bundle.zip"), QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'));
    const CloudFile zip = listed(QStringLiteral("Bundle.zip"));
    QStringList offered;
    ShareSheet::setChooser([&](QString name, QRect) -> QCoro::Task<std::optional<QString>> {
        offered << name;
        // No path means that the learner closed the save dialog. The button has to come back to
        // life after that too, which the last check waits for.
        co_return std::nullopt;
    });
    FilePreviewDialog *dialog = preview(zip);
    ASSERT_NE(dialog, nullptr);
    // The two clicks follow each other with no event loop run between them, so the second arrives
    // while the first share is still under way.
    QMetaObject::invokeMethod(dialog->actionButton(), "click");
    QMetaObject::invokeMethod(dialog->actionButton(), "click");
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !offered.isEmpty(); }));
    // Gives a second share time to show itself; counting right after the first offer would miss
    // one that came a moment later.
    TestEnv::pump(100);
    EXPECT_EQ(proxyRequests(zip), 1);
    EXPECT_EQ(offered, QStringList{QStringLiteral("Bundle.zip")});
    EXPECT_TRUE(TestEnv::waitUntil([&] { return !dialog->isBusy(); }));
}

TEST_F(DriveViewersTest, TheTextsMenuHasCopyAndSelectAllThenTheTextActionsForTheSelection)
{
    const QString text = QStringLiteral("mitochondria make energy\nribosomes make proteins");
    drive.addFile(QStringLiteral("Cell notes.txt"), text.toUtf8());
    FilePreviewDialog *dialog = preview(listed(QStringLiteral("Cell notes.txt")));
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return shownChild(dialog, QStringLiteral("text")) != nullptr; }));
    QTextEdit *view = dialog->textView();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return view->toPlainText() == text; }));
    QStringList ran;
    TextSelectionActions::setRunner([&](QWidget *, const QString &action, const QString &selected) { ran << action + QLatin1Char(':') + selected; });

    // Sends the context menu event by hand to the text's viewport and waits for the popup. Menus
    // from an earlier call may still be children of the view under the same name, so the visible
    // one is taken. Returns null if none appears in time.
    auto openMenu = [&]() -> QMenu * {
        const QPoint at = view->viewport()->rect().center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
        QApplication::sendEvent(view->viewport(), &event);
        QMenu *shown = nullptr;
        TestEnv::waitUntil([&] {
            for (QMenu *m : view->findChildren<QMenu *>(QStringLiteral("textMenu")))
                if (m->isVisible())
                    shown = m;
            return shown != nullptr;
        });
        return shown;
    };
    // Leaves the separators out so that positions are stable: 0 is Copy, 1 is Select all, the text
    // actions start at 2 and the settings come last.
    auto entries = [](QMenu *menu) {
        QList<QAction *> out;
        for (QAction *a : menu->actions())
            if (!a->isSeparator())
                out << a;
        return out;
    };
    const AppLocalizations &t = CurrentTexts::of(dialog);
    QStringList expected{t.commonCopy(), t.textActionSelectAll()};
    for (const QString &action : TextSelectionActions::kActions)
        expected << TextSelectionActions::labelOf(dialog, action);
    expected << t.commonSettings();

    // Nothing selected: only Select all and the settings can be chosen.
    QPointer<QMenu> menu = openMenu();
    ASSERT_NE(menu, nullptr);
    QStringList labels;
    QList<bool> enabled;
    for (QAction *a : entries(menu)) {
        labels << a->text();
        enabled << a->isEnabled();
    }
    EXPECT_EQ(labels, expected);
    // Seven entries: Copy, Select all, four text actions and the settings. A fifth action in
    // kActions would need a value here as well.
    EXPECT_EQ(enabled, (QList<bool>{false, true, false, false, false, false, true}));
    entries(menu).at(1)->trigger();
    // QTextCursor gives line breaks back as the paragraph separator character, so they are turned
    // into newlines before the comparison.
    EXPECT_EQ(view->textCursor().selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n')), text);
    menu->close();

    QTextCursor cursor(view->document());
    cursor.setPosition(0);
    // "mitochondria" is 12 letters long, so moving from 0 to 12 with the anchor kept selects
    // exactly the first word.
    cursor.setPosition(12, QTextCursor::KeepAnchor);
    view->setTextCursor(cursor);
    menu = openMenu();
    ASSERT_NE(menu, nullptr);
    for (QAction *a : entries(menu))
        EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
    if (const QString dir = Screenshots::folder(QStringLiteral("drive_viewers")); !dir.isEmpty()) {
        // A pump could close the popup, so it is taken as it opened.
        menu->grab().save(dir + QStringLiteral("/preview_text_menu.png"));
        app->grab().save(dir + QStringLiteral("/preview_text_selected.png"));
    }
    entries(menu).at(0)->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("mitochondria"));
    // Position 2 is the first text action. The runner must get the action's id together with the
    // selected word, not the whole text.
    entries(menu).at(2)->trigger();
    EXPECT_EQ(ran, QStringList{QStringLiteral("explain:mitochondria")});
    EXPECT_TRUE(TestEnv::waitUntil([&] { return !menu || !menu->isVisible(); })) << "choosing an action closes the menu";
}

// Both ways a share can fail must end alike: one error message, a dialog that is no longer busy,
// and a button that can be pressed again. The toast recorder is made anew in each round, so the
// second one can't pass on the message of the first.
TEST_F(DriveViewersTest, AShareThatFailsSaysSoOnScreenAndTheButtonWorksAgain)
{
    drive.addFile(QStringLiteral("Bundle.zip"), QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'));
    const CloudFile zip = listed(QStringLiteral("Bundle.zip"));
    QTemporaryDir tmp;
    struct Case {
        const char *what;
        bool serverFails;
    };
    // The server's failure comes last: its route stays for the rest of the test.
    for (const Case &c : {Case{"the copy cannot be written", false}, Case{"the download fails", true}}) {
        SCOPED_TRACE(c.what);
        if (c.serverFails)
            server.on(QStringLiteral("GET"), QStringLiteral("/v1/file-folder/files/") + zip.fileUgid + QStringLiteral("/proxy"),
                      Response::json(QJsonObject{{"message", "boom"}}, 500));
        // The folders in this path do not exist, so the copy can't be written there.
        const QString unwritable = tmp.filePath(QStringLiteral("missing/folder/Bundle.zip"));
        // The path is captured by value because the chooser stays installed after this round of
        // the loop, when the local string is gone.
        ShareSheet::setChooser([unwritable](QString, QRect) -> QCoro::Task<std::optional<QString>> { co_return unwritable; });
        RecordingToasts toasts;
        FilePreviewDialog *dialog = preview(zip);
        ASSERT_NE(dialog, nullptr);
        QMetaObject::invokeMethod(dialog->actionButton(), "click");
        ASSERT_TRUE(TestEnv::waitUntil([&] { return !toasts.shown.isEmpty(); }, 5000));
        EXPECT_EQ(toasts.texts(), QStringList{CurrentTexts::of(dialog).filesShareFailed()});
        EXPECT_EQ(toasts.shown.first().icon, ToastIcon::error);
        EXPECT_TRUE(TestEnv::waitUntil([&] { return !dialog->isBusy() && dialog->actionButton()->isEnabled(); }));
        if (const QString dir = Screenshots::folder(QStringLiteral("drive_viewers")); !dir.isEmpty() && c.serverFails) {
            TestEnv::pump(400);
            app->grab().save(dir + QStringLiteral("/preview_share_failed.png"));
        }
        // Checked after the dialog has settled: a failed share must not leave a file behind.
        EXPECT_FALSE(QFile::exists(unwritable));
        closeTop();
    }
}

TEST_F(DriveViewersTest, TheImageViewerTakesTheCachedCopyWithoutAskingTheServerElseTheProxy)
{
    drive.addFile(QStringLiteral("Cached.png"), pngBytes(QSize(30, 20), Qt::blue));
    drive.addFile(QStringLiteral("Remote.png"), pngBytes(QSize(30, 20), Qt::yellow));
    const CloudFile cached = listed(QStringLiteral("Cached.png"));
    const CloudFile remote = listed(QStringLiteral("Remote.png"));
    QTemporaryDir tmp;
    const QString local = tmp.filePath(QStringLiteral("c.png"));
    // What the picture shows does not matter here; it has to be a readable PNG so that the viewer
    // reaches its "image" state from the local file.
    ASSERT_TRUE(QImage(QSize(30, 20), QImage::Format_RGB32).save(local));
    runTask(CloudFileCacheService::adoptFile(cached, local, true));
    // Drops the requests made by the listings, so that the counts below belong to the viewer.
    server.clearLog();

    const struct {
        CloudFile file;
        ProxyImageLoader::Source source;
        int proxyAsked;
        QString state;
    } cases[] = {
        {cached, ProxyImageLoader::Source::cache, 0, "image"},
        {remote, ProxyImageLoader::Source::server, 1, "image"},
    };
    for (const auto &c : cases) {
        DriveTargets::instance().openImageViewer(app->navigator(), c.file);
        auto *viewer = topAs<ImageViewerScreen>();
        ASSERT_NE(viewer, nullptr);
        // The source is checked apart from the outcome, because both files end in the state
        // "image" and a wrong choice would not show there. The number of proxy requests then
        // confirms it from the server's side.
        EXPECT_EQ(viewer->source(), c.source) << c.file.originalFilename.toStdString();
        EXPECT_TRUE(TestEnv::waitUntil([&] { return viewer->state() == c.state; })) << c.file.originalFilename.toStdString();
        EXPECT_EQ(proxyRequests(c.file), c.proxyAsked) << c.file.originalFilename.toStdString();
        EXPECT_EQ(viewer->findChild<QLabel *>(QStringLiteral("name"))->toolTip(), c.file.originalFilename);
        QTest::mouseClick(viewer->findChild<QPushButton *>(QStringLiteral("close")), Qt::LeftButton);
        // The cast gives null both when nothing is on top and when some other widget is, so either
        // counts as closed.
        ASSERT_TRUE(TestEnv::waitUntil([&] { return qobject_cast<ImageViewerScreen *>(top()) == nullptr; }));
    }
    const QList<FakeServer::Request> asked =
        server.requestsTo(QStringLiteral("GET"), QStringLiteral("/v1/file-folder/files/") + remote.fileUgid + QStringLiteral("/proxy"));
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].header(QStringLiteral("Authorization")), QStringLiteral("Bearer ") + tokenOf());

    // The known file under an unknown id: there is no cached copy to fall back on and the server
    // has nothing to send, so the viewer must end in "broken" and still answer Escape.
    CloudFile gone = remote;
    gone.fileUgid = QStringLiteral("no_such_file");
    ImageViewerScreen::open(app->navigator(), gone);
    auto *viewer = topAs<ImageViewerScreen>();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(TestEnv::waitUntil([&] { return viewer->state() == QLatin1String("broken"); }));
    EXPECT_TRUE(viewer->findChild<QWidget *>(QStringLiteral("broken"))->isVisible());
    QTest::keyClick(viewer, Qt::Key_Escape);
    EXPECT_TRUE(TestEnv::waitUntil([&] { return qobject_cast<ImageViewerScreen *>(top()) == nullptr; })) << "Escape closes it";
}

TEST_F(DriveViewersTest, TheImageViewerZoomsByDoubleClickCtrlWheelAndPinchWithinItsLimits)
{
    drive.addFile(QStringLiteral("Leaf.png"), pngBytes(QSize(200, 100), Qt::green));
    ImageViewerScreen::open(app->navigator(), listed(QStringLiteral("Leaf.png")));
    auto *viewer = topAs<ImageViewerScreen>();
    ASSERT_NE(viewer, nullptr);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return viewer->state() == QLatin1String("image"); }));
    ZoomableImage *image = viewer->image();
    // The picture is twice as wide as it is high, wider in shape than the 1180 by 820 window, so
    // the width is what limits it. It is also enlarged from 200 pixels to fill that width.
    const QRectF full = image->imageRect();
    EXPECT_NEAR(full.width(), image->width(), 1.0) << "fitted to the screen";

    // A point at the edge makes the anchor check strict. Before the zoom a point of the picture
    // and its place in the view coincide, so mapping this point at scale 2.5 must give the same x
    // again; zooming about the centre would push it far outside.
    const QPoint right(image->width() - 1, image->height() / 2);
    QTest::mouseDClick(image, Qt::LeftButton, Qt::NoModifier, right);
    EXPECT_DOUBLE_EQ(image->zoom().scale(), 2.5);
    const QPointF under = image->zoom().toView(right);
    EXPECT_NEAR(under.x(), right.x(), 1e-6) << "the clicked point stays put";
    QTest::mouseDClick(image, Qt::LeftButton, Qt::NoModifier, right);
    EXPECT_TRUE(image->zoom().isIdentity());

    // The angle is given as Qt counts it, 120 for one notch of a usual wheel. The event is sent
    // straight to the image, and the modifiers travel in the event itself, so no key has to be
    // held.
    auto wheel = [&](QPoint at, int dy, Qt::KeyboardModifiers mods) {
        QWheelEvent e(at, image->mapToGlobal(at), QPoint(), QPoint(0, dy), Qt::NoButton, mods, Qt::NoScrollPhase, false);
        QApplication::sendEvent(image, &e);
    };
    wheel(QPoint(100, 100), 120, Qt::NoModifier);
    EXPECT_TRUE(image->zoom().isIdentity()) << "a plain wheel does not zoom";
    wheel(QPoint(100, 100), 120 * 4, Qt::ControlModifier);
    EXPECT_GT(image->zoom().scale(), 1.5);
    // Far more turns than are needed, so that the scale is held at its limit and not just near it.
    for (int i = 0; i < 20; ++i)
        wheel(QPoint(100, 100), 120 * 4, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(image->zoom().scale(), 5.0) << "no further than 5 times";
    // Forty turns down against twenty-one up, so the way back ends at the lower limit however
    // large one step is.
    for (int i = 0; i < 40; ++i)
        wheel(QPoint(100, 100), -120 * 4, Qt::ControlModifier);
    EXPECT_TRUE(image->zoom().isIdentity()) << "no smaller than the full view";

    const QPointingDevice *pad = QPointingDevice::primaryPointingDevice();
    auto pinch = [&](double value) {
        const QPointF at(image->width() / 2.0, image->height() / 2.0);
        // The value of a native zoom gesture is an increment and not a target scale: from 1.0 a
        // value of 2.0 ends at 3.0, still below the limit of 5.
        QNativeGestureEvent e(Qt::ZoomNativeGesture, pad, 2, at, at, image->mapToGlobal(at), value, QPointF(), 0);
        QApplication::sendEvent(image, &e);
    };
    pinch(2.0);
    EXPECT_DOUBLE_EQ(image->zoom().scale(), 3.0);
    // The scale is 3.0 here and not the 2.5 of a double click, and the point is a different one. A
    // double click resets a zoomed picture all the same.
    QTest::mouseDClick(image, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    EXPECT_TRUE(image->zoom().isIdentity()) << "after a pinch a double click returns to the full view";
}

// The tree has three levels: Syllabus.pdf at the top, Leaf.pdf and Notes.txt in Biology, and
// Membrane.pdf in Cells inside Biology. One file is ticked on each level, one is unticked on the
// way back, and the result is confirmed from the top, where just one of the ticked files is in
// view.
TEST_F(DriveViewersTest, ThePickerKeepsTicksAcrossFoldersAndDeliversEveryTickedFile)
{
    const QString bio = drive.addFolder(QStringLiteral("Biology"));
    const QString cells = drive.addFolder(QStringLiteral("Cells"), bio);
    drive.addFile(QStringLiteral("Syllabus.pdf"), QByteArray("%PDF-1.4\n"));
    drive.addFile(QStringLiteral("Leaf.pdf"), QByteArray("%PDF-1.4\n"), bio);
    drive.addFile(QStringLiteral("Notes.txt"), QByteArray("n"), bio);
    drive.addFile(QStringLiteral("Membrane.pdf"), QByteArray("%PDF-1.4\n"), cells);
    // A list of lists, so that the number of calls can be checked as well as the files in them.
    QList<QList<CloudFile>> delivered;
    Detached::start(CloudFilesSheet::show(app->navigator(), false, [&](QList<CloudFile> files) { delivered << files; }),
                    QStringLiteral("[Test] "));
    auto *sheet = topAs<CloudFilesSheet>();
    ASSERT_NE(sheet, nullptr);
    auto names = [&] {
        QStringList out;
        for (const CloudFile &f : sheet->files())
            out << f.originalFilename;
        return out;
    };
    auto click = [&](const QString &name) {
        QWidget *w = shownChild(sheet, name);
        ASSERT_NE(w, nullptr) << name.toStdString();
        QTest::mouseClick(w, Qt::LeftButton);
        TestEnv::pump();
    };
    // Knows the files of the folder now shown and gives an empty id for others, so ids have to be
    // asked for while their folder is open.
    auto idOf = [&](const QString &name) {
        for (const CloudFile &f : sheet->files())
            if (f.originalFilename == name)
                return f.fileUgid;
        return QString();
    };
    auto confirm = [&] { return sheet->findChild<QPushButton *>(QStringLiteral("confirm")); };
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !sheet->isLoading(); }));
    EXPECT_EQ(names(), QStringList{QStringLiteral("Syllabus.pdf")});
    EXPECT_NE(shownChild(sheet, QStringLiteral("folder_") + bio), nullptr);
    EXPECT_EQ(shownChild(sheet, QStringLiteral("back")), nullptr) << "no back button at the top";
    EXPECT_FALSE(confirm()->isVisible());

    click(QStringLiteral("file_") + idOf(QStringLiteral("Syllabus.pdf")));
    EXPECT_EQ(confirm()->text(), QStringLiteral("Add Files (1)"));
    click(QStringLiteral("folder_") + bio);
    // Not loading is not enough by itself: right after the click the old folder may still be
    // shown. Waiting for a name from the new folder makes sure that the change has happened.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !sheet->isLoading() && names().contains(QStringLiteral("Leaf.pdf")); }));
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Leaf.pdf"), QStringLiteral("Notes.txt")})) << "without a filter, every kind";
    EXPECT_NE(shownChild(sheet, QStringLiteral("folder_") + cells), nullptr);
    click(QStringLiteral("file_") + idOf(QStringLiteral("Notes.txt")));
    click(QStringLiteral("folder_") + cells);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !sheet->isLoading() && names() == QStringList{QStringLiteral("Membrane.pdf")}; }));
    click(QStringLiteral("file_") + idOf(QStringLiteral("Membrane.pdf")));
    EXPECT_EQ(confirm()->text(), QStringLiteral("Add Files (3)"));

    // The last breadcrumb does nothing; the back button goes up one; "Files" goes to the top.
    server.clearLog();
    // The crumbs count from the top: 0 is "Files", 1 is Biology and 2 is Cells, the folder already
    // open. The log was cleared just before, and the pump gives a mistaken reload the time to
    // reach the server.
    click(QStringLiteral("crumb_2"));
    TestEnv::pump(100);
    EXPECT_TRUE(server.requestsTo(QStringLiteral("GET"), QStringLiteral("/v1/file-folder/files")).isEmpty());
    click(QStringLiteral("back"));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !sheet->isLoading() && names().contains(QStringLiteral("Leaf.pdf")); }));
    // The row is looked up again because the folder's list has been loaded anew, so the tick must
    // come from the sheet's own memory and not from the old widget.
    EXPECT_TRUE(shownChild(sheet, QStringLiteral("file_") + idOf(QStringLiteral("Notes.txt")))->property("ticked").toBool());
    click(QStringLiteral("file_") + idOf(QStringLiteral("Notes.txt")));
    EXPECT_EQ(confirm()->text(), QStringLiteral("Add Files (2)")) << "unticked";
    click(QStringLiteral("crumb_0"));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !sheet->isLoading() && names() == QStringList{QStringLiteral("Syllabus.pdf")}; }));
    EXPECT_TRUE(shownChild(sheet, QStringLiteral("file_") + idOf(QStringLiteral("Syllabus.pdf")))->property("ticked").toBool())
        << "ticks survive the folder changes";

    click(QStringLiteral("confirm"));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !delivered.isEmpty(); }));
    ASSERT_EQ(delivered.size(), 1);
    QStringList got;
    for (const CloudFile &f : delivered[0])
        got << f.originalFilename;
    // Three files were ticked and Notes.txt was unticked again, which leaves two. The comparison
    // also fixes their order: Syllabus.pdf was ticked before Membrane.pdf.
    EXPECT_EQ(got, (QStringList{QStringLiteral("Syllabus.pdf"), QStringLiteral("Membrane.pdf")})) << "every ticked file, not only the folder shown";
    EXPECT_TRUE(TestEnv::waitUntil([&] { return qobject_cast<CloudFilesSheet *>(top()) == nullptr; }));
}

TEST_F(DriveViewersTest, ThePickerFiltersByKindSaysWhenAFolderIsEmptyAndClosingNeverCallsBack)
{
    const QString papers = drive.addFolder(QStringLiteral("Papers"));
    const QString drafts = drive.addFolder(QStringLiteral("Drafts"), papers);
    drive.addFile(QStringLiteral("Paper.pdf"), QByteArray("%PDF-1.4\n"), papers);
    drive.addFile(QStringLiteral("Only.pdf"), QByteArray("%PDF-1.4\n"));
    // Through the route other rooms open by name.
    QVariant result(42);
    bool done = false;
    QVariantMap args;
    args.insert(CloudFilePick::kPapercraft, true);
    args.insert(CloudFilePick::kFileTypeFilter, QStringLiteral("audio"));
    // This coroutine lambda has a name for a reason: its captures live in the lambda object, which
    // must still exist when the coroutine resumes after the picker closes. Written as a temporary
    // inside the call to start(), it would be gone by then. The flag is set last, so result is
    // final once done is true.
    auto open = [&]() -> QCoro::Task<> {
        result = co_await NamedRoutes::push(app->navigator(), CloudFilePick::kRoute, args);
        done = true;
    };
    Detached::start(open(), QStringLiteral("[Test] "));
    auto *sheet = topAs<CloudFilesSheet>();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !sheet->isLoading(); }));
    EXPECT_TRUE(sheet->files().isEmpty()) << "no audio at the top";
    EXPECT_NE(shownChild(sheet, QStringLiteral("folder_") + papers), nullptr) << "folders still show";
    EXPECT_EQ(shownChild(sheet, QStringLiteral("empty")), nullptr);
    // Papers is the one folder at the top and Drafts the one inside it, so index 0 is certain both
    // times.
    sheet->openFolder(sheet->childFolders()[0]);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !sheet->isLoading(); }));
    // Paper.pdf is filtered out as it is no audio, but the folder inside still shows, so this is
    // not yet the empty case.
    EXPECT_TRUE(sheet->files().isEmpty());
    EXPECT_NE(shownChild(sheet, QStringLiteral("folder_") + drafts), nullptr);
    sheet->openFolder(sheet->childFolders()[0]);
    // The path counts the top as well: Files, Papers, Drafts. Its length tells that the new folder
    // is the one loaded, since the file list is empty in all three.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !sheet->isLoading() && sheet->path().size() == 3; }));
    ASSERT_NE(shownChild(sheet, QStringLiteral("empty")), nullptr);
    EXPECT_EQ(static_cast<QLabel *>(shownChild(sheet, QStringLiteral("empty")))->text(), QStringLiteral("No files here"));
    QTest::mouseClick(sheet->findChild<QPushButton *>(QStringLiteral("close")), Qt::LeftButton);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return done; }));
    EXPECT_TRUE(CloudFilePick::files(result).isEmpty());
    // result began as a valid 42, so an invalid value here proves that the route did return and
    // returned nothing, as opposed to not having answered.
    EXPECT_FALSE(result.isValid()) << "closed without a choice";
}

// The four drags build on each other, each starting at the height the last one left. With a window
// 844 high the sheet opens at 633, is pulled up to 776, goes down by 354 to 422, then by 127 to
// 295, which springs back to the least height of 338, and at last by 253 to 85, which closes it.
TEST_F(DriveViewersTest, ThePickerOpensAtThreeQuartersOfTheWindowAndIsDraggedWithinItsBoundsOrAway)
{
    drive.addFile(QStringLiteral("Syllabus.pdf"), QByteArray("%PDF-1.4\n"));
    for (const QSize size : {QSize(390, 844), QSize(1180, 820)}) {
        SCOPED_TRACE(size.width());
        app->resize(size);
        // The navigator follows the window's size with a delay, and the sheet takes its height
        // from there, so the sheet must not open before the new size has arrived.
        ASSERT_TRUE(TestEnv::waitUntil([&] { return app->navigator()->height() == size.height(); }));
        int calls = 0;
        bool closed = false;
        std::function<void(QList<CloudFile>)> onSelected = [&](QList<CloudFile>) { ++calls; };
        // Kept as a named local because the coroutine uses the lambda's captures when it resumes,
        // which happens after the sheet has closed.
        auto open = [&]() -> QCoro::Task<> {
            co_await CloudFilesSheet::show(app->navigator(), false, onSelected);
            closed = true;
        };
        Detached::start(open(), QStringLiteral("[Test] "));
        auto *sheet = topAs<CloudFilesSheet>();
        ASSERT_NE(sheet, nullptr);
        ASSERT_TRUE(TestEnv::waitUntil([&] { return !sheet->isLoading(); }));
        const int h = size.height();
        // Rounds in one place, so that expected heights and drag distances are whole pixels made
        // the same way. At 820 the sum also comes out even: 754 less 344 is 410, just half.
        const auto share = [&](double s) { return qRound(s * h); };
        EXPECT_EQ(sheet->height(), share(0.75));
        EXPECT_EQ(sheet->mapTo(app.get(), QPoint(0, sheet->height())).y(), h) << "on the bottom edge";
        auto *handle = sheet->findChild<SheetDragHandle *>();
        ASSERT_NE(handle, nullptr);
        ASSERT_TRUE(handle->isVisible());

        // Pulls by the whole window height, more than there is room for, so the upper bound has to
        // stop it.
        PointerDrag::vertical(handle, -h);
        EXPECT_EQ(sheet->height(), share(0.92)) << "pulled up past the top";
        PointerDrag::vertical(handle, share(0.42));
        EXPECT_EQ(sheet->height(), share(0.50)) << "left where it was let go";
        PointerDrag::vertical(handle, share(0.15));
        EXPECT_EQ(sheet->height(), share(0.40)) << "just below the least height comes back to it";
        EXPECT_FALSE(closed);
        // The list inside still answers a tick at the least height.
        QWidget *row = shownChild(sheet, QStringLiteral("file_") + sheet->files().value(0).fileUgid);
        ASSERT_NE(row, nullptr);
        QTest::mouseClick(row, Qt::LeftButton);
        // The tick is also what gives the last check its meaning: with a file chosen, dragging the
        // sheet away must still not call back.
        EXPECT_EQ(sheet->ticked().size(), 1);

        PointerDrag::vertical(handle, share(0.30));
        ASSERT_TRUE(TestEnv::waitUntil([&] { return closed; }));
        EXPECT_EQ(calls, 0) << "dragged away with a file ticked: no call back";
        EXPECT_TRUE(TestEnv::waitUntil([&] { return qobject_cast<CloudFilesSheet *>(top()) == nullptr; }));
    }
}

// The rows of bright pixels inside `box` of `image`: the ink's top and bottom.
static std::pair<int, int> inkRows(const QImage &image, const QRect &box)
{
    // Both stay -1 when no pixel is bright enough, which callers check before they compare. The
    // test reads light ink on a dark ground, so it suits a dark look, and the box is taken in
    // image pixels, which equal widget coordinates when the grab has a device pixel ratio of 1.
    int top = -1, bottom = -1;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            if (qGray(image.pixel(x, y)) > 160) {
                if (top < 0)
                    top = y;
                bottom = y;
                // One bright pixel settles the row, so the scan goes on with the next.
                break;
            }
    return {top, bottom};
}

TEST_F(DriveViewersTest, InAFolderThePickersBackArrowStandsOnTheBreadcrumbsLine)
{
    const QString bio = drive.addFolder(QStringLiteral("Biology"));
    drive.addFile(QStringLiteral("Leaf notes.txt"), QByteArray("leaf"), bio);
    // The Arabic round mirrors the bar, so the line is checked with the arrow on either side of
    // the name.
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        Screenshots::Look{QStringLiteral("default"), QString::fromLatin1(language), QSize(390, 844)}.apply(app.get());
        Detached::start(CloudFilesSheet::show(app->navigator(), false, [](QList<CloudFile>) {}), QStringLiteral("[Test] "));
        auto *sheet = topAs<CloudFilesSheet>();
        ASSERT_NE(sheet, nullptr);
        ASSERT_TRUE(TestEnv::waitUntil([&] { return !sheet->isLoading(); }));
        for (const FileFolder &f : sheet->childFolders())
            if (f.folderUgid == bio)
                sheet->openFolder(f);
        ASSERT_TRUE(TestEnv::waitUntil([&] { return !sheet->isLoading() && sheet->path().size() == 2; }));
        // Lets the new folder's bar be laid out before its positions are read and the picture is
        // taken.
        TestEnv::pump(50);
        auto *back = sheet->findChild<QPushButton *>(QStringLiteral("back"));
        auto *here = sheet->findChild<QPushButton *>(QStringLiteral("crumb_1"));
        ASSERT_TRUE(back && here && back->isVisible() && here->isVisible());
        const QImage shown = sheet->grab().toImage();
        const auto arrow = inkRows(shown, QRect(back->mapTo(sheet, QPoint(0, 0)), back->size()));
        // The crumb's own box may be shorter than the line: look over the whole bar's height.
        const QRect hereBox(here->mapTo(sheet, QPoint(0, 0)), here->size());
        // The strip has the crumb's width and reaches 12 pixels above the arrow's ink and 11 below
        // it: for an arrow on rows 40 to 54 it covers 28 to 65. A name that sits somewhat off the
        // line is still found, and then fails the comparison instead of being missed.
        const auto name = inkRows(shown, QRect(hereBox.left(), arrow.first - 12, hereBox.width(), arrow.second - arrow.first + 24));
        ASSERT_GE(arrow.first, 0);
        ASSERT_GE(name.first, 0);
        // Compares the middles of the painted ink and not of the widgets, whose boxes can line up
        // while the glyphs in them do not.
        EXPECT_NEAR((arrow.first + arrow.second) / 2.0, (name.first + name.second) / 2.0, 2.0) << "arrow and name share one line";
        if (Route *route = Route::of(sheet))
            route->close();
        ASSERT_TRUE(TestEnv::waitUntil([&] { return qobject_cast<CloudFilesSheet *>(top()) == nullptr; }));
    }
}

TEST_F(DriveViewersTest, ThePickersLatinNamesStartOnTheReadingSide)
{
    drive.addFolder(QStringLiteral("Biology"));
    drive.addFile(QStringLiteral("Syllabus.pdf"), QByteArray("%PDF-1.4\n"));
    for (const char *language : {"en", "ar", "fa"}) {
        SCOPED_TRACE(language);
        Screenshots::Look{QStringLiteral("default"), QString::fromLatin1(language), QSize(390, 844)}.apply(app.get());
        // The comparison is with a QByteArray because that compares the letters; two plain char
        // pointers would compare addresses. Of the three languages, just English runs from left to
        // right.
        const bool rtl = QByteArray(language) != "en";
        Detached::start(CloudFilesSheet::show(app->navigator(), false, [](QList<CloudFile>) {}), QStringLiteral("[Test] "));
        auto *sheet = topAs<CloudFilesSheet>();
        ASSERT_NE(sheet, nullptr);
        // One label for the folder's name and one for the file's must exist before the loop, which
        // would otherwise pass with nothing to check.
        ASSERT_TRUE(TestEnv::waitUntil([&] { return !sheet->isLoading() && sheet->findChildren<ElidedLabel *>().size() >= 2; }));
        TestEnv::pump(50);
        const QImage shown = sheet->grab().toImage();
        for (ElidedLabel *name : sheet->findChildren<ElidedLabel *>()) {
            if (!name->isVisible() || name->fullText().isEmpty())
                continue;
            SCOPED_TRACE(name->fullText().toStdString());
            // The bright columns of the name as painted: its ink.
            const QRect box(name->mapTo(sheet, QPoint(0, 0)), name->size());
            int first = -1, last = -1;
            // Goes column by column, so the first and last columns with a bright pixel are the
            // left and right ends of the painted name. As above, this needs light text on a dark
            // ground.
            for (int x = box.left(); x <= box.right(); ++x)
                for (int y = box.top(); y <= box.bottom(); ++y)
                    if (qGray(shown.pixel(x, y)) > 160) {
                        if (first < 0)
                            first = x;
                        last = x;
                        break;
                    }
            ASSERT_GE(first, 0) << "the name is painted";
            // A Latin name in a right-to-left layout could easily be painted at the left of its
            // label. The four pixels allow for the space that glyphs leave at their sides.
            if (rtl)
                EXPECT_GE(last, box.right() - 4) << "ends at the label's right edge";
            else
                EXPECT_LE(first, box.left() + 4) << "starts at the label's left edge";
        }
        if (Route *route = Route::of(sheet))
            route->close();
        ASSERT_TRUE(TestEnv::waitUntil([&] { return qobject_cast<CloudFilesSheet *>(top()) == nullptr; }));
    }
}

// Each preview kind, the image viewer and the picker (top level, a folder, ticks) in every
// look, for a person to look at; written only when a folder is given.
TEST_F(DriveViewersTest, ScreenshotsOfThePreviewTheImageViewerAndThePicker)
{
    // No folder means that there is nothing to write, so the test is skipped before it builds
    // files that take several megabytes.
    const QString dir = Screenshots::folder(QStringLiteral("drive_viewers"));
    if (dir.isEmpty())
        GTEST_SKIP() << "set TAVORA_SCREENSHOT_DIR to write the pictures";
    QImage leafImage(QSize(320, 200), QImage::Format_RGB32);
    {
        // The painter lives in its own block because it has to finish with the image before the
        // image is saved.
        QPainter p(&leafImage);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient g(0, 0, 320, 200);
        g.setColorAt(0, QColor(0xFF2E7D32));
        g.setColorAt(1, QColor(0xFFC5E1A5));
        p.fillRect(leafImage.rect(), g);
        p.setBrush(QColor(0xFF1B5E20));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRect(90, 40, 140, 120));
    }
    QByteArray leafBytes;
    {
        QBuffer b(&leafBytes);
        b.open(QIODevice::WriteOnly);
        leafImage.save(&b, "PNG");
    }
    const QString bio = drive.addFolder(QStringLiteral("Biology"));
    drive.addFolder(QStringLiteral("Chemistry"));
    drive.addFile(QStringLiteral("Syllabus.pdf"), QByteArray("%PDF-1.4\n"));
    drive.addFile(QStringLiteral("Reading list.md"), QByteArray(2400, 'r'));
    drive.addFile(QStringLiteral("Leaf diagram.png"), leafBytes, bio);
    drive.addFile(QStringLiteral("Cell notes.txt"),
                  QByteArray("Cell biology, week 1\n\n- The cell membrane controls what enters and leaves.\n- Mitochondria make the cell's "
                             "energy.\n- Ribosomes build proteins.\n"),
                  bio);
    // Filler bytes are enough for these three: the pictures show the kind, the name and the size,
    // and nothing is played or unpacked.
    drive.addFile(QStringLiteral("Lecture 1 recap.m4a"), QByteArray(812'000, 'a'), bio);
    drive.addFile(QStringLiteral("Study pack.zip"), QByteArray(40'960, 'z'), bio);
    drive.addFile(QStringLiteral("Lab recording of the osmosis experiment.mkv"), QByteArray(3'500'000, 'v'), bio);
    QList<Screenshots::Look> looks = Screenshots::themesAt({QSize(390, 844), QSize(1180, 820)});
    looks.append({QStringLiteral("default"), QStringLiteral("ar"), QSize(390, 844)});
    looks.append({QStringLiteral("papercraft"), QStringLiteral("ar"), QSize(1180, 820)});
    // The pump lets opening animations and late layout settle before the grab. The name is made of
    // the step and the look, as in "picker_root_" followed by the look's name, so one look does
    // not overwrite another.
    auto save = [&](const QString &what, const QString &look) {
        TestEnv::pump(300);
        app->grab().save(QStringLiteral("%1/%2_%3.png").arg(dir, what, look));
    };
    auto popAndWait = [&] {
        QPointer<QWidget> was = top();
        if (Route *route = Route::of(was))
            route->close();
        TestEnv::waitUntil([&] { return !was || top() != was; });
        TestEnv::pump(50);
    };
    looks = Screenshots::withRightToLeft(looks);
    for (const Screenshots::Look &l : looks) {
        const QString look = l.apply(app.get());
        TestEnv::pump(50);
        // Read after the look is applied, because it follows from the theme now in force; the
        // viewers below get it passed in.
        const bool paper = driveIsPapercraft();
        const struct {
            const char *what;
            QString name;
            const char *ready;
        } kinds[] = {
            {"preview_image", "Leaf diagram.png", "image"},
            {"preview_text", "Cell notes.txt", "text"},
            {"preview_audio", "Lecture 1 recap.m4a", "play"},
            {"preview_archive", "Study pack.zip", "share"},
            {"preview_open", "Lab recording of the osmosis experiment.mkv", "open"},
        };
        for (const auto &k : kinds) {
            Detached::start(FilePreviewDialog::show(app->navigator(), listed(k.name, bio), paper), QStringLiteral("[Test] "));
            // Guarded, so that the wait below ends if the dialog goes away by itself. The wait's
            // result is not checked: a preview that did not get ready is still photographed, and a
            // person will see it.
            QPointer<FilePreviewDialog> dialog = topAs<FilePreviewDialog>();
            ASSERT_NE(dialog, nullptr);
            TestEnv::waitUntil([&] { return !dialog || shownChild(dialog, QLatin1String(k.ready)) != nullptr; });
            save(QLatin1String(k.what), look);
            popAndWait();
        }
        ImageViewerScreen::open(app->navigator(), listed(QStringLiteral("Leaf diagram.png"), bio));
        auto *viewer = topAs<ImageViewerScreen>();
        ASSERT_NE(viewer, nullptr);
        TestEnv::waitUntil([&] { return viewer->state() == QLatin1String("image"); });
        save(QStringLiteral("image_viewer"), look);
        // The double click in the middle zooms in, so the second picture shows the viewer
        // enlarged.
        QTest::mouseDClick(viewer->image(), Qt::LeftButton, Qt::NoModifier, QPoint(viewer->width() / 2, viewer->height() / 2));
        save(QStringLiteral("image_viewer_zoomed"), look);
        popAndWait();

        Detached::start(CloudFilesSheet::show(app->navigator(), paper, [](QList<CloudFile>) {}), QStringLiteral("[Test] "));
        auto *sheet = topAs<CloudFilesSheet>();
        ASSERT_NE(sheet, nullptr);
        TestEnv::waitUntil([&] { return !sheet->isLoading(); });
        save(QStringLiteral("picker_root"), look);
        // Ticked at the top before the folder opens, so the folder's picture already shows the
        // confirm button with a file chosen elsewhere.
        for (const CloudFile &f : sheet->files())
            if (f.originalFilename == QLatin1String("Syllabus.pdf"))
                sheet->toggle(f.fileUgid);
        for (const FileFolder &f : sheet->childFolders())
            if (f.folderUgid == bio)
                sheet->openFolder(f);
        TestEnv::waitUntil([&] { return !sheet->isLoading() && sheet->path().size() == 2; });
        save(QStringLiteral("picker_folder"), look);
        // Leaves one file unticked so that both states of a row can be compared in a single
        // picture.
        for (const CloudFile &f : sheet->files())
            if (f.originalFilename != QLatin1String("Study pack.zip"))
                sheet->toggle(f.fileUgid);
        save(QStringLiteral("picker_ticks"), look);
        // At the least and the greatest height the learner can drag it to.
        auto *handle = sheet->findChild<SheetDragHandle *>();
        ASSERT_NE(handle, nullptr);
        // From the opening height of 0.75 this goes two pixels below the least height of 0.40, and
        // the sheet springs back to it: at 844 that is 633 less 297, or 336, which returns to 338.
        // A much longer drag would close the sheet.
        PointerDrag::vertical(handle, int(0.35 * app->height()) + 2);
        save(QStringLiteral("picker_lowest"), look);
        // A full window height upwards is more than enough to reach the upper bound of 0.92.
        PointerDrag::vertical(handle, -app->height());
        save(QStringLiteral("picker_highest"), look);
        popAndWait();
    }
}
