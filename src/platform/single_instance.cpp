/*
 * Lets one process per user take the requests of later launches over a Unix socket. launch tries
 * becomePrimary, which checks the folder, takes the lock and then listens; when another process
 * holds the lock, handOver checks the folder and the listener, sends one JSON line and waits for
 * the answer. On the receiving side a connection passes through onConnection, readFrom and decode
 * and ends in the received signal. The lock decides who may remove the socket file, so it is taken
 * before that and let go after. A refusal leaves its reason in m_refusal for launch to log.
 */
#include "platform/single_instance.h"

#include "platform/stream_socket.h"
#include "utils/diag.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QScopeGuard>

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const QString kTag = QStringLiteral("[SingleInstance] ");

// These strings are the wire form of a kind: decode compares against the same ones, so both change
// together. There is no default label, so a compiler that checks switches can point out a kind
// added later.
QString kindName(SingleInstance::Kind kind)
{
    switch (kind) {
    case SingleInstance::Kind::open:
        return QStringLiteral("open");
    case SingleInstance::Kind::share:
        return QStringLiteral("share");
    case SingleInstance::Kind::panel:
        return QStringLiteral("panel");
    case SingleInstance::Kind::textAction:
        return QStringLiteral("textAction");
    case SingleInstance::Kind::raise:
        break;
    }
    return QStringLiteral("raise");
}

// A folder nobody but this user may enter: theirs, and closed to group and others.
bool privateToThisUser(const struct stat &info)
{
    // 077 picks out the bits of group and others: mode 0700 leaves 0 and passes, 0750 leaves 050
    // and fails.
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

// Opens `path` as a folder itself, never through a link, so that what is checked is what is used.
int openFolder(const QByteArray &path)
{
    // The caller closes the descriptor; -1 means failure, with the reason in errno.
    return ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

QString describeOwner(const struct stat &info)
{
    // 07777 drops the file type bits and the rest is printed in octal, padded to four digits:
    // st_mode 040755 gives "0755".
    return QStringLiteral("owner %1, mode %2").arg(info.st_uid).arg(info.st_mode & 07777, 4, 8, QChar(u'0'));
}

// A file there, whatever it is, goes; a folder stays.
void removeSocketFile(const QString &path)
{
    if (QFile::exists(path))
        QFile::remove(path);
}

// Waits until `fd` is ready for `events`; false at the deadline.
bool waitFor(int fd, short events, const QDeadlineTimer &deadline)
{
    pollfd entry{fd, events, 0};
    for (;;) {
        // Worked out anew on each round, so a signal that interrupts poll does not lengthen the
        // wait. A deadline that never expires gives -1, which poll takes as no limit.
        const qint64 left = deadline.remainingTime();
        const int ready = ::poll(&entry, 1, left > INT_MAX ? INT_MAX : static_cast<int>(left));
        // Also reached when poll reports only an error or a hang-up; the caller's next send or
        // recv then meets it.
        if (ready > 0)
            return true;
        if (ready == 0 || errno != EINTR)
            return false;
    }
}

// Sends all of `bytes`; false when the peer went or the deadline came first.
bool sendAll(int fd, const QByteArray &bytes, const QDeadlineTimer &deadline)
{
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        // The socket may take only part of the bytes, so the offset moves by what was accepted.
        // MSG_NOSIGNAL makes a vanished peer an EPIPE error instead of a SIGPIPE that would end
        // the process.
        const ssize_t n = ::send(fd, bytes.constData() + sent, static_cast<size_t>(bytes.size() - sent), MSG_NOSIGNAL);
        if (n > 0) {
            sent += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // The order matters: waitFor runs only when the socket's buffer is full, and other errors
        // fail at once.
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK) || !waitFor(fd, POLLOUT, deadline))
            return false;
    }
    return true;
}

// Reads the first process's answer line; true only for the acknowledgement.
bool readAcknowledgement(int fd, const QDeadlineTimer &deadline)
{
    const QByteArray wanted(SingleInstance::kAcknowledgement);
    QByteArray answer;
    char chunk[16];
    // Stops at a newline or at three bytes, the length of "ok\n". The answer may arrive in pieces,
    // such as "o" and then "k\n", so the comparison waits for the joined bytes.
    while (!answer.contains('\n') && answer.size() < wanted.size()) {
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n > 0) {
            answer.append(chunk, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // recv gives 0 when the peer closed the connection, which counts as no acknowledgement.
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK) || !waitFor(fd, POLLIN, deadline))
            return false;
    }
    return answer == wanted;
}

