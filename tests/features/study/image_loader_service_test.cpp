/*
 * Checks how card images are fetched through the server's proxy, kept in memory and on disk, and
 * cleared again. A load is answered from memory, then from a file, then by a request, and the
 * tests tell these apart by counting requests at a fake server. A second, smaller cache for the
 * session sits on top of the loader and has its own clear. Both keep their state in static
 * functions, so the fixture empties the loader before each test. Held replies and a fake clock let
 * a test act while a fetch is still under way.
 */
#include "features/study/image_loader_service.h"

#include "features/study/image_cache_utils.h"
#include "features/study/study_install.h"
#include "platform/directories.h"
#include "services/session_cleanup.h"
#include "services/wipe_steps.h"
#include "support/fake_clock.h"
#include "support/fake_server.h"
#include "support/run_task.h"
#include "support/signed_in_server_test.h"
#include "support/test_env.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonObject>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

using Response = FakeServer::Response;

// The image and the deck follow as one path segment each, as in a1/d9.
const QString kProxy = QStringLiteral("/v1/card/image-proxy/");

// Makes real PNG bytes, because the loader refuses content that is no image. Size and colour can
// be varied where a test must tell two images apart.
QByteArray png(int w = 12, int h = 8, QColor color = Qt::red)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A reply with the image itself as its body, unlike the JSON form that carries it as base64.
Response imageReply(const QByteArray &bytes)
{
    Response r;
    r.body = bytes;
    r.contentType = QStringLiteral("image/png");
    return r;
}

// The loader's memory and files are not tied to an object, so what one test loads would answer the
// next one and spoil its request count.
class ImageLoaderServiceTest : public SignedInServerTest
{
protected:
    void SetUp() override
    {
        SignedInServerTest::SetUp();
        // Both stores have to be emptied: with memory alone cleared, a file left by an earlier
        // test would still answer.
        ImageLoaderService::clearMemoryCache();
        runTask(ImageLoaderService::clearLocalStorage());
    }
    // Runs a load to its end and gives nothing when there is no image. The deck defaults to d9,
    // which is why the paths below end in it.
    std::optional<QByteArray> load(const QString &image, const QString &deck = QStringLiteral("d9"))
    {
        return runTask(ImageLoaderService::loadImage(image, deck));
    }
    // Counts requests for any image, so a repeat under a different path would be noticed as well.
    int proxyRequests() const
    {
        int n = 0;
        for (const auto &r : server.requests())
            n += r.path.startsWith(kProxy) ? 1 : 0;
        return n;
    }
    // Asks the loader for the path but looks at the disk itself, so the answer does not come from
    // the memory cache.
    static bool stored(const QString &image, const QString &deck = QStringLiteral("d9"))
    {
        return QFile::exists(ImageLoaderService::filePathFor(image, deck));
    }
};

} // namespace

// Loads of the same image and deck join a request that is still out, and its one reply serves both
// callers.
TEST_F(ImageLoaderServiceTest, TwoLoadsAtOnceShareOneRequestAndALaterOneIsAMemoryHit)
{
    const QByteArray bytes = png();
    server.on(QStringLiteral("GET"), kProxy + QStringLiteral("a1/d9"), imageReply(bytes));
    // Both loads are started before either is waited for. Waiting for the first here would turn
    // the second into a plain memory hit.
    auto first = RunTask::startTask(ImageLoaderService::loadImage(QStringLiteral("a1"), QStringLiteral("d9")));
    auto second = RunTask::startTask(ImageLoaderService::loadImage(QStringLiteral("a1"), QStringLiteral("d9")));
    ASSERT_TRUE(RunTask::waitFor(first));
    ASSERT_TRUE(RunTask::waitFor(second));
    EXPECT_EQ(first->value->value_or(QByteArray()), bytes);
    EXPECT_EQ(second->value->value_or(QByteArray()), bytes);
    EXPECT_EQ(load(QStringLiteral("a1")), bytes);
    EXPECT_EQ(proxyRequests(), 1);
    // The entry for the running request must be gone afterwards, or later loads could join one
    // that has already ended.
    EXPECT_EQ(ImageLoaderService::inflightCount(), 0);
}

