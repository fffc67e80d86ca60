#include "features/cloud_files/file_folder_service.h"
#include "platform/app_config.h"
#include "services/api.h"
#include "services/rest_deadlines.h"
#include "support/fake_clock.h"
#include "support/recording_toasts.h"
#include "support/run_task.h"
#include "support/signed_in_server_test.h"
#include "support/test_env.h"

#include <QFile>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A loopback server on the test's own thread that answers each upload with scripted bytes, so
// a test can send what no well-behaved server would: a reply before the body is read, one cut
// short, one that is not HTTP, or nothing at all.
class ScriptedServer
{
public:
    struct Script {
        QByteArray reply;
        // Answer as soon as the head is in instead of after the whole body.
        bool beforeBody = false;
        bool closeAfter = true;
    };

    // With `tls` the server speaks TLS with that configuration's certificate.
    explicit ScriptedServer(std::optional<QSslConfiguration> tls = std::nullopt)
        : m_tls(tls.has_value())
    {
        if (tls) {
            auto *server = new QSslServer;
            server->setSslConfiguration(*tls);
            m_server.reset(server);
        } else {
            m_server = std::make_unique<QTcpServer>();
        }
        m_server->listen(QHostAddress::LocalHost);
        // Only once a TLS handshake succeeded is a connection pending.
        QObject::connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, m_server.get(), [this] {
            while (QTcpSocket *socket = m_server->nextPendingConnection()) {
                ++connections;
                m_socket = socket;
                m_requestBytes = 0;
                m_answered = false;
                head.clear();
                if (paused)
                    socket->setReadBufferSize(64 * 1024);
                QObject::connect(socket, &QIODevice::readyRead, socket, [this, socket] { take(socket); });
                // A TLS connection is handed over once its handshake is done, maybe with bytes in.
                take(socket);
            }
        });
    }

    QString baseUrl() const
    {
        return (m_tls ? QStringLiteral("https://127.0.0.1:%1") : QStringLiteral("http://127.0.0.1:%1")).arg(m_server->serverPort());
    }

    // While paused the server reads nothing, so the client's sending backs up.
    void resume()
    {
        paused = false;
        if (m_socket) {
            m_socket->setReadBufferSize(0);
            take(m_socket);
        }
    }

    Script script;
    bool paused = false;
    int connections = 0;
    QByteArray head;
    qint64 bodyBytes = 0;

private:
    void take(QTcpSocket *socket)
    {
        if (paused)
            return;
        const QByteArray bytes = socket->readAll();
        if (head.isEmpty() || !head.contains("\r\n\r\n")) {
            head += bytes;
            const qsizetype end = head.indexOf("\r\n\r\n");
            if (end < 0)
                return;
            const qsizetype at = head.indexOf("Content-Length: ");
            m_requestBytes = head.mid(at + 16, head.indexOf("\r\n", at) - at - 16).toLongLong();
            bodyBytes = head.size() - end - 4;
            head.truncate(end + 4);
        } else {
            bodyBytes += bytes.size();
        }
        if (!m_answered && (script.beforeBody || bodyBytes >= m_requestBytes)) {
            m_answered = true;
            socket->write(script.reply);
            if (script.closeAfter)
                socket->disconnectFromHost();
        }
    }

    bool m_tls;
    std::unique_ptr<QTcpServer> m_server;
    QTcpSocket *m_socket = nullptr;
    qint64 m_requestBytes = 0;
    bool m_answered = false;
};

// A throwaway certificate for 127.0.0.1, made for this test and trusted nowhere.
const QByteArray kLoopbackCertificate = R"(-----BEGIN CERTIFICATE-----
MIIBkDCCATagAwIBAgIUTfue8uN8Xdx8h5/SG6LjCUPNMw0wCgYIKoZIzj0EAwIw
FDESMBAGA1UEAwwJMTI3LjAuMC4xMCAXDTI2MTIyNzIzMzYyMloYDzIxMjYxMjAz
MjMzNjIyWjAUMRIwEAYDVQQDDAkxMjcuMC4wLjEwWTATBgcqhkjOPQIBBggqhkjO
PQMBBwNCAATSuao6Bu+lNO6b2u0rakaSqXqwPfFIHUlUy2OhLW1vGplt/217g8Y5
lZI1u+N3oXSMNKxQ8lfCA4yEoUkwcBtho2QwYjAdBgNVHQ4EFgQUy1Vsk/9gg7Zq
1OGxtQ9IMsAlosQwHwYDVR0jBBgwFoAUy1Vsk/9gg7Zq1OGxtQ9IMsAlosQwDwYD
VR0TAQH/BAUwAwEB/zAPBgNVHREECDAGhwR/AAABMAoGCCqGSM49BAMCA0gAMEUC
IHPXDxWADzunvB8FkvPv2oAZPOXlbSjT46VJ0e2RiG7OAiEAs+xrOmEmnAQnbvI/
TxK1tTLNTuY2scE4wmtSCvSUfEQ=
-----END CERTIFICATE-----
)";
const QByteArray kLoopbackKey = R"(-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQg1bHETjEB9q+AvUT7
Km7yuICsGX75gnWj/Du+6QMwYnShRANCAATSuao6Bu+lNO6b2u0rakaSqXqwPfFI
HUlUy2OhLW1vGplt/217g8Y5lZI1u+N3oXSMNKxQ8lfCA4yEoUkwcBth
-----END PRIVATE KEY-----
)";

