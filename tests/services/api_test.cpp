/*
 * Drives the REST client against a local fake server and checks what goes out, what comes back as
 * a result or an ApiException, and which toasts appear. The usual path is to script a route, run
 * the call to its end through runTask or failureOf, then read the server's log and the recorded
 * toasts. Tests on a fake clock start the call without waiting, let the request reach the server
 * and then move the time. The fixtures build on each other, and the upload tests add a temporary
 * folder. The library checks depend on what the process has loaded before them.
 */
#include "services/api.h"

#include "platform/app_config.h"
#include "services/rest_deadlines.h"
#include "services/session.h"
#include "support/fake_clock.h"
#include "support/fake_server.h"
#include "support/gzip.h"
#include "support/recording_toasts.h"
#include "support/run_task.h"
#include "support/signed_in_server_test.h"
#include "support/test_env.h"
#include "utils/detached.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace {

using Response = FakeServer::Response;

// Runs the task to its end and turns a thrown ApiException into a value that a test can inspect.
// An empty result means the call succeeded, and its reply is dropped. Exceptions of other types
// are not caught here and reach the test.
std::optional<ApiException> failureOf(QCoro::Task<QJsonObject> task)
{
    try {
        runTask(std::move(task));
    } catch (const ApiException &e) {
        return e;
    }
    return std::nullopt;
}

class ApiTest : public SignedInServerTest
{
protected:
    // GoogleTest builds a new fixture for each test, so the record starts empty there. Tests that
    // loop over cases clear it themselves.
    RecordingToasts toasts;
};

// Text that does not parse yields an empty object and no error, so a slip in a literal shows up as
// a failed comparison and not at this line.
QJsonObject object(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

} // namespace

