/*
 * Runs an httplib server on a loopback port and answers requests from what the test has scripted.
 * A request is logged and matched in Impl::dispatch(), then goes out as an endless stream, a
 * chunked stream or the handler's own response, in that order of preference. The test's thread and
 * httplib's workers share the routes, log and counters under Impl::mutex. The destructor has to
 * free held replies before it stops the server, since a worker stuck in one could not be joined.
 * waitUntilIdle() combines the pool's busy count with the kernel's accept queue.
 */
#include "support/fake_server.h"

#include "services/api.h"
#include "server/model/http_ranges.h"
#include "server/model/http_wire.h"
#include "support/test_env.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHash>

#include <httplib.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

namespace {

void writeChunked(httplib::Response &res, const FakeServer::Chunked &reply, std::function<bool()> stopping);
qint64 countBody(const httplib::Request &req, const httplib::ContentReader &reader);

} // namespace

namespace {

// httplib's pool, counting the connections taken and not yet done with: what a client sent
// before it died is handled by then.
class CountingPool : public httplib::TaskQueue
{
public:
    // Sixteen workers serve at most sixteen connections at once; a delayed, held or stalled reply
    // occupies its worker for all that time.
    explicit CountingPool(std::shared_ptr<std::atomic<int>> busy)
        : m_pool(16)
        , m_busy(std::move(busy))
    {
    }
    // A connection counts from here, before a worker picks it up, until its task has returned, so
    // one queued behind sixteen others is seen as well. The task holds its own reference to the
    // counter.
    void enqueue(std::function<void()> fn) override
    {
        ++*m_busy;
        m_pool.enqueue([fn = std::move(fn), busy = m_busy] {
            fn();
            --*busy;
        });
    }
    void shutdown() override { m_pool.shutdown(); }

private:
    httplib::ThreadPool m_pool;
    std::shared_ptr<std::atomic<int>> m_busy;
};

} // namespace

// `mutex` guards the route lists, the fallback, the log, the gates, the byte counters and
// `stopping`. The handlers themselves run outside it.
struct FakeServer::Impl {
    httplib::Server server;
    std::shared_ptr<std::atomic<int>> busy = std::make_shared<std::atomic<int>>(0);
    std::thread thread;
    int port = 0;
    mutable std::mutex mutex;
    struct Route {
        QString method;
        QString path;
        Handler handler;
    };
    QList<Route> routes;
    Handler fallback;
    // Every request that arrived, in order: a client's repeats too.
    QList<Request> log;
    // Weak, so the list does not keep a finished gate alive; releaseGates() skips those that have
    // gone.
    QList<std::weak_ptr<Gate>> gates; // every gate a reply waited for
    bool stopping = false;

    // Whether a reply is to wait for `gate`: not once the server stops.
    bool holdBack(const std::shared_ptr<Gate> &gate)
    {
        // The check and the append share one lock: a gate is either listed before releaseGates()
        // copies the list, or refused after it. Otherwise a worker could begin waiting at a gate
        // that shutdown had already passed over.
        std::lock_guard lock(mutex);
        if (stopping)
            return false;
        gates.append(gate);
        return true;
    }

    // Setting `stopping` also cuts short the silence of chunked routes. The gates are opened from
    // a copy, with the mutex already free.
    void releaseGates()
    {
        QList<std::weak_ptr<Gate>> held;
        {
            std::lock_guard lock(mutex);
            stopping = true;
            held = gates;
        }
        for (const std::weak_ptr<Gate> &gate : held)
            if (const std::shared_ptr<Gate> open = gate.lock())
                open->release();
    }
    struct Endless {
        QString method, path;
        QByteArray prefix, filler;
        int delayMs = 0;
        QString contentType;
    };
    QList<Endless> endless;

    // Returns a copy, so a worker can stream without the lock and a later onEndless() does not
    // alter a reply under way. The path is compared whole; a trailing "*" has no meaning here.
    std::optional<Endless> endlessFor(const Request &request)
    {
        std::lock_guard lock(mutex);
        for (const Endless &e : endless)
            if (e.method.compare(request.method, Qt::CaseInsensitive) == 0 && e.path == request.path)
                return e;
        return std::nullopt;
    }
    struct ChunkedRoute {
        QString method, path;
        FakeServer::Chunked reply;
    };
    QList<ChunkedRoute> chunked;
    QList<QPair<QString, QString>> countedRoutes;
    QHash<QString, qint64> counted; // "METHOD path" -> bytes
    QHash<QString, qint64> sent;    // "METHOD path" -> bytes an endless route wrote

    void addSent(const QString &key, qint64 bytes)
    {
        std::lock_guard lock(mutex);
        sent[key] += bytes;
    }

