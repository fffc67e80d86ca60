/*
 * Carries a byte stream over a Qt socket, plain or TLS, and turns the socket's signals into calls
 * on the handlers held in m_events. open() picks the socket type, wires the signals and only then
 * starts connecting. The remaining calls pass straight through, with a fixed answer when no socket
 * exists yet. The lambdas all use m_context as their receiver, so its lifetime decides whether a
 * signal can still reach a handler.
 */
#include "net/qt_connection.h"

#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpSocket>

QtConnection::~QtConnection()
{
    // Dropping the receiver first disconnects the lambdas, so the abort below cannot call a
    // handler while this object is being destroyed.
    m_context.reset();
    if (m_socket)
        m_socket->abort();
}

void QtConnection::open(const QString &host, quint16 port, bool tls)
{
    QObject *context = m_context.get();
    if (tls) {
        auto *socket = new QSslSocket;
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        // Only HTTP/1.1 is offered during the handshake, so a server that also speaks HTTP/2 will
        // not select it.
        config.setAllowedNextProtocols({QByteArray(QSslConfiguration::NextProtocolHttp1_1)});
        socket->setSslConfiguration(config);
        m_socket.reset(socket);
        // Needs m_socket to be set already, and comes before connecting so that no early signal is
        // missed.
        wire();
        QObject::connect(socket, &QSslSocket::encryptedBytesWritten, context, [this](qint64) {
            if (const auto event = m_events.encryptedBytesWritten)
                event();
        });
        // Under TLS, ready waits for the handshake to end; the TCP connection alone is not enough.
        QObject::connect(socket, &QSslSocket::encrypted, context, [this] {
            if (const auto event = m_events.ready)
                event();
        });
        socket->connectToHostEncrypted(host, port);
    } else {
        m_socket = std::make_unique<QTcpSocket>();
        wire();
        QObject::connect(m_socket.get(), &QTcpSocket::connected, context, [this] {
            if (const auto event = m_events.ready)
                event();
        });
        m_socket->connectToHost(host, port);
    }
}

void QtConnection::wire()
{
    // Each event is copied before it runs: the handler may replace them all.
    QObject *context = m_context.get();
    QObject::connect(m_socket.get(), &QIODevice::bytesWritten, context, [this](qint64 bytes) {
        if (const auto event = m_events.bytesWritten)
            event(bytes);
    });
    QObject::connect(m_socket.get(), &QIODevice::readyRead, context, [this] {
        if (const auto event = m_events.readyRead)
            event();
    });
    QObject::connect(m_socket.get(), &QAbstractSocket::disconnected, context, [this] {
        if (const auto event = m_events.disconnected)
            event();
    });
    QObject::connect(m_socket.get(), &QAbstractSocket::errorOccurred, context, [this](QAbstractSocket::SocketError error) {
        using Failure = NetworkBackend::Connection::Failure;
        // Errors not picked out below stay other, for example a refused connection or an unknown
        // host.
        Failure failure = Failure::other;
        if (error == QAbstractSocket::RemoteHostClosedError)
            failure = Failure::remoteHostClosed;
        else if (error == QAbstractSocket::SslHandshakeFailedError || error == QAbstractSocket::SslInternalError
                 || error == QAbstractSocket::SslInvalidUserDataError)
            failure = Failure::tls;
        if (const auto event = m_events.failed)
            event(failure);
    });
}

qint64 QtConnection::write(const QByteArray &bytes)
{
    return m_socket ? m_socket->write(bytes) : -1;
}

qint64 QtConnection::queued() const
{
    if (!m_socket)
        return 0;
    const auto *ssl = qobject_cast<const QSslSocket *>(m_socket.get());
    // TLS data waits in two places: plain bytes not yet encrypted, and encrypted bytes not yet
    // written out. With 100 of the first and 40 of the second this gives 140.
    return m_socket->bytesToWrite() + (ssl ? ssl->encryptedBytesToWrite() : 0);
}

qint64 QtConnection::bytesAvailable() const
{
    return m_socket ? m_socket->bytesAvailable() : 0;
}

qint64 QtConnection::read(char *into, qint64 maxBytes)
{
    return m_socket ? m_socket->read(into, maxBytes) : -1;
}

QString QtConnection::errorString() const
{
    return m_socket ? m_socket->errorString() : QString();
}

void QtConnection::abort()
{
    // Unlike in the destructor, m_context is still alive, so a disconnected signal raised by this
    // call does reach its handler.
    if (m_socket)
        m_socket->abort();
}