TEST_F(ApiTest, RepliesSortIntoResultsFailuresAndToasts)
{
    struct Case {
        const char *name;
        Response response;
        bool silent;
        bool succeeds;
        QString message;
        // Empty means the exception must carry no status. That holds even where the server sent
        // one: a 502 whose body is HTML is reported as a format failure without its number.
        std::optional<int> status;
        // Expected where a 4xx reply has a map under "data". The list [1] in the 400 row is
        // dropped, and so is the map in a 200 that fails by its message.
        std::optional<QJsonObject> data;
        QStringList toasts;
    };
    const QString generic = QStringLiteral("An error occurred");
    // Several rows differ in one detail. On a 200, "Error rate is 0" passes while "an error
    // happened" fails, so the case of the word decides. An "error" member fails the call even when
    // its value is false, and then the generic text stands in because there is none to show.
    const Case cases[] = {
        {"plain confirmation passes", Response::json(object(R"({"message":"Deck saved successfully"})")), false,
         true, {}, {}, {}, {}},
        {"capital Error is no error", Response::json(object(R"({"message":"Error rate is 0"})")), false, true, {},
         {}, {}, {}},
        {"404 keeps status and shows the server text",
         Response::json(object(R"({"message":"Box not found!"})"), 404), false, false,
         QStringLiteral("Box not found!"), 404, {}, {QStringLiteral("Box not found!")}},
        {"4xx keeps a map data member",
         Response::json(object(R"({"message":"Too many","data":{"remaining":2}})"), 429), false, false,
         QStringLiteral("Too many"), 429, object(R"({"remaining":2})"), {QStringLiteral("Too many")}},
        {"4xx without message", Response::json(object(R"({"data":[1]})"), 400), false, false, generic, 400,
         std::nullopt, {generic}},
        {"502 with HTML", Response::text("<html>Bad gateway</html>", 502), false, false,
         QStringLiteral("Invalid response format"), std::nullopt, {}, {QStringLiteral("Invalid response format")}},
        {"200 with an empty body", Response::text("", 200, QStringLiteral("application/json")), false, false,
         QStringLiteral("Invalid response format"), std::nullopt, {}, {QStringLiteral("Invalid response format")}},
        {"200 with lower-case error in message",
         Response::json(object(R"({"message":"an error happened","data":{"x":1}})")), false, false,
         QStringLiteral("an error happened"), std::nullopt, {}, {QStringLiteral("an error happened")}},
        {"200 with an error text", Response::json(object(R"({"error":"Deck locked"})")), false, false,
         QStringLiteral("Deck locked"), std::nullopt, {}, {QStringLiteral("Deck locked")}},
        {"200 with error false", Response::json(object(R"({"error":false,"data":{}})")), false, false, generic,
         std::nullopt, {}, {generic}},
        {"200 with a list", Response::text("[1,2]", 200, QStringLiteral("application/json")), false, false,
         QStringLiteral("An unexpected error occurred"), std::nullopt, {},
         {QStringLiteral("An unexpected error occurred")}},
        {"message that is not a text", Response::json(object(R"({"message":12})")), false, false,
         QStringLiteral("An unexpected error occurred"), std::nullopt, {},
         {QStringLiteral("An unexpected error occurred")}},
        {"connection lost", Response::dropped(), false, false, QStringLiteral("No internet connection"),
         std::nullopt, {}, {QStringLiteral("No internet connection")}},
        {"silent 404 shows nothing", Response::json(object(R"({"message":"Box not found!"})"), 404), true, false,
         QStringLiteral("Box not found!"), 404, {}, {}},
        {"silent HTML shows nothing", Response::text("<html/>", 502), true, false,
         QStringLiteral("Invalid response format"), std::nullopt, {}, {}},
        {"silent lost connection shows nothing", Response::dropped(), true, false,
         QStringLiteral("No internet connection"), std::nullopt, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        toasts.shown.clear();
        server.on(QStringLiteral("GET"), QStringLiteral("/v1/box/list"), c.response);
        try {
            // Both ways out check `succeeds`, so a call that ends in the wrong way fails the case
            // whether it returned or threw.
            const QJsonObject reply = runTask(ApiService::get(QStringLiteral("/v1/box/list"), std::nullopt,
                                                              QStringLiteral("GET"), c.silent));
            EXPECT_TRUE(c.succeeds);
            EXPECT_EQ(reply, QJsonDocument::fromJson(c.response.body).object());
        } catch (const ApiException &e) {
            EXPECT_FALSE(c.succeeds);
            EXPECT_EQ(e.message, c.message);
            EXPECT_EQ(e.statusCode, c.status);
            EXPECT_EQ(e.data, c.data);
        }
        // Checked after both ways out, so a successful call must leave no toast, and a silent
        // failure none either, although its exception still has the full message.
        EXPECT_EQ(toasts.texts(), c.toasts);
    }
}

// A reply of realistic size, so that a compressed body spans several reads.
QByteArray deckListJson()
{
    // The two characters outside ASCII take two and three bytes in UTF-8, so text decoded in the
    // wrong charset would not match. Positions run from 0 to 5 and start again.
    QJsonArray cards;
    for (int i = 0; i < 400; ++i)
        cards.append(QJsonObject{{"card_ugid", QStringLiteral("card-%1").arg(i)},
                                 {"card_top", QStringLiteral("Question %1 \u00e9\u4e2d").arg(i)},
                                 {"card_position", i % 6}});
    return QJsonDocument(QJsonObject{{"data", QJsonObject{{"cardsList", cards}}}}).toJson(QJsonDocument::Compact);
}

// Our own encoded bodies carry a content type the fake server would not compress again.
Response encoded(const QByteArray &body, const QString &encoding)
{
    Response r = Response::text(body, 200, QStringLiteral("application/json; charset=utf-8"));
    // The header is only a claim: the body is sent as given. Tests can therefore label plain or
    // damaged bytes as gzip.
    r.headers = {{QStringLiteral("Content-Encoding"), encoding}};
    return r;
}

TEST_F(ApiTest, CompressedRepliesReadLikePlainOnes)
{
    const QByteArray json = deckListJson();
    // Results are compared as parsed objects, taken from the text before it was compressed.
    const QJsonObject expected = QJsonDocument::fromJson(json).object();
    struct Case {
        const char *name;
        Response response;
    };
    // The first three rows carry a charset in their type and arrive with the bytes prepared here.
    // The last has the bare type, which leaves the encoding to the fake server.
    const Case cases[] = {
        {"plain", Response::text(json, 200, QStringLiteral("application/json; charset=utf-8"))},
        {"gzip", encoded(TestGzip::compress(json, TestGzip::Format::gzip), QStringLiteral("gzip"))},
        {"deflate", encoded(TestGzip::compress(json, TestGzip::Format::zlib), QStringLiteral("deflate"))},
        // The server picks one of the encodings the client offered.
        {"negotiated", Response::text(json, 200, QStringLiteral("application/json"))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server.on(QStringLiteral("GET"), QStringLiteral("/v1/card/list/b1"), c.response);
        EXPECT_EQ(runTask(ApiService::get(QStringLiteral("/v1/card/list/b1"))), expected);
    }
    EXPECT_TRUE(toasts.shown.isEmpty());
}

TEST_F(ApiTest, BodyThatFailsToInflateIsInvalidFormat)
{
    const QByteArray gzip = TestGzip::compress(deckListJson());
    QByteArray badCheck = TestGzip::compress(deckListJson(), TestGzip::Format::zlib);
    // The last byte belongs to the checksum that ends a zlib stream. XOR with a value other than
    // zero is sure to change it, while the compressed data before it stays whole, so nothing but
    // the check itself can reveal the damage.
    badCheck[badCheck.size() - 1] = static_cast<char>(badCheck.back() ^ 0x5a);
    struct Case {
        const char *name;
        Response response;
    };
    // The damaged row keeps 40 bytes, puts 64 others in place of the next and goes on at 104,
    // which is 40 + 64. The length stays the same, so the failure comes from the content and not
    // from a short body.
    const Case cases[] = {
        {"not compressed at all", encoded(deckListJson(), QStringLiteral("gzip"))},
        {"cut off half way", encoded(gzip.left(gzip.size() / 2), QStringLiteral("gzip"))},
        {"damaged in the middle", encoded(gzip.left(40) + QByteArray(64, '\xff') + gzip.mid(104), QStringLiteral("gzip"))},
        {"deflate with a wrong check value", encoded(badCheck, QStringLiteral("deflate"))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        toasts.shown.clear();
        server.on(QStringLiteral("GET"), QStringLiteral("/v1/card/list/b1"), c.response);
        const auto e = failureOf(ApiService::get(QStringLiteral("/v1/card/list/b1")));
        ASSERT_TRUE(e);
        EXPECT_EQ(e->message, QStringLiteral("Invalid response format"));
        EXPECT_EQ(toasts.texts(), QStringList{QStringLiteral("Invalid response format")});
    }
}

TEST_F(ApiTest, ToastIconsTellOfflineFromOtherFailures)
{
    server.on(QStringLiteral("GET"), QStringLiteral("/gone"), Response::dropped());
    server.on(QStringLiteral("GET"), QStringLiteral("/missing"), Response::json(object(R"({"message":"No"})"), 404));
    const auto offline = failureOf(ApiService::get(QStringLiteral("/gone")));
    const auto missing = failureOf(ApiService::get(QStringLiteral("/missing")));
    // Both must hold a failure before they are dereferenced below.
    ASSERT_TRUE(offline && missing);
    EXPECT_TRUE(offline->isOffline());
    EXPECT_FALSE(missing->isOffline());
    // The calls ran one after the other, so the first toast belongs to the lost connection and the
    // second to the 404.
    ASSERT_EQ(toasts.shown.size(), 2);
    EXPECT_EQ(toasts.shown[0].icon, ToastIcon::offline);
    EXPECT_EQ(toasts.shown[1].icon, ToastIcon::error);
    EXPECT_EQ(toasts.shown[0].durationMs, 3000);
    EXPECT_FALSE(toasts.shown[0].hadContext);
}

TEST_F(ApiTest, ConnectionsLostBeforeTheReplyFailTheirCallsAloneAndTheNextCallIsAnswered)
{
    std::atomic<int> calls = 0;
    server.on(QStringLiteral("GET"), QStringLiteral("/v1/version"), [&calls](const FakeServer::Request &) {
        // The counter rises before the comparison: calls one and two are dropped, and the third is
        // answered.
        return ++calls <= 2 ? Response::dropped() : Response::json(object(R"({"data":{"v":2}})"));
    });
    // A first reply, so that the first lost request went on a kept connection: libcurl would
    // send it once more on its own.
    server.on(QStringLiteral("GET"), QStringLiteral("/v1/ping"), Response::json(object("{}")));
    runTask(ApiService::get(QStringLiteral("/v1/ping")));

    for (int call = 1; call <= 2; ++call) {
        SCOPED_TRACE(call);
        const auto lost = failureOf(ApiService::get(QStringLiteral("/v1/version")));
        ASSERT_TRUE(lost);
        EXPECT_EQ(lost->message, QStringLiteral("No internet connection"));
        EXPECT_FALSE(lost->statusCode);
        // The count equals the number of calls made so far, so a lost request reached the server
        // once and was not repeated behind the caller's back.
        EXPECT_EQ(server.count(QStringLiteral("GET"), QStringLiteral("/v1/version")), call);
    }
    EXPECT_EQ(runTask(ApiService::get(QStringLiteral("/v1/version"))), object(R"({"data":{"v":2}})"));
    EXPECT_EQ(server.count(QStringLiteral("GET"), QStringLiteral("/v1/version")), 3);
}

TEST_F(ApiTest, RefusedConnectionIsOffline)
{
    // A port bound by a socket that never listens refuses connections, and no other process
    // can take it while the test runs.
    QTcpSocket holder;
    // Port 0 lets the system pick a free port, which is why the base address can be set only after
    // the bind.
    ASSERT_TRUE(holder.bind(QHostAddress::LocalHost, 0, QAbstractSocket::DontShareAddress));
    AppConfig::overrideValue(QStringLiteral("base_url"), QStringLiteral("http://127.0.0.1:%1").arg(holder.localPort()));
    const auto e = failureOf(ApiService::get(QStringLiteral("/v1/version")));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->message, QStringLiteral("No internet connection"));
    // No HTTP reply came, so there is no status to report.
    EXPECT_FALSE(e->statusCode);
    ASSERT_EQ(toasts.shown.size(), 1);
    EXPECT_EQ(toasts.shown[0].icon, ToastIcon::offline);
    EXPECT_EQ(toasts.shown[0].text, QStringLiteral("No internet connection"));
}

TEST_F(ApiTest, MethodsAreSentUpperCaseWithTheirBodies)
{
    struct Case {
        QString method;
        // An absent body is not the same for each verb: PUT sends the JSON text null, while GET
        // and DELETE send nothing at all. A value need not be a map either; a plain string goes
        // out with its quotes.
        std::optional<QJsonValue> body;
        QString sentMethod;
        QByteArray sentBody;
    };
    const QJsonValue map(QJsonObject{{QStringLiteral("cardUgid"), QStringLiteral("c1")}});
    const Case cases[] = {
        {QStringLiteral("get"), std::nullopt, QStringLiteral("GET"), ""},
        {QStringLiteral("post"), map, QStringLiteral("POST"), R"({"cardUgid":"c1"})"},
        {QStringLiteral("Put"), std::nullopt, QStringLiteral("PUT"), "null"},
        {QStringLiteral("POST"), QJsonValue(QStringLiteral("text")), QStringLiteral("POST"), R"("text")"},
        {QStringLiteral("delete"), map, QStringLiteral("DELETE"), R"({"cardUgid":"c1"})"},
        {QStringLiteral("DELETE"), std::nullopt, QStringLiteral("DELETE"), ""},
    };
    // The fallback answers whatever route is asked for, so the table needs no script per verb.
    server.setFallback([](const FakeServer::Request &) { return Response::json(object(R"({"ok":true})")); });
    for (const Case &c : cases) {
        SCOPED_TRACE(c.method.toStdString());
        // Without this the log would still hold the earlier cases, and log[0] would not be the
        // request of this one.
        server.clearLog();
        runTask(ApiService::get(QStringLiteral("/v1/card"), c.body, c.method));
        const auto log = server.requests();
        ASSERT_EQ(log.size(), 1);
        EXPECT_EQ(log[0].method, c.sentMethod);
        EXPECT_EQ(log[0].body, c.sentBody);
    }
}

TEST_F(ApiTest, FifthVerbFailsAtOnceWithoutRequestOrToast)
{
    const auto e = failureOf(ApiService::get(QStringLiteral("/v1/card"), QJsonValue(1), QStringLiteral("patch")));
    ASSERT_TRUE(e);
    // The message repeats the verb as the caller wrote it, not in the upper case used for sending.
    EXPECT_EQ(e->message, QStringLiteral("Unsupported HTTP method: patch"));
    EXPECT_FALSE(e->statusCode);
    // The exception alone does not prove that nothing was sent. The pause gives a stray request
    // time to arrive before the log is read.
    TestEnv::pump(50);
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_TRUE(toasts.shown.isEmpty());
}

TEST_F(ApiTest, DeleteCardSendsTheIdentifierInTheBody)
{
    server.on(QStringLiteral("DELETE"), QStringLiteral("/v1/card"), Response::json(object(R"({"message":"deleted"})")));
    runTask(ApiService::deleteCard(QStringLiteral("card-7")));
    const auto sent = server.requestsTo(QStringLiteral("DELETE"), QStringLiteral("/v1/card"));
    ASSERT_EQ(sent.size(), 1);
    // The whole body is compared, so a further member beside the identifier would fail here too.
    EXPECT_EQ(sent[0].json(), object(R"({"cardUgid":"card-7"})"));
}

TEST_F(ApiTest, IdentifierInAPathStaysOneSegment)
{
    server.setFallback([](const FakeServer::Request &) { return Response::json(object("{}")); });
    // The identifier alone is escaped; the slashes of the fixed part must stay as they are. In it
    // "/" becomes %2F, the space %20, "?" %3F, "#" %23 and "%" %25.
    runTask(ApiService::get(QStringLiteral("/v1/box/") + ApiService::pathSegment(QStringLiteral("a/b c?d#e%"))));
    ASSERT_EQ(server.requests().size(), 1);
    // The raw target is what proves the single segment. In the decoded path below, an escaped
    // slash looks like any other.
    EXPECT_EQ(server.requests()[0].target, QStringLiteral("/v1/box/a%2Fb%20c%3Fd%23e%25"));
    EXPECT_EQ(server.requests()[0].path, QStringLiteral("/v1/box/a/b c?d#e%"));
}

TEST_F(ApiTest, TokenFollowsRedirectsOnlyWithinTheServersOrigin)
{
    // A second server listens on a port of its own, and a different port is enough to make a
    // different origin.
    FakeServer other;
    other.setFallback([](const FakeServer::Request &) { return Response::json(object(R"({"data":"elsewhere"})")); });
    auto redirectTo = [](const QString &location) {
        Response r = Response::text("", 302);
        r.headers = {{QStringLiteral("Location"), location}};
        return r;
    };
    // Both redirects lead to the same path, so the origin is the one thing that sets them apart.
    server.on(QStringLiteral("GET"), QStringLiteral("/v1/moved"), redirectTo(other.baseUrl() + QStringLiteral("/v1/box/list")));
    server.on(QStringLiteral("GET"), QStringLiteral("/v1/renamed"), redirectTo(server.baseUrl() + QStringLiteral("/v1/box/list")));
    server.on(QStringLiteral("GET"), QStringLiteral("/v1/box/list"), Response::json(object(R"({"data":"here"})")));

    const auto e = failureOf(ApiService::get(QStringLiteral("/v1/moved")));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->message, QStringLiteral("An unexpected error occurred"));
    // The other server's log is empty, so the redirect was refused before a request, and with it
    // the token, could reach that server.
    EXPECT_TRUE(other.requests().isEmpty());

    EXPECT_EQ(runTask(ApiService::get(QStringLiteral("/v1/renamed"))), object(R"({"data":"here"})"));
    const auto followed = server.requestsTo(QStringLiteral("GET"), QStringLiteral("/v1/box/list"));
    ASSERT_EQ(followed.size(), 1);
    EXPECT_EQ(followed[0].header(QStringLiteral("Authorization")), QStringLiteral("Bearer ") + tokenOf());
}

// The four headers in their order, as the bytes on the wire show them. A raw socket is used
// because the fake server's parser does not keep the order.
TEST_F(ApiTest, FourHeadersGoOutInOrderWithTheSessionOfTheMoment)
{
    QTcpServer raw;
    ASSERT_TRUE(raw.listen(QHostAddress::LocalHost, 0));
    // Gathers the pieces, since a request may arrive over several reads.
    QByteArray received;
    QObject::connect(&raw, &QTcpServer::newConnection, &raw, [&] {
        QTcpSocket *socket = raw.nextPendingConnection();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [&received, socket] {
            received += socket->readAll();
            // A PUT without a body sends the word null. The reply waits for the blank line after
            // the headers and for that word, so the request is complete before the connection is
            // closed.
            if (received.contains("\r\n\r\n") && received.endsWith("null")) {
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 2\r\n"
                              "Connection: close\r\n\r\n{}");
                socket->disconnectFromHost();
            }
        });
    });
    AppConfig::overrideValue(QStringLiteral("base_url"), QStringLiteral("http://127.0.0.1:%1").arg(raw.serverPort()));

    auto call = RunTask::startTask(ApiService::get(QStringLiteral("/v1/test/finish"), std::nullopt, QStringLiteral("PUT")));
    // The session changes after the call was made but before its reply is awaited. The headers
    // expected below still name device-1, so the values are those of the moment of the call.
    Session::set(QStringLiteral("later-token"), QStringLiteral("later-device"));
    ASSERT_TRUE(RunTask::waitFor(call));
    ASSERT_FALSE(call->error) << Detached::describe(call->error).toStdString();

    QStringList names;
    // Takes the part before the blank line and drops the request line with mid(1). Splitting at
    // the line feed leaves a carriage return at each end, which trimmed() removes further down.
    for (const QByteArray &line : received.left(received.indexOf("\r\n\r\n")).split('\n').mid(1)) {
        const QByteArray name = line.left(line.indexOf(':'));
        // The HTTP library adds headers of its own, such as Host. They are skipped, and the order
        // is checked among these four.
        if (QList<QByteArray>{"Authorization", "Accept", "Cache-Control", "Content-Type"}.contains(name))
            names << QString::fromLatin1(line.trimmed());
    }
    EXPECT_EQ(names, (QStringList{QStringLiteral("Authorization: Bearer ") + tokenOf(),
                                  QStringLiteral("Accept: application/json"),
                                  QStringLiteral("Cache-Control: deviceid=device-1"),
                                  QStringLiteral("Content-Type: application/json")}));
    EXPECT_TRUE(received.startsWith("PUT /v1/test/finish HTTP/1.1\r\n"));
}