    std::optional<FakeServer::Chunked> chunkedFor(const Request &request)
    {
        std::lock_guard lock(mutex);
        for (const ChunkedRoute &c : chunked)
            if (c.method.compare(request.method, Qt::CaseInsensitive) == 0 && c.path == request.path)
                return c.reply;
        return std::nullopt;
    }
    // Takes httplib's own strings because it is asked before the body is read, when there is no
    // Request yet.
    bool isCounted(const std::string &method, const std::string &path)
    {
        std::lock_guard lock(mutex);
        for (const auto &[m, p] : countedRoutes)
            if (m.compare(QString::fromStdString(method), Qt::CaseInsensitive) == 0 && p.toStdString() == path)
                return true;
        return false;
    }
    bool isStopping()
    {
        std::lock_guard lock(mutex);
        return stopping;
    }
    // Logs and picks the handler under the lock, but calls it after the lock is gone: std::mutex
    // is not recursive, so a handler that called requests() or on() would otherwise deadlock.
    Response dispatch(const Request &request)
    {
        Handler handler;
        {
            std::lock_guard lock(mutex);
            log.append(request);
            for (auto it = routes.crbegin(); it != routes.crend(); ++it) {
                if (it->method.compare(request.method, Qt::CaseInsensitive) != 0)
                    continue;
                const bool prefix = it->path.endsWith(u'*');
                if (prefix ? request.path.startsWith(it->path.chopped(1)) : request.path == it->path) {
                    handler = it->handler;
                    break;
                }
            }
            if (!handler)
                handler = fallback;
        }
        return handler ? handler(request)
                       : Response::json(QJsonObject{{QStringLiteral("message"), QStringLiteral("Not found")}}, 404);
    }
};

