#pragma once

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
    struct Request {
        QString method;  // as received, e.g. "GET"
        QString path;    // without the query
        QString query;   // the raw query text, without "?"
        QString target;  // path plus "?query" when there is one
        QList<QPair<QString, QString>> headers; // in the order received
        QByteArray body;
        QString header(const QString &name) const; // case-insensitive, empty when absent
        QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
        bool isMultipart() const;
        QList<QPair<QString, QString>> multipartFields() const; // name, text value (files excluded)
        struct File { QString name, filename, contentType; QByteArray content; };
        QList<File> multipartFiles() const;
    };

    // Holds back the replies that wait for it until the test releases it, so that a reply
    // comes after a deadline on the test clock however slow the machine is. A stopping server
    // releases it too.
    class Gate
    {
    public:
        void release();
        void wait();

    private:
        std::mutex m_mutex;
        std::condition_variable m_released;
        bool m_open = false;
    };

    struct Response {
        int status = 200;
        QByteArray body;
        QString contentType = QStringLiteral("application/json");
        QList<QPair<QString, QString>> headers;
        int delayMs = 0;          // wait this long before answering
        std::shared_ptr<Gate> heldBy; // and until this is released
        // Close the connection once the request arrived, before any byte of a reply. Qt then
        // sends the request once more on its own, unless its previous one was lost this way
        // too; that repeat is dropped as well and not logged, so the log holds what the app
        // asked for. The app's network finishing the reply ends the wait for a repeat; for a
        // client in another process the next identical request counts as the repeat.
        bool dropConnection = false;
        static Response json(const QJsonObject &object, int status = 200);
        static Response text(const QByteArray &body, int status = 200, const QString &contentType = QStringLiteral("text/html"));
        static Response dropped();
        // This reply, held back by a new gate.
        static Response held(Response reply);
    };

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
    // Answers for requests no route matches (404 JSON by default).
    void setFallback(Handler handler);

    QList<Request> requests() const;
    QList<Request> requestsTo(const QString &method, const QString &path) const;
    int count(const QString &method, const QString &path) const;
    void clearLog();
    // Waits (pumping the Qt event loop) until `n` requests to the route arrived.
    bool waitForRequests(const QString &method, const QString &path, int n, int timeoutMs = 5000) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
