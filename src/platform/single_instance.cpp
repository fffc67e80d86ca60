#include "platform/single_instance.h"

#include "utils/diag.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <sys/socket.h>
#include <sys/stat.h>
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

} // namespace

SingleInstance::SingleInstance(QString dir, QObject *parent)
    : QObject(parent)
    , m_dir(dir.isEmpty() ? defaultDir() : std::move(dir))
{
}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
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
    QLocalServer::removeServer(socketPath());
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(socketPath())) {
        Diag::line(kTag + QStringLiteral("cannot listen: ") + m_server->errorString());
        return true;
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::onConnection);
    return true;
}

bool SingleInstance::handOver(const Request &request, int timeoutMs) const
{
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(encode(request));
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    return true;
}

void SingleInstance::onConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!samePeerUser(socket)) {
            Diag::line(kTag + QStringLiteral("dropped a connection from another user"));
            socket->abort();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
    }
}

bool SingleInstance::samePeerUser(QLocalSocket *socket)
{
    struct ucred peer {};
    socklen_t size = sizeof(peer);
    if (::getsockopt(static_cast<int>(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0)
        return false;
    return peer.uid == ::getuid();
}

void SingleInstance::readFrom(QLocalSocket *socket)
{
    QByteArray buffer = socket->property("tavoraBuffer").toByteArray();
    buffer += socket->readAll();
    if (buffer.size() > kMaxMessageBytes) {
        Diag::line(kTag + QStringLiteral("dropped a message over %1 bytes").arg(kMaxMessageBytes));
        socket->abort();
        return;
    }
    const qsizetype end = buffer.indexOf('\n');
    if (end < 0) {
        socket->setProperty("tavoraBuffer", buffer);
        return;
    }
    socket->setProperty("tavoraBuffer", QVariant());
    socket->disconnectFromServer();
    if (const std::optional<Request> request = decode(buffer.left(end)))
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