FakeServer::FakeServer()
    : d(std::make_unique<Impl>())
{
    // httplib calls this when it starts listening and owns the queue it gets back.
    d->server.new_task_queue = [busy = d->busy] { return new CountingPool(busy); };
    // The head and a short body go out as two writes; without this the second waits for the
    // client's delayed acknowledgement, some 40 ms a reply.
    d->server.set_tcp_nodelay(true);
    // The common path of all methods; `body` is what the log will hold.
    auto handle = [this](const httplib::Request &req, httplib::Response &res, const QByteArray &body) {
        const Request request = HttpWire::requestOf(req, body);
        // Comes before any streaming or waiting, so a test can see the request in the log while
        // its reply is still held. A handler scripted for an endless or chunked path runs too, but
        // its answer goes unused.
        const Response answer = d->dispatch(request);
        if (const std::optional<Impl::Endless> stream = d->endlessFor(request)) {
            // httplib calls the provider again for each piece, so the count lives outside the
            // lambda: call 0 sends the prefix, later calls the filler.
            auto next = std::make_shared<qint64>(0);
            res.status = 200;
            const QString key = request.method.toUpper() + QLatin1Char(' ') + request.path;
            // The raw Impl pointer in the provider stays valid because the destructor joins the
            // server's thread, which waits for its workers, before Impl is freed.
            res.set_chunked_content_provider(stream->contentType.toStdString(),
                                             [stream = *stream, next, key, impl = d.get()](size_t, httplib::DataSink &sink) {
                                                 // The pause precedes each piece, the prefix
                                                 // included.
                                                 if (stream.delayMs > 0)
                                                     std::this_thread::sleep_for(std::chrono::milliseconds(stream.delayMs));
                                                 const QByteArray &piece = (*next)++ == 0 ? stream.prefix : stream.filler;
                                                 const bool written = sink.write(piece.constData(), size_t(piece.size()));
                                                 if (written)
                                                     impl->addSent(key, piece.size());
                                                 // sink.done() is never called here, so the provider
                                                 // ends the stream only by reporting a failed write.
                                                 return written;
                                             });
            return;
        }
        if (const std::optional<FakeServer::Chunked> chunks = d->chunkedFor(request)) {
            writeChunked(res, *chunks, [impl = d.get()] { return impl->isStopping(); });
            return;
        }
        if (answer.delayMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(answer.delayMs));
        // Waits on this worker with no lock held. The drop below comes after it, so a connection
        // can be held first and then cut.
        if (answer.heldBy && d->holdBack(answer.heldBy))
            answer.heldBy->wait();
        if (answer.dropConnection) {
            // What httplib then writes fails on the shut socket, and it closes the connection.
            if (!HttpWire::shutDownConnectionOf(req))
                ADD_FAILURE() << "the fake server found no connection to drop for " << req.method << ' ' << req.path;
            return;
        }
        HttpWire::write(answer, res);
    };
    // For GET and OPTIONS httplib has already put any body into req.body, so countBodies() has no
    // effect on them.
    auto plain = [handle](const httplib::Request &req, httplib::Response &res) {
        handle(req, res, QByteArray::fromStdString(req.body));
    };
    // Multipart bodies come back together in the order of their parts, so that tests see
    // them as the app sent them.
    auto withBody = [this, handle](const httplib::Request &req, httplib::Response &res, const httplib::ContentReader &reader) {
        // Decided before reading, since the body can be taken from the reader only once.
        if (d->isCounted(req.method, req.path)) {
            const qint64 total = countBody(req, reader);
            {
                // Added before handle() logs the request, so once waitForRequests() has seen it,
                // countedBytes() includes its body.
                std::lock_guard lock(d->mutex);
                d->counted[QString::fromStdString(req.method) + QLatin1Char(' ') + QString::fromStdString(req.path)] += total;
            }
            handle(req, res, QByteArray());
            return;
        }
        const QByteArray body = HttpWire::bodyOf(req, reader);
        handle(req, res, body);
    };
    // httplib gets one catch-all pattern per method; the real matching is left to dispatch().
    const std::string any = R"(/.*)";
    d->server.Get(any, plain);
    d->server.Post(any, withBody);
    d->server.Put(any, withBody);
    d->server.Delete(any, withBody);
    d->server.Patch(any, withBody);
    d->server.Options(any, plain);
    // Bound here rather than on the thread, so the port the system picked is known before anything
    // reads it.
    d->port = d->server.bind_to_any_port("127.0.0.1");
    d->thread = std::thread([this] { d->server.listen_after_bind(); });
    // stop() acts only on a running server, so the constructor waits for the loop to start; a
    // server destroyed right away can then still be ended.
    while (!d->server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// The gates come first: a request held at one could not finish during the wait for detached work
// that follows.
FakeServer::~FakeServer()
{
    // Held replies go out, so that the workers answering them can end.
    d->releaseGates();
    // Requests the test left running get their answers first: clearing the connections
    // below would leave a request in flight without a reply for good.
    TestEnv::finishDetached(2000);
    // The app keeps idle connections open; closing them lets the server's workers end at
    // once instead of waiting out their keep-alive time.
    ApiService::network().clearConnectionCache();
    TestEnv::pump();
    d->server.stop();
    // Destroying a thread that is still joinable would terminate the process.
    if (d->thread.joinable())
        d->thread.join();
}

QString FakeServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(d->port);
}

int FakeServer::port() const
{
    return d->port;
}

// Each matching request gets a copy of the same response.
void FakeServer::on(const QString &method, const QString &path, Response response)
{
    on(method, path, Handler([response](const Request &) { return response; }));
}

void FakeServer::on(const QString &method, const QString &path, Handler handler)
{
    std::lock_guard lock(d->mutex);
    // The old entry is removed and the new one appended, so setting a route again also moves it
    // ahead of overlapping wildcards.
    d->routes.removeIf([&](const Impl::Route &r) { return r.method == method && r.path == path; });
    d->routes.append({method, path, std::move(handler)});
}

// An empty handler brings the 404 back.
void FakeServer::setFallback(Handler handler)
{
    std::lock_guard lock(d->mutex);
    d->fallback = std::move(handler);
}

QList<FakeServer::Request> FakeServer::requests() const
{
    std::lock_guard lock(d->mutex);
    return d->log;
}

QList<FakeServer::Request> FakeServer::requestsTo(const QString &method, const QString &path) const
{
    QList<Request> out;
    std::lock_guard lock(d->mutex);
    for (const Request &r : d->log)
        if (r.method.compare(method, Qt::CaseInsensitive) == 0 && r.path == path)
            out.append(r);
    return out;
}

int FakeServer::count(const QString &method, const QString &path) const
{
    return requestsTo(method, path).size();
}

// Only the log is emptied; routes and byte totals stay.
void FakeServer::clearLog()
{
    std::lock_guard lock(d->mutex);
    d->log.clear();
}

// Requests already in the log count towards `n`, so call clearLog() first to wait for new ones.
// Arrival is all it shows: the reply may still be on its way.
bool FakeServer::waitForRequests(const QString &method, const QString &path, int n, int timeoutMs) const
{
    return TestEnv::waitUntil([&] { return count(method, path) >= n; }, timeoutMs);
}

// Counts the pieces without the chunk framing; 0 for a pair that has sent nothing.
qint64 FakeServer::sentBytes(const QString &method, const QString &path) const
{
    std::lock_guard lock(d->mutex);
    return d->sent.value(method.toUpper() + QLatin1Char(' ') + path);
}

void FakeServer::onEndless(const QString &method, const QString &path, const QByteArray &prefix, const QByteArray &filler,
                           int chunkDelayMs, const QString &contentType)
{
    std::lock_guard lock(d->mutex);
    d->endless.removeIf([&](const Impl::Endless &e) { return e.method == method && e.path == path; });
    d->endless.append({method, path, prefix, filler, chunkDelayMs, contentType});
}

namespace {

void writeChunked(httplib::Response &res, const FakeServer::Chunked &reply, std::function<bool()> stopping)
{
    res.status = reply.status;
    auto next = std::make_shared<qsizetype>(0);
    res.set_chunked_content_provider(reply.contentType.toStdString(), [reply, next, stopping](size_t, httplib::DataSink &sink) {
        // `next` is the number of chunks already sent: with three chunks and stallAfter 2, two go
        // out, then the silence, then the third. 0 stalls before the first chunk, and the default
        // -1 is never reached. Sleeping in steps of 10 ms lets shutdown break in; a stallMs of 25
        // takes three steps, about 30 ms.
        if (*next == reply.stallAfter) {
            // Silent, but never past the server's own end.
            for (int waited = 0; waited < reply.stallMs && !stopping(); waited += 10)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // done() writes the closing chunk, so a reply cut short by shutdown still looks complete
        // to the client, only with fewer chunks.
        if (*next >= reply.chunks.size() || stopping()) {
            sink.done();
            return true;
        }
        const QByteArray &piece = reply.chunks.at((*next)++);
        return sink.write(piece.constData(), size_t(piece.size()));
    });
}

// Reads the body to its end and keeps none of it. For multipart only the contents of the parts are
// added up, not the boundaries or part headers.
qint64 countBody(const httplib::Request &req, const httplib::ContentReader &reader)
{
    qint64 total = 0;
    auto add = [&total](const char *, size_t length) {
        total += qint64(length);
        return true;
    };
    if (req.is_multipart_form_data())
        reader([](const httplib::MultipartFormData &) { return true; }, add);
    else
        reader(add);
    return total;
}

} // namespace

void FakeServer::onChunked(const QString &method, const QString &path, Chunked reply)
{
    std::lock_guard lock(d->mutex);
    d->chunked.removeIf([&](const Impl::ChunkedRoute &c) { return c.method == method && c.path == path; });
    d->chunked.append({method, path, std::move(reply)});
}

// Naming a pair twice does not double its total, as isCounted() only asks whether one entry
// matches.
void FakeServer::countBodies(const QString &method, const QString &path)
{
    std::lock_guard lock(d->mutex);
    d->countedRoutes.append({method, path});
}

// The sum over all requests to the pair, not the size of the last one.
qint64 FakeServer::countedBytes(const QString &method, const QString &path) const
{
    std::lock_guard lock(d->mutex);
    return d->counted.value(method.toUpper() + QLatin1Char(' ') + path);
}

void FakeServer::onRanged(const QString &method, const QString &path, const QByteArray &content, const QString &contentType)
{
    // An ordinary route, so a later on() for the same pair replaces it.
    on(method, path, Handler([content, contentType](const Request &request) {
        return HttpRanges::reply(request, content, contentType);
    }));
}

namespace {

// Connections waiting in the listening socket's queue, not yet taken by the server: for a
// listening socket the kernel shows that queue's length as its receive queue.
int acceptQueueOf(int port)
{
    int waiting = 0;
    for (const char *table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        QFile file(QString::fromLatin1(table));
        // A table that cannot be opened adds nothing; without either, waitUntilIdle() rests on the
        // busy count alone.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // The first line holds the column titles.
        file.readLine();
        while (!file.atEnd()) {
            const QList<QByteArray> fields = file.readLine().simplified().split(' ');
            // Field 3 is the socket state, and 0A means listening.
            if (fields.size() < 5 || fields[3] != "0A")
                continue;
            const QByteArray local = fields[1];
            // Addresses are hexadecimal "ip:port": 0100007F:1F90 is port 8080.
            if (local.mid(local.lastIndexOf(':') + 1).toInt(nullptr, 16) != port)
                continue;
            const QByteArray queues = fields[4];
            // The field is "send:receive", also hexadecimal, so 00000000:00000002 means two
            // connections waiting.
            waiting += queues.mid(queues.indexOf(':') + 1).toInt(nullptr, 16);
        }
    }
    return waiting;
}

} // namespace

bool FakeServer::waitUntilIdle(int timeoutMs) const
{
    QElapsedTimer clock;
    clock.start();
    // Twice in a row, so that a connection taken between the two looks is seen.
    int quiet = 0;
    while (quiet < 2) {
        if (clock.elapsed() > timeoutMs)
            return false;
        // Any sign of work starts the count again. An idle server thus passes after two looks
        // about 5 ms apart. Unlike waitForRequests(), this does not run the Qt event loop
        // meanwhile.
        quiet = d->busy->load() == 0 && acceptQueueOf(d->port) == 0 ? quiet + 1 : 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}
