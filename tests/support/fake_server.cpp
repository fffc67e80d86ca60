#include "support/fake_server.h"

#include "services/api.h"
#include "support/test_env.h"

#include <httplib.h>

#include <chrono>
#include <thread>

struct FakeServer::Impl {
    httplib::Server server;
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
    QList<Request> log;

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
        if (handler)
            return handler(request);
        return Response::json(QJsonObject{{QStringLiteral("message"), QStringLiteral("Not found")}}, 404);
    }
};

FakeServer::FakeServer()
    : d(std::make_unique<Impl>())
{
    d->server.new_task_queue = [] { return new httplib::ThreadPool(16); };
    // The head and a short body go out as two writes; without this the second waits for the
    // client's delayed acknowledgement, some 40 ms a reply.
    d->server.set_tcp_nodelay(true);
    auto handle = [this](const httplib::Request &req, httplib::Response &res, const QByteArray &body) {
        Request r;
        r.method = QString::fromStdString(req.method);
        r.path = QString::fromStdString(req.path);
        const std::string &target = req.target;
        const auto q = target.find('?');
        r.query = q == std::string::npos ? QString() : QString::fromStdString(target.substr(q + 1));
        r.target = QString::fromStdString(target);
        for (const auto &[k, v] : req.headers)
            r.headers.append({QString::fromStdString(k), QString::fromStdString(v)});
        r.body = body;
        const Response answer = d->dispatch(r);
        if (answer.delayMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(answer.delayMs));
        if (answer.dropConnection) {
            // A content provider that gives up closes the connection without a reply.
            res.set_content_provider(1, "application/json", [](size_t, size_t, httplib::DataSink &) { return false; });
            return;
        }
        res.status = answer.status;
        for (const auto &h : answer.headers)
            res.set_header(h.first.toStdString(), h.second.toStdString());
        res.set_content(answer.body.toStdString(), answer.contentType.toStdString());
    };
    auto plain = [handle](const httplib::Request &req, httplib::Response &res) {
        handle(req, res, QByteArray::fromStdString(req.body));
    };
    // httplib takes multipart bodies apart; put them back together in the order they came,
    // so that tests see the parts as the app sent them.
    auto withBody = [handle](const httplib::Request &req, httplib::Response &res, const httplib::ContentReader &reader) {
        QByteArray body;
        if (req.is_multipart_form_data()) {
            const std::string type = req.get_header_value("Content-Type");
            const auto at = type.find("boundary=");
            std::string boundary = at == std::string::npos ? std::string() : type.substr(at + 9);
            if (!boundary.empty() && boundary.front() == '"')
                boundary = boundary.substr(1, boundary.size() - 2);
            bool open = false;
            reader(
                [&](const httplib::MultipartFormData &part) {
                    if (open)
                        body += "\r\n";
                    body += "--" + QByteArray::fromStdString(boundary) + "\r\n";
                    body += "Content-Disposition: form-data; name=\"" + QByteArray::fromStdString(part.name) + "\"";
                    if (!part.filename.empty())
                        body += "; filename=\"" + QByteArray::fromStdString(part.filename) + "\"";
                    body += "\r\n";
                    if (!part.content_type.empty())
                        body += "Content-Type: " + QByteArray::fromStdString(part.content_type) + "\r\n";
                    body += "\r\n";
                    open = true;
                    return true;
                },
                [&](const char *data, size_t length) {
                    body.append(data, static_cast<qsizetype>(length));
                    return true;
                });
            if (open)
                body += "\r\n--" + QByteArray::fromStdString(boundary) + "--\r\n";
        } else {
            reader([&](const char *data, size_t length) {
                body.append(data, static_cast<qsizetype>(length));
                return true;
            });
        }
        handle(req, res, body);
    };
    const std::string any = R"(/.*)";
    d->server.Get(any, plain);
    d->server.Post(any, withBody);
    d->server.Put(any, withBody);
    d->server.Delete(any, withBody);
    d->server.Patch(any, withBody);
    d->server.Options(any, plain);
    d->port = d->server.bind_to_any_port("127.0.0.1");
    d->thread = std::thread([this] { d->server.listen_after_bind(); });
    while (!d->server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

FakeServer::~FakeServer()
{
    // Requests the test left running get their answers first: clearing the connections
    // below would leave a request in flight without a reply for good.
    TestEnv::finishDetached(2000);
    // The app keeps idle connections open; closing them lets the server's workers end at
    // once instead of waiting out their keep-alive time.
    ApiService::network().clearConnectionCache();
    TestEnv::pump();
    d->server.stop();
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

void FakeServer::on(const QString &method, const QString &path, Response response)
{
    on(method, path, Handler([response](const Request &) { return response; }));
}

void FakeServer::on(const QString &method, const QString &path, Handler handler)
{
    std::lock_guard lock(d->mutex);
    d->routes.removeIf([&](const Impl::Route &r) { return r.method == method && r.path == path; });
    d->routes.append({method, path, std::move(handler)});
}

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

void FakeServer::clearLog()
{
    std::lock_guard lock(d->mutex);
    d->log.clear();
}

bool FakeServer::waitForRequests(const QString &method, const QString &path, int n, int timeoutMs) const
{
    return TestEnv::waitUntil([&] { return count(method, path) >= n; }, timeoutMs);
}
