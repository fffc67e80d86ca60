/*
 * Follows files that reach the app from outside: shared files, files dropped on the home window
 * and PDFs handed over to be opened. Shared and dropped files go through ShareIntakeService to the
 * drive tab, which uploads them to a modelled server; PDFs go through DesktopHandOver and open in
 * an editor above the home screen. Both kinds wait until a home exists, so the tests cover arrival
 * before sign-in and after logout as well. Most steps run in the event loop, so results are
 * awaited with waitUntil().
 */
#include "screens/home.h"

#include "app/desktop_hand_over.h"
#include "app/rooms.h"
#include "app/tavora_app.h"
#include "features/cloud_files/ui/cloud_tab_pieces.h"
#include "features/cloud_files/ui/my_cloud_widget.h"

#include <QLabel>
#include "features/pdf_editor/ui/pdf_editor_screen.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "platform/open_with_native.h"
#include "platform/preferences.h"
#include "server/model/drive_part.h"
#include "services/open_with.h"
#include "services/reengagement_notification.h"
#include "services/session_cleanup.h"
#include "services/share_intake.h"
#include "support/app_window_test.h"
#include "support/recording_toasts.h"
#include "support/run_task.h"
#include "support/screenshots.h"
#include "support/test_env.h"
#include "toolkit/named_routes.h"
#include "toolkit/navigator.h"
#include "toolkit/route.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// A small PDF of `pages` pages, each with its number in large type.
QString makePdf(const QString &path, int pages)
{
    QPdfWriter writer(path);
    // At 72 dots per inch one unit is one point, so an A5 page is about 420 by 595 units before
    // margins, and the coordinates below fit that scale.
    writer.setPageSize(QPageSize(QPageSize::A5));
    writer.setResolution(72);
    QPainter p(&writer);
    for (int i = 1; i <= pages; ++i) {
        // The writer begins with a page already open, so three pages need two calls.
        if (i > 1)
            writer.newPage();
        QFont f = p.font();
        f.setPixelSize(48);
        p.setFont(f);
        p.drawText(QRect(0, 0, 400, 300), Qt::AlignCenter, QStringLiteral("Page %1").arg(i));
        p.drawRect(QRect(20, 20, 360, 500));
    }
    // The painter and then the writer are destroyed as the function returns, which completes the
    // file before the caller uses its path.
    return path;
}

class DesktopFilesTest : public AppWindowTest
{
protected:
    void SetUp() override
    {
        server.on(QStringLiteral("GET"), QStringLiteral("/"), FakeServer::Response::text("ok"));
        server.on(QStringLiteral("GET"), QStringLiteral("/v1/gamification/user/stars"),
                  FakeServer::Response::json(QJsonObject{{"data", 3}}));
        AppWindowTest::SetUp();
        // A first home asks its reminder question half a second after it shows, on top of
        // whatever is open by then: on a loaded machine a PDF handed over meanwhile ends below it.
        // The question is no subject here.
        Preferences::instance().setBool(Reengagement::kDialogShownKey, true);
    }
    void beforeWindow() override
    {
        OpenWithNative::install();
        OpenWithService::init();
        // Navigation to the login route by name ends on this empty page.
        NamedRoutes::add(QStringLiteral("login"), [](const NamedRoutes::Request &) -> Route * {
            return new PageRoute(new QWidget, QStringLiteral("login"));
        });
    }

    HomeScreen *openHome()
    {
        auto *home = new HomeScreen(2);
        // The push is started, not awaited, because the test has to go on while the home is open.
        RunTask::startTask(app->navigator()->push(new PageRoute(home, "home")));
        // A hand-over made before this point would only be kept for later. EXPECT is used because
        // ASSERT cannot return from a function that has a result.
        EXPECT_TRUE(TestEnv::waitUntil([&] { return OpenWithService::isReady(); }));
        return home;
    }
    QString write(const QString &name, const QByteArray &content)
    {
        const QString path = files.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(content);
        return path;
    }
    // Searches the top route only, so an editor that lies below another page counts as absent.
    PdfEditorScreen *pdfOnTop() const
    {
        Route *top = app->navigator()->current();
        return top ? top->findChild<PdfEditorScreen *>() : nullptr;
    }

    QTemporaryDir files;
    // The model is built on the base class's server, and drive refers into the model, so this
    // order of declaration must stay.
    ServerModel model{server};
    DrivePart &drive = model.use<DrivePart>();
};

} // namespace

