#include "platform/stream_socket.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSocketNotifier>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The queue Qt's servers asked the kernel for.
constexpr int kBacklog = 50;
// At most this much is read per wake-up, so that a peer that keeps sending cannot hold the loop;
// it is larger than any owner's own limit, which is checked between wake-ups.
constexpr qsizetype kReadPerWake = 64 * 1024;

} // namespace

StreamSocket::StreamSocket(int descriptor, QObject *parent)
    : QObject(parent)
    , m_fd(descriptor)
    , m_readNotifier(new QSocketNotifier(descriptor, QSocketNotifier::Read, this))
    , m_writeNotifier(new QSocketNotifier(descriptor, QSocketNotifier::Write, this))
{
    m_writeNotifier->setEnabled(false);
    connect(m_readNotifier, &QSocketNotifier::activated, this, &StreamSocket::onReadable);
    connect(m_writeNotifier, &QSocketNotifier::activated, this, &StreamSocket::onWritable);
}

StreamSocket::~StreamSocket()
{
    if (m_fd >= 0)
        closeNow();
}

void StreamSocket::write(const QByteArray &bytes)
{
    if (m_fd < 0 || m_closing)
        return;
    m_pending += bytes;
    // Sent from the loop, so that no signal comes back inside the caller's own call.
    m_writeNotifier->setEnabled(true);
}

void StreamSocket::disconnectFromPeer()
{
    if (m_fd < 0 || m_closing)
        return;
    m_closing = true;
    m_readNotifier->setEnabled(false);
    if (m_sent >= m_pending.size()) {
        closeNow();
        Q_EMIT disconnected();
    }
}

void StreamSocket::abort()
{
    if (m_fd < 0)
        return;
    closeNow();
    Q_EMIT disconnected();
}

void StreamSocket::closeNow()
{
    m_readNotifier->setEnabled(false);
    m_writeNotifier->setEnabled(false);
    ::close(m_fd);
    m_fd = -1;
    m_pending.clear();
    m_sent = 0;
}

void StreamSocket::onReadable()
{
    qsizetype got = 0;
    bool ended = false;
    while (got < kReadPerWake) {
        const qsizetype before = m_received.size();
        m_received.resize(before + kReadPerWake - got);
        const ssize_t n = ::read(m_fd, m_received.data() + before, static_cast<size_t>(kReadPerWake - got));
        const int error = errno;
        m_received.resize(before + (n > 0 ? n : 0));
        if (n > 0) {
            got += n;
            continue;
        }
        if (n < 0 && error == EINTR)
            continue;
        // Either nothing more for now, or the peer is gone: closed or reset.
        ended = n == 0 || (error != EAGAIN && error != EWOULDBLOCK);
        break;
    }
    const QPointer<StreamSocket> alive(this);
    if (got > 0)
        Q_EMIT readyRead();
    // What came before the end is handled first; an answer already on its way is left to finish.
    if (ended && alive && m_fd >= 0 && !m_closing) {
        closeNow();
        Q_EMIT disconnected();
    }
}

void StreamSocket::onWritable()
{
    while (m_sent < m_pending.size()) {
        const ssize_t n = ::send(m_fd, m_pending.constData() + m_sent, static_cast<size_t>(m_pending.size() - m_sent),
                                 MSG_NOSIGNAL);
        if (n > 0) {
            m_sent += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        closeNow();
        Q_EMIT disconnected();
        return;
    }
    m_pending.clear();
    m_sent = 0;
    m_writeNotifier->setEnabled(false);
    if (m_closing) {
        closeNow();
        Q_EMIT disconnected();
    }
}

StreamServer::StreamServer(QObject *parent)
    : QObject(parent)
{
}

StreamServer::~StreamServer()
{
    close();
}

bool StreamServer::fail(const QString &what)
{
    const int error = errno;
    m_error = what + QStringLiteral(": ") + qt_error_string(error);
    return false;
}

bool StreamServer::failClosing(int descriptor, const char *step)
{
    // The step's error, not the close's, is the one to report.
    const int error = errno;
    ::close(descriptor);
    errno = error;
    return fail(QString::fromLatin1(step));
}

bool StreamServer::listenLocal(const QString &path, mode_t mode)
{
    if (isListening())
        return fail(QStringLiteral("already listening"));
    const QByteArray target = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // A path must leave room for its closing zero and one byte more, as it always had to.
    if (target.size() + 2 > static_cast<qsizetype>(sizeof address.sun_path)) {
        errno = ENAMETOOLONG;
        return fail(QStringLiteral("bind"));
    }
    // Bound in a folder of its own beside the target, given its rights, then moved into place.
    QTemporaryDir staging(QFileInfo(path).absolutePath() + QStringLiteral("/XXXXXX"));
    if (!staging.isValid())
        return fail(QStringLiteral("mkdtemp"));
    const QByteArray bound = QFile::encodeName(staging.filePath(QStringLiteral("s")));
    if (bound.size() + 1 > static_cast<qsizetype>(sizeof address.sun_path)) {
        errno = ENAMETOOLONG;
        return fail(QStringLiteral("bind"));
    }
    std::memcpy(address.sun_path, bound.constData(), static_cast<size_t>(bound.size()) + 1);

    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return fail(QStringLiteral("socket"));
    const char *step = nullptr;
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
        step = "bind";
    else if (::listen(fd, kBacklog) != 0)
        step = "listen";
    else if (::chmod(bound.constData(), mode) != 0)
        step = "chmod";
    else if (::rename(bound.constData(), target.constData()) != 0)
        step = "rename";
    if (step)
        return failClosing(fd, step);
    return start(fd);
}

bool StreamServer::listenLoopback()
{
    if (isListening())
        return fail(QStringLiteral("already listening"));
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return fail(QStringLiteral("socket"));
    // As Qt's server did: a port whose last connection lingers in TIME_WAIT may be bound again.
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t size = sizeof address;
    const char *step = nullptr;
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
        step = "bind";
    else if (::listen(fd, kBacklog) != 0)
        step = "listen";
    else if (::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &size) != 0)
        step = "getsockname";
    if (step)
        return failClosing(fd, step);
    m_port = ntohs(address.sin_port);
    return start(fd);
}

bool StreamServer::start(int descriptor)
{
    m_fd = descriptor;
    m_error.clear();
    m_notifier = new QSocketNotifier(descriptor, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &StreamServer::onReadable);
    return true;
}

void StreamServer::close()
{
    if (m_fd < 0)
        return;
    // Later: close may come from inside the notifier's own signal.
    m_notifier->setEnabled(false);
    m_notifier->deleteLater();
    m_notifier = nullptr;
    ::close(m_fd);
    m_fd = -1;
    m_port = 0;
}

void StreamServer::onReadable()
{
    while (m_fd >= 0) {
        const int fd = ::accept4(m_fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd >= 0) {
            Q_EMIT accepted(new StreamSocket(fd, this));
            continue;
        }
        switch (errno) {
        case EINTR:
            continue;
        case EAGAIN:
#if EWOULDBLOCK != EAGAIN
        case EWOULDBLOCK:
#endif
            return;
        // A connection that failed while it waited in the queue: the next one may be fine.
        case ECONNABORTED:
        case EPROTO:
        case ENETDOWN:
        case ENOPROTOOPT:
        case EHOSTDOWN:
        case ENONET:
        case EHOSTUNREACH:
        case ENETUNREACH:
            continue;
        default:
            // Out of descriptors or memory: the notifier would fire again at once, forever.
            m_notifier->setEnabled(false);
            Q_EMIT acceptFailed();
            return;
        }
    }
}
