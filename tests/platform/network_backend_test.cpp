// The network module as the app reaches it: replies, requests and streams against a loopback
// server, through the face alone.
#include "platform/network_access.h"
#include "support/fake_server.h"
#include "support/test_env.h"

#include <QBuffer>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Error = NetworkBackend::Error;
using Response = FakeServer::Response;

// A port where nothing listens.
quint16 closedPort()
{
    // Without a port given, the system picks a free one. The probe closes on return, after the
    // number has been read, so a connection to that port is refused as long as nobody else takes
    // it in between.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

// What is kept of a reply once it has been deleted. The status is empty when no HTTP answer came
// at all, which is different from an answer with an error status.
struct Finished {
    std::optional<int> status;
    Error error = Error::none;
    QByteArray body;
    QByteArray header;
};

// Sends a request and turns the event loop until its reply has finished, then copies out the
// results, as the reply is deleted on return. The signal is connected only after sending, so this
// relies on a reply not finishing within send itself. A timeout is recorded as a failure, but the
// caller still gets whatever the reply holds by then.
Finished await(NetworkAccess &access, const NetworkBackend::Request &request, const QByteArray &header = {})
{
    std::unique_ptr<NetworkReply> reply(access.send(request));
    bool done = false;
    QObject::connect(reply.get(), &NetworkReply::finished, [&done] { done = true; });
    EXPECT_TRUE(TestEnv::waitUntil([&] { return done; }, 15000));
    return Finished{reply->status(), reply->error(), reply->readAll(), reply->rawHeader(header)};
}

} // namespace

TEST(NetworkBackend, TheModuleLoads)
{
    EXPECT_NE(&NetworkBackend::backend(), &NetworkBackend::unavailable());
}

// An HTTP error status and a broken connection must stay apart: 404 and 500 both give
// Error::status and keep their number and body, while a dropped or refused connection has its own
// error, no status and an empty body.
TEST(NetworkBackend, RepliesSortAsTheAppTellsThemApart)
{
    FakeServer server;
    server.on(QStringLiteral("GET"), QStringLiteral("/ok"), Response::text("fine", 200));
    server.on(QStringLiteral("GET"), QStringLiteral("/gone"), Response::text("none here", 404));
    server.on(QStringLiteral("GET"), QStringLiteral("/broken"), Response::text("oops", 500));
    server.on(QStringLiteral("GET"), QStringLiteral("/cut"), Response::dropped());
    const QString refused = QStringLiteral("http://127.0.0.1:%1/ok").arg(closedPort());
    struct Case {
        const char *name;
        QString url;
        Error error;
        std::optional<int> status;
        QByteArray body;
    };
    const Case cases[] = {
        {"a success", server.baseUrl() + QStringLiteral("/ok"), Error::none, 200, "fine"},
        {"a refusal with its body", server.baseUrl() + QStringLiteral("/gone"), Error::status, 404, "none here"},
        {"a server error", server.baseUrl() + QStringLiteral("/broken"), Error::status, 500, "oops"},
        {"a dropped connection", server.baseUrl() + QStringLiteral("/cut"), Error::remoteHostClosed, std::nullopt, ""},
        {"nobody listening", refused, Error::connectionRefused, std::nullopt, ""},
    };
    NetworkAccess access;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Finished got = await(access, NetworkBackend::Request{.url = QUrl(c.url)});
        EXPECT_EQ(got.error, c.error);
        EXPECT_EQ(got.status, c.status);
        EXPECT_EQ(got.body, c.body);
    }
}