TEST_F(ApiTest, SignedOutRequestCarriesEmptySessionTexts)
{
    Session::clear();
    server.setFallback([](const FakeServer::Request &) { return Response::json(object("{}")); });
    runTask(ApiService::get(QStringLiteral("/v1/version")));
    ASSERT_EQ(server.requests().size(), 1);
    // With no token the value ends in a blank after the scheme. Blanks around an HTTP header's
    // value do not count, so the bare word remains.
    EXPECT_EQ(server.requests()[0].header(QStringLiteral("Authorization")), QStringLiteral("Bearer"));
    EXPECT_EQ(server.requests()[0].header(QStringLiteral("Cache-Control")), QStringLiteral("deviceid="));
}

// Each path waits exactly its deadline for a reply that comes later, then fails as a time-out.
TEST_F(ApiTest, DeadlineByPathIsTotalAndExact)
{
    // A few of the rules the rooms add; every path's own deadline is checked in the app's tests.
    RestDeadlines::add(10, QStringLiteral("/files/copy"), 300'000);
    // The texts match as parts of a path, not as whole segments: "/ai" also covers
    // /v1/aitutor/chat, which the table expects at 30 seconds.
    RestDeadlines::add(20, QStringLiteral("/ai"), 30'000);
    RestDeadlines::add(70, QStringLiteral("/file-folder"), 20'000);
    struct Case {
        QString path;
        qint64 seconds;
    };
    // The first path contains both "/files/copy" and "/file-folder", and the rule added with 10
    // wins over the one with 70. A path without a rule gets 5 seconds, and so does the one with a
    // capital F, because the match respects case.
    const Case cases[] = {
        {QStringLiteral("/v1/file-folder/files/copy"), 300},
        {QStringLiteral("/v1/aitutor/chat"), 30},
        {QStringLiteral("/v1/file-folder/files"), 20},
        {QStringLiteral("/v1/version"), 5},
        {QStringLiteral("/v1/File-folder/files"), 5},
    };
    FakeClock clock;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        toasts.shown.clear();
        // Each pass needs a held reply of its own, because the one before it was released at the
        // end of its pass.
        const Response late = Response::held(Response::json(object(R"({"message":"too late"})")));
        server.setFallback([late](const FakeServer::Request &) { return late; });
        auto call = RunTask::startTask(ApiService::get(c.path));
        // The time may move only once the request has arrived. The deadline counts from the send,
        // so an earlier step would not be charged to it.
        ASSERT_TRUE(server.waitForRequests(QStringLiteral("GET"), c.path, 1));
        // One millisecond short of the deadline the call must still be open: for 5 seconds that is
        // 4999, and the next step completes 5000.
        clock.advance(c.seconds * 1000 - 1);
        EXPECT_FALSE(call->done);
        clock.advance(1);
        ASSERT_TRUE(RunTask::waitFor(call, 1000));
        const std::optional<ApiException> error = RunTask::failureOf<ApiException>(call);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->message, QStringLiteral("Request timed out"));
        EXPECT_FALSE(error->statusCode);
        EXPECT_EQ(toasts.texts(), QStringList{QStringLiteral("Request timed out")});
        // Released only after the checks. Let go sooner, the reply could have reached the client
        // before its deadline.
        late.heldBy->release();
    }
}

// Callers tell a deadline from a lost connection by the exception's kind, never by its words:
// a server that answers with the same words has not timed out.
TEST_F(ApiTest, OnlyTheDeadlineMarksAFailureAsATimeOut)
{
    const Response late = Response::held(Response::json(object("{}")));
    server.on(QStringLiteral("GET"), QStringLiteral("/v1/box/held"), late);
    server.on(QStringLiteral("GET"), QStringLiteral("/v1/box/gone"), Response::dropped());
    // The same words as the client's own time-out text, but sent by the server with a 400.
    server.on(QStringLiteral("GET"), QStringLiteral("/v1/box/worded"),
              Response::json(object(R"({"message":"Request timed out"})"), 400));
    FakeClock clock;
    auto held = RunTask::startTask(ApiService::get(QStringLiteral("/v1/box/held"), std::nullopt, QStringLiteral("GET"), true));
    ASSERT_TRUE(server.waitForRequests(QStringLiteral("GET"), QStringLiteral("/v1/box/held"), 1));
    // These paths match no deadline rule added in this file, so the default of 5 seconds applies.
    clock.advance(5000);
    ASSERT_TRUE(RunTask::waitFor(held, 1000));
    const std::optional<ApiException> deadline = RunTask::failureOf<ApiException>(held);
    // The fake clock stands still here, so this failure comes from the dropped connection and not
    // from time passing.
    const auto gone = failureOf(ApiService::get(QStringLiteral("/v1/box/gone"), std::nullopt, QStringLiteral("GET"), true));
    const auto worded = failureOf(ApiService::get(QStringLiteral("/v1/box/worded"), std::nullopt, QStringLiteral("GET"), true));
    ASSERT_TRUE(deadline && gone && worded);
    EXPECT_TRUE(deadline->isTimeout());
    EXPECT_FALSE(deadline->isOffline());
    EXPECT_FALSE(gone->isTimeout());
    EXPECT_TRUE(gone->isOffline());
    EXPECT_EQ(worded->message, QStringLiteral("Request timed out"));
    EXPECT_FALSE(worded->isTimeout());
    EXPECT_FALSE(worded->isOffline());
    late.heldBy->release();
}

TEST_F(ApiTest, SilentTimeOutShowsNothing)
{
    server.on(QStringLiteral("GET"), QStringLiteral("/v1/version"), Response::held(Response::json(object("{}"))));
    FakeClock clock;
    auto call = RunTask::startTask(ApiService::get(QStringLiteral("/v1/version"), std::nullopt, QStringLiteral("GET"), true));
    // The deadline runs from the send, which follows the network's warm-up.
    ASSERT_TRUE(server.waitForRequests(QStringLiteral("GET"), QStringLiteral("/v1/version"), 1));
    clock.advance(5000);
    ASSERT_TRUE(RunTask::waitFor(call, 1000));
    const std::optional<ApiException> error = RunTask::failureOf<ApiException>(call);
    ASSERT_TRUE(error);
    // Silence concerns the toast alone: the caller still gets the full message in the exception.
    EXPECT_EQ(error->message, QStringLiteral("Request timed out"));
    EXPECT_TRUE(toasts.shown.isEmpty());
}

// The one deadline checked on the real clock: a reply half a second after five seconds is cut off.
TEST_F(ApiTest, ShortDeadlineHoldsOnTheRealClock)
{
    Response late = Response::json(object(R"({"message":"late"})"));
    late.delayMs = 5600;
    server.on(QStringLiteral("GET"), QStringLiteral("/v1/version"), late);
    QElapsedTimer elapsed;
    elapsed.start();
    const auto e = failureOf(ApiService::get(QStringLiteral("/v1/version")));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->message, QStringLiteral("Request timed out"));
    // The bound lies a little under five seconds to allow for coarse timers. There is no upper
    // one, so a slow machine does not fail the test; the message above already shows that the late
    // reply did not win.
    EXPECT_GE(elapsed.elapsed(), 4900);
}