// Bytes this process has read through system calls so far (files and sockets alike).
qint64 bytesReadByProcess()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : io.readAll().split('\n'))
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    return -1;
}

class FormUploadTest : public SignedInServerTest
{
protected:
    void SetUp() override
    {
        SignedInServerTest::SetUp();
        AppConfig::overrideValue(QStringLiteral("base_url"), scripted.baseUrl());
    }

    QString file(const QString &name, qint64 size)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        QByteArray chunk(1024 * 1024, 'p');
        for (qint64 written = 0; written < size; written += chunk.size())
            f.write(chunk.constData(), std::min<qint64>(chunk.size(), size - written));
        return path;
    }

    std::optional<ApiException> failureOf(QCoro::Task<QJsonObject> task)
    {
        try {
            runTask(std::move(task));
        } catch (const ApiException &e) {
            return e;
        }
        return std::nullopt;
    }

    RecordingToasts toasts;
    ScriptedServer scripted;
    QTemporaryDir dir;
};

// Trusts the certificates of `file` instead of the system's while it lives, as OpenSSL's own
// variable tells every program on it.
struct TrustedFile {
    explicit TrustedFile(const QString &file)
    {
        qputenv("SSL_CERT_FILE", file.toLocal8Bit());
        NetworkBackend::backend().prepareTls();
    }
    ~TrustedFile()
    {
        qunsetenv("SSL_CERT_FILE");
        NetworkBackend::backend().prepareTls();
    }
};

// The fake server's hostile routes, as the REST client's other requests meet them.
class UploadFromHostileServerTest : public SignedInServerTest
{
protected:
    RecordingToasts toasts;
};

constexpr qint64 kMiB = 1024 * 1024;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

const QByteArray kOk = R"({"success":true})";

QByteArray byLength(const QByteArray &status, const QByteArray &body)
{
    return "HTTP/1.1 " + status + "\r\nContent-Type: application/json\r\nContent-Length: "
        + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

} // namespace

// Whatever the framing of the reply, or however the server breaks off, the caller gets the
// answer or the failure the REST client names, after one request.
TEST_F(FormUploadTest, EveryReplyFramingAndEveryBreakReachesTheCallerOnce)
{
    struct Case {
        const char *name;
        ScriptedServer::Script script;
        std::optional<QString> failure; // none: the reply is the answer
        std::optional<int> status = std::nullopt;
    };
    const Case cases[] = {
        {"by length on a kept connection", {byLength("200 OK", kOk), false, false}, std::nullopt},
        {"chunked",
         {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\n{\"suc\r\nb\r\ncess\":true}\r\n0\r\n\r\n"},
         std::nullopt},
        {"up to the connection's end", {"HTTP/1.0 200 OK\r\n\r\n" + kOk}, std::nullopt},
        // As servers do, it then reads on until the client goes: a close with unread bytes would
        // reset the connection and lose the reply before any client read it.
        {"refused before the body was read",
         {byLength("413 Payload Too Large", R"({"message":"File too large"})"), true, false},
         QStringLiteral("File too large"), 413},
        {"cut short", {"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{\"success\""}, QStringLiteral("No internet connection")},
        {"closed without a reply", {QByteArray()}, QStringLiteral("No internet connection")},
        {"not HTTP", {"SSH-2.0-OpenSSH_9.0\r\n"}, QStringLiteral("Invalid response format")},
        {"a redirect is the reply, not followed",
         {"HTTP/1.1 307 Temporary Redirect\r\nLocation: http://127.0.0.1:1/v1/card/ai/file\r\nContent-Length: 0\r\n\r\n"},
         QStringLiteral("Invalid response format")},
    };
    const QString upload = file(QStringLiteral("lecture.pdf"), 3 * 1024 * 1024);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        scripted.script = c.script;
        const int before = scripted.connections;
        toasts.shown.clear();
        const std::optional<ApiException> e =
            failureOf(ApiService::uploadFileWithFields(upload, {{QStringLiteral("boxUgid"), QStringLiteral("b1")}}));
        EXPECT_EQ(scripted.connections, before + 1);
        EXPECT_EQ(e.has_value(), c.failure.has_value());
        if (e && c.failure) {
            EXPECT_EQ(e->message, *c.failure);
            EXPECT_EQ(e->statusCode, c.status);
            EXPECT_EQ(toasts.texts(), QStringList{*c.failure});
        }
    }
}

