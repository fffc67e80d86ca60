#pragma once

#include "server/model/http_message.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

// A loopback HTTP server on its own thread with scripted routes and a log of what it received,
// so tests assert on the requests the app sent.
class FakeServer
{
public:
    using Request = HttpRequest;
    using Gate = HttpGate;
    using Response = HttpResponse;

    using Handler = std::function<Response(const Request &)>;

    FakeServer();
    ~FakeServer();
    FakeServer(const FakeServer &) = delete;
    FakeServer &operator=(const FakeServer &) = delete;

    // "http://127.0.0.1:<port>"
    QString baseUrl() const;
    int port() const;

    // Routes match the method and the exact path (query ignored); a later route for the same
    // pair replaces the earlier one. A path ending in "*" matches every path with that prefix.
    void on(const QString &method, const QString &path, Response response);
    void on(const QString &method, const QString &path, Handler handler);
    // A route whose body never ends: `prefix`, then `filler` again and again, `chunkDelayMs`
    // apart, in chunks without a Content-Length, until the client goes away. Logged as
    // any request; it wins over the routes above for its path.
    void onEndless(const QString &method, const QString &path, const QByteArray &prefix, const QByteArray &filler,
                   int chunkDelayMs = 0, const QString &contentType = QStringLiteral("application/octet-stream"));
    // The body bytes endless routes for the pair have handed to the socket so far: what the
    // client let in, give or take the kernel's buffers.
    qint64 sentBytes(const QString &method, const QString &path) const;
    // A route whose body goes out chunk by chunk without a Content-Length; after the
    // `stallAfter`-th chunk (none: never) the server stays silent for `stallMs` (or until it
    // stops) before the rest. Logged as any request; it wins over the routes above.
    struct Chunked {
        int status = 200;
        QList<QByteArray> chunks;
        int stallAfter = -1;
        int stallMs = 0;
        QString contentType = QStringLiteral("application/octet-stream");
    };
    void onChunked(const QString &method, const QString &path, Chunked reply);
    // Request bodies to this path are counted while they arrive and never kept: the log
    // holds an empty body, countedBytes() the total. For bodies too large to hold.
    void countBodies(const QString &method, const QString &path);
    qint64 countedBytes(const QString &method, const QString &path) const;
    // A route serving `content` by byte ranges (HttpRanges): the slice a Range asks for with
    // 206, 416 past the end, the whole body without one.
    void onRanged(const QString &method, const QString &path, const QByteArray &content,
                  const QString &contentType = QStringLiteral("application/octet-stream"));
    // Answers for requests no route matches (404 JSON by default).
    void setFallback(Handler handler);

    QList<Request> requests() const;
    QList<Request> requestsTo(const QString &method, const QString &path) const;
    int count(const QString &method, const QString &path) const;
    void clearLog();
    // Waits (pumping the Qt event loop) until `n` requests to the route arrived.
    bool waitForRequests(const QString &method, const QString &path, int n, int timeoutMs = 5000) const;
    // Waits until no connection is being handled or waiting to be taken: every request a client
    // sent has been answered or dropped. A kept-alive connection counts until its client closes it.
    bool waitUntilIdle(int timeoutMs = 5000) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