TEST(ApiFailureTable, NetworkErrorsMapToTheFourMessages)
{
    using E = NetworkBackend::Error;
    struct Case {
        E error;
        bool deadlineHit;
        // Empty means the error decides nothing by itself. For `status` the server did reply, and
        // as the 404 rows in the first test show, its body still supplies the message.
        std::optional<ApiFailure> expected;
    };
    // A cancelled operation is listed twice because the error alone is ambiguous: it is a time-out
    // when the deadline was what cancelled it, and an unexpected failure otherwise.
    const Case cases[] = {
        {E::none, false, std::nullopt},
        {E::connectionRefused, false, ApiFailure::offline},
        {E::remoteHostClosed, false, ApiFailure::offline},
        {E::hostNotFound, false, ApiFailure::offline},
        {E::temporaryNetworkFailure, false, ApiFailure::offline},
        {E::networkSessionFailed, false, ApiFailure::offline},
        {E::unknownNetwork, false, ApiFailure::offline},
        {E::proxyConnectionRefused, false, ApiFailure::offline},
        {E::proxyNotFound, false, ApiFailure::offline},
        {E::proxyAuthenticationRequired, false, ApiFailure::offline},
        {E::timeout, false, ApiFailure::timeout},
        {E::operationCanceled, true, ApiFailure::timeout},
        {E::operationCanceled, false, ApiFailure::unexpected},
        {E::sslHandshakeFailed, false, ApiFailure::unexpected},
        {E::insecureRedirect, false, ApiFailure::unexpected},
        {E::protocolFailure, false, ApiFailure::invalidFormat},
        {E::status, false, std::nullopt},
        {E::other, false, std::nullopt},
    };
    for (const Case &c : cases) {
        // The trace shows the number of the enumerator, since the enum has no printed name here.
        SCOPED_TRACE(static_cast<int>(c.error));
        EXPECT_EQ(ApiService::failureOf(c.error, c.deadlineHit), c.expected);
    }
}