// The request carries the session's headers and the form's length, and the sent share runs
// up to the whole body the server received.
TEST_F(FormUploadTest, TheSentShareRunsToTheWholeBodyTheServerReceived)
{
    scripted.script = {byLength("200 OK", kOk)};
    const QString upload = file(QStringLiteral("talk.mp3"), 6 * 1024 * 1024 + 123);
    QList<QPair<qint64, qint64>> seen;
    runTask(ApiService::uploadFileWithFields(upload, {{QStringLiteral("type"), QStringLiteral("audio")}},
                                             [&](qint64 sent, qint64 total) { seen.append({sent, total}); }));
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_EQ(seen.last().first, scripted.bodyBytes);
    EXPECT_EQ(seen.last().second, scripted.bodyBytes);
    EXPECT_GT(scripted.bodyBytes, 6 * 1024 * 1024 + 123);
    for (qsizetype i = 1; i < seen.size(); ++i)
        EXPECT_GT(seen[i].first, seen[i - 1].first);
    EXPECT_TRUE(scripted.head.startsWith("POST /v1/card/ai/file HTTP/1.1\r\n"));
    EXPECT_TRUE(scripted.head.contains("\r\nAuthorization: Bearer " + tokenOf().toUtf8() + "\r\n"));
    EXPECT_TRUE(scripted.head.contains("\r\nCache-Control: deviceid=" + kDeviceId.toUtf8() + "\r\n"));
    EXPECT_TRUE(scripted.head.contains("\r\nContent-Length: " + QByteArray::number(scripted.bodyBytes) + "\r\n"));

    // The drive's upload reports its share the same way, ending at the whole.
    QList<double> shares;
    scripted.script = {byLength("200 OK", R"({"data":{"files":[]}})")};
    runTask(FileFolderService::uploadFiles({upload}, std::nullopt, std::nullopt, [&](double s) { shares.append(s); }));
    ASSERT_FALSE(shares.isEmpty());
    EXPECT_EQ(shares.last(), 1.0);
}

