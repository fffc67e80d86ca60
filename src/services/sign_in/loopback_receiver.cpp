/*
 * Takes the browser's answer over plain HTTP. After listen(), each connection goes through
 * accept(), and readFrom() looks at its bytes until the request head is complete. The first answer
 * gets a page, the listener closes, and then received() is emitted. m_open holds the sockets this
 * object must still close; the answered one is taken out and cleans up after itself.
 */
#include "services/sign_in/loopback_receiver.h"

#include <QTimer>

namespace {

// A redirect is a short request line and a few headers; anything larger is not our browser.
constexpr qsizetype kMaxRequestBytes = 16 * 1024;

} // namespace

LoopbackReceiver::LoopbackReceiver(QObject *parent)
    : QObject(parent)
{
    connect(&m_server, &StreamServer::accepted, this, &LoopbackReceiver::accept);
}

LoopbackReceiver::~LoopbackReceiver()
{
    close();
}

bool LoopbackReceiver::listen()
{
    // Clearing the flag lets the same object serve another sign-in after an earlier answer.
    m_answered = false;
    return m_server.listenLoopback();
}

void LoopbackReceiver::close()
{
    m_server.close();
    // Works on a copy, because a disconnect may remove its socket from m_open while the loop runs.
    const QList<StreamSocket *> open = m_open;
    for (StreamSocket *socket : open)
        socket->disconnectFromPeer();
}

QUrl LoopbackReceiver::redirectUri() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.port()));
}

void LoopbackReceiver::accept(StreamSocket *socket)
{
    socket->setParent(this);
    m_open.append(socket);
    connect(socket, &StreamSocket::readyRead, this, [this, socket] { readFrom(socket); });
    connect(socket, &StreamSocket::disconnected, this, [this, socket] {
        m_open.removeOne(socket);
        socket->deleteLater();
    });
}

void LoopbackReceiver::readFrom(StreamSocket *socket)
{
    const QByteArray &buffer = socket->received();
    if (buffer.size() > kMaxRequestBytes) {
        socket->abort();
        return;
    }
    // A head can arrive in pieces; without the blank line that ends it, wait for the next
    // readyRead.
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return;

    // "GET /?code=x HTTP/1.1" splits into three parts, and the middle one is parsed as the target.
    const QList<QByteArray> requestLine = buffer.left(buffer.indexOf("\r\n")).split(' ');
    const bool isGet = requestLine.size() == 3 && requestLine.at(0) == "GET";
    const QUrl target = isGet ? QUrl(QString::fromLatin1(requestLine.at(1))) : QUrl();
    const QUrlQuery query(target);
    const bool isAnswer = isGet && target.path() == QLatin1String("/")
        && (query.hasQueryItem(QStringLiteral("code")) || query.hasQueryItem(QStringLiteral("state"))
            || query.hasQueryItem(QStringLiteral("error")));
    if (!isAnswer || m_answered) {
        reply(socket, "404 Not Found", QByteArray());
        return;
    }
    m_answered = true;
    // The answered browser keeps its connection until the page is out, even after we are gone.
    m_open.removeOne(socket);
    // Drops both lambdas that capture this, so a late signal cannot reach a destroyed receiver.
    socket->disconnect(this);
    socket->setParent(nullptr);
    connect(socket, &StreamSocket::disconnected, socket, &QObject::deleteLater);
    // Deletes a socket whose peer never disconnects; the timer is void if the socket goes first.
    QTimer::singleShot(10'000, socket, &QObject::deleteLater);
    reply(socket, "200 OK", m_page ? m_page(query) : QByteArray());
    m_server.close();
    Q_EMIT received(query);
}

void LoopbackReceiver::reply(StreamSocket *socket, const QByteArray &status, const QByteArray &body)
{
    QByteArray response = "HTTP/1.1 " + status + "\r\n";
    response += "Content-Type: text/html; charset=utf-8\r\n";
    response += "Cache-Control: no-store\r\n";
    response += "Referrer-Policy: no-referrer\r\n";
    response += "Connection: close\r\n";
    // The length counts bytes, not characters: a UTF-8 "é" counts as 2.
    response += "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n";
    response += body;
    socket->write(response);
    socket->disconnectFromPeer();
}