// A text action's request as data: short names, a bounded text, a known source. What the text
// says is never logged.
std::optional<SingleInstance::Request> decodeTextAction(const QJsonObject &object)
{
    SingleInstance::Request request;
    request.kind = SingleInstance::Kind::textAction;
    // A missing field, or one that is not a string, reads as an empty string; an empty name then
    // fails the pattern.
    request.action = object.value(QStringLiteral("action")).toString();
    request.text = object.value(QStringLiteral("text")).toString();
    request.textSource = object.value(QStringLiteral("source")).toString();
    request.activationToken = object.value(QStringLiteral("activationToken")).toString();
    static const QRegularExpression name(QStringLiteral("^[A-Za-z]{1,32}$"));
    if (!name.match(request.action).hasMatch()) {
        Diag::line(kTag + QStringLiteral("dropped a text action with an unreadable name"));
        return std::nullopt;
    }
    // "stdin" and "selection" are refused here, so the launcher must have turned them into "text"
    // before sending. Only "settings" passes without a known source.
    if (request.textSource != QLatin1String("text") && request.textSource != QLatin1String("clipboard")
        && request.action != QLatin1String("settings")) {
        Diag::line(kTag + QStringLiteral("dropped a text action without a source"));
        return std::nullopt;
    }
    // The text limit fits the message limit: even with each of 30000 units written as a six-byte
    // JSON escape, the text takes 180000 of 262144 bytes.
    if (request.text.size() > SingleInstance::kMaxActionText || request.activationToken.size() > 1024) {
        Diag::line(kTag + QStringLiteral("dropped a text action of %1 characters").arg(request.text.size()));
        return std::nullopt;
    }
    return request;
}

} // namespace

// The folder is made absolute here, once, so a later change of working folder does not move the
// lock or the socket.
SingleInstance::SingleInstance(QString dir, QObject *parent)
    : QObject(parent)
    , m_dir(dir.isEmpty() ? defaultDirectory() : QFileInfo(dir).absoluteFilePath())
{
}

QString SingleInstance::defaultDirectory()
{
    // An unset variable reads as empty, which is not an absolute path, so the temporary folder is
    // used.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    struct stat info {};
    // A runtime folder given relative, or one someone else owns or may enter, is no runtime folder.
    if (QDir::isAbsolutePath(runtime) && ::stat(QFile::encodeName(runtime).constData(), &info) == 0 &&
        privateToThisUser(info))
        return QDir(runtime).filePath(QStringLiteral("tavora"));
    QString temporary = QDir::tempPath();
    if (!QDir::isAbsolutePath(temporary))
        temporary = QStringLiteral("/tmp");
    // The temporary folder is usually shared, so the uid in the name keeps users apart. Ownership
    // is not checked here; ensurePrivateDir and handOver do that.
    return QDir(temporary).filePath(QStringLiteral("tavora-%1").arg(::geteuid()));
}

// Returns false so that a failing check can record its reason and leave in one statement.
bool SingleInstance::refuse(const QString &why)
{
    m_refusal = why;
    return false;
}

SingleInstance::~SingleInstance()
{
    // The destructor's body runs before m_lock is destroyed, so the socket file goes while the
    // lock is still held. Afterwards it could already be the next primary's file.
    stopListening();
}

