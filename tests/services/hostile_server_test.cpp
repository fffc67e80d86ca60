#include "services/api.h"
#include "services/box_sync.h"
#include "services/database.h"
#include "services/rest_deadlines.h"
#include "services/sign_in/sign_in_request.h"
#include "support/gzip.h"
#include "support/recording_toasts.h"
#include "support/run_task.h"
#include "support/signed_in_server_test.h"
#include "support/test_env.h"

#include <QFile>
#include <QJsonArray>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace {

using Response = FakeServer::Response;

std::optional<ApiException> failureOf(const QString &path)
{
    try {
        runTask(ApiService::get(path));
    } catch (const ApiException &e) {
        return e;
    }
    return std::nullopt;
}

Response jsonText(const QByteArray &body)
{
    return Response::text(body, 200, QStringLiteral("application/json"));
}

constexpr qint64 kMiB = 1024 * 1024;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// The most the kernel may hold of one loopback stream: the receiver's buffer grows with a
// reader that keeps up (more so while a loaded scheduler stretches its timing), up to this.
qint64 kernelStreamBuffers()
{
    auto most = [](const char *path) {
        QFile file(QString::fromLatin1(path));
        if (!file.open(QIODevice::ReadOnly))
            return qint64(8) * kMiB;
        return file.readAll().simplified().split(' ').value(2).toLongLong();
    };
    return most("/proc/sys/net/ipv4/tcp_rmem") + most("/proc/sys/net/ipv4/tcp_wmem");
}

class HostileServerTest : public SignedInServerTest
{
protected:
    RecordingToasts toasts;
};

} // namespace

// Replies no client should read: each fails with its text, and none leaves the memory it took.
TEST_F(HostileServerTest, RepliesTooLargeDeepBrokenOrSlowFailWithTheirTextsAndGiveTheirMemoryBack)
{
    const QByteArray filler(64 * 1024, 'x');
    QByteArray big = "{\"data\":\"";
    big += QByteArray(RestDeadlines::kDefaultMaxBytes + kMiB, 'x');
    big += "\"}";
    const QByteArray deep = "{\"data\":" + QByteArray(100'000, '[') + QByteArray(100'000, ']') + "}";
    Response bomb = jsonText(TestGzip::compress("{\"data\":\"" + QByteArray(128 * kMiB, '0') + "\"}"));
    bomb.headers = {{QStringLiteral("Content-Encoding"), QStringLiteral("gzip")}};
    // Sent as they are: a JSON stream would be gzipped by the fake server on its own.
    server.onEndless(QStringLiteral("GET"), QStringLiteral("/v1/endless"), "{\"data\":\"", filler);
    server.onEndless(QStringLiteral("GET"), QStringLiteral("/v1/slow"), "{\"data\":\"", "x", 50);
    // As JSON the fake server compresses it: an endless gzip stream. The client's inflating stops
    // taking more once our share of it is read, so it ends at its deadline, its memory capped.
    RestDeadlines::add(1, QStringLiteral("/v1/endless-gzip"), 1000);
    server.onEndless(QStringLiteral("GET"), QStringLiteral("/v1/endless-gzip"), "{\"data\":\"", filler, 0,
                     QStringLiteral("application/json"));
    RestDeadlines::add(1, QStringLiteral("/v1/slow"), 300);

    struct Case {
        const char *path;
        Response reply;
        QString message;
        // Now and then, on a loaded machine, a body arrives past the client's window before the
        // cap is seen and the reply runs to its deadline instead.
        bool mayTimeOut = false;
    };
    const Case cases[] = {
        {"/v1/big", jsonText(big), "Invalid response format", true},
        {"/v1/endless", Response(), "Invalid response format", true},
        {"/v1/bomb", bomb, "Invalid response format", true},
        {"/v1/endless-gzip", Response(), "Request timed out"},
        {"/v1/deep", jsonText(deep), "Invalid response format"},
        {"/v1/truncated", jsonText("{\"data\":[{\"box_ugid\":\"a\"},"), "Invalid response format"},
        {"/v1/slow", Response(), "Request timed out"},
    };
    big.clear();
    big.squeeze();
    for (const Case &c : cases)
        server.on(QStringLiteral("GET"), QString::fromLatin1(c.path), c.reply);

    // The first request pays for the network's own start.
    server.on(QStringLiteral("GET"), QStringLiteral("/v1/ok"), Response::json({{"data", 1}}));
    runTask(ApiService::get(QStringLiteral("/v1/ok")));
    const qint64 before = TestEnv::residentBytes();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        const qsizetype shown = toasts.texts().size();
        const std::optional<ApiException> e = failureOf(QString::fromLatin1(c.path));
        ASSERT_TRUE(e);
        if (!(c.mayTimeOut && e->message == QStringLiteral("Request timed out")))
            EXPECT_EQ(e->message, c.message);
        EXPECT_EQ(toasts.texts().size(), shown + 1);
        EXPECT_EQ(server.count(QStringLiteral("GET"), QString::fromLatin1(c.path)), 1) << "asked once, never again";
        // A few capped replies' worth at most, where reading all of one took gigabytes (the
        // allocator's arenas keep some freed memory between cases, so "a few" is five). The
        // sanitizers keep freed memory on purpose, so only the plain build can tell.
        if (!kSanitized)
            EXPECT_LT(TestEnv::residentBytes() - before, 5 * RestDeadlines::kDefaultMaxBytes) << TestEnv::residentBytes() / kMiB << " MiB";
    }
    // The app is still there and reads the next reply.
    EXPECT_EQ(runTask(ApiService::get(QStringLiteral("/v1/ok"))).value("data"), 1);
}