// The warm-up after the first frame brings in the network module and libcurl, with its TLS
// library, on a worker: the first request then finds them ready.
TEST(ApiTls, TheWarmUpLoadsTheNetworkModuleAndTheHttpLibrary)
{
    ApiService::prepareTls();
    // The loading goes on after prepareTls has returned, so the test polls until both libraries
    // are mapped.
    EXPECT_TRUE(TestEnv::waitUntil([] {
        return TestEnv::libraryMapped(QStringLiteral("libtavora_net.so")) && TestEnv::libraryMapped(QStringLiteral("libcurl.so"));
    }));
}

// A first request made before the warm-up leaves loading the network module, libcurl and its TLS
// library to a worker rather than doing it in the caller's turn.
TEST_F(ApiTest, AFirstRequestLeavesTheHttpLibraryToAWorker)
{
    // Needs a process in which nothing has loaded libcurl yet. An earlier request or warm-up in
    // the same run would stop the test at this line.
    ASSERT_FALSE(TestEnv::libraryMapped(QStringLiteral("libcurl.so"))) << "loaded before this test";
    server.on(QStringLiteral("GET"), QStringLiteral("/v1/ping"), Response::json(object(R"({"ok":true})")));
    const auto call = RunTask::startTask(ApiService::get(QStringLiteral("/v1/ping")));
    // Looked at directly after the start, with no waiting in between, so a load made inside the
    // call itself would be seen.
    EXPECT_FALSE(TestEnv::libraryMapped(QStringLiteral("libcurl.so"))) << "loaded in the caller's turn";
    ASSERT_TRUE(RunTask::waitFor(call));
    ASSERT_TRUE(call->value) << "the request failed";
    EXPECT_EQ(call->value->value(QStringLiteral("ok")), QJsonValue(true));
    EXPECT_TRUE(TestEnv::libraryMapped(QStringLiteral("libcurl.so")));
}