// Only the primary ever removes the socket file: it holds the lock.
void SingleInstance::stopListening()
{
    // A process that never listened leaves here, so a launch that lost the lock does not delete
    // the primary's socket file.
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
    // The list must come without the program name: the first entry decides on the panel and on
    // sharing, and would otherwise be taken for a file.
    QStringList rest = arguments;
    if (!rest.isEmpty() && rest.first() == QLatin1String("--panel")) {
        request.kind = Kind::panel;
        return request;
    }
    const QString actionOption = QStringLiteral("--text-action=");
    const QString textOption = QStringLiteral("--text=");
    // Unlike "--panel" and "--share", a text action is recognised at any position, and the last
    // one given wins.
    for (const QString &arg : arguments) {
        if (arg.startsWith(actionOption)) {
            request.kind = Kind::textAction;
            request.action = arg.mid(actionOption.size());
        } else if (arg == QLatin1String("--text-action-settings")) {
            request.kind = Kind::textAction;
            request.action = QStringLiteral("settings");
        }
    }
    if (request.kind == Kind::textAction) {
        // The source is the option without its dashes, so "--clipboard" gives "clipboard".
        // "--clipboard --stdin" gives "clipboard,stdin", which matches no known source, and no
        // option at all gives an empty one.
        QStringList sources;
        for (const QString &arg : arguments) {
            if (arg == QLatin1String("--clipboard") || arg == QLatin1String("--selection") || arg == QLatin1String("--stdin"))
                sources << arg.mid(2);
            else if (arg.startsWith(textOption)) {
                sources << QStringLiteral("text");
                request.text = arg.mid(textOption.size());
            }
        }
        // Two sources name none: the launcher refuses that.
        request.textSource = sources.size() == 1 ? sources.first() : sources.join(QLatin1Char(','));
        // Read in the launching process, because the token is in its environment and not in that
        // of the app already running.
        request.activationToken = qEnvironmentVariable("XDG_ACTIVATION_TOKEN");
        return request;
    }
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
    // A bare "--share", or a line with nothing but other options, ends here as a plain raise.
    if (request.paths.isEmpty())
        request.kind = Kind::raise;
    return request;
}

// The folder must be ours alone: made 0700 when missing, closed to others when they may enter,
// refused when it is someone else's or not a folder.
bool SingleInstance::ensurePrivateDir()
{
    const QByteArray path = QFile::encodeName(m_dir);
    // Makes only the parents, with the usual mode. The last folder is left to mkdir, so that it is
    // closed to others from the moment it exists.
    QDir().mkpath(QFileInfo(m_dir).path());
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return refuse(QStringLiteral("cannot make %1: %2").arg(m_dir, qt_error_string(errno)));
    // An existing folder is no error above, so it is examined here. The checks and the mode change
    // go through this descriptor and so concern one and the same folder, even if the path is
    // replaced meanwhile.
    const int fd = openFolder(path);
    if (fd < 0)
        return refuse(QStringLiteral("%1 is not a folder this user can open: %2").arg(m_dir, qt_error_string(errno)));
    const auto closeAtEnd = qScopeGuard([fd] { ::close(fd); });
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
        return refuse(QStringLiteral("%1 is not this user's (%2)").arg(m_dir, describeOwner(info)));
    // Reached only for a folder this user owns: one found at 0755 has 055 left under the mask and
    // is set to 0700.
    if ((info.st_mode & 077) != 0 && ::fchmod(fd, 0700) != 0)
        return refuse(QStringLiteral("%1 cannot be made private (%2)").arg(m_dir, describeOwner(info)));
    return true;
}

SingleInstance::Claim SingleInstance::becomePrimary()
{
    m_refusal.clear();
    if (!ensurePrivateDir())
        return Claim::refused;
    m_lock = std::make_unique<QLockFile>(QDir(m_dir).filePath(QStringLiteral("instance.lock")));
    // With 0 the lock does not go stale by age, however long the app runs. QLockFile can still
    // take over a lock whose process has died.
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(0)) {
        // LockFailedError means that another process holds the lock, which is the normal case for
        // a later launch. Other errors, such as missing permission, give no primary to talk to and
        // count as refused.
        const bool held = m_lock->error() == QLockFile::LockFailedError;
        m_lock.reset();
        if (held)
            return Claim::taken;
        refuse(QStringLiteral("cannot take the lock in ") + m_dir);
        return Claim::refused;
    }
    // A socket file left by a process that died is ours to replace: we hold the lock.
    removeSocketFile(socketPath());
    m_server = new StreamServer(this);
    // A failure to listen does not stop the app: it keeps the lock and runs as primary. Later
    // launches then find the lock taken, cannot connect, and start on their own.
    if (!m_server->listenLocal(socketPath(), S_IRWXU)) {
        Diag::line(kTag + QStringLiteral("cannot listen: ") + m_server->errorString());
        return Claim::primary;
    }
    connect(m_server, &StreamServer::accepted, this, &SingleInstance::onConnection);
    // A listener that can accept nothing more is closed, so that later launches start on their own.
    connect(m_server, &StreamServer::acceptFailed, this, &SingleInstance::stopListening);
    return Claim::primary;
}

