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

// The HTTP client, libcurl run by the event loop, is a module of its own (tavora_net, under
// src/net/) that the TLS warm-up after the first frame loads, or else the first request
// (platform/modules.h): the start never pays for it. This header is all the app and the module
// see of each other: no libcurl type crosses it. Everything is made, used and deleted on one
// thread, the one it was made on, and its events come there from its event loop.
//
// A request leaves once for each send: nothing below repeats it. A request that may change
// something on the server (any verb but GET and HEAD, or one with a body) goes out alone on a
// connection of its own, closed after its reply, because a library may send a request again
// on its own when a connection it kept dies before the reply; reads share kept connections.
namespace NetworkBackend {

// How a reply failed, for the failures the app tells apart; `status` stands for an HTTP status
// of 400 or more (a reply arrived), `other` for the rest.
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

// Which redirects a request follows; `manager` leaves it to the manager's own policy (by default
// noLessSafe). `manual`: a 3xx is the reply. `noLessSafe`: any but from https to http.
// `sameOrigin`: only to the same scheme, host and port; another fails as insecureRedirect. A
// redirect to another origin never carries the request's Authorization or Cookie header.
enum class Redirects { manager, manual, noLessSafe, sameOrigin };

using Headers = QList<QPair<QByteArray, QByteArray>>;

struct Request {
    QByteArray verb = "GET";
    QUrl url = {};
    // Sent in this order.
    Headers headers = {};
    Redirects redirects = Redirects::manager;
    // None, bytes, or a device the caller owns and keeps open until the reply has finished. A
    // device's length is the request's Content-Length header when it has one, else what is left
    // of a device that is not sequential; else the body goes in chunks.
    std::variant<std::monostate, QByteArray, QIODevice *> body = {};

    // Replaces any header of that name (in any case); a null value only removes it.
    void setHeader(const QByteArray &name, const QByteArray &value);
    QByteArray header(const QByteArray &name) const;
};

// One request's reply. Any event may be left empty; setEvents replaces them all, also from
// inside one. No event comes from inside send(), and none after finished. Deleting it lets the
// request go at once.
class Reply
{
public:
    struct Events
    {
        // The reply's head arrived (a followed redirect's own head is not the reply's).
        std::function<void()> metaData;
        std::function<void()> readyRead;
        std::function<void(qint64 received, qint64 total)> downloadProgress;
        std::function<void(qint64 sent, qint64 total)> uploadProgress;
        // The request left, its body too.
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
    // The library's own code for the error, for log lines.
    virtual int errorCode() const = 0;
    virtual QString errorString() const = 0;
    virtual QUrl url() const = 0;
    virtual qint64 bytesAvailable() const = 0;
    virtual QByteArray read(qint64 maxBytes) = 0;
    virtual QByteArray readAll() = 0;
    virtual qint64 skip(qint64 bytes) = 0;
    // How much of the body is held unread before the socket waits; 0 is no limit.
    virtual void setReadBufferSize(qint64 bytes) = 0;
    // Ends the request at once: finished comes from inside this call, with operationCanceled.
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

class Backend
{
public:
    virtual ~Backend() = default;
    virtual std::unique_ptr<Manager> createManager() = 0;
    // Loads the TLS library and finds the system's trusted certificates on the calling thread
    // (again on every call: OpenSSL's SSL_CERT_FILE and SSL_CERT_DIR name other ones).
    virtual void prepareTls() = 0;
    // Whether `host` is an address of this machine's loopback (IPv4, IPv6 or IPv4 in IPv6).
    virtual bool isLoopbackAddress(const QString &host) = 0;
};

// The module's backend, loaded on the first call (any thread may make it). When the module
// cannot load, a stand-in whose requests fail a turn later as an unknown network error: the
// users' paths are those of a machine without a network.
Backend &backend();
// Loads the module and readies TLS on a worker, once: later calls return the same job. The first
// request of any kind would otherwise load both on its own thread; a request that awaits this
// first leaves them to the worker.
QFuture<void> warmUp();
// The stand-in itself.
Backend &unavailable();

} // namespace NetworkBackend

// The module's one entry point, exported as "tavora_net_backend", is a
// `NetworkBackend::Backend *()` (read through Modules::face).