class UploadTest : public ApiTest
{
protected:
    // Writes a file into the test's own folder and returns its path. The QFile is closed, and so
    // flushed, when it goes out of scope on return, which puts the bytes on disk before an upload
    // opens them. A second call with the same name overwrites the first file.
    QString file(const QString &name, const QByteArray &content = "bytes")
    {
        const QString path = QDir(dir.path()).filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(content);
        return path;
    }

    // QTemporaryDir deletes the folder when the fixture is destroyed, so tests leave no files
    // behind.
    QTemporaryDir dir;
};

TEST_F(UploadTest, AiUploadPicksTheContentTypeByExtension)
{
    struct Case {
        QString name;
        QString type;
    };
    // The extension counts in upper or lower case, and in archive.tar.ogg it is the last one that
    // decides. A name without a dot, or with an extension the client does not map, such as mov,
    // falls back to application/octet-stream.
    const Case cases[] = {
        {QStringLiteral("voice.M4A"), QStringLiteral("audio/mp4")},
        {QStringLiteral("README"), QStringLiteral("application/octet-stream")},
        {QStringLiteral("scan.pdf"), QStringLiteral("application/pdf")},
        {QStringLiteral("photo.JPEG"), QStringLiteral("image/jpeg")},
        {QStringLiteral("archive.tar.ogg"), QStringLiteral("audio/ogg")},
        {QStringLiteral("clip.mov"), QStringLiteral("application/octet-stream")},
    };
    server.on(QStringLiteral("POST"), QStringLiteral("/v1/card/ai/file"), Response::json(object(R"({"data":{}})")));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        server.clearLog();
        runTask(ApiService::uploadFileWithFields(file(c.name, "content"), {{QStringLiteral("boxUgid"), QStringLiteral("b1")}}));
        const auto sent = server.requestsTo(QStringLiteral("POST"), QStringLiteral("/v1/card/ai/file"));
        ASSERT_EQ(sent.size(), 1);
        const auto files = sent[0].multipartFiles();
        ASSERT_EQ(files.size(), 1);
        EXPECT_EQ(files[0].name, QStringLiteral("file"));
        EXPECT_EQ(files[0].filename, c.name);
        EXPECT_EQ(files[0].contentType, c.type);
        EXPECT_EQ(files[0].content, QByteArray("content"));
        EXPECT_EQ(sent[0].multipartFields(), (QList<QPair<QString, QString>>{{QStringLiteral("boxUgid"), QStringLiteral("b1")}}));
    }
}