TEST_F(DesktopFilesTest, SharedFilesUploadFromTheDriveTabAndOnlyTheIntakesOwnCopyGoes)
{
    HomeScreen *home = openHome();
    // The name has no extension; the expected "lecture.pdf" shows that the type is taken from the
    // content.
    const QString mine = write(QStringLiteral("lecture"), "%PDF-1.4 mine");
    const QString staged = write(QStringLiteral("staged-copy.txt"), "a copy the intake made");
    // Marks the file as the intake's own copy. Without the mark it would be treated like the
    // user's file and stay on disk after the upload.
    ShareIntakeService::addStagedCopy(staged);

    ShareIntakeService::add({mine, staged});

    // The tab has changed by the time add() returns, before the uploads have finished.
    EXPECT_EQ(home->currentIndex(), 1);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return drive.files().size() == 2; }));
    EXPECT_TRUE(drive.fileNamed(QStringLiteral("lecture.pdf")));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return !QFile::exists(staged); }));
    EXPECT_TRUE(QFile::exists(mine));
    EXPECT_TRUE(ShareIntakeService::queued().isEmpty());
}

TEST_F(DesktopFilesTest, AFailedUploadShowsTheServersMessageInTheUsersWordsAndKeepsEveryFile)
{
    RecordingToasts toasts;
    // Set before the upload starts, this replaces the drive model's usual success with a 413.
    server.on(QStringLiteral("POST"), QStringLiteral("/v1/file-folder/files"),
              FakeServer::Response::json(QJsonObject{{"message", "Storage quota exceeded"}}, 413));
    HomeScreen *home = openHome();
    // Taken from the same texts the home uses, so the check does not depend on the language. The
    // server's own sentence must not reach the user.
    const QString quotaText = CurrentTexts::of(home).noteErrQuotaExceeded();
    const QString mine = write(QStringLiteral("notes.pdf"), "%PDF-1.4");
    const QString staged = write(QStringLiteral("staged.pdf"), "%PDF-1.4");
    ShareIntakeService::addStagedCopy(staged);

    ShareIntakeService::add({mine, staged});

    ASSERT_TRUE(TestEnv::waitUntil([&] { return toasts.texts().contains(quotaText); }));
    // The upload's own progress toasts may come before or after it.
    const ToastRequest shown = toasts.shown.at(toasts.texts().indexOf(quotaText));
    EXPECT_EQ(shown.icon, ToastIcon::error);
    EXPECT_EQ(shown.durationMs, 5000);
    // A deletion would follow the failure, so the files are checked a little later. The staged
    // copy has to survive as well, since it has not reached the drive.
    TestEnv::pump(50);
    EXPECT_TRUE(QFile::exists(mine));
    EXPECT_TRUE(QFile::exists(staged));
}

TEST_F(DesktopFilesTest, FilesSharedBeforeSignInWaitForTheHomeScreenAndTheDrivePageSaysUploading)
{
    server.on(QStringLiteral("POST"), QStringLiteral("/v1/file-folder/files"), [](const FakeServer::Request &) {
        FakeServer::Response r = FakeServer::Response::json(
            QJsonObject{{"message", "Files uploaded successfully"}, {"data", QJsonObject{{"files", QJsonArray()}}}});
        // Keeps the upload open long enough for the card to be seen. The wait for it to disappear
        // allows 8 s, well above this 1.5 s.
        r.delayMs = 1500;
        return r;
    });
    // No home exists yet, so the file stays in the queue until one opens and takes it.
    ShareIntakeService::add({write(QStringLiteral("early.pdf"), "%PDF-1.4")});
    EXPECT_EQ(ShareIntakeService::queued().size(), 1);

    HomeScreen *home = openHome();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return home->currentIndex() == 1; }));
    auto *page = qobject_cast<MyCloudWidget *>(home->tabScreen(1));
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(TestEnv::waitUntil([&] { return page->uploadCard()->isVisible(); })) << "the upload's card shows";
    EXPECT_TRUE(ShareIntakeService::queued().isEmpty());
    EXPECT_TRUE(TestEnv::waitUntil([&] { return !page->uploadCard()->isVisible(); }, 8000));
    // Taking the file from the queue must not upload it twice.
    EXPECT_EQ(server.count(QStringLiteral("POST"), QStringLiteral("/v1/file-folder/files")), 1);
}