// Blocking: a later launch has nothing else to do before it ends.
SingleInstance::HandOver SingleInstance::handOver(const Request &request, int timeoutMs)
{
    m_refusal.clear();
    // One deadline covers connecting, sending and the answer: if the first two take 1000 of 3000
    // ms, 2000 are left for the answer.
    const QDeadlineTimer deadline(timeoutMs);
    {
        const int folder = openFolder(QFile::encodeName(m_dir));
        // No folder means that no primary has set one up. Any other failure to open it, such as a
        // link in its place, is a refusal.
        if (folder < 0 && errno == ENOENT)
            return HandOver::nobodyListens;
        struct stat info {};
        const bool checked = folder >= 0 && ::fstat(folder, &info) == 0;
        if (folder >= 0)
            ::close(folder);
        if (!checked || !privateToThisUser(info)) {
            refuse(QStringLiteral("%1 is not this user's alone (%2)").arg(m_dir, checked ? describeOwner(info) : qt_error_string(errno)));
            return HandOver::refused;
        }
    }

    const QByteArray path = QFile::encodeName(socketPath());
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path and its closing zero byte must fit sun_path; a shortened path would name a
    // different socket.
    if (path.size() + 1 > static_cast<qsizetype>(sizeof address.sun_path))
        return HandOver::nobodyListens;
    std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()) + 1);
    // Non-blocking, so that a full buffer or a silent peer returns control to waitFor, which keeps
    // the deadline.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return HandOver::nobodyListens;
    const auto closeAtEnd = qScopeGuard([fd] { ::close(fd); });

    // A missing socket file or one without a listener ends the attempt. Nothing has been sent by
    // then, so the caller can still start on its own.
    while (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        if (errno == EINTR)
            continue;
        if (errno == EISCONN)
            break;
        // The primary's queue is full: try again shortly, until the deadline.
        if (errno != EAGAIN || deadline.hasExpired())
            return HandOver::nobodyListens;
        ::poll(nullptr, 0, 10);
    }
    // Whoever listens there must be this user's process before a single byte goes out.
    struct ucred peer {};
    socklen_t size = sizeof(peer);
    // A failed lookup is treated like a foreign listener.
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != ::geteuid()) {
        refuse(QStringLiteral("the listener in %1 is not this user's process (uid %2)").arg(m_dir).arg(peer.uid));
        return HandOver::refused;
    }
    // Delivered only once the primary says it took the whole message.
    if (!sendAll(fd, encode(request), deadline) || !readAcknowledgement(fd, deadline))
        return HandOver::unacknowledged;
    return HandOver::delivered;
}

SingleInstance::Launch SingleInstance::launch(const Request &request, int timeoutMs)
{
    // A refused claim skips the hand-over altogether, since the same folder would have to be
    // trusted for it.
    switch (becomePrimary()) {
    case Claim::primary:
        return Launch::primary;
    case Claim::refused:
        Diag::line(kTag + QStringLiteral("no hand-over, starting on its own: ") + m_refusal);
        return Launch::alone;
    case Claim::taken:
        break;
    }
    switch (handOver(request, timeoutMs)) {
    case HandOver::delivered:
        return Launch::handedOver;
    case HandOver::nobodyListens:
        Diag::line(kTag + QStringLiteral("no running app answered; starting on its own"));
        return Launch::alone;
    case HandOver::refused:
        Diag::line(kTag + QStringLiteral("no hand-over, starting on its own: ") + m_refusal);
        return Launch::alone;
    // Not turned into `alone`: the primary may have received the request already, and running here
    // too could handle it twice.
    case HandOver::unacknowledged:
        break;
    }
    Diag::line(kTag + QStringLiteral("the running app did not confirm it took the request: %1 file(s) not handed over")
                          .arg(request.paths.size()));
    return Launch::failed;
}