TEST(NetworkBackend, RequestsCarryTheirVerbHeadersAndBody)
{
    FakeServer server;
    server.on(QStringLiteral("DELETE"), QStringLiteral("/v1/card"), Response::text("gone", 200));
    server.on(QStringLiteral("PUT"), QStringLiteral("/v1/card"), Response::text("kept", 200));
    NetworkBackend::Request request{.verb = "DELETE", .url = QUrl(server.baseUrl() + QStringLiteral("/v1/card"))};
    request.setHeader("X-First", "1");
    request.setHeader("X-Second", "2");
    request.setHeader("x-first", "again");
    request.setHeader("X-Dropped", "3");
    request.setHeader("X-Dropped", QByteArray());
    request.body = QByteArray(R"({"cardUgid":"c1"})");
    // A header set again goes last, and a null value takes it away.
    const NetworkBackend::Headers expected{{"X-Second", "2"}, {"x-first", "again"}};
    // Names are compared without regard to case, so x-first replaces X-First and takes its own
    // spelling along. Of the five calls two headers remain, and the comparison covers their order
    // too.
    EXPECT_EQ(request.headers, expected);
    NetworkAccess access;
    EXPECT_EQ(await(access, request).body, "gone");

    const QList<FakeServer::Request> got = server.requestsTo(QStringLiteral("DELETE"), QStringLiteral("/v1/card"));
    // Guards the indexing below: with no request logged, got[0] would read out of bounds.
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].body, R"({"cardUgid":"c1"})");
    EXPECT_EQ(got[0].header(QStringLiteral("X-First")), QStringLiteral("again"));
    EXPECT_TRUE(got[0].header(QStringLiteral("X-Dropped")).isEmpty());

    QBuffer device;
    device.setData("streamed");
    ASSERT_TRUE(device.open(QIODevice::ReadOnly));
    // The request holds only a pointer to the device, which has to stay open and alive until the
    // body is sent. Here await returns only after that.
    const NetworkBackend::Request put{
        .verb = "PUT", .url = QUrl(server.baseUrl() + QStringLiteral("/v1/card")), .body = &device};
    EXPECT_EQ(await(access, put).body, "kept");
    // value(0) gives an empty request when none arrived, so the comparison fails instead of
    // crashing.
    EXPECT_EQ(server.requestsTo(QStringLiteral("PUT"), QStringLiteral("/v1/card")).value(0).body, "streamed");
}

// A policy set on the request wins over the one set on the client, and the client's holds when the
// request names none. An unfollowed redirect is handed to the caller as it came, with its status
// and Location.
TEST(NetworkBackend, RedirectsFollowTheRequestsPolicyElseTheManagers)
{
    FakeServer server;
    Response moved = Response::text("", 302);
    moved.headers = {{QStringLiteral("Location"), server.baseUrl() + QStringLiteral("/there")}};
    server.on(QStringLiteral("GET"), QStringLiteral("/here"), moved);
    server.on(QStringLiteral("GET"), QStringLiteral("/there"), Response::text("arrived", 200));
    const QUrl here(server.baseUrl() + QStringLiteral("/here"));

    NetworkAccess access;
    const Finished manual = await(access, {.url = here, .redirects = NetworkBackend::Redirects::manual}, "Location");
    EXPECT_EQ(manual.status, 302);
    EXPECT_EQ(manual.header, (server.baseUrl() + QStringLiteral("/there")).toUtf8());
    EXPECT_EQ(await(access, {.url = here, .redirects = NetworkBackend::Redirects::noLessSafe}).body, "arrived");

    access.setRedirectPolicy(NetworkBackend::Redirects::manual);
    EXPECT_EQ(await(access, {.url = here}).status, 302);
    // Of the three requests only the one with noLessSafe went on to the target, so the last one
    // was stopped by the client's policy.
    EXPECT_EQ(server.count(QStringLiteral("GET"), QStringLiteral("/there")), 1);
}