TEST_F(DesktopFilesTest, FilesDroppedOnTheHomeWindowAreSharedButFoldersAreNot)
{
    HomeScreen *home = openHome();
    TestEnv::pump(50);
    // These eight bytes are the PNG signature, enough to pass as a picture.
    const QString picture = write(QStringLiteral("board.png"), "\x89PNG\r\n\x1a\n");
    QDir().mkpath(files.filePath(QStringLiteral("a-folder")));
    QMimeData mime;
    // One file, one folder and one web address: a single entry on the drive means that the other
    // two were left out.
    mime.setUrls({QUrl::fromLocalFile(picture), QUrl::fromLocalFile(files.filePath(QStringLiteral("a-folder"))),
                  QUrl(QStringLiteral("https://example.com/x.pdf"))});
    const QPointF at(100, 300);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QCoreApplication::sendEvent(home, &enter);
    // Qt delivers a drop only to a widget that accepted the drag. The events are sent by hand
    // here, so this has to be checked separately.
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
    QCoreApplication::sendEvent(home, &drop);

    ASSERT_TRUE(TestEnv::waitUntil([&] { return drive.files().size() == 1; }));
    EXPECT_EQ(drive.files().first().name, QStringLiteral("board.png"));
    EXPECT_EQ(home->currentIndex(), 1);
}

TEST_F(DesktopFilesTest, APdfHandedOverAtHomeOpensOnTopAndBackReturnsHome)
{
    HomeScreen *home = openHome();
    // The title shown later lacks the "open_with_" prefix: "open_with_Cell biology.pdf" becomes
    // "Cell biology.pdf".
    const QString path = makePdf(files.filePath(QStringLiteral("open_with_Cell biology.pdf")), 3);

    DesktopHandOver::deliver({SingleInstance::Kind::open, {path}}, app.get());

    ASSERT_TRUE(TestEnv::waitUntil([&] { return pdfOnTop() != nullptr; }));
    PdfEditorScreen *screen = pdfOnTop();
    EXPECT_EQ(screen->shownTitle(), QStringLiteral("Cell biology.pdf"));
    // The editor is on screen before the document has been read, so the page count needs a wait of
    // its own.
    EXPECT_TRUE(TestEnv::waitUntil([&] { return screen->state().pageCount() == 3; }));

    QTest::mouseClick(screen->closeButton(), Qt::LeftButton);
    // Both conditions matter: the editor must be gone and the home must be what is visible again.
    EXPECT_TRUE(TestEnv::waitUntil([&] { return pdfOnTop() == nullptr && home->isVisible(); }));
}

TEST_F(DesktopFilesTest, ScreenshotPdfOpenedWith)
{
    const QString dir = Screenshots::folder(QStringLiteral("pdf_opened_with"));
    if (dir.isEmpty())
        GTEST_SKIP() << "no TAVORA_SCREENSHOT_DIR";
    openHome();
    const QString path = makePdf(files.filePath(QStringLiteral("open_with_Photosynthesis – summary.pdf")), 3);
    DesktopHandOver::deliver({SingleInstance::Kind::open, {path}}, app.get());
    ASSERT_TRUE(TestEnv::waitUntil([&] { return pdfOnTop() != nullptr; }));
    // The fake server leaves the home's other calls unanswered; their toasts are not the subject.
    TestEnv::pump(300);
    ToastService::_hideCurrentToast();
    TestEnv::pump(400);
    app->grab().save(QDir(dir).filePath(QStringLiteral("phone.png")));
    // The second picture needs the wide layout, and the pump after this lets it settle.
    app->resize(1100, 800);
    TestEnv::pump(150);
    // Another toast may have come up since the first picture, so it is hidden again, with time to
    // disappear.
    ToastService::_hideCurrentToast();
    TestEnv::pump(400);
    app->grab().save(QDir(dir).filePath(QStringLiteral("tablet.png")));
}

TEST_F(DesktopFilesTest, AHandOverAfterLogoutOpensNothingUntilTheNextHome)
{
    openHome();
    runTask(SessionCleanupService::wipe(app.get()));
    TestEnv::pump(50);
    // The logout withdraws the readiness that openHome() waited for, so a PDF that arrives now has
    // nowhere to open.
    EXPECT_FALSE(OpenWithService::isReady());
    const QString path = makePdf(files.filePath(QStringLiteral("after.pdf")), 1);
    DesktopHandOver::deliver({SingleInstance::Kind::open, {path}}, app.get());
    TestEnv::pump(100);
    EXPECT_EQ(pdfOnTop(), nullptr);

    signIn();
    // The logout took the answered reminder question with it; it is not this test's subject.
    Preferences::instance().setBool(Reengagement::kDialogShownKey, true);
    app->navigator()->replace(new PageRoute(new QWidget, QStringLiteral("blank")));
    // The file is not delivered a second time: the path kept since the logout must open by itself
    // once the new home is ready.
    openHome();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return pdfOnTop() != nullptr; })) << routeNames().join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(pdfOnTop()->shownTitle(), QStringLiteral("after.pdf"));
}

