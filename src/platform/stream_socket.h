#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <sys/types.h>

class QSocketNotifier;

// A connected stream socket, non-blocking, on the Qt event loop: what arrives is kept in
// `received()`, what is written goes out as the kernel takes it. The app's local listeners use
// plain sockets so that its start needs no Qt Network.
class StreamSocket : public QObject
{
    Q_OBJECT
public:
    // Takes over `descriptor`, a connected non-blocking socket.
    explicit StreamSocket(int descriptor, QObject *parent = nullptr);
    ~StreamSocket() override;

    int descriptor() const { return m_fd; }
    bool isOpen() const { return m_fd >= 0; }
    // Everything the peer sent so far.
    const QByteArray &received() const { return m_received; }

    void write(const QByteArray &bytes);
    // Reads no more and closes once what was written is out.
    void disconnectFromPeer();
    // Closes at once; what was not sent is dropped.
    void abort();

Q_SIGNALS:
    void readyRead();
    // Once, when the socket closes for any reason; not from the destructor.
    void disconnected();

private:
    void onReadable();
    void onWritable();
    void closeNow();

    int m_fd = -1;
    bool m_closing = false;
    QByteArray m_received;
    QByteArray m_pending;
    qsizetype m_sent = 0;
    QSocketNotifier *m_readNotifier = nullptr;
    QSocketNotifier *m_writeNotifier = nullptr;
};

// A listening stream socket on the Qt event loop; each connection comes as a StreamSocket that
// is a child of the server until someone takes it.
class StreamServer : public QObject
{
    Q_OBJECT
public:
    explicit StreamServer(QObject *parent = nullptr);
    ~StreamServer() override;

    // A socket file at `path`, given `mode` before it appears there, so nobody connects
    // through looser rights in between; it takes the place of whatever is there.
    bool listenLocal(const QString &path, mode_t mode);
    // 127.0.0.1 only, on a port the system picks.
    bool listenLoopback();
    void close();

    bool isListening() const { return m_fd >= 0; }
    quint16 port() const { return m_port; }
    // Why the last listen failed.
    QString errorString() const { return m_error; }

Q_SIGNALS:
    void accepted(StreamSocket *socket);
    // Accepting failed for another reason than an empty queue; the server takes no more
    // connections but keeps its address.
    void acceptFailed();

private:
    bool start(int descriptor);
    bool fail(const QString &what);
    // Closes `descriptor` and fails with `step`'s own error.
    bool failClosing(int descriptor, const char *step);
    void onReadable();

    int m_fd = -1;
    quint16 m_port = 0;
    QString m_error;
    QSocketNotifier *m_notifier = nullptr;
};