TEST_F(UploadTest, AiUploadWithoutFileSendsOnlyFieldsAndThreeHeaders)
{
    server.on(QStringLiteral("POST"), QStringLiteral("/v1/card/ai/file"), Response::json(object(R"({"data":{"n":3}})")));
    // Without a file the request is still a multipart form, here with two fields, whose order is
    // checked as well.
    const QJsonObject reply = runTask(ApiService::uploadFileWithFields(
        std::nullopt, {{QStringLiteral("text"), QStringLiteral("photosynthesis")}, {QStringLiteral("count"), QStringLiteral("3")}}));
    EXPECT_EQ(reply, object(R"({"data":{"n":3}})"));
    const auto sent = server.requestsTo(QStringLiteral("POST"), QStringLiteral("/v1/card/ai/file"));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_TRUE(sent[0].multipartFiles().isEmpty());
    EXPECT_EQ(sent[0].multipartFields(), (QList<QPair<QString, QString>>{{QStringLiteral("text"), QStringLiteral("photosynthesis")},
                                                                         {QStringLiteral("count"), QStringLiteral("3")}}));
    EXPECT_EQ(sent[0].header(QStringLiteral("Authorization")), QStringLiteral("Bearer ") + tokenOf());
    EXPECT_EQ(sent[0].header(QStringLiteral("Accept")), QStringLiteral("application/json"));
    EXPECT_EQ(sent[0].header(QStringLiteral("Cache-Control")), QStringLiteral("deviceid=device-1"));
    // Only the start is compared, because the boundary that follows is not known in advance. This
    // type takes the place of the application/json that other calls send.
    EXPECT_TRUE(sent[0].header(QStringLiteral("Content-Type")).startsWith(QStringLiteral("multipart/form-data; boundary=")));
}

TEST_F(UploadTest, FileNameCannotBreakOutOfItsHeader)
{
    server.on(QStringLiteral("POST"), QStringLiteral("/v1/card/ai/file"), Response::json(object("{}")));
    // Sent as it stands, the first quote would end the file name after "a", and the rest would
    // read as a second name parameter that turns the part into a field called text.txt.
    runTask(ApiService::uploadFileWithFields(file(QStringLiteral("a\"; name=\"text.txt")), {}));
    const auto sent = server.requestsTo(QStringLiteral("POST"), QStringLiteral("/v1/card/ai/file"));
    ASSERT_EQ(sent.size(), 1);
    const auto files = sent[0].multipartFiles();
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(files[0].name, QStringLiteral("file"));
    // Both quotes become %22, while the semicolon, the blank and the equals sign stay, being
    // harmless inside a quoted value.
    EXPECT_EQ(files[0].filename, QStringLiteral("a%22; name=%22text.txt"));
}