// The result of a load comes later even when it is already in memory, so a caller may finish its
// own setup after the call without being interrupted by the answer.
TEST_F(ImageLoaderServiceTest, AMemoryHitStillArrivesOnALaterTurn)
{
    server.on(QStringLiteral("GET"), kProxy + QStringLiteral("a1/d9"), imageReply(png()));
    ASSERT_TRUE(load(QStringLiteral("a1")));
    auto hit = RunTask::startTask(ImageLoaderService::loadImage(QStringLiteral("a1"), QStringLiteral("d9")));
    // Checked before anything is waited for, which is the only moment that can show an answer
    // given inside the call.
    EXPECT_FALSE(hit->done) << "delivered inside the call";
    ASSERT_TRUE(RunTask::waitFor(hit));
    EXPECT_TRUE(hit->value->has_value());
}

// Whatever form the reply takes, the plain image bytes are what is kept, in memory and in the
// file.
TEST_F(ImageLoaderServiceTest, RawAndBase64RepliesAreKeptInMemoryAndOnDiskUnderTheKeysHash)
{
    const QByteArray bytes = png(20, 10, Qt::blue);
    struct Case {
        const char *what;
        Response reply;
    };
    // The second case has no content type, so the bytes alone must be enough to recognise an
    // image.
    const Case cases[] = {
        {"the image itself", imageReply(bytes)},
        {"an untyped image", [&] { Response r = imageReply(bytes); r.contentType = QString(); return r; }()},
        {"base64 in JSON", Response::json({{QStringLiteral("data"), QString::fromLatin1(bytes.toBase64())}})},
    };
    int n = 0;
    for (const Case &c : cases) {
        // Each case has its own image name, so none is answered by what an earlier case stored.
        const QString image = QStringLiteral("img%1").arg(++n);
        server.on(QStringLiteral("GET"), kProxy + image + QStringLiteral("/d9"), c.reply);
        EXPECT_EQ(load(image), bytes) << c.what;
        EXPECT_TRUE(ImageLoaderService::inMemory(image, QStringLiteral("d9"))) << c.what;
        // The file name is the SHA-256 of the image, a hyphen and the deck, so for the first case
        // the hash of "img1-d9", in hex and followed by .img. It is worked out here independently,
        // since a changed scheme would no longer find files already on disk.
        const QString hash = QString::fromLatin1(
            QCryptographicHash::hash((image + QStringLiteral("-d9")).toUtf8(), QCryptographicHash::Sha256).toHex());
        QFile file(ImageLoaderService::storeFolder() + QLatin1Char('/') + hash + QStringLiteral(".img"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.what;
        EXPECT_EQ(file.readAll(), bytes) << c.what;
        // From disk once memory is gone: no second request.
        ImageLoaderService::clearMemoryCache();
        // Memory is empty now, so with the request count still at 1 these bytes can only come from
        // the file.
        EXPECT_EQ(load(image), bytes) << c.what;
        EXPECT_EQ(server.count(QStringLiteral("GET"), kProxy + image + QStringLiteral("/d9")), 1) << c.what;
    }
}

// Clearing removes the store folder as a whole, so that folder must belong to the images alone.
TEST_F(ImageLoaderServiceTest, TheStoreIsTheAppsOwnFolderAndClearingRemovesOnlyIt)
{
    // The slash at the end makes sure the store lies inside the folder and not in a neighbour
    // whose name merely begins the same way.
    EXPECT_TRUE(ImageLoaderService::storeFolder().startsWith(Directories::appSupport() + QLatin1Char('/')));
    EXPECT_FALSE(ImageLoaderService::storeFolder().startsWith(QDir::homePath() + QStringLiteral("/Documents")));
    server.on(QStringLiteral("GET"), kProxy + QStringLiteral("a1/d9"), imageReply(png()));
    ASSERT_TRUE(load(QStringLiteral("a1")));
    ASSERT_TRUE(Directories::ensure(Directories::documents()));
    // A file outside the store, which shows that clearing does not reach into the documents
    // folder.
    QFile neighbour(Directories::documents() + QStringLiteral("/note.txt"));
    ASSERT_TRUE(neighbour.open(QIODevice::WriteOnly));
    neighbour.write("kept");
    // Closing writes the content out before the clearing starts.
    neighbour.close();
    runTask(ImageLoaderService::clearLocalStorage());
    EXPECT_FALSE(QDir(ImageLoaderService::storeFolder()).exists());
    EXPECT_TRUE(QFile::exists(neighbour.fileName()));
}

// A failed load is not remembered: it leaves nothing in memory or on disk, and the next load asks
// the server again.
TEST_F(ImageLoaderServiceTest, RepliesThatHoldNoImageGiveNothingLeaveNoFileAndAreAskedAgain)
{
    struct Case {
        const char *what;
        Response reply;
    };
    // Sets body, type and status freely, for replies that the two usual helpers do not make.
    auto typed = [](QByteArray body, QString type, int status = 200) {
        Response r;
        r.body = std::move(body);
        r.contentType = std::move(type);
        r.status = status;
        return r;
    };
    // The 404 and 500 replies carry a valid PNG, so the status alone has to refuse them. "hello"
    // is valid base64 but no image, so decoding without an error is not enough either.
    const Case cases[] = {
        {"empty data", Response::json({{QStringLiteral("data"), QString()}})},
        {"no data", Response::json({{QStringLiteral("message"), QStringLiteral("ok")}})},
        {"data not a text", Response::json({{QStringLiteral("data"), 12}})},
        {"bad base64", Response::json({{QStringLiteral("data"), QStringLiteral("!!not*base64!!")}})},
        {"base64 of no image", Response::json({{QStringLiteral("data"), QString::fromLatin1(QByteArray("hello").toBase64())}})},
        {"JSON that is no object", typed("[1,2]", QStringLiteral("application/json"))},
        {"not found", typed(png(), QStringLiteral("image/png"), 404)},
        {"server error", typed(png(), QStringLiteral("image/png"), 500)},
        {"an empty body", typed(QByteArray(), QStringLiteral("image/png"))},
        {"an HTML page", typed("<!doctype html><html><body>Sign in</body></html>", QStringLiteral("text/html"))},
    };
    int n = 0;
    for (const Case &c : cases) {
        const QString image = QStringLiteral("bad%1").arg(++n);
        const QString path = kProxy + image + QStringLiteral("/d9");
        server.on(QStringLiteral("GET"), path, c.reply);
        EXPECT_FALSE(load(image)) << c.what;
        EXPECT_FALSE(stored(image)) << c.what;
        EXPECT_FALSE(ImageLoaderService::inMemory(image, QStringLiteral("d9"))) << c.what;
        EXPECT_FALSE(load(image)) << c.what;
        // One request for each of the two loads: a remembered failure would leave the count at 1.
        EXPECT_EQ(server.count(QStringLiteral("GET"), path), 2) << c.what << ": nothing remembered";
    }
}

// The limit is tested on the fake clock, one millisecond before it and exactly on it, so the test
// need not wait for it in real time.
TEST_F(ImageLoaderServiceTest, AReplyPastTwentySecondsGivesNothing)
{
    Response late = Response::held(imageReply(png()));
    server.on(QStringLiteral("GET"), kProxy + QStringLiteral("slow/d9"), late);
    FakeClock clock;
    auto pending = RunTask::startTask(ImageLoaderService::loadImage(QStringLiteral("slow"), QStringLiteral("d9")));
    // The request must have reached the server before the clock moves, or the time could pass
    // before the load has begun to count it.
    ASSERT_TRUE(server.waitForRequests(QStringLiteral("GET"), kProxy + QStringLiteral("slow/d9"), 1));
    clock.advance(ImageLoaderService::kTimeoutMs - 1);
    // Gives a timeout that fires too early the chance to show itself; without this the next check
    // would pass too easily.
    TestEnv::pump(20);
    EXPECT_FALSE(pending->done);
    clock.advance(1);
    ASSERT_TRUE(RunTask::waitFor(pending, 2000));
    EXPECT_FALSE(pending->value->has_value());
    EXPECT_FALSE(stored(QStringLiteral("slow")));
    // Lets the held reply go after the checks, so it is not left waiting at the server.
    late.heldBy->release();
}

// Image and deck values may hold characters that have a meaning in a URL. Each must arrive as
// exactly one path segment and decode to the same value again.
TEST_F(ImageLoaderServiceTest, OddValuesTravelAsOneSegmentAndDotsAreNeverSent)
{
    // Answers whatever path is under the proxy, because the encoded form is checked from the log
    // and not by a matching route.
    server.setFallback([](const FakeServer::Request &r) {
        Response reply;
        reply.body = png();
        reply.contentType = QStringLiteral("image/png");
        reply.status = r.path.startsWith(kProxy) ? 200 : 404;
        return reply;
    });
    // These would otherwise split the path, start a query or a fragment, or be decoded once too
    // often: "%2F" has to be sent as %252F to come back as it was. "..a" only begins like a parent
    // folder and is an ordinary name.
    const QString sent[] = {QStringLiteral("a/b"), QStringLiteral("x?y"), QStringLiteral("#"), QStringLiteral("%2F"),
                            QStringLiteral("..a"), QStringLiteral("a\\b")};
    for (const QString &image : sent) {
        server.clearLog();
        ASSERT_TRUE(load(image, QStringLiteral("deck/1"))) << image.toStdString();
        ASSERT_EQ(server.requests().size(), 1) << image.toStdString();
        // The target still has its percent signs and its query, which the checks below need.
        const QString target = server.requests()[0].target;
        const QString path = target.section(QLatin1Char('?'), 0, 0);
        const QStringList segments = path.mid(kProxy.size()).split(QLatin1Char('/'));
        // Two segments show that the slashes in "a/b" and "deck/1" were encoded; a bare one would
        // give three or more.
        ASSERT_EQ(segments.size(), 2) << target.toStdString();
        EXPECT_EQ(QUrl::fromPercentEncoding(segments[0].toUtf8()), image);
        EXPECT_EQ(QUrl::fromPercentEncoding(segments[1].toUtf8()), QStringLiteral("deck/1"));
        EXPECT_TRUE(target.section(QLatin1Char('?'), 1).startsWith(QStringLiteral("timestamp="))) << target.toStdString();
    }
    // A segment that is only dots changes the path instead of naming something in it, and an empty
    // image names nothing. Such loads give nothing.
    const QPair<QString, QString> refused[] = {{QStringLiteral(".."), QStringLiteral("d9")}, {QStringLiteral("."), QStringLiteral("d9")},
                                               {QStringLiteral("a1"), QStringLiteral("..")}, {QString(), QStringLiteral("d9")}};
    server.clearLog();
    for (const auto &[image, deck] : refused)
        EXPECT_FALSE(load(image, deck)) << image.toStdString() << " " << deck.toStdString();
    // The refusal happens before the network, so not a single request is logged.
    EXPECT_TRUE(server.requests().isEmpty());
}

// The image request has its own short set of headers, so a header added for the rest of the app
// does not belong here by itself.
TEST_F(ImageLoaderServiceTest, TheRequestCarriesTheSessionsThreeHeadersAndNoOthersOfTheApp)
{
    server.on(QStringLiteral("GET"), kProxy + QStringLiteral("a1/d9"), imageReply(png()));
    ASSERT_TRUE(load(QStringLiteral("a1")));
    const QList<FakeServer::Request> requests = server.requests();
    ASSERT_EQ(requests.size(), 1);
    const FakeServer::Request &r = requests[0];
    EXPECT_EQ(r.header(QStringLiteral("Authorization")), QStringLiteral("Bearer ") + tokenOf());
    EXPECT_EQ(r.header(QStringLiteral("Accept")), QStringLiteral("application/json"));
    // The device's identifier travels inside Cache-Control, so replacing that header with a usual
    // caching value would lose it.
    EXPECT_EQ(r.header(QStringLiteral("Cache-Control")), QStringLiteral("deviceid=") + kDeviceId);
    EXPECT_TRUE(r.header(QStringLiteral("Content-Type")).isEmpty());
}

// A redirect is judged by where it leads: within the server's own address it is followed, and to
// another port it gives no image.
TEST_F(ImageLoaderServiceTest, ARedirectToAnotherPortGetsNoTokenAndOneWithinTheServerIsFollowed)
{
    // A second server on the same machine differs in its port, which is enough to make it another
    // origin.
    FakeServer other;
    other.setFallback([](const FakeServer::Request &) { return imageReply(png()); });
    auto redirectTo = [](const QString &location) {
        Response r = Response::text("", 302);
        r.headers = {{QStringLiteral("Location"), location}};
        return r;
    };
    server.on(QStringLiteral("GET"), kProxy + QStringLiteral("away/d9"), redirectTo(other.baseUrl() + QStringLiteral("/steal")));
    server.on(QStringLiteral("GET"), kProxy + QStringLiteral("moved/d9"), redirectTo(server.baseUrl() + QStringLiteral("/files/moved.png")));
    server.on(QStringLiteral("GET"), QStringLiteral("/files/moved.png"), imageReply(png()));
    EXPECT_FALSE(load(QStringLiteral("away")));
    // The loop holds with no requests at all as well. What matters is that a request arriving
    // there has no Authorization header.
    for (const auto &r : other.requests())
        EXPECT_TRUE(r.header(QStringLiteral("Authorization")).isEmpty());
    EXPECT_TRUE(load(QStringLiteral("moved")));
    ASSERT_EQ(server.requestsTo(QStringLiteral("GET"), QStringLiteral("/files/moved.png")).size(), 1);
}

// The memory cache holds 150 images and makes room by last use, not by age.
TEST_F(ImageLoaderServiceTest, The151stImagePushesOutTheLeastRecentlyUsed)
{
    server.setFallback([](const FakeServer::Request &) { return imageReply(png(2, 2)); });
    // Fills the cache exactly, from m0 to m149, without pushing anything out yet.
    for (int i = 0; i < ImageLoaderService::kMemoryEntries; ++i)
        ASSERT_TRUE(load(QStringLiteral("m%1").arg(i)));
    EXPECT_EQ(ImageLoaderService::memoryCount(), 150);
    ASSERT_TRUE(load(QStringLiteral("m0"))); // used again: now the most recent
    ASSERT_TRUE(load(QStringLiteral("m150")));
    EXPECT_EQ(ImageLoaderService::memoryCount(), 150);
    EXPECT_TRUE(ImageLoaderService::inMemory(QStringLiteral("m0"), QStringLiteral("d9")));
    // With m0 used again, m1 is the one unused for longest. By order of arrival m0 would have gone
    // instead.
    EXPECT_FALSE(ImageLoaderService::inMemory(QStringLiteral("m1"), QStringLiteral("d9")));
    EXPECT_TRUE(ImageLoaderService::inMemory(QStringLiteral("m150"), QStringLiteral("d9")));
}

// A clear also counts for loads that are still running: their result is dropped, both for the
// caller and for the stores. Otherwise an image from before the clear would reappear after it.
TEST_F(ImageLoaderServiceTest, ClearingMidFetchStoresNothingOfTheOldLoad)
{
    Response late = Response::held(imageReply(png()));
    server.on(QStringLiteral("GET"), kProxy + QStringLiteral("a1/d9"), late);
    auto pending = RunTask::startTask(ImageLoaderService::loadImage(QStringLiteral("a1"), QStringLiteral("d9")));
    // Makes sure the fetch is really under way. A clear before the request would test nothing.
    ASSERT_TRUE(server.waitForRequests(QStringLiteral("GET"), kProxy + QStringLiteral("a1/d9"), 1));
    ImageLoaderService::clearMemoryCache();
    late.heldBy->release();
    ASSERT_TRUE(RunTask::waitFor(pending));
    EXPECT_FALSE(pending->value->has_value());
    // The file is checked too, although only memory was cleared: the late reply must not be
    // written to disk either.
    EXPECT_FALSE(stored(QStringLiteral("a1")));
    EXPECT_EQ(ImageLoaderService::memoryCount(), 0);
}

// The loader tells images apart by value and deck, the session cache by the value alone. The two
// colours show which deck's image was returned.
TEST_F(ImageLoaderServiceTest, OneValueInTwoDecksIsTwoLoadsButOneSessionEntry)
{
    const QByteArray red = png(4, 4, Qt::red), green = png(4, 4, Qt::green);
    server.on(QStringLiteral("GET"), kProxy + QStringLiteral("same/d1"), imageReply(red));
    server.on(QStringLiteral("GET"), kProxy + QStringLiteral("same/d2"), imageReply(green));
    ImageCacheUtils::clearCache();
    EXPECT_EQ(runTask(ImageCacheUtils::fetchImage(QStringLiteral("same"), QStringLiteral("d1"))), red);
    // The deck d2 is not looked at: the red image kept from d1 is the answer, and the count stays
    // at 1.
    EXPECT_EQ(runTask(ImageCacheUtils::fetchImage(QStringLiteral("same"), QStringLiteral("d2"))), red) << "keyed by the value alone";
    EXPECT_EQ(ImageCacheUtils::count(), 1);
    // The loader itself has no entry for same and d2 yet, so it fetches the green image under its
    // own key.
    EXPECT_EQ(load(QStringLiteral("same"), QStringLiteral("d2")), green);
    EXPECT_TRUE(stored(QStringLiteral("same"), QStringLiteral("d1")));
    EXPECT_TRUE(stored(QStringLiteral("same"), QStringLiteral("d2")));
    EXPECT_EQ(ImageLoaderService::memoryCount(), 2);
    EXPECT_FALSE(runTask(ImageCacheUtils::fetchImage(QString(), QStringLiteral("d1"))));
}

// Unlike the loader's own clear, clearing the session cache does not cancel the result for the
// waiting caller; it only keeps the late image out of the cache.
TEST_F(ImageLoaderServiceTest, ASessionFetchStraddlingItsClearReachesTheCallerButIsNotKept)
{
    Response late = Response::held(imageReply(png()));
    server.on(QStringLiteral("GET"), kProxy + QStringLiteral("s1/d9"), late);
    ImageCacheUtils::clearCache();
    auto pending = RunTask::startTask(ImageCacheUtils::fetchImage(QStringLiteral("s1"), QStringLiteral("d9")));
    ASSERT_TRUE(server.waitForRequests(QStringLiteral("GET"), kProxy + QStringLiteral("s1/d9"), 1));
    // Only the session cache is cleared here. Clearing the loader's memory as well would leave the
    // caller without an image.
    ImageCacheUtils::clearCache();
    late.heldBy->release();
    ASSERT_TRUE(RunTask::waitFor(pending));
    EXPECT_TRUE(pending->value->has_value());
    EXPECT_EQ(ImageCacheUtils::count(), 0);
    EXPECT_FALSE(ImageCacheUtils::cached(QStringLiteral("s1")));
}

// The wipe has to reach all three places: the loader's memory, its files and the session cache.
TEST_F(ImageLoaderServiceTest, NothingOfTheCardImagesSurvivesTheWipe)
{
    StudyInstall::install();
    server.on(QStringLiteral("GET"), kProxy + QStringLiteral("w1/d9"), imageReply(png()));
    ASSERT_TRUE(load(QStringLiteral("w1")));
    // Fills the session cache as well, since its count of 0 after the wipe would prove nothing if
    // it had been empty before.
    ASSERT_TRUE(runTask(ImageCacheUtils::fetchImage(QStringLiteral("w1"), QStringLiteral("d9"))));
    ASSERT_TRUE(stored(QStringLiteral("w1")));
    runTask(SessionCleanupService::_clearImageCaches());
    EXPECT_EQ(ImageLoaderService::memoryCount(), 0);
    EXPECT_EQ(ImageCacheUtils::count(), 0);
    EXPECT_FALSE(QDir(ImageLoaderService::storeFolder()).exists());
    ASSERT_TRUE(load(QStringLiteral("w1")));
    // One request before the wipe and one after it. The session fetch in between added none, as
    // the loader already had the image.
    EXPECT_EQ(server.count(QStringLiteral("GET"), kProxy + QStringLiteral("w1/d9")), 2) << "the next load goes to the server";
}