void SingleInstance::onConnection(StreamSocket *socket)
{
    // Connected before the check, so the clean-up is in place whichever way the connection ends.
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
    // When the peer cannot be identified, the answer is no and the connection is dropped.
    if (::getsockopt(socket->descriptor(), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0)
        return false;
    return peer.uid == ::geteuid();
}

void SingleInstance::readFrom(StreamSocket *socket)
{
    // A message may arrive over several readyRead signals. Each call looks at the whole buffer
    // again and returns until the newline is there, while the size check bounds what a sender
    // without a newline can pile up.
    const QByteArray &buffer = socket->received();
    if (buffer.size() > kMaxMessageBytes) {
        Diag::line(kTag + QStringLiteral("dropped a message over %1 bytes").arg(kMaxMessageBytes));
        socket->abort();
        return;
    }
    const qsizetype end = buffer.indexOf('\n');
    if (end < 0)
        return;
    // A message that decode rejects gets no answer, so its launcher ends as unacknowledged. One
    // that only lost some of its paths still decodes and is acknowledged.
    const std::optional<Request> request = decode(buffer.left(end));
    // The launcher counts the request as handed over only on this answer.
    if (request)
        socket->write(QByteArray(kAcknowledgement));
    // The request is a decoded copy and does not depend on the socket's buffer, so it can be
    // emitted after the connection is let go.
    socket->disconnectFromPeer();
    if (request)
        Q_EMIT received(*request);
}

QByteArray SingleInstance::encode(const Request &request)
{
    QJsonObject object{{QStringLiteral("kind"), kindName(request.kind)},
                       {QStringLiteral("paths"), QJsonArray::fromStringList(request.paths)}};
    if (request.kind == Kind::textAction) {
        object.insert(QStringLiteral("action"), request.action);
        object.insert(QStringLiteral("text"), request.text);
        object.insert(QStringLiteral("source"), request.textSource);
        object.insert(QStringLiteral("activationToken"), request.activationToken);
    }
    // The newline marks the end of the message for readFrom. Compact JSON holds no raw newline,
    // and one inside a path or a text is written as an escape.
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

std::optional<SingleInstance::Request> SingleInstance::decode(const QByteArray &message)
{
    // readFrom has its own limit, but decode is public and can be called with any bytes.
    if (message.size() > kMaxMessageBytes) {
        Diag::line(kTag + QStringLiteral("dropped a message over %1 bytes").arg(kMaxMessageBytes));
        return std::nullopt;
    }
    // Broken JSON, or a document that is not an object, gives an empty object here; its kind is
    // then empty and the message is dropped as unreadable.
    const QJsonDocument doc = QJsonDocument::fromJson(message);
    const QString kind = doc.object().value(QStringLiteral("kind")).toString();
    Request request;
    if (kind == QLatin1String("open"))
        request.kind = Kind::open;
    else if (kind == QLatin1String("share"))
        request.kind = Kind::share;
    else if (kind == QLatin1String("panel"))
        // Opens the panel and nothing more: whatever else the message holds is not read.
        return Request{Kind::panel, {}};
    else if (kind == QLatin1String("textAction"))
        return decodeTextAction(doc.object());
    else if (kind != QLatin1String("raise")) {
        Diag::line(kTag + QStringLiteral("dropped an unreadable message"));
        return std::nullopt;
    }
    const QJsonArray paths = doc.object().value(QStringLiteral("paths")).toArray();
    // Counted before the paths are checked, as each check goes to the file system. 256 paths pass,
    // 257 drop the whole message.
    if (paths.size() > kMaxPaths) {
        Diag::line(kTag + QStringLiteral("dropped a message of %1 paths").arg(paths.size()));
        return std::nullopt;
    }
    QStringList given;
    // An entry that is not a string becomes an empty path, which acceptablePath turns down.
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
    // A zero character would end the name early in the system calls below, so the file checked
    // would not be the one the string names.
    if (path.isEmpty() || !QDir::isAbsolutePath(path) || path.contains(QChar(0)))
        return false;
    struct stat info {};
    const QByteArray native = QFile::encodeName(path);
    // stat follows a link: what is opened must be a regular file this process may read.
    return ::stat(native.constData(), &info) == 0 && S_ISREG(info.st_mode) && ::access(native.constData(), R_OK) == 0;
}
