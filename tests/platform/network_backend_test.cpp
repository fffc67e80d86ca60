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
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

struct Finished {
    std::optional<int> status;
    Error error = Error::none;
    QByteArray body;
    QByteArray header;
};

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
    EXPECT_EQ(request.headers, expected);
    NetworkAccess access;
    EXPECT_EQ(await(access, request).body, "gone");

    const QList<FakeServer::Request> got = server.requestsTo(QStringLiteral("DELETE"), QStringLiteral("/v1/card"));
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].body, R"({"cardUgid":"c1"})");
    EXPECT_EQ(got[0].header(QStringLiteral("X-First")), QStringLiteral("again"));
    EXPECT_TRUE(got[0].header(QStringLiteral("X-Dropped")).isEmpty());

    QBuffer device;
    device.setData("streamed");
    ASSERT_TRUE(device.open(QIODevice::ReadOnly));
    const NetworkBackend::Request put{
        .verb = "PUT", .url = QUrl(server.baseUrl() + QStringLiteral("/v1/card")), .body = &device};
    EXPECT_EQ(await(access, put).body, "kept");
    EXPECT_EQ(server.requestsTo(QStringLiteral("PUT"), QStringLiteral("/v1/card")).value(0).body, "streamed");
}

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
    EXPECT_EQ(server.count(QStringLiteral("GET"), QStringLiteral("/there")), 1);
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
    EXPECT_FALSE(reply->isFinished());
    ASSERT_TRUE(TestEnv::waitUntil([&] { return finished; }));
    EXPECT_EQ(reply->error(), Error::unknownNetwork);
    EXPECT_EQ(reply->status(), std::nullopt);
}
