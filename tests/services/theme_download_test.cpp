// Theme packs come from the server one file at a time into a staging folder; only a download
// that counts replaces the pack and sets its flag, so the pictures on screen are never cut.
#include "services/theme_download.h"

#include "platform/app_config.h"
#include "platform/directories.h"
#include "platform/preferences.h"
#include "services/session_cleanup.h"
#include "shell/shell_install.h"
#include "support/fake_clock.h"
#include "support/qt_printers.h"
#include "support/run_task.h"
#include "support/signed_out_server_test.h"
#include "support/test_env.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <functional>

namespace {

// What the fake server does with one file. The last three differ in where the damage shows:
// notAnImage sends other content, truncated sends half the bytes as if they were all, and cutOff
// announces the full length but ends early.
enum class Answer { ok, notFound, serverError, dropped, notAnImage, truncated, cutOff };

// PNG is lossless, so pixel(0, 0) of a stored picture gives back exactly this colour and tells
// which download it came from.
QByteArray pngBytes(QRgb colour)
{
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray mp4Bytes()
{
    // The lengths are passed because the data holds zero bytes, at which a plain C string would
    // end. The literal is split before "ftyp" because the hex escape would otherwise take in the f
    // as one more digit.
    QByteArray bytes("\x00\x00\x00\x18" "ftypisom\x00\x00\x02\x00isomiso2", 24);
    bytes += QByteArray("\x00\x00\x00\x10" "moovtrak\x00\x00\x00\x00", 16);
    bytes += QByteArray("\x00\x00\x00\x10" "mdatframedata", 16);
    return bytes;
}

using Plan = std::function<Answer(int index, const QString &name)>;

// Wraps the service's static calls and its single instance, so tests can script the server with
// serve, run a download to its end and look at the pack, the flag, the status and whatever is left
// in the themes folder.
class ThemeDownloadTest : public SignedOutServerTest
{
protected:
    // Serves every pack folder by `plan`; `colour` tells one download's pictures from another's.
    void serve(Plan plan, QRgb colour = 0xff336699)
    {
        // The handler outlives this call, so plan and colour are captured by value.
        server.on(QStringLiteral("GET"), QStringLiteral("/themes/*"), [plan, colour](const FakeServer::Request &r) {
            // The path starts with a slash, so section 0 is empty: "/themes/anime/art.mp4" gives
            // "themes" as 1, "anime" as 2 and "art.mp4" as 3.
            const QString folder = r.path.section(QLatin1Char('/'), 2, 2);
            const QString name = r.path.section(QLatin1Char('/'), 3);
            // Plans work on the position in the pack, counted from 0; a name outside the pack
            // would give -1.
            const int index = int(ThemeDownloadService::packFileNames(folder).indexOf(name));
            FakeServer::Response response;
            response.contentType = QStringLiteral("application/octet-stream");
            const QByteArray good = name.endsWith(QLatin1String(".mp4")) ? mp4Bytes() : pngBytes(colour);
            switch (plan(index, name)) {
            case Answer::ok: response.body = good; break;
            case Answer::notFound: response.status = 404; break;
            case Answer::serverError: response.status = 500; break;
            case Answer::dropped: response.dropConnection = true; break;
            case Answer::notAnImage: response.body = "<html>maintenance</html>"; break;
            // No full length is announced, so the shortfall can be noticed only in the content.
            // Half of the 56 clip bytes is 28: the first 24-byte piece and 4 bytes of the next.
            case Answer::truncated: response.body = good.left(good.size() / 2); break;
            case Answer::cutOff:
                // The head promises the whole file, the connection ends half-way through it.
                response.body = good.left(good.size() / 2);
                // The announced length is that of the whole file, so here the transfer itself is
                // seen to be incomplete.
                response.headers = {{"Content-Length", QString::number(good.size())}, {"Connection", "close"}};
                break;
            }
            return response;
        });
    }

    static QStringList packFiles(const QString &theme)
    {
        // Sorting by name makes two listings comparable as lists, which the broken-move test
        // relies on.
        return QDir(ThemeDownloadService::themeDirectoryPath(theme)).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    static QStringList themesFolder()
    {
        // Hidden entries are included so that a staging folder with a dot name cannot go
        // unnoticed.
        return QDir(Directories::documents() + QStringLiteral("/themes"))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
    // What lies in the themes folder besides the packs: staging a download left behind.
    static QStringList leftovers()
    {
        QStringList found = themesFolder();
        found.removeIf([](const QString &name) { return ThemeDownloadService::isPackTheme(name); });
        return found;
    }
    static bool flag(const QString &theme) { return runTask(ThemeDownloadService::isThemeDownloaded(theme)); }
    static bool download(const QString &theme) { return runTask(ThemeDownloadService::downloadTheme(theme), 60000); }
    static QString status() { return ThemeDownloadService::instance().downloadStatus(); }
    static double progress() { return ThemeDownloadService::instance().downloadProgress(); }
};

bool isImage(const QString &name) { return name.endsWith(QLatin1String(".png")); }

} // namespace

// Runs one full download for each row and checks the result from all sides: return value, flag,
// status, progress, files on disk and requests sent.
TEST_F(ThemeDownloadTest, WhetherADownloadCountsFollowsWhatTheServerAnswered)
{
    // The plan decides the answers, and the other fields are what must follow from them. filesKept
    // is the size of the pack afterwards, so it is 0 for a failed download even if many files
    // arrived.
    struct Case {
        const char *name;
        QString theme;
        Plan plan;
        bool counts;
        QString status;
        int filesKept;
        double progress;
    };
    // With a picture missing, 72 of 89 and 36 of 45 count while 71 and 35 do not; 36 of 45 is
    // exactly four fifths. With all 45 pictures present, missing clips do not matter. Cutting
    // positions 3, 13 and so on up to 83 loses 9 files and leaves 80. An all-404 papercraft pack
    // counts, but a single dropped connection among the 404s undoes that. Error answers move the
    // progress on, whereas a drop on the last file leaves it at 44/45.
    const Case cases[] = {
        {"every file arrives", "anime", [](int, const QString &) { return Answer::ok; }, true, "Download complete!", 89, 1.0},
        {"45 pictures and no clips", "anime",
         [](int, const QString &n) { return isImage(n) ? Answer::ok : Answer::serverError; }, true,
         "Download complete (some videos unavailable)", 45, 1.0},
        {"71 of 89 with a picture missing", "anime",
         [](int i, const QString &) { return i < 71 ? Answer::ok : Answer::notFound; }, false,
         "Download failed - too many missing files", 0, 1.0},
        {"72 of 89 with a picture missing", "fantasy",
         [](int i, const QString &) { return i < 72 ? Answer::ok : Answer::serverError; }, true,
         "Download complete with some missing files", 72, 1.0},
        {"35 of 45", "papercraft", [](int i, const QString &) { return i < 35 ? Answer::ok : Answer::notFound; },
         false, "Download failed - too many missing files", 0, 1.0},
        {"36 of 45", "papercraft", [](int i, const QString &) { return i < 36 ? Answer::ok : Answer::notFound; },
         true, "Download complete with some missing files", 36, 1.0},
        {"no papercraft pack on the server", "papercraft", [](int, const QString &) { return Answer::notFound; }, true,
         "Papercraft theme ready! (Using fallback images)", 0, 1.0},
        {"papercraft with no connection", "papercraft", [](int, const QString &) { return Answer::dropped; }, false,
         "Download failed - too many missing files", 0, 0.0},
        {"papercraft mostly not found, one file unanswered", "papercraft",
         [](int i, const QString &) { return i == 44 ? Answer::dropped : Answer::notFound; }, false,
         "Download failed - too many missing files", 0, 44.0 / 45},
        {"papercraft answers that are not pictures", "papercraft",
         [](int i, const QString &) { return i < 10 ? Answer::notAnImage : Answer::ok; }, false,
         "Download failed - too many missing files", 0, 1.0},
        {"cut pictures never reach the pack", "papercraft",
         [](int i, const QString &) { return i < 5 ? Answer::truncated : Answer::ok; }, true,
         "Download complete with some missing files", 40, 1.0},
        {"connections cut half-way through a file", "anime",
         [](int i, const QString &) { return i % 10 == 3 ? Answer::cutOff : Answer::ok; }, true,
         "Download complete with some missing files", 80, 1.0},
        {"cut clips never reach the pack", "fantasy",
         [](int, const QString &n) { return isImage(n) ? Answer::ok : Answer::truncated; }, true,
         "Download complete (some videos unavailable)", 45, 1.0},
        {"a clip that is not an MP4", "fantasy",
         [](int, const QString &n) { return n == "music.mp4" ? Answer::notAnImage : Answer::ok; }, true,
         "Download complete (some videos unavailable)", 88, 1.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Starts the row without a pack or flag, since a failed download would keep those of the
        // row before.
        runTask(ThemeDownloadService::deleteTheme(c.theme));
        // The log is compared with the pack's file list below, so it may hold this row's requests
        // only.
        server.clearLog();
        serve(c.plan);
        EXPECT_EQ(download(c.theme), c.counts);
        EXPECT_EQ(flag(c.theme), c.counts);
        EXPECT_EQ(status(), c.status);
        EXPECT_DOUBLE_EQ(progress(), c.progress);
        EXPECT_FALSE(ThemeDownloadService::instance().isDownloading());
        const QStringList kept = packFiles(c.theme);
        EXPECT_EQ(kept.size(), c.filesKept);
        for (const QString &name : kept) {
            QFile file(ThemeDownloadService::themeDirectoryPath(c.theme) + '/' + name);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            // Pictures must decode, and clips must equal the served bytes exactly, so half a file
            // in the pack shows up here.
            EXPECT_TRUE(isImage(name) ? !QImage::fromData(bytes).isNull() : bytes == mp4Bytes()) << name.toStdString();
        }
        EXPECT_EQ(leftovers(), QStringList{});
        // Strictly one after another, in pack order, to the theme's own folder, without a session.
        QList<FakeServer::Request> asked = server.requests();
        // Qt itself may send a request once more on a fresh connection when the server closed
        // the old one under it; the app asked once.
        for (int i = int(asked.size()) - 1; i > 0; --i)
            if (asked[i].path == asked[i - 1].path)
                asked.removeAt(i);
        const QStringList names = ThemeDownloadService::packFileNames(c.theme);
        // Equal sizes mean that a failed file is not asked for again and that a download already
        // past saving still goes through the whole list. They also keep names[i] in range below.
        ASSERT_EQ(asked.size(), names.size());
        for (int i = 0; i < asked.size(); ++i) {
            EXPECT_EQ(asked[i].path, "/themes/" + c.theme + "/" + names[i]);
            // Pack requests carry no sign-in header.
            EXPECT_TRUE(asked[i].header("Authorization").isEmpty());
        }
    }
}

// Colours tell the downloads apart: the first pack is 0xff112233, the failing attempts bring
// 0xff445566, and the last one that counts brings 0xff778899.
TEST_F(ThemeDownloadTest, AFailedDownloadAfterAGoodOneKeepsThePackAndItsFlag)
{
    serve([](int, const QString &) { return Answer::ok; }, 0xff112233);
    ASSERT_TRUE(download("papercraft"));
    const QString picture = ThemeDownloadService::themeDirectoryPath("papercraft") + "/music.box.png";
    ASSERT_EQ(QImage(picture).pixel(0, 0), 0xff112233);

    // Of 45 files the 23 at even positions arrive and the 22 at odd ones fail, and 23 is below the
    // 36 needed.
    for (const Answer failure : {Answer::serverError, Answer::dropped, Answer::truncated}) {
        // Half the files arrive in a new colour, the rest fail: too few to count.
        serve([failure](int i, const QString &) { return i % 2 ? failure : Answer::ok; }, 0xff445566);
        EXPECT_FALSE(download("papercraft"));
        // The flag speaks for the pack on disk, not for the latest attempt.
        EXPECT_TRUE(flag("papercraft"));
        EXPECT_EQ(packFiles("papercraft").size(), 45);
        EXPECT_EQ(QImage(picture).pixel(0, 0), 0xff112233) << "the old picture still shows";
        EXPECT_EQ(leftovers(), QStringList{});
    }

    // Forty files are enough to count. The five missing ones keep their old version, so the new
    // files are merged into the pack and the folder is not swapped as a whole.
    serve([](int i, const QString &) { return i < 40 ? Answer::ok : Answer::notFound; }, 0xff778899);
    EXPECT_TRUE(download("papercraft"));
    EXPECT_EQ(QImage(picture).pixel(0, 0), 0xff778899) << "a download that counts replaces the pack";
    EXPECT_EQ(QImage(ThemeDownloadService::themeDirectoryPath("papercraft") + "/turkish.box.png").pixel(0, 0),
              0xff112233) << "what did not arrive again stays";
}

TEST_F(ThemeDownloadTest, ASecondDownloadWhileOneRunsIsRefusedAndChangesNothing)
{
    // The test and the server's handler share the gate, which holds back one answer until release
    // is called.
    auto gate = std::make_shared<FakeServer::Gate>();
    server.on("GET", "/themes/anime/*", [gate](const FakeServer::Request &r) {
        FakeServer::Response response;
        response.status = 404;
        if (r.path.endsWith("/anime_option.png"))
            response.heldBy = gate;
        return response;
    });
    auto first = RunTask::startTask(ThemeDownloadService::downloadTheme("anime"));
    // Once the request has reached the server, the first download is certainly under way and stuck
    // on its first file.
    ASSERT_TRUE(server.waitForRequests("GET", "/themes/anime/anime_option.png", 1));
    ASSERT_TRUE(ThemeDownloadService::instance().isDownloading());
    const QString statusBefore = status();
    EXPECT_EQ(statusBefore, "Downloading 1/89: anime_option.png");

    int changes = 0;
    // The service outlives this test. Tying the connections to watcher, which is destroyed before
    // changes, keeps the lambdas from touching a dead counter.
    QObject watcher;
    auto &service = ThemeDownloadService::instance();
    QObject::connect(&service, &ThemeDownloadService::isDownloadingChanged, &watcher, [&] { ++changes; });
    QObject::connect(&service, &ThemeDownloadService::downloadProgressChanged, &watcher, [&] { ++changes; });
    QObject::connect(&service, &ThemeDownloadService::downloadStatusChanged, &watcher, [&] { ++changes; });
    // Refusal does not depend on the theme: while anime is loading, the other two packs are turned
    // away as well.
    for (const char *theme : {"anime", "fantasy", "papercraft"})
        EXPECT_FALSE(runTask(ThemeDownloadService::downloadTheme(theme))) << theme;
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(status(), statusBefore);
    // The refused call returned false without asking the server for the pack's first file.
    EXPECT_EQ(server.count("GET", "/themes/fantasy/fantasy_option.png"), 0);

    gate->release();
    ASSERT_TRUE(RunTask::waitFor(first, 60000));
    // The first download runs on to its own result after the refusals. It is false because each
    // file was answered with 404, an outcome forgiven for papercraft but not for anime.
    EXPECT_FALSE(*first->value);
    EXPECT_FALSE(service.isDownloading());
}

TEST_F(ThemeDownloadTest, AStalledFileFailsAtItsDeadlineAndTheDownloadGoesOn)
{
    // Time is moved by hand, so the deadline passes without a real wait.
    FakeClock clock;
    auto gate = std::make_shared<FakeServer::Gate>();
    server.on("GET", "/themes/papercraft/*", [gate](const FakeServer::Request &r) {
        FakeServer::Response response;
        response.contentType = "image/png";
        response.body = pngBytes(0xff000000);
        if (r.path.endsWith("/art.box.png"))
            response.heldBy = gate;
        return response;
    });
    auto run = RunTask::startTask(ThemeDownloadService::downloadTheme("papercraft"));
    ASSERT_TRUE(server.waitForRequests("GET", "/themes/papercraft/art.box.png", 1));
    // One second short of the deadline the held file still blocks the download, and the next file
    // in the pack has not been requested.
    clock.advance(ThemeDownloadService::kRequestDeadlineMs - 1000);
    EXPECT_TRUE(ThemeDownloadService::instance().isDownloading());
    EXPECT_EQ(server.count("GET", "/themes/papercraft/astronomy.box.png"), 0);
    // This brings the total to exactly kRequestDeadlineMs, at which the held request fails.
    clock.advance(1000);
    // The gate opens after the deadline has passed, so this late answer cannot save the file.
    gate->release();
    ASSERT_TRUE(RunTask::waitFor(run, 60000));
    // One lost picture leaves 44 of 45, well above the 36 needed.
    EXPECT_TRUE(*run->value);
    EXPECT_EQ(status(), "Download complete with some missing files");
    EXPECT_FALSE(packFiles("papercraft").contains("art.box.png"));
    EXPECT_EQ(packFiles("papercraft").size(), 44);
}

// Each call gets names that are not pack themes and must have no effect with them: no folder, no
// flag, no request and nothing deleted.
TEST_F(ThemeDownloadTest, OnlyThePackThemesHaveFoldersFlagsAndDownloads)
{
    QDir().mkpath(Directories::documents() + "/keep");
    // Opening for writing is enough to create the empty file. It is the witness that no delete
    // below reaches beside the themes folder.
    QFile(Directories::documents() + "/keep/note.txt").open(QIODevice::WriteOnly);
    // The match is exact: "Fantasy" differs in case alone, and "anime/.." merely begins with a
    // pack name. "../keep" joined to the themes folder would lead to the folder made above.
    for (const char *name : {"default", "", "..", "../keep", "keep", "themes", "Fantasy", "anime/.."}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(runTask(ThemeDownloadService::getThemeDirectory(name)).isEmpty());
        EXPECT_FALSE(runTask(ThemeDownloadService::downloadTheme(name)));
        // A request to set the flag is ignored for such names, as the next check shows.
        runTask(ThemeDownloadService::setThemeDownloaded(name, true));
        EXPECT_FALSE(flag(name));
        runTask(ThemeDownloadService::deleteTheme(name));
    }
    EXPECT_TRUE(QFile::exists(Directories::documents() + "/keep/note.txt"));
    // Even the lookups, which create a folder for a real pack, left nothing behind.
    EXPECT_TRUE(themesFolder().isEmpty());
    EXPECT_TRUE(server.requests().isEmpty());

    const QString anime = runTask(ThemeDownloadService::getThemeDirectory("anime"));
    EXPECT_EQ(anime, Directories::documents() + "/themes/anime");
    EXPECT_TRUE(QDir(anime).exists()) << "a lookup makes the folder";
}

// Covers deleting with no pack downloaded as well as after a good download. themeDirectoryPath is
// used for the checks because it names the folder without creating it.
TEST_F(ThemeDownloadTest, DeletingAPackRemovesItsFolderAndClearsItsFlag)
{
    runTask(ThemeDownloadService::deleteTheme("fantasy"));
    EXPECT_FALSE(QDir(ThemeDownloadService::themeDirectoryPath("fantasy")).exists());
    // Deleting stores an explicit false; an absent preference would give an empty optional and
    // fail here.
    EXPECT_EQ(Preferences::instance().getBool("fantasy_theme_downloaded"), std::optional<bool>(false));

    serve([](int, const QString &) { return Answer::ok; });
    ASSERT_TRUE(download("fantasy"));
    runTask(ThemeDownloadService::deleteTheme("fantasy"));
    EXPECT_FALSE(QDir(ThemeDownloadService::themeDirectoryPath("fantasy")).exists());
    EXPECT_FALSE(flag("fantasy"));
}

// packFilePath returns a path only for an existing regular file directly in the pack, named by a
// single segment.
TEST_F(ThemeDownloadTest, APackFileNameIsOnePlainSegmentInsideThePack)
{
    const QString pack = runTask(ThemeDownloadService::getThemeDirectory("anime"));
    QDir().mkpath(pack + "/a");
    // The refused paths need real targets, or they would fail merely for being absent: "a/b"
    // exists in the pack, and "../../secret.png" leads from themes/anime to the file in the
    // documents folder.
    for (const QString &path : {pack + "/art.box.png", pack + "/a/b", Directories::documents() + "/secret.png"}) {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("x");
    }
    // The link has a plain name and lies in the pack, but its target is outside, so checking the
    // name alone would let it through.
    QFile::link(Directories::documents() + "/secret.png", pack + "/link.box.png");
    struct Case {
        const char *name;
        std::optional<QString> path;
    };
    // The name "a" is a single segment that exists, but it is a folder and so gives no path.
    const Case cases[] = {
        {"art.box.png", pack + "/art.box.png"},
        {"missing.box.png", std::nullopt},
        {"", std::nullopt},
        {".", std::nullopt},
        {"..", std::nullopt},
        {"../x", std::nullopt},
        {"../../secret.png", std::nullopt},
        {"a/b", std::nullopt},
        {"a\\b", std::nullopt},
        {"a", std::nullopt},
        {"link.box.png", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ThemeDownloadService::packFilePath(pack, c.name), c.path) << c.name;
}

// Both ways of stopping must end the running download before they remove the pack, or its
// remaining steps could bring back the folder or the flag.
TEST_F(ThemeDownloadTest, LogoutOrDeletingThePackDuringADownloadStopsItAndNothingComesBack)
{
    ShellInstall::install(StartValues{});
    // The process id gives each running test process a keychain name of its own, so a logout here
    // does not reach the entries of another.
    AppConfig::overrideValue("keychain_service", QStringLiteral("tavora-theme-logout-%1").arg(QCoreApplication::applicationPid()));
    struct Case {
        const char *name;
        std::function<void()> stop;
    };
    const Case cases[] = {
        {"logout", [] { runTask(SessionCleanupService::wipe(nullptr), 30000); }},
        {"deleting the pack", [] { runTask(ThemeDownloadService::deleteTheme("anime")); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        serve([](int, const QString &) { return Answer::ok; });
        // A complete pack with its flag set comes first, so the stop has something to remove.
        ASSERT_TRUE(download("anime"));
        // The next download of the pack waits at its fourth file.
        auto gate = std::make_shared<FakeServer::Gate>();
        server.on("GET", "/themes/anime/*", [gate](const FakeServer::Request &r) {
            FakeServer::Response response;
            response.contentType = "image/png";
            response.body = r.path.endsWith(".mp4") ? mp4Bytes() : pngBytes(0xff000000);
            if (r.path.endsWith("/art.box.png"))
                response.heldBy = gate;
            return response;
        });
        // The first download already asked for art.box.png and art.mp4. Without an empty log the
        // wait below would end at once and the final count would not be 0.
        server.clearLog();
        auto run = RunTask::startTask(ThemeDownloadService::downloadTheme("anime"));
        ASSERT_TRUE(server.waitForRequests("GET", "/themes/anime/art.box.png", 1));

        c.stop();
        // Checked while the gate is still closed, so it was the stop and not an answer from the
        // server that ended the download.
        EXPECT_TRUE(run->done) << "the download ended before the wipe went on";
        EXPECT_FALSE(ThemeDownloadService::instance().isDownloading());
        EXPECT_EQ(status(), "Download failed");
        gate->release();
        // Gives the released answer time to come in, so that a late write to the pack would be
        // caught by the checks below.
        TestEnv::pump(300);
        ASSERT_TRUE(RunTask::waitFor(run, 5000));
        EXPECT_FALSE(*run->value);
        EXPECT_FALSE(flag("anime"));
        EXPECT_FALSE(QDir(ThemeDownloadService::themeDirectoryPath("anime")).exists());
        EXPECT_EQ(leftovers(), QStringList{});
        EXPECT_EQ(server.count("GET", "/themes/anime/art.mp4"), 0) << "nothing is fetched after the stop";
    }
}

// All the files arrive here, and it is the move from staging into the pack that fails. The pack
// must then be exactly as before, with replaced files put back and added ones gone.
TEST_F(ThemeDownloadTest, AMoveIntoThePackThatBreaksOffPutsTheOldPackBack)
{
    // The old pack lacks its last five pictures, so the new one adds files as well as replacing them.
    serve([](int i, const QString &) { return i < 40 ? Answer::ok : Answer::notFound; }, 0xff112233);
    ASSERT_TRUE(download("papercraft"));
    const QString pack = ThemeDownloadService::themeDirectoryPath("papercraft");
    const QStringList oldFiles = packFiles("papercraft");
    ASSERT_EQ(oldFiles.size(), 40);

    // A case names the rename that fails; all others are really carried out.
    struct Case {
        const char *name;
        // Which rename fails: moving a new file in (not putting an old one back), or setting an
        // old one aside.
        std::function<bool(const QString &from, const QString &to)> fails;
    };
    const Case cases[] = {
        {"the last new file cannot move in",
         [pack](const QString &from, const QString &to) {
             // This picture is missing from the old pack, so the move breaks off on a file that is
             // being added and not replaced.
             return to == pack + "/turkish.box.png" && !from.contains("/.replaced/");
         }},
        {"an old file cannot be set aside",
         [pack](const QString &from, const QString &) { return from == pack + "/history.box.png"; }},
        {"the first file cannot move in",
         [pack](const QString &from, const QString &to) {
             // Putting the old file back has this same destination. The exception for sources in
             // ".replaced" lets that rename succeed, so the undo can finish.
             return to == pack + "/papercraft_option.png" && !from.contains("/.replaced/");
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The service keeps this function beyond the current statement, so the predicate is copied
        // into it.
        ThemeDownloadService::setRenameForTests([fails = c.fails](const QString &from, const QString &to) {
            return !fails(from, to) && QFile::rename(from, to);
        });
        serve([](int, const QString &) { return Answer::ok; }, 0xff445566);
        EXPECT_FALSE(download("papercraft"));
        EXPECT_EQ(status(), "Download failed");
        // The flag was set by the 40-file download and still describes the pack on disk.
        EXPECT_TRUE(flag("papercraft"));
        // Equal lists show that none of the five pictures new to the pack stayed behind.
        EXPECT_EQ(packFiles("papercraft"), oldFiles);
        for (const QString &name : oldFiles)
            EXPECT_EQ(QImage(pack + "/" + name).pixel(0, 0), 0xff112233) << name.toStdString();
        EXPECT_EQ(leftovers(), QStringList{});
    }
    // An empty function takes the failing rename out again. The setting is static and would
    // otherwise affect the download below and later tests.
    ThemeDownloadService::setRenameForTests({});
    serve([](int, const QString &) { return Answer::ok; }, 0xff445566);
    EXPECT_TRUE(download("papercraft"));
    // The same download now goes through and fills the pack up from 40 files to 45.
    EXPECT_EQ(packFiles("papercraft").size(), 45);
    EXPECT_EQ(QImage(pack + "/turkish.box.png").pixel(0, 0), 0xff445566);
}