// While the server takes nothing, the client reads only a few pieces of the file ahead, not
// the file; once the server reads again the whole body goes out.
TEST_F(FormUploadTest, TheFileIsReadFromDiskOnlyAsFastAsTheServerTakesIt)
{
    constexpr qint64 kSize = 96 * 1024 * 1024;
    const QString upload = file(QStringLiteral("scan.pdf"), kSize);
    scripted.script = {byLength("200 OK", kOk)};
    scripted.paused = true;
    qint64 sent = 0;
    const qint64 before = bytesReadByProcess();
    auto call = RunTask::startTask(ApiService::uploadFileWithFields(upload, {}, [&](qint64 s, qint64) { sent = s; }));
    // Until the sending stops moving.
    qint64 last = -1;
    while (sent != last) {
        last = sent;
        TestEnv::waitUntil([] { return false; }, 300);
    }
    const qint64 read = bytesReadByProcess() - before;
    EXPECT_LT(read, 24 * 1024 * 1024) << read / (1024 * 1024) << " MiB read while the server took nothing";
    EXPECT_FALSE(call->done);
    scripted.resume();
    ASSERT_TRUE(RunTask::waitFor(call, 30'000));
    EXPECT_FALSE(call->error);
    EXPECT_GT(scripted.bodyBytes, kSize);
}

// A reply whose head came but whose body then stalls ends at its own deadline, as long again
// as the one for sending; the time the head took does not count against it.
TEST_F(FormUploadTest, ABodyThatStallsAfterItsHeadEndsAtItsOwnDeadline)
{
    FakeClock clock;
    scripted.script = {"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{\"succ", false, false};
    const QString upload = file(QStringLiteral("notes.pdf"), 4096);
    scripted.paused = true;
    auto call = RunTask::startTask(ApiService::uploadFileWithFields(upload, {}));
    TestEnv::waitUntil([] { return false; }, 200);
    clock.advance(200'000);
    scripted.resume();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return scripted.bodyBytes > 4096; }));
    // Time for the head to arrive: the body's deadline starts from it.
    TestEnv::waitUntil([] { return false; }, 300);
    clock.advance(299'000);
    EXPECT_FALSE(call->done);
    clock.advance(1'000);
    ASSERT_TRUE(RunTask::waitFor(call, 1000));
    const std::optional<ApiException> e = RunTask::failureOf<ApiException>(call);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->message, QStringLiteral("File upload timed out"));
}

// Uploads read their replies under the same cap, however the body is framed, and a reply that
// drips forever below the cap ends at its deadline instead of holding the upload open.
TEST_F(UploadFromHostileServerTest, RepliesPastTheCapOrDrippingForeverEndAtTheCapOrTheDeadline)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("notes.pdf"));
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray(kMiB, 'p'));
    }
    server.onEndless(QStringLiteral("POST"), QStringLiteral("/v1/card/ai/file"), "{\"data\":\"", QByteArray(64 * 1024, 'x'));
    const qint64 before = TestEnv::residentBytes();
    try {
        runTask(ApiService::uploadFileWithFields(path, {}));
        ADD_FAILURE() << "an endless reply was read";
    } catch (const ApiException &e) {
        EXPECT_EQ(e.message, QStringLiteral("Invalid response format"));
    }
    if (!kSanitized)
        EXPECT_LT(TestEnv::residentBytes() - before, 3 * RestDeadlines::kDefaultMaxBytes);

    FakeClock clock;
    server.onEndless(QStringLiteral("POST"), QStringLiteral("/v1/file-folder/files"), "{\"data\":\"", "x", 50);
    auto call = RunTask::startTask(FileFolderService::uploadFiles({path}));
    ASSERT_TRUE(server.waitForRequests(QStringLiteral("POST"), QStringLiteral("/v1/file-folder/files"), 1));
    // Some of the drip arrives first: the head is in and the body has its own deadline.
    TestEnv::waitUntil([] { return false; }, 300);
    clock.advance(FileFolderService::kUploadTimeoutMs - 1);
    EXPECT_FALSE(call->done);
    clock.advance(1);
    ASSERT_TRUE(RunTask::waitFor(call, 2000));
    const std::optional<ApiException> e = RunTask::failureOf<ApiException>(call);
    ASSERT_TRUE(e);
    EXPECT_TRUE(e->isTimeout());
}

// A server whose certificate the system does not trust gets no byte of the request; once the
// process trusts it (as it would a certificate the system trusts), the same upload goes through.
TEST_F(FormUploadTest, AServerWhoseCertificateIsNotTrustedGetsNothing)
{
    if (!QSslSocket::supportsSsl())
        GTEST_SKIP() << "no TLS library on this machine";
    QSslConfiguration serving = QSslConfiguration::defaultConfiguration();
    serving.setLocalCertificate(QSslCertificate(kLoopbackCertificate));
    serving.setPrivateKey(QSslKey(kLoopbackKey, QSsl::Ec));
    serving.setPeerVerifyMode(QSslSocket::VerifyNone);
    ScriptedServer tls(serving);
    tls.script = {byLength("200 OK", kOk)};
    AppConfig::overrideValue(QStringLiteral("base_url"), tls.baseUrl());
    const QString upload = file(QStringLiteral("notes.pdf"), 4096);

    const std::optional<ApiException> e = failureOf(ApiService::uploadFileWithFields(upload, {}));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->message, QStringLiteral("File upload failed unexpectedly"));
    EXPECT_EQ(tls.connections, 0);
    EXPECT_TRUE(tls.head.isEmpty());

    const QString trusted = dir.filePath(QStringLiteral("trusted.pem"));
    {
        QFile pem(trusted);
        ASSERT_TRUE(pem.open(QIODevice::WriteOnly));
        pem.write(kLoopbackCertificate);
    }
    const TrustedFile trust(trusted);
    EXPECT_EQ(runTask(ApiService::uploadFileWithFields(upload, {})).value(QStringLiteral("success")), true);
    EXPECT_TRUE(tls.head.startsWith("POST /v1/card/ai/file HTTP/1.1\r\nHost: 127.0.0.1:"));
    EXPECT_GT(tls.bodyBytes, 4096);
}