// A server that reads a whole write and closes without a reply gets it once: it goes alone on a
// connection of its own, not on the one a read kept, so nothing below the caller sends it again.
// Reads go on sharing the kept connection.
TEST(NetworkBackend, AWriteWhoseReplyIsLostLeavesOnceOnAConnectionOfItsOwn)
{
    FakeServer server;
    server.on(QStringLiteral("GET"), QStringLiteral("/read"), Response::text("fine", 200));
    for (const char *verb : {"POST", "PUT", "DELETE", "PATCH"})
        server.on(QString::fromLatin1(verb), QStringLiteral("/write"), Response::dropped());
    QBuffer device;
    device.setData(R"({"streamed":true})");
    struct Case {
        const char *name;
        QByteArray verb;
        // The three forms of a body: none, bytes held in memory, or a device that is read while
        // sending. An empty byte array is a case apart from none.
        std::variant<std::monostate, QByteArray, QIODevice *> body;
        QByteArray received;
    };
    const Case cases[] = {
        {"a POST", "POST", QByteArray(R"({"a":1})"), R"({"a":1})"},
        {"a PUT", "PUT", QByteArray(R"({"b":2})"), R"({"b":2})"},
        {"a PUT from a device", "PUT", static_cast<QIODevice *>(&device), R"({"streamed":true})"},
        {"a DELETE without a body", "DELETE", std::monostate(), ""},
        {"a DELETE with a body", "DELETE", QByteArray(R"({"c":3})"), R"({"c":3})"},
        {"an empty POST", "POST", QByteArray(""), ""},
        {"another verb", "PATCH", QByteArray("x"), "x"},
    };
    const QUrl read(server.baseUrl() + QStringLiteral("/read"));
    const QUrl write(server.baseUrl() + QStringLiteral("/write"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A client of its own: the server closes a connection after a few requests.
        NetworkAccess access;
        // The log is counted per case below, so the requests of the case before must not be in it.
        server.clearLog();
        // Opened anew for each case, so that reading starts at the first byte again; it is closed
        // at the end of the exchange because an open device cannot be opened twice.
        ASSERT_TRUE(device.open(QIODevice::ReadOnly));
        // This read leaves a kept connection behind. Without it the write would need a new
        // connection anyway, and the test would prove nothing.
        EXPECT_EQ(await(access, {.url = read}).body, "fine");
        const Finished lost = await(access, {.verb = c.verb, .url = write, .body = c.body});
        EXPECT_EQ(lost.error, Error::remoteHostClosed);
        EXPECT_EQ(lost.status, std::nullopt);
        EXPECT_EQ(await(access, {.url = read}).body, "fine");
        device.close();

        const QList<FakeServer::Request> writes = server.requestsTo(QString::fromLatin1(c.verb), QStringLiteral("/write"));
        ASSERT_EQ(writes.size(), 1) << "sent again below the caller";
        EXPECT_EQ(writes[0].body, c.received);
        const QList<FakeServer::Request> reads = server.requestsTo(QStringLiteral("GET"), QStringLiteral("/read"));
        ASSERT_EQ(reads.size(), 2);
        // The peer port is the client's end of the connection, so equal ports mean the same
        // connection. The write between the two reads neither used the kept one nor closed it.
        EXPECT_EQ(reads[0].peerPort, reads[1].peerPort) << "reads share a kept connection";
        EXPECT_NE(writes[0].peerPort, reads[0].peerPort) << "the write went on the read's connection";
    }
}

// A redirect is a new request the server asked for: followed by the request's policy, and never
// with the session's token or cookies to another origin.
TEST(NetworkBackend, ARedirectNeverTakesTheTokenToAnotherOrigin)
{
    // Two servers listen on different ports, which is enough to make them different origins even
    // on the same host.
    FakeServer here;
    FakeServer elsewhere;
    using Redirects = NetworkBackend::Redirects;
    struct Case {
        const char *name;
        Redirects policy;
        int status;
        QByteArray verb;
        bool otherOrigin;
        // What the target received: nothing when the redirect was refused.
        std::optional<QString> verbThere;
        QByteArray bodyThere;
        // Stands for the Authorization and the Cookie header alike: both arrive or neither does.
        bool tokenThere;
    };
    const Case cases[] = {
        {"same origin keeps the token", Redirects::sameOrigin, 302, "GET", false, QStringLiteral("GET"), "", true},
        {"another origin is refused by the REST policy", Redirects::sameOrigin, 302, "GET", true, std::nullopt, "", false},
        {"another origin drops the token", Redirects::noLessSafe, 302, "GET", true, QStringLiteral("GET"), "", false},
        {"303 after a POST is a GET without the body", Redirects::noLessSafe, 303, "POST", false, QStringLiteral("GET"), "", true},
        {"302 after a POST is a GET", Redirects::noLessSafe, 302, "POST", false, QStringLiteral("GET"), "", true},
        {"307 keeps the POST and its body", Redirects::noLessSafe, 307, "POST", false, QStringLiteral("POST"), "form", true},
        {"308 to another origin keeps the body, not the token", Redirects::noLessSafe, 308, "PUT", true, QStringLiteral("PUT"),
         "form", false},
    };
    NetworkAccess access;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        here.clearLog();
        elsewhere.clearLog();
        // The redirect always starts at the first server; the case decides only where it points.
        FakeServer &target = c.otherOrigin ? elsewhere : here;
        Response moved = Response::text("", c.status);
        moved.headers = {{QStringLiteral("Location"), target.baseUrl() + QStringLiteral("/there")}};
        here.on(QString::fromLatin1(c.verb), QStringLiteral("/here"), moved);
        // Both servers answer every verb used here, so a redirect that goes to the wrong place or
        // with the wrong verb is logged and shows up in the checks rather than as a missing route.
        for (FakeServer *s : {&here, &elsewhere})
            for (const char *verb : {"GET", "POST", "PUT"})
                s->on(QString::fromLatin1(verb), QStringLiteral("/there"), Response::text("arrived", 200));
        NetworkBackend::Request request{.verb = c.verb, .url = QUrl(here.baseUrl() + QStringLiteral("/here")), .redirects = c.policy};
        request.setHeader("Authorization", "Bearer secret");
        request.setHeader("Cookie", "session=secret");
        // The GET cases send no body, so an empty body at the target says something only for the
        // other verbs.
        if (c.verb != "GET")
            request.body = QByteArray("form");
        const Finished got = await(access, request);

        QList<FakeServer::Request> there;
        // With the same origin, the target's log also holds the first request to /here, which must
        // not be counted.
        for (const FakeServer::Request &r : target.requests())
            if (r.path == QLatin1String("/there"))
                there.append(r);
        // A refused redirect ends as insecureRedirect, and the target must not have been contacted
        // at all. The remaining checks are for followed redirects.
        if (!c.verbThere) {
            EXPECT_EQ(got.error, Error::insecureRedirect);
            EXPECT_TRUE(there.isEmpty());
            continue;
        }
        EXPECT_EQ(got.error, Error::none);
        EXPECT_EQ(got.body, "arrived");
        ASSERT_EQ(there.size(), 1);
        EXPECT_EQ(there[0].method, *c.verbThere);
        EXPECT_EQ(there[0].body, c.bodyThere);
        // Both sides are booleans, so this fails when the token is missing where it belongs as
        // well as when it arrives where it must not.
        EXPECT_EQ(!there[0].header(QStringLiteral("Authorization")).isEmpty(), c.tokenThere);
        EXPECT_EQ(!there[0].header(QStringLiteral("Cookie")).isEmpty(), c.tokenThere);
    }
}

