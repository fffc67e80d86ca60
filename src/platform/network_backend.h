#pragma once

#include <QByteArray>
#include <QFuture>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

class QIODevice;

// Qt Network's HTTP client, with Kerberos, libproxy and brotli behind it, is a module of its own
// (tavora_net, under src/net/) that the TLS warm-up after the first frame loads, or else the first
// request (platform/modules.h): the start never pays for it. This header is all the app and the
// module see of each other: no Qt Network type crosses it. Everything is made, used and deleted
// on one thread, the one it was made on, and its events come there, inside Qt's own signals.
namespace NetworkBackend {

// How a reply failed, for the Qt errors the app tells apart; `status` stands for every error
// that is an HTTP status of 400 or more (a reply arrived), `other` for the rest.
enum class Error {
    none,
    connectionRefused,
    remoteHostClosed,
    hostNotFound,
    timeout,
    operationCanceled,
    sslHandshakeFailed,
    temporaryNetworkFailure,
    networkSessionFailed,
    backgroundRequestNotAllowed,
    tooManyRedirects,
    insecureRedirect,
    unknownNetwork,
    proxyConnectionRefused,
    proxyConnectionClosed,
    proxyNotFound,
    proxyTimeout,
    proxyAuthenticationRequired,
    unknownProxy,
    protocolUnknown,
    protocolFailure,
    status,
    other,
};

// Which redirects a request follows; `manager` leaves it to the manager's own policy.
enum class Redirects { manager, manual, noLessSafe, sameOrigin };

using Headers = QList<QPair<QByteArray, QByteArray>>;

struct Request {
    QByteArray verb = "GET";
    QUrl url = {};
    // Sent in this order.
    Headers headers = {};
    Redirects redirects = Redirects::manager;
    // None, bytes, or a device the caller owns and keeps open until the reply has finished.
    std::variant<std::monostate, QByteArray, QIODevice *> body = {};

    // Replaces any header of that name (in any case); a null value only removes it.
    void setHeader(const QByteArray &name, const QByteArray &value);
    QByteArray header(const QByteArray &name) const;
};

// One request's reply. Any event may be left empty; setEvents replaces them all, also from
// inside one. Deleting it lets the request go (Qt's reply goes on the next loop turn).
class Reply
{
public:
    struct Events
    {
        // The head arrived (also again after a followed redirect).
        std::function<void()> metaData;
        std::function<void()> readyRead;
        std::function<void(qint64 received, qint64 total)> downloadProgress;
        std::function<void(qint64 sent, qint64 total)> uploadProgress;
        // The request left, its body too: the network thread holds it.
        std::function<void()> requestSent;
        std::function<void()> finished;
    };

    virtual ~Reply() = default;
    virtual void setEvents(Events events) = 0;
    // Absent until a head arrived, and when the reply was not HTTP.
    virtual std::optional<int> status() const = 0;
    virtual QByteArray rawHeader(const QByteArray &name) const = 0;
    // The Content-Length the head declared, when it could be read.
    virtual std::optional<qint64> contentLength() const = 0;
    virtual Error error() const = 0;
    // Qt's own code for the error, for log lines.
    virtual int errorCode() const = 0;
    virtual QString errorString() const = 0;
    virtual QUrl url() const = 0;
    virtual qint64 bytesAvailable() const = 0;
    virtual QByteArray read(qint64 maxBytes) = 0;
    virtual QByteArray readAll() = 0;
    virtual qint64 skip(qint64 bytes) = 0;
    // How much of the body Qt holds unread before the socket waits; 0 is no limit.
    virtual void setReadBufferSize(qint64 bytes) = 0;
    virtual void abort() = 0;
    virtual bool isFinished() const = 0;
    virtual bool isRunning() const = 0;
};

// A thread's HTTP client: its connections are kept and shared by every request it sends.
class Manager
{
public:
    virtual ~Manager() = default;
    virtual std::unique_ptr<Reply> send(const Request &request) = 0;
    virtual void setRedirectPolicy(Redirects redirects) = 0;
    virtual void clearConnectionCache() = 0;
};

// A plain or TLS stream to one host (the system's certificate checks, HTTP/1.1 offered alone),
// for a caller that speaks HTTP itself. Deleting it closes it at once.
class Connection
{
public:
    enum class Failure { remoteHostClosed, tls, other };
    struct Events
    {
        // Connected, and for TLS encrypted: writing may start.
        std::function<void()> ready;
        std::function<void(qint64 bytes)> bytesWritten;
        // TLS only: encrypted bytes left for the socket.
        std::function<void()> encryptedBytesWritten;
        std::function<void()> readyRead;
        std::function<void()> disconnected;
        std::function<void(Failure failure)> failed;
    };

    virtual ~Connection() = default;
    virtual void setEvents(Events events) = 0;
    virtual void open(const QString &host, quint16 port, bool tls) = 0;
    virtual qint64 write(const QByteArray &bytes) = 0;
    // Bytes written but not yet handed to the system, encrypted ones too.
    virtual qint64 queued() const = 0;
    virtual qint64 bytesAvailable() const = 0;
    virtual qint64 read(char *into, qint64 maxBytes) = 0;
    virtual QString errorString() const = 0;
    virtual void abort() = 0;
};

class Backend
{
public:
    virtual ~Backend() = default;
    virtual std::unique_ptr<Manager> createManager() = 0;
    virtual std::unique_ptr<Connection> createConnection() = 0;
    // Loads the TLS library and the system's certificates on the calling thread.
    virtual void prepareTls() = 0;
    // Whether `host` is an address of this machine's loopback, as Qt reads addresses.
    virtual bool isLoopbackAddress(const QString &host) = 0;
};

// The module's backend, loaded on the first call (any thread may make it). When the module
// cannot load, a stand-in whose requests and connections fail a turn later as an unknown
// network error: the users' paths are those of a machine without a network.
Backend &backend();
// Loads the module and readies TLS on a worker, once: later calls return the same job. Qt reads
// a request's TLS settings whatever its scheme, so the first request of any kind would load the
// TLS library on its own thread; a request that awaits this first leaves it to the worker.
QFuture<void> warmUp();
// The stand-in itself.
Backend &unavailable();

} // namespace NetworkBackend

// The module's one entry point, exported as "tavora_net_backend", is a
// `NetworkBackend::Backend *()` (read through Modules::face).
