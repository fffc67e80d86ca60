#include "platform/single_instance.h"

#include "platform/stream_socket.h"
#include "utils/diag.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QStandardPaths>

#include <cerrno>
#include <climits>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const QString kTag = QStringLiteral("[SingleInstance] ");

QString kindName(SingleInstance::Kind kind)
{
    switch (kind) {
    case SingleInstance::Kind::open:
        return QStringLiteral("open");
    case SingleInstance::Kind::share:
        return QStringLiteral("share");
    case SingleInstance::Kind::raise:
        break;
    }
    return QStringLiteral("raise");
}

QString defaultDir()
{
    QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty())
        runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return QDir(runtime).filePath(QStringLiteral("tavora"));
}

// A file there, whatever it is, goes; a folder stays.
void removeSocketFile(const QString &path)
{
    if (QFile::exists(path))
        QFile::remove(path);
}

// Waits until `fd` takes more bytes; false at the deadline.
bool waitWritable(int fd, const QDeadlineTimer &deadline)
{
    pollfd entry{fd, POLLOUT, 0};
    for (;;) {
        const qint64 left = deadline.remainingTime();
        const int ready = ::poll(&entry, 1, left > INT_MAX ? INT_MAX : static_cast<int>(left));
        if (ready > 0)
            return true;
        if (ready == 0 || errno != EINTR)
            return false;
    }
}

// Sends what the socket takes of the rest of `bytes` once it takes anything; false when it
// took nothing before the deadline or the peer is gone.
bool sendSome(int fd, const QByteArray &bytes, qsizetype *sent, const QDeadlineTimer &deadline)
{
    for (;;) {
        const ssize_t n = ::send(fd, bytes.constData() + *sent, static_cast<size_t>(bytes.size() - *sent), MSG_NOSIGNAL);
        if (n > 0) {
            *sent += n;
            return true;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK) || !waitWritable(fd, deadline))
            return false;
    }
}

} // namespace

SingleInstance::SingleInstance(QString dir, QObject *parent)
    : QObject(parent)
    , m_dir(dir.isEmpty() ? defaultDir() : std::move(dir))
{
}

SingleInstance::~SingleInstance()
{
    stopListening();
}

// Only the primary ever removes the socket file: it holds the lock.
void SingleInstance::stopListening()
{
    if (!m_server || !m_server->isListening())
        return;
    m_server->close();
    removeSocketFile(socketPath());
}

QString SingleInstance::socketPath() const
{
    return QDir(m_dir).filePath(QStringLiteral("instance.sock"));
}

SingleInstance::Request SingleInstance::parseArguments(const QStringList &arguments)
{
    Request request;
    QStringList rest = arguments;
    if (!rest.isEmpty() && rest.first() == QLatin1String("--share")) {
        request.kind = Kind::share;
        rest.removeFirst();
    } else {
        request.kind = Kind::open;
    }
    // Other options are not files: they belong to other parts of the command line.
    for (const QString &arg : std::as_const(rest))
        if (!arg.isEmpty() && !arg.startsWith(QLatin1String("--")))
            request.paths.append(QFileInfo(arg).absoluteFilePath());
    if (request.paths.isEmpty())
        request.kind = Kind::raise;
    return request;
}

// The folder must be ours alone: made 0700 when missing, refused when anyone else may enter.
bool SingleInstance::ensurePrivateDir() const
{
    const QByteArray path = QFile::encodeName(m_dir);
    QDir().mkpath(QFileInfo(m_dir).path());
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info {};
    if (::lstat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid()) {
        Diag::line(kTag + QStringLiteral("refusing a folder that is not this user's: ") + m_dir);
        return false;
    }
    if ((info.st_mode & 077) != 0 && ::chmod(path.constData(), 0700) != 0)
        return false;
    return true;
}

bool SingleInstance::becomePrimary()
{
    if (!ensurePrivateDir())
        return false;
    m_lock = std::make_unique<QLockFile>(QDir(m_dir).filePath(QStringLiteral("instance.lock")));
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(0)) {
        m_lock.reset();
        return false;
    }
    // A socket file left by a process that died is ours to replace: we hold the lock.
    removeSocketFile(socketPath());
    m_server = new StreamServer(this);
    if (!m_server->listenLocal(socketPath(), S_IRWXU)) {
        Diag::line(kTag + QStringLiteral("cannot listen: ") + m_server->errorString());
        return true;
    }
    connect(m_server, &StreamServer::accepted, this, &SingleInstance::onConnection);
    // A listener that can accept nothing more is closed, so that later launches start on their own.
    connect(m_server, &StreamServer::acceptFailed, this, &SingleInstance::stopListening);
    return true;
}

