#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

#include <condition_variable>
#include <memory>
#include <mutex>

// A request and its reply as the server model sees them, whoever carries them: the tests'
// loopback server or the reference server program.
struct HttpRequest {
    QString method;  // as received, e.g. "GET"
    QString path;    // without the query
    QString query;   // the raw query text, without "?"
    QString target;  // path plus "?query" when there is one
    QList<QPair<QString, QString>> headers; // in the order received
    QByteArray body;
    int peerPort = 0; // the client's port: requests on one connection share it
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
class HttpGate
{
public:
    void release();
    void wait();

private:
    std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_open = false;
};

struct HttpResponse {
    int status = 200;
    QByteArray body;
    QString contentType = QStringLiteral("application/json");
    QList<QPair<QString, QString>> headers;
    int delayMs = 0;          // wait this long before answering
    std::shared_ptr<HttpGate> heldBy; // and until this is released
    // Close the connection once the whole request arrived, before any byte of a reply. What
    // comes next is the client's: a copy it sends again arrives, and counts, as any request.
    bool dropConnection = false;

    static HttpResponse json(const QJsonObject &object, int status = 200);
    static HttpResponse text(const QByteArray &body, int status = 200, const QString &contentType = QStringLiteral("text/html"));
    static HttpResponse dropped();
    // This reply, held back by a new gate.
    static HttpResponse held(HttpResponse reply);
};