// The sign-in exchanges, made before a session exists, read their replies under the same cap:
// an endless reply ends as too long on every run, with the server held back near the cap and
// memory bounded.
TEST_F(HostileServerTest, SignInExchangeRefusesAnEndlessReply)
{
    const QString path = QStringLiteral("/v1/authentication/endless");
    server.onEndless(QStringLiteral("POST"), path, "{\"data\":\"", QByteArray(64 * 1024, 'x'));
    const qint64 before = TestEnv::residentBytes();
    try {
        runTask(SignInRequest::post(QUrl(server.baseUrl() + path), {}, "{}"), 30'000);
        ADD_FAILURE() << "an endless reply was read";
    } catch (const SignInException &e) {
        EXPECT_EQ(e.message(), QStringLiteral("the reply was too long to read"));
    }
    // The cap, the client's read window and what the kernel's socket buffers grew to while the
    // body flowed (the window holds from the first byte); an unheld read took hundreds of
    // megabytes here.
    EXPECT_LT(server.sentBytes(QStringLiteral("POST"), path), RestDeadlines::kDefaultMaxBytes + 4 * kMiB + kernelStreamBuffers())
        << server.sentBytes(QStringLiteral("POST"), path) / kMiB << " MiB sent";
    if (!kSanitized)
        EXPECT_LT(TestEnv::residentBytes() - before, 3 * RestDeadlines::kDefaultMaxBytes) << TestEnv::residentBytes() / kMiB << " MiB";
}

// While the app is too busy to read, the client keeps only a small window of a reply's body and
// the server waits at the socket, also for requests with a body.
TEST_F(HostileServerTest, AnAppTooBusyToReadHoldsAnEndlessReplyBackAtTheSocket)
{
    struct Case {
        const char *name;
        QString method;
        QString path;
        std::function<std::function<bool()>(const QString &path)> start;
    };
    auto started = [](auto state) { return std::function<bool()>([state] { return state->done; }); };
    const Case cases[] = {
        {"sign-in", QStringLiteral("POST"), QStringLiteral("/v1/authentication/busy"),
         [&](const QString &path) {
             return started(RunTask::startTask(SignInRequest::post(QUrl(server.baseUrl() + path), {}, "{}")));
         }},
        {"REST post", QStringLiteral("POST"), QStringLiteral("/v1/busy/post"),
         [&](const QString &path) {
             return started(RunTask::startTask(ApiService::get(path, QJsonObject{{"a", 1}}, QStringLiteral("POST"))));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server.onEndless(c.method, c.path, "{\"data\":\"", QByteArray(64 * 1024, 'x'));
        const std::function<bool()> done = c.start(c.path);
        ASSERT_TRUE(server.waitForRequests(c.method, c.path, 1));
        // Busy elsewhere: nothing is read meanwhile, as on a loaded machine.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        // The client's window and the kernel's buffers; a reply read ahead without one took 70 to
        // 270 MB in this time.
        EXPECT_LT(server.sentBytes(c.method, c.path), 16 * kMiB) << server.sentBytes(c.method, c.path) / kMiB << " MiB sent";
        EXPECT_TRUE(TestEnv::waitUntil(done, 30'000));
    }
}

TEST_F(HostileServerTest, PathsThatNeedMoreTakeTheirOwnSizeCap)
{
    QByteArray body = "{\"data\":\"" + QByteArray(2 * kMiB, 'x') + "\"}";
    server.on(QStringLiteral("GET"), QStringLiteral("/v1/large/export"), jsonText(body));
    server.on(QStringLiteral("GET"), QStringLiteral("/v1/small"), jsonText(body));
    RestDeadlines::addSizeCap(10, QStringLiteral("/v1/small"), kMiB);
    RestDeadlines::addSizeCap(20, QStringLiteral("/v1/large"), 4 * kMiB);
    EXPECT_EQ(runTask(ApiService::get(QStringLiteral("/v1/large/export"))).value("data").toString().size(), 2 * kMiB);
    const std::optional<ApiException> e = failureOf(QStringLiteral("/v1/small"));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->message, QStringLiteral("Invalid response format"));
}

// The whole deck download against a server that sends every hostile record it can: the app
// stores exactly the well-formed ones, sends the token nowhere else, and stays up.
TEST_F(HostileServerTest, FullDeckDownloadStoresExactlyTheWellFormedRecords)
{
    FakeServer elsewhere;
    elsewhere.setFallback([](const FakeServer::Request &) { return Response::json({{"data", QJsonObject{{"cardsList", QJsonArray()}}}}); });
    auto deck = [](QJsonObject fields) {
        fields.insert("box_title", fields.value("box_title").isUndefined() ? QJsonValue("T") : fields.value("box_title"));
        fields.insert("box_image", fields.value("box_image").isUndefined() ? QJsonValue("i") : fields.value("box_image"));
        fields.insert("last_update", "s1");
        return fields;
    };
    const QJsonArray list{
        deck({{"id", 1}, {"box_ugid", "good"}}),
        deck({{"id", 9223372036854775808.0}, {"box_ugid", "big"}}),
        deck({{"id", 18446744073709551621.0}, {"box_ugid", "bigger"}}),
        deck({{"id", 1e308}, {"box_ugid", "huge"}}),
        deck({{"id", 2.5}, {"box_ugid", "half"}}),
        deck({{"id", 1}, {"box_ugid", "same-id"}}),
        deck({{"id", 3}, {"box_ugid", "good"}}),
        deck({{"id", 4}, {"box_ugid", "good"}}),
        deck({{"id", 5}, {"box_ugid", ".."}}),
        deck({{"id", 6}, {"box_ugid", "."}}),
        deck({{"id", 7}, {"box_ugid", "moved"}}),
        deck({{"id", 8}, {"box_ugid", "no-image"}, {"box_image", QJsonArray()}}),
        deck({{"id", 9}, {"box_ugid", "map-title"}, {"box_title", QJsonObject{{"a", 1}}}}),
        deck({{"id", 10}, {"box_ugid", "second"}}),
        deck({{"id", 11}, {"box_ugid", ""}}),
        deck({{"id", 12}}),
    };
    server.on(QStringLiteral("GET"), QStringLiteral("/v1/box/list/all"), Response::json({{"data", list}}));
    const QJsonArray cards{
        QJsonObject{{"card_ugid", "c1"}, {"card_top", "one"}},
        QJsonObject{{"card_top", "no id"}},
        QJsonObject{{"card_ugid", ""}, {"card_top", "empty id"}},
        QJsonObject{{"card_ugid", "c1"}, {"card_top", "again"}},
        QJsonObject{{"card_ugid", "c2"}, {"card_top", QJsonObject{{"text", "map"}}}},
        QJsonObject{{"card_ugid", "c3"}, {"card_top", "three"}, {"card_position", 1e308}},
        QJsonObject{{"card_ugid", "c4"}, {"card_top", "four"}},
    };
    server.on(QStringLiteral("GET"), QStringLiteral("/v1/card/list/good"), Response::json({{"data", QJsonObject{{"cardsList", cards}}}}));
    server.on(QStringLiteral("GET"), QStringLiteral("/v1/card/list/second"),
              Response::json({{"data", QJsonObject{{"cardsList", QJsonArray{QJsonObject{{"card_ugid", "s1"}}}}}}}));
    Response away = Response::text("", 302);
    away.headers = {{QStringLiteral("Location"), elsewhere.baseUrl() + QStringLiteral("/v1/card/list/moved")}};
    server.on(QStringLiteral("GET"), QStringLiteral("/v1/card/list/moved"), away);

    runTask(BoxSyncService::syncAll(nullptr));

    QStringList decks;
    for (const QJsonObject &d : runTask(DatabaseService::instance().getBoxes()))
        decks << d.value("box_ugid").toString() + "#" + QString::number(d.value("id").toInteger());
    decks.sort();
    EXPECT_EQ(decks, (QStringList{"good#1", "second#10"}));
    QStringList stored;
    for (const QJsonObject &c : runTask(DatabaseService::instance().getCardsForBox("good")))
        stored << c.value("card_ugid").toString() + ":" + c.value("card_top").toString();
    stored.sort();
    EXPECT_EQ(stored, (QStringList{"c1:one", "c4:four"}));
    EXPECT_EQ(runTask(DatabaseService::instance().getCardsForBox("second")).size(), 1);

    QStringList asked;
    for (const FakeServer::Request &r : server.requests())
        asked << r.path;
    EXPECT_EQ(asked, (QStringList{"/v1/box/list/all", "/v1/card/list/good", "/v1/card/list/moved", "/v1/card/list/second"}));
    EXPECT_TRUE(elsewhere.requests().isEmpty());
}