// Blocking: a later launch has nothing else to do before it ends.
bool SingleInstance::handOver(const Request &request, int timeoutMs) const
{
    const QByteArray path = QFile::encodeName(socketPath());
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() + 1 > static_cast<qsizetype>(sizeof address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()) + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const auto closeAtEnd = qScopeGuard([fd] { ::close(fd); });

    const QDeadlineTimer connecting(timeoutMs);
    while (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        if (errno == EINTR)
            continue;
        if (errno == EISCONN)
            break;
        // The primary's queue is full: try again shortly, until the deadline.
        if (errno != EAGAIN || connecting.hasExpired())
            return false;
        ::poll(nullptr, 0, 10);
    }

    const QByteArray message = encode(request);
    qsizetype sent = 0;
    if (!sendSome(fd, message, &sent, QDeadlineTimer(timeoutMs)))
        return false;
    // The rest goes out before the close; the primary has answered once it took the first bytes.
    const QDeadlineTimer finishing(timeoutMs);
    while (sent < message.size() && sendSome(fd, message, &sent, finishing)) {
    }
    return true;
}

void SingleInstance::onConnection(StreamSocket *socket)
{
    connect(socket, &StreamSocket::disconnected, socket, &QObject::deleteLater);
    if (!samePeerUser(socket)) {
        Diag::line(kTag + QStringLiteral("dropped a connection from another user"));
        socket->abort();
        return;
    }
    connect(socket, &StreamSocket::readyRead, this, [this, socket] { readFrom(socket); });
}

bool SingleInstance::samePeerUser(const StreamSocket *socket)
{
    struct ucred peer {};
    socklen_t size = sizeof(peer);
    if (::getsockopt(socket->descriptor(), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0)
        return false;
    return peer.uid == ::getuid();
}

void SingleInstance::readFrom(StreamSocket *socket)
{
    const QByteArray &buffer = socket->received();
    if (buffer.size() > kMaxMessageBytes) {
        Diag::line(kTag + QStringLiteral("dropped a message over %1 bytes").arg(kMaxMessageBytes));
        socket->abort();
        return;
    }
    const qsizetype end = buffer.indexOf('\n');
    if (end < 0)
        return;
    const QByteArray message = buffer.left(end);
    socket->disconnectFromPeer();
    if (const std::optional<Request> request = decode(message))
        Q_EMIT received(*request);
}

QByteArray SingleInstance::encode(const Request &request)
{
    const QJsonObject object{{QStringLiteral("kind"), kindName(request.kind)},
                             {QStringLiteral("paths"), QJsonArray::fromStringList(request.paths)}};
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

std::optional<SingleInstance::Request> SingleInstance::decode(const QByteArray &message)
{
    if (message.size() > kMaxMessageBytes) {
        Diag::line(kTag + QStringLiteral("dropped a message over %1 bytes").arg(kMaxMessageBytes));
        return std::nullopt;
    }
    const QJsonDocument doc = QJsonDocument::fromJson(message);
    const QString kind = doc.object().value(QStringLiteral("kind")).toString();
    Request request;
    if (kind == QLatin1String("open"))
        request.kind = Kind::open;
    else if (kind == QLatin1String("share"))
        request.kind = Kind::share;
    else if (kind != QLatin1String("raise")) {
        Diag::line(kTag + QStringLiteral("dropped an unreadable message"));
        return std::nullopt;
    }
    const QJsonArray paths = doc.object().value(QStringLiteral("paths")).toArray();
    if (paths.size() > kMaxPaths) {
        Diag::line(kTag + QStringLiteral("dropped a message of %1 paths").arg(paths.size()));
        return std::nullopt;
    }
    QStringList given;
    for (const QJsonValue &value : paths)
        given.append(value.toString());
    request.paths = acceptableFiles(given);
    // Files that all failed the checks ask for nothing but the window.
    if (request.paths.isEmpty())
        request.kind = Kind::raise;
    return request;
}

QStringList SingleInstance::acceptableFiles(const QStringList &paths)
{
    QStringList out;
    for (const QString &path : paths) {
        if (acceptablePath(path))
            out.append(path);
        else
            Diag::line(kTag + QStringLiteral("dropped a path that is not a readable file: ") + path);
    }
    return out;
}

bool SingleInstance::acceptablePath(const QString &path)
{
    if (path.isEmpty() || !QDir::isAbsolutePath(path) || path.contains(QChar(0)))
        return false;
    struct stat info {};
    const QByteArray native = QFile::encodeName(path);
    // stat follows a link: what is opened must be a regular file this process may read.
    return ::stat(native.constData(), &info) == 0 && S_ISREG(info.st_mode) && ::access(native.constData(), R_OK) == 0;
}