TEST_F(UploadTest, UploadFailuresUseTheirOwnTexts)
{
    struct Case {
        const char *name;
        Response response;
        QString message;
        std::optional<int> status;
        QString toast;
    };
    // Uploads use "File upload failed" where other calls show the generic text. A list as the
    // reply is an invalid format here, whereas the plain GET above reports the same thing as an
    // unexpected error. A message from the server still goes first.
    const Case cases[] = {
        {"4xx with message", Response::json(object(R"({"message":"File too large","data":{"max":10}})"), 413),
         QStringLiteral("File too large"), 413, QStringLiteral("File too large")},
        {"4xx without message", Response::json(object("{}"), 500), QStringLiteral("File upload failed"), 500,
         QStringLiteral("File upload failed")},
        {"200 reporting an error", Response::json(object(R"({"error":true})")), QStringLiteral("File upload failed"),
         std::nullopt, QStringLiteral("File upload failed")},
        {"200 that is not a map", Response::text("[]", 200, QStringLiteral("application/json")),
         QStringLiteral("Invalid response format"), std::nullopt, QStringLiteral("Invalid response format")},
        {"lost connection", Response::dropped(), QStringLiteral("No internet connection"), std::nullopt,
         QStringLiteral("No internet connection")},
    };
    const QString upload = file(QStringLiteral("notes.pdf"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        toasts.shown.clear();
        server.on(QStringLiteral("POST"), QStringLiteral("/v1/card/ai/file"), c.response);
        const auto e = failureOf(ApiService::uploadFileWithFields(upload, {}));
        ASSERT_TRUE(e);
        EXPECT_EQ(e->message, c.message);
        EXPECT_EQ(e->statusCode, c.status);
        // Compared as a whole list, so one failure must raise exactly one toast.
        EXPECT_EQ(toasts.texts(), QStringList{c.toast});
    }
}

TEST_F(UploadTest, UnreadableFileFailsUnexpectedlyWithoutSending)
{
    // Neither file was created, so both calls fail on opening it. The two ways of uploading word
    // the same failure differently.
    const auto ai = failureOf(ApiService::uploadFileWithFields(dir.filePath(QStringLiteral("absent.pdf")), {}));
    const auto plain = failureOf(ApiService::uploadFile(QStringLiteral("/v1/card/image"), dir.filePath(QStringLiteral("absent.png"))));
    ASSERT_TRUE(ai && plain);
    EXPECT_EQ(ai->message, QStringLiteral("File upload failed unexpectedly"));
    EXPECT_EQ(plain->message, QStringLiteral("An unexpected error occurred"));
    EXPECT_EQ(toasts.texts(), (QStringList{QStringLiteral("File upload failed unexpectedly"),
                                           QStringLiteral("An unexpected error occurred")}));
    // The file is opened before anything goes out, so the server has seen neither call.
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(UploadTest, PlainUploadSendsOneFilePartToItsPath)
{
    server.on(QStringLiteral("POST"), QStringLiteral("/v1/card/image"), Response::json(object(R"({"data":{"url":"u"}})")));
    const QJsonObject reply = runTask(ApiService::uploadFile(QStringLiteral("/v1/card/image"), file(QStringLiteral("pic.png"), "PNG")));
    EXPECT_EQ(reply, object(R"({"data":{"url":"u"}})"));
    const auto sent = server.requestsTo(QStringLiteral("POST"), QStringLiteral("/v1/card/image"));
    ASSERT_EQ(sent.size(), 1);
    const auto files = sent[0].multipartFiles();
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(files[0].filename, QStringLiteral("pic.png"));
    // Unlike the upload with fields, this one does not look at the extension: even a png goes out
    // as plain bytes.
    EXPECT_EQ(files[0].contentType, QStringLiteral("application/octet-stream"));
    EXPECT_EQ(files[0].content, QByteArray("PNG"));
    EXPECT_TRUE(sent[0].multipartFields().isEmpty());
}

TEST_F(UploadTest, UploadDeadlinesAndTheirTexts)
{
    struct Case {
        bool ai;
        qint64 seconds;
        QString message;
    };
    // The upload with fields may take 300 seconds and has a time-out text of its own. The plain
    // one falls under the default of its path, with the text that other calls use.
    const Case cases[] = {
        {true, 300, QStringLiteral("File upload timed out")},
        {false, 5, QStringLiteral("Request timed out")},
    };
    const Response late = Response::held(Response::json(object("{}")));
    server.setFallback([late](const FakeServer::Request &) { return late; });
    const QString upload = file(QStringLiteral("a.png"));
    // The log is not cleared between the cases, so the number of requests already seen is carried
    // along, and the wait below looks for one more than that.
    qsizetype sent = 0;
    FakeClock clock;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        toasts.shown.clear();
        auto call = RunTask::startTask(c.ai ? ApiService::uploadFileWithFields(upload, {})
                                       : ApiService::uploadFile(QStringLiteral("/v1/card/image"), upload));
        ASSERT_TRUE(TestEnv::waitUntil([&] { return server.requests().size() == sent + 1; }));
        ++sent;
        // As with the other deadlines, the last millisecond decides: at 299999 the upload with
        // fields must still be running, and at 300000 it fails.
        clock.advance(c.seconds * 1000 - 1);
        EXPECT_FALSE(call->done);
        clock.advance(1);
        ASSERT_TRUE(RunTask::waitFor(call, 1000));
        const std::optional<ApiException> error = RunTask::failureOf<ApiException>(call);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->message, c.message);
        EXPECT_EQ(toasts.texts(), QStringList{c.message});
    }
}