// The client going away first ends what it still sends, as cancelled, and tells no one.
TEST(NetworkBackend, RepliesOutliveTheirClientAsCancelled)
{
    FakeServer server;
    // The gate holds the answer back, so the request is surely still under way when the client is
    // destroyed.
    auto gate = std::make_shared<FakeServer::Gate>();
    FakeServer::Response held = Response::text("late", 200);
    held.heldBy = gate;
    server.on(QStringLiteral("GET"), QStringLiteral("/held"), held);
    auto access = std::make_unique<NetworkAccess>();
    std::unique_ptr<NetworkReply> reply(access->send({.url = QUrl(server.baseUrl() + QStringLiteral("/held"))}));
    int finished = 0;
    QObject::connect(reply.get(), &NetworkReply::finished, [&finished] { ++finished; });
    // Destroying the client before the request has reached the server would test a request that
    // was never sent.
    ASSERT_TRUE(server.waitForRequests(QStringLiteral("GET"), QStringLiteral("/held"), 1));
    // A QObject deletes its children, so a reply still parented to the client would go with it and
    // then be deleted a second time by the unique_ptr.
    reply->setParent(nullptr);
    access.reset();
    // Lets the late answer go and gives it time to arrive; it must change neither the error nor
    // the count.
    gate->release();
    TestEnv::pump(100);
    EXPECT_TRUE(reply->isFinished());
    EXPECT_EQ(reply->error(), Error::operationCanceled);
    // The reply counts as finished although the signal was never sent, so code waiting for the
    // signal alone would not learn of the cancellation.
    EXPECT_EQ(finished, 0);
}

TEST(NetworkBackend, LoopbackAddressesAreToldApart)
{
    struct Case {
        const char *host;
        bool loopback;
    };
    const Case cases[] = {
        {"127.0.0.1", true}, {"127.8.9.10", true}, {"::1", true}, {"::ffff:127.0.0.1", true},
        {"10.0.0.1", false}, {"::2", false},       {"example.com", false}, {"", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.host);
        EXPECT_EQ(NetworkBackend::backend().isLoopbackAddress(QString::fromLatin1(c.host)), c.loopback);
    }
}

// Without the module a request fails as on a machine without a network, a turn after it was
// sent: callers connect after sending.
TEST(NetworkBackend, TheStandInFailsEachRequestLater)
{
    std::unique_ptr<NetworkBackend::Manager> manager = NetworkBackend::unavailable().createManager();
    std::unique_ptr<NetworkBackend::Reply> reply = manager->send({.url = QUrl(QStringLiteral("http://127.0.0.1:1/v1/version"))});
    bool finished = false;
    NetworkBackend::Reply::Events events;
    events.finished = [&] { finished = true; };
    reply->setEvents(events);
    // The failure must not be there yet: a reply already finished on return from send would have
    // told its end before the events were set.
    EXPECT_FALSE(reply->isFinished());
    ASSERT_TRUE(TestEnv::waitUntil([&] { return finished; }));
    EXPECT_EQ(reply->error(), Error::unknownNetwork);
    EXPECT_EQ(reply->status(), std::nullopt);
}
