/*
 * Drives SingleInstance from both ends: one object claims a folder with becomePrimary and emits
 * received from its event loop, while later launches reach it through the socket in that folder
 * with handOver or launch. The plain cases at the start check the message format, the path filter
 * and the command line without any socket. The others work on a folder below the fixture's
 * temporary root and rely on two files in it, instance.lock, which decides who is first, and
 * instance.sock, which carries the request. Where the first process has to die, misbehave or
 * belong to somebody else, a child process or a bare Unix socket takes its place. A primary living
 * in the test's own thread answers only while that thread runs its event loop, so hand-overs to it
 * go through handOverServed.
 */
#include "platform/single_instance.h"

#include "support/qt_printers.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QCoreApplication>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <future>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Claim = SingleInstance::Claim;
using HandOver = SingleInstance::HandOver;
using Launch = SingleInstance::Launch;

// The uid that stands for another user where the tests may act as one (they run as root).
constexpr uid_t kOtherUser = 65534;

// Giving a folder to kOtherUser or switching to that uid takes root, so cases that need it ask
// here first and are left out otherwise.
bool mayActAsAnotherUser()
{
    return ::geteuid() == 0;
}

// A hand-over from a thread of its own while this one serves the first process's event loop:
// the launch waits for the answer that loop gives.
HandOver handOverServed(const QString &dir, const SingleInstance::Request &request = {}, int timeoutMs = 3000)
{
    // The captures are copies and the SingleInstance is created inside the worker, so the
    // launching side lives wholly in that thread and shares no object with the caller.
    auto result = std::async(std::launch::async, [dir, request, timeoutMs] {
        SingleInstance later(dir);
        return later.handOver(request, timeoutMs);
    });
    // A zero wait only asks whether the result is there. A blocking wait would stop the event loop
    // that has to answer, and the launch would run into its timeout.
    TestEnv::waitUntil([&] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    return result.get();
}

// A plain socket bound at `path`, not yet listening; -1 when that fails.
int boundSocket(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // size() leaves out the terminating null byte, so the + 1 copies it too: a 40-byte path copies
    // 41 bytes. The path with that byte has to fit in sun_path.
    std::memcpy(address.sun_path, native.constData(), static_cast<size_t>(native.size()) + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // A successful bind creates the socket file, and it fails when something already exists at
    // that path. When socket() itself failed, fd is already -1 and falls through to the last
    // return.
    if (fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// What the next connection on `listener` sent before it closed, or nullopt when nobody connected.
std::optional<QByteArray> takeConnection(int listener)
{
    // Returns nullopt at once only if the listener is non-blocking, so callers run setNonBlocking
    // on it first. The accepted socket does not inherit that flag on Linux and gets its own here.
    const int fd = ::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    QByteArray got;
    char chunk[4096];
    for (;;) {
        // Zero means the client closed and -1 that nothing more is waiting; both end the loop.
        // Callers come here after the launch has returned, so what it sent is already queued.
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, MSG_DONTWAIT);
        if (n <= 0)
            break;
        got.append(chunk, n);
    }
    ::close(fd);
    return got;
}

// Reads the current flags first so that O_NONBLOCK is added to them instead of replacing them.
void setNonBlocking(int fd)
{
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
}

// Sets or clears an environment variable for one scope.
class ScopedEnv
{
public:
    // The old value is saved in the initializer list, before the body changes the variable. Asking
    // whether the variable is set keeps "unset" apart from "set but empty", so the destructor
    // restores exactly what was there.
    ScopedEnv(const char *name, std::optional<QByteArray> value)
        : m_name(name)
        , m_old(qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name)) : std::nullopt)
    {
        set(value);
    }
    ~ScopedEnv() { set(m_old); }

private:
    // nullopt removes the variable, while an empty QByteArray sets it to an empty string. The
    // default-folder test uses both as separate cases.
    void set(const std::optional<QByteArray> &value)
    {
        if (value)
            qputenv(m_name, *value);
        else
            qunsetenv(m_name);
    }
    // Only the pointer is kept, so the name has to outlive the object; the callers pass string
    // literals.
    const char *m_name;
    std::optional<QByteArray> m_old;
};

// The parent folder must exist already. An existing file is truncated, and the file is closed on
// return, so the path handed back can be used in the same expression.
QString touch(const QString &path, const QByteArray &content = "x")
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(content);
    return path;
}

// Each test gets a fresh fixture and so fresh folders. Members are destroyed in reverse order: the
// lock is released first, and the folder it lies in is removed last.
class SingleInstanceTest : public ::testing::Test
{
protected:
    // Nothing creates this folder up front, not even its parent "run". Tests either make it
    // themselves or leave that to becomePrimary.
    QString runtime() const { return root.filePath(QStringLiteral("run/tavora")); }
    // A private meeting folder whose lock a live process holds (this one), as a running app leaves it.
    QString heldFolder()
    {
        // mkpath leaves the mode to the umask, hence the explicit 0700 after it: a launch refuses
        // a folder with any access for group or others, and the test would then stop at the folder
        // check.
        EXPECT_TRUE(QDir().mkpath(runtime()));
        ::chmod(QFile::encodeName(runtime()).constData(), 0700);
        held = std::make_unique<QLockFile>(QDir(runtime()).filePath(QStringLiteral("instance.lock")));
        // Zero means no waiting: the folder is new, so the lock has to be free. As long as it is
        // held, a launch into this folder cannot become the first and has to try a hand-over.
        EXPECT_TRUE(held->tryLock(0));
        return runtime();
    }
    // Tests bind their own listeners here, so the name must be the one SingleInstance connects to.
    QString socketIn(const QString &dir) const { return QDir(dir).filePath(QStringLiteral("instance.sock")); }

    QTemporaryDir root;
    QTemporaryDir files;
    std::unique_ptr<QLockFile> held;
};

} // namespace

TEST_F(SingleInstanceTest, OnlyAbsolutePathsOfExistingRegularFilesPass)
{
    const QString good = touch(files.filePath(QStringLiteral("notes.pdf")));
    QDir().mkpath(files.filePath(QStringLiteral("folder")));
    QFile::link(files.filePath(QStringLiteral("folder")), files.filePath(QStringLiteral("link-to-folder")));
    QFile::link(good, files.filePath(QStringLiteral("link-to-file")));
    // Links are judged by what they point to, so the link to a file passes and the link to a
    // folder does not. /dev/null is absolute and exists, yet is a device and not a regular file.
    const struct {
        QString path;
        bool passes;
    } cases[] = {
        {good, true},
        {files.filePath(QStringLiteral("link-to-file")), true},
        {QStringLiteral("notes.pdf"), false},
        {QStringLiteral("../notes.pdf"), false},
        {files.filePath(QStringLiteral("folder")), false},
        {files.filePath(QStringLiteral("link-to-folder")), false},
        {files.filePath(QStringLiteral("missing.pdf")), false},
        {QStringLiteral("/dev/null"), false},
        {QString(), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SingleInstance::acceptablePath(c.path), c.passes) << c.path.toStdString();
}

TEST_F(SingleInstanceTest, MessagesKeepTheGoodPathsAndDropOversizedOrUnreadableOnes)
{
    const QString good = touch(files.filePath(QStringLiteral("a.pdf")));
    SingleInstance::Request share{SingleInstance::Kind::share, {good, QStringLiteral("relative.pdf"), files.path()}};
    // encode ends its message with a line end, which marks where it stops on the socket. trimmed()
    // takes that off, as decode is given the bare message.
    const std::optional<SingleInstance::Request> read = SingleInstance::decode(SingleInstance::encode(share).trimmed());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->kind, SingleInstance::Kind::share);
    // Of the three paths sent, the relative one and the folder are dropped without spoiling the
    // rest of the message.
    EXPECT_EQ(read->paths, QStringList{good});

    // Nothing acceptable left: the window comes up and nothing opens.
    const auto none = SingleInstance::decode(SingleInstance::encode({SingleInstance::Kind::open, {files.path()}}).trimmed());
    ASSERT_TRUE(none);
    EXPECT_EQ(none->kind, SingleInstance::Kind::raise);

    QStringList many;
    // The <= makes this one path more than allowed. Too many paths void the whole message, unlike
    // a bad path, which is just left out.
    for (int i = 0; i <= SingleInstance::kMaxPaths; ++i)
        many << good;
    EXPECT_FALSE(SingleInstance::decode(SingleInstance::encode({SingleInstance::Kind::open, many}).trimmed()));
    EXPECT_FALSE(SingleInstance::decode(QByteArray(SingleInstance::kMaxMessageBytes + 1, ' ')));
    // An unknown kind is rejected outright and does not fall back to raise, as a known kind
    // without usable paths does.
    EXPECT_FALSE(SingleInstance::decode("{\"kind\":\"format-disk\",\"paths\":[]}"));
    EXPECT_FALSE(SingleInstance::decode("not json"));

    // The panel's message opens the panel and nothing else: no files, no panel action.
    const auto panel = SingleInstance::decode(SingleInstance::encode({SingleInstance::Kind::panel, {good}}).trimmed());
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->kind, SingleInstance::Kind::panel);
    EXPECT_TRUE(panel->paths.isEmpty());
    EXPECT_FALSE(SingleInstance::decode("{\"kind\":\"onAction\",\"action\":\"taskAdd\",\"title\":\"x\"}"));
}

TEST_F(SingleInstanceTest, CommandLinesAskToOpenShareOrRaise)
{
    // Relative names are completed with the launcher's own working folder, since the first process
    // may run in another one and acceptablePath takes no relative path. From /work, b.pdf becomes
    // /work/b.pdf.
    const QString cwd = QDir::currentPath();
    // The kind follows from what is left after options are taken out: --share without a file only
    // raises the window, an unknown option is ignored, and --panel drops any files given with it.
    // The files need not exist at this stage.
    const struct {
        QStringList args;
        SingleInstance::Kind kind;
        QStringList paths;
    } cases[] = {
        {{}, SingleInstance::Kind::raise, {}},
        {{"/tmp/a.pdf", "b.pdf"}, SingleInstance::Kind::open, {"/tmp/a.pdf", cwd + "/b.pdf"}},
        {{"--share", "/tmp/a.pdf", "/tmp/b.png"}, SingleInstance::Kind::share, {"/tmp/a.pdf", "/tmp/b.png"}},
        {{"--share"}, SingleInstance::Kind::raise, {}},
        {{"--some-option", "/tmp/a.pdf"}, SingleInstance::Kind::open, {"/tmp/a.pdf"}},
        {{"--some-option"}, SingleInstance::Kind::raise, {}},
        {{"--panel"}, SingleInstance::Kind::panel, {}},
        {{"--panel", "/tmp/a.pdf"}, SingleInstance::Kind::panel, {}},
    };
    for (const auto &c : cases) {
        const SingleInstance::Request r = SingleInstance::parseArguments(c.args);
        EXPECT_EQ(r.kind, c.kind) << c.args.join(u' ').toStdString();
        EXPECT_EQ(r.paths, c.paths) << c.args.join(u' ').toStdString();
    }
}

TEST_F(SingleInstanceTest, ALaterLaunchHandsItsFilesToTheFirstAndOnlyCheckedPathsArrive)
{
    SingleInstance first(runtime());
    // The folder does not exist yet, so this call also has to create it, with its parent, and open
    // the socket inside.
    ASSERT_EQ(first.becomePrimary(), Claim::primary);
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(runtime()).constData(), &info), 0);
    // The mask cuts off the file type bits that st_mode carries as well, leaving the permissions
    // alone.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // A leading @ is the usual way to write an abstract socket name. Such a socket has no file, so
    // the folder's permissions would not protect it.
    EXPECT_FALSE(first.socketPath().startsWith(u'@'));
    EXPECT_TRUE(QFileInfo::exists(first.socketPath()));

    QList<SingleInstance::Request> got;
    // Connected before the first hand-over, because a signal emitted while nothing is connected is
    // lost.
    QObject::connect(&first, &SingleInstance::received, &first, [&](const SingleInstance::Request &r) { got.append(r); });

    const QString good = touch(files.filePath(QStringLiteral("slides.pdf")));
    SingleInstance later(runtime());
    // The lock keeps out a second object in the same process too, so most of these tests need no
    // child process.
    EXPECT_EQ(later.becomePrimary(), Claim::taken);
    // The missing file does not make the hand-over fail: the message counts as delivered and the
    // path is dropped on the way.
    ASSERT_EQ(handOverServed(runtime(), {SingleInstance::Kind::open, {good, files.filePath(QStringLiteral("nope.pdf"))}}),
              HandOver::delivered);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return got.size() == 1; }));
    EXPECT_EQ(got.first().kind, SingleInstance::Kind::open);
    EXPECT_EQ(got.first().paths, QStringList{good});

    ASSERT_EQ(handOverServed(runtime()), HandOver::delivered);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return got.size() == 2; }));
    EXPECT_EQ(got.last().kind, SingleInstance::Kind::raise);

    // `tavora --panel` a second time reaches the first process as a panel request.
    ASSERT_EQ(handOverServed(runtime(), SingleInstance::parseArguments({QStringLiteral("--panel")})), HandOver::delivered);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return got.size() == 3; }));
    EXPECT_EQ(got.last().kind, SingleInstance::Kind::panel);
}

TEST_F(SingleInstanceTest, AnOversizedMessageIsCutOffAndTheServerKeepsServing)
{
    SingleInstance first(runtime());
    ASSERT_EQ(first.becomePrimary(), Claim::primary);
    QList<SingleInstance::Request> got;
    QObject::connect(&first, &SingleInstance::received, &first, [&](const SingleInstance::Request &r) { got.append(r); });

    QLocalSocket flood;
    flood.connectToServer(first.socketPath());
    ASSERT_TRUE(flood.waitForConnected(2000));
    // There is no line end in these bytes, so the server has to stop at the size limit and cannot
    // wait for the message to finish.
    flood.write(QByteArray(SingleInstance::kMaxMessageBytes + 4096, 'a'));
    // Client and server share this thread. waitForBytesWritten pushes out the client's bytes, and
    // waitUntil lets the server read them and hang up, which shows here as UnconnectedState.
    EXPECT_TRUE(TestEnv::waitUntil([&] {
        flood.waitForBytesWritten(10);
        return flood.state() == QLocalSocket::UnconnectedState;
    }));
    EXPECT_TRUE(got.isEmpty());

    ASSERT_EQ(handOverServed(runtime()), HandOver::delivered);
    EXPECT_TRUE(TestEnv::waitUntil([&] { return got.size() == 1; }));
}

TEST_F(SingleInstanceTest, AFolderOthersMayEnterIsMadePrivateAndAStaleSocketReplaced)
{
    // A launcher refuses to send into a folder with this mode, but a process claiming a folder of
    // its own tightens it to 0700 instead.
    QDir().mkpath(runtime());
    ::chmod(QFile::encodeName(runtime()).constData(), 0777);
    // An ordinary file in the socket's place would make bind fail, so becomePrimary has to clear
    // it away first.
    touch(QDir(runtime()).filePath(QStringLiteral("instance.sock")));
    {
        // Lives only to the end of this block; its destructor has to give up the claim before the
        // next object asks for it.
        SingleInstance first(runtime());
        ASSERT_EQ(first.becomePrimary(), Claim::primary);
        struct stat info {};
        ::stat(QFile::encodeName(runtime()).constData(), &info);
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        QList<SingleInstance::Request> got;
        QObject::connect(&first, &SingleInstance::received, &first, [&](const SingleInstance::Request &r) { got.append(r); });
        ASSERT_EQ(handOverServed(runtime()), HandOver::delivered);
        EXPECT_TRUE(TestEnv::waitUntil([&] { return got.size() == 1; }));
    }
    // Once the first app is gone the next launch is the first.
    SingleInstance next(runtime());
    EXPECT_EQ(next.becomePrimary(), Claim::primary);
}

TEST_F(SingleInstanceTest, AnAppThatDiedLeavesNoLockThatKeepsTheNextOneOut)
{
    // A separate process is needed because only a killed one leaves its files behind without
    // running any cleanup. The holder program is expected next to the test binary.
    QProcess holder;
    holder.start(QCoreApplication::applicationDirPath() + QStringLiteral("/tavora_child_instance_holder"), {runtime()});
    ASSERT_TRUE(holder.waitForReadyRead(10'000));
    // The holder prints this word once it has the claim; before that the checks below would race
    // with its start.
    ASSERT_EQ(holder.readAll().trimmed(), QByteArray("primary"));
    EXPECT_EQ(SingleInstance(runtime()).becomePrimary(), Claim::taken) << "while it runs it is the first";
    // Called directly, without handOverServed: the holder runs its own event loop, so this thread
    // may block.
    EXPECT_EQ(SingleInstance(runtime()).handOver({}), HandOver::delivered);

    holder.kill();
    ASSERT_TRUE(holder.waitForFinished(5000));
    // The lock file is still on disk, so the next claim cannot go by its mere presence.
    ASSERT_TRUE(QFileInfo::exists(QDir(runtime()).filePath(QStringLiteral("instance.lock"))));
    // The outcome is nobodyListens and not failed, as there was no one to take even part of the
    // message.
    EXPECT_EQ(SingleInstance(runtime()).handOver({}, 500), HandOver::nobodyListens) << "nobody answers on its socket";

    SingleInstance next(runtime());
    ASSERT_EQ(next.becomePrimary(), Claim::primary);
    QList<SingleInstance::Request> got;
    QObject::connect(&next, &SingleInstance::received, &next, [&](const SingleInstance::Request &r) { got.append(r); });
    ASSERT_EQ(handOverServed(runtime()), HandOver::delivered);
    EXPECT_TRUE(TestEnv::waitUntil([&] { return got.size() == 1; }));
}

TEST_F(SingleInstanceTest, ClientsThatWaitSendInPiecesOrLeaveEarlyHoldUpNoOne)
{
    SingleInstance first(runtime());
    ASSERT_EQ(first.becomePrimary(), Claim::primary);
    QList<SingleInstance::Request> got;
    QObject::connect(&first, &SingleInstance::received, &first, [&](const SingleInstance::Request &r) { got.append(r); });
    const QString good = touch(files.filePath(QStringLiteral("slides.pdf")));
    // Encoded here and not through handOver, so that it can be cut at will: one client sends half
    // of it and leaves, another sends 5 bytes now and the rest later.
    const QByteArray message = SingleInstance::encode({SingleInstance::Kind::open, {good}});

    QLocalSocket idle;
    QLocalSocket early;
    QLocalSocket pieces;
    for (QLocalSocket *client : {&idle, &early, &pieces}) {
        client->connectToServer(first.socketPath());
        ASSERT_TRUE(client->waitForConnected(2000));
    }
    early.write(message.left(message.size() / 2));
    ASSERT_TRUE(early.waitForBytesWritten(2000));
    early.disconnectFromServer();
    pieces.write(message.left(5));
    ASSERT_TRUE(pieces.waitForBytesWritten(2000));
    // Gives the primary time to read the fragments and notice the client that left, so the launch
    // below meets them as they are.
    TestEnv::pump(50);

    // A launch meanwhile is served as if nobody else were there.
    ASSERT_EQ(handOverServed(runtime()), HandOver::delivered);
    ASSERT_TRUE(TestEnv::waitUntil([&] { return got.size() == 1; }));
    // The first request to arrive is the launch's, though three clients connected before it; none
    // of them has completed a message.
    EXPECT_EQ(got.first().kind, SingleInstance::Kind::raise);

    // Five bytes plus the rest make up the whole message, so the primary has to keep a buffer for
    // each connection.
    pieces.write(message.mid(5));
    ASSERT_TRUE(pieces.waitForBytesWritten(2000));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return got.size() == 2; }));
    EXPECT_EQ(got.last().kind, SingleInstance::Kind::open);
    EXPECT_EQ(got.last().paths, QStringList{good});
    QByteArray answer;
    // Reads inside the loop to collect the answer however it is split up, until the primary closes
    // the connection.
    EXPECT_TRUE(TestEnv::waitUntil([&] {
        pieces.waitForReadyRead(10);
        answer += pieces.readAll();
        return pieces.state() == QLocalSocket::UnconnectedState;
    })) << "the primary hangs up once it has the message";
    EXPECT_EQ(answer, QByteArray(SingleInstance::kAcknowledgement)) << "and says it took it";
    // Waits a little longer so that a wrongly accepted half message would have time to show up in
    // the count.
    TestEnv::pump(50);
    EXPECT_EQ(got.size(), 2) << "half a message from a client that left asks for nothing";
}

TEST_F(SingleInstanceTest, AHandOverLargerThanTheSocketTakesAtOnceArrivesWhole)
{
    QProcess holder;
    holder.start(QCoreApplication::applicationDirPath() + QStringLiteral("/tavora_child_instance_holder"), {runtime()});
    ASSERT_TRUE(holder.waitForReadyRead(10'000));
    // Reads one line only, because the holder prints another when the request arrives.
    ASSERT_EQ(holder.readLine().trimmed(), QByteArray("primary"));

    // A file deep enough that the most paths a message may carry come near its byte limit.
    QString deep = files.path();
    // Each level adds a slash and 180 letters, which keeps every name below the usual limit of 255
    // bytes. Five levels lengthen the path by 905 characters.
    for (int level = 0; level < 5; ++level)
        deep += u'/' + QString(180, QChar(u'a' + level));
    ASSERT_TRUE(QDir().mkpath(deep));
    const QString file = touch(deep + QStringLiteral("/notes.pdf"));
    const SingleInstance::Request request{SingleInstance::Kind::open, QStringList(SingleInstance::kMaxPaths, file)};
    const qsizetype size = SingleInstance::encode(request).size();
    // The lower bound keeps the message too big for a single write to the socket, and the upper
    // one keeps it from being refused for its size. If kMaxPaths or kMaxMessageBytes changes, the
    // depth above may have to follow.
    ASSERT_GT(size, 200 * 1024);
    ASSERT_LT(size, SingleInstance::kMaxMessageBytes);

    ASSERT_EQ(SingleInstance(runtime()).handOver(request), HandOver::delivered);
    // Looks at the buffer first, since the line may already be there and no further data would
    // come. After new data it checks again, because a read can end in the middle of a line.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return holder.canReadLine() || (holder.waitForReadyRead(50) && holder.canReadLine()); }));
    EXPECT_EQ(holder.readLine().trimmed(), QByteArray("received ") + QByteArray::number(SingleInstance::kMaxPaths));
    holder.kill();
    holder.waitForFinished(5000);
}

TEST_F(SingleInstanceTest, LaunchesMeetInThisUsersPrivateRuntimeFolderOrInOneTheAppMakesNeverARelativeOne)
{
    const QString tmp = root.filePath(QStringLiteral("tmp"));
    ASSERT_TRUE(QDir().mkpath(tmp));
    // Where the toolkit would put a runtime folder of its own lies something that is no folder.
    const passwd *user = ::getpwuid(::geteuid());
    ASSERT_TRUE(user);
    touch(tmp + QStringLiteral("/runtime-") + QString::fromLocal8Bit(user->pw_name));
    const QString uid = QString::number(::geteuid());
    const QString made = tmp + QStringLiteral("/tavora-") + uid;
    // The mode is set after mkpath because the umask would narrow it. Ownership is changed only
    // when it differs, as that step needs root.
    auto folder = [&](const char *name, mode_t mode, uid_t owner) {
        const QString path = root.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(QDir().mkpath(path));
        ::chmod(QFile::encodeName(path).constData(), mode);
        if (owner != ::geteuid()) {
            EXPECT_EQ(::chown(QFile::encodeName(path).constData(), owner, owner), 0);
        }
        return path;
    };
    const QString own = folder("own", 0700, ::geteuid());
    // A runtime folder counts only if it is absolute, exists, belongs to this user and is closed
    // to others; otherwise the temporary folder is used. For uid 1000 a folder with mode 0755
    // leads to tavora-1000 below TMPDIR, and with a relative TMPDIR to /tmp/tavora-1000.
    const struct {
        const char *name;
        std::optional<QByteArray> runtime;
        QByteArray temporary;
        QString expected;
        bool asAnotherUser = false;
    } cases[] = {
        {"this user's private runtime folder", QFile::encodeName(own), QFile::encodeName(tmp), own + QStringLiteral("/tavora")},
        {"no runtime folder", std::nullopt, QFile::encodeName(tmp), made},
        {"an empty one", QByteArray(), QFile::encodeName(tmp), made},
        {"a relative one", QByteArray("own"), QFile::encodeName(tmp), made},
        {"one others may enter", QFile::encodeName(folder("open", 0755, ::geteuid())), QFile::encodeName(tmp), made},
        {"one that is missing", QFile::encodeName(root.filePath(QStringLiteral("missing"))), QFile::encodeName(tmp), made},
        {"no runtime folder and a relative temporary one", std::nullopt, QByteArray("tmp"), QStringLiteral("/tmp/tavora-") + uid},
        {"another user's runtime folder", QByteArray("other"), QFile::encodeName(tmp), made, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.asAnotherUser && !mayActAsAnotherUser())
            continue;
        // The other user's folder is made here and not in the table: the table is built on every
        // run, while this line is reached only when the chown can succeed.
        const std::optional<QByteArray> runtime =
            c.asAnotherUser ? std::optional<QByteArray>(QFile::encodeName(folder("other", 0700, kOtherUser))) : c.runtime;
        // Both variables are restored at the end of each round, so no case sees the values of the
        // one before.
        const ScopedEnv xdg("XDG_RUNTIME_DIR", runtime);
        const ScopedEnv temporary("TMPDIR", c.temporary);
        EXPECT_EQ(SingleInstance::defaultDirectory().toStdString(), c.expected.toStdString());
        EXPECT_TRUE(QDir::isAbsolutePath(SingleInstance().directory()));
    }

    // The folder the app makes for itself is this user's and private.
    const ScopedEnv xdg("XDG_RUNTIME_DIR", std::nullopt);
    const ScopedEnv temporary("TMPDIR", QFile::encodeName(tmp));
    SingleInstance first;
    ASSERT_EQ(first.becomePrimary(), Claim::primary);
    struct stat info {};
    // lstat does not follow links, so a link to a folder under this name would fail the check
    // below.
    ASSERT_EQ(::lstat(QFile::encodeName(made).constData(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(info.st_uid, ::geteuid());
    EXPECT_TRUE(QFileInfo::exists(first.socketPath()));
}

TEST_F(SingleInstanceTest, NothingIsSentIntoAFolderThatIsNotThisUsersAlone)
{
    const QString good = touch(files.filePath(QStringLiteral("slides.pdf")));
    const SingleInstance::Request request{SingleInstance::Kind::open, {good}};
    // Each case breaks one condition only. The last folder has the right mode, so its owner alone
    // must cause the refusal.
    const struct {
        const char *name;
        mode_t mode;
        bool anotherUsers;
    } cases[] = {
        {"others may enter", 0755, false},
        {"others may write", 0777, false},
        {"the group may enter", 0750, false},
        {"another user's", 0700, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.anotherUsers && !mayActAsAnotherUser())
            continue;
        // Someone listens in the folder, as an app would.
        const QString dir = root.filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(QDir().mkpath(dir));
        const int listener = boundSocket(socketIn(dir));
        ASSERT_GE(listener, 0);
        // A failing ASSERT returns from the test at once; the guard closes the listener on that
        // way out too.
        const auto closeAtEnd = qScopeGuard([listener] { ::close(listener); });
        ASSERT_EQ(::listen(listener, 8), 0);
        setNonBlocking(listener);
        // Mode and owner change only after the socket is in place, so the folder is still this
        // user's while it is being set up.
        ASSERT_EQ(::chmod(QFile::encodeName(dir).constData(), c.mode), 0);
        if (c.anotherUsers) {
            ASSERT_EQ(::chown(QFile::encodeName(dir).constData(), kOtherUser, kOtherUser), 0);
        }

        SingleInstance later(dir);
        EXPECT_EQ(later.handOver(request), HandOver::refused);
        EXPECT_TRUE(later.refusal().contains(dir)) << later.refusal().toStdString();
        // nullopt means there was no connection at all, which is stricter than a connection
        // without data: the folder is judged before the socket is touched.
        EXPECT_FALSE(takeConnection(listener)) << "the launcher did not even connect";

        // Only this folder cannot be claimed either. The others belong to this user, so a whole
        // launch would make them private and become the first.
        if (c.anotherUsers) {
            // A whole launch refuses the folder to claim it as well, then runs on its own and says why once.
            DiagCapture diag;
            SingleInstance launcher(dir);
            EXPECT_EQ(launcher.launch(request), Launch::alone);
            EXPECT_EQ(diag.count(QStringLiteral("starting on its own")), 1) << diag.lines().join(u'\n').toStdString();
            EXPECT_FALSE(takeConnection(listener));
        }
    }
}

TEST_F(SingleInstanceTest, NothingIsSentToAListenerOfAnotherUser)
{
    if (!mayActAsAnotherUser())
        GTEST_SKIP() << "listening as another user needs root";
    // The folder itself passes every check and the lock is taken, so the launch gets as far as the
    // socket, where only the listener's identity can stop it.
    const QString dir = heldFolder();
    const int listener = boundSocket(socketIn(dir));
    ASSERT_GE(listener, 0);
    const auto closeAtEnd = qScopeGuard([listener] { ::close(listener); });
    // Lets the child report that it listens; a launch before that would find nobody there.
    int ready[2];
    ASSERT_EQ(::pipe2(ready, O_CLOEXEC), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The group is changed before the user, since after giving up root the process may no longer
    // change it. The child ends with _exit, so it never runs the cleanup of the test it was forked
    // from.
    if (child == 0) {
        // The kernel tells a client who listens as of the listen call: this process, as the other user.
        if (::setresgid(kOtherUser, kOtherUser, kOtherUser) != 0 || ::setresuid(kOtherUser, kOtherUser, kOtherUser) != 0 ||
            ::listen(listener, 8) != 0)
            ::_exit(1);
        [[maybe_unused]] const ssize_t said = ::write(ready[1], "r", 1);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    // The child pauses forever, so it has to be killed, and waitpid then keeps it from staying
    // behind as a zombie.
    const auto endChild = qScopeGuard([child] {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    });
    char said = 0;
    // The parent has closed its own writing end, so a child that failed gives end of file here and
    // the test fails instead of hanging.
    ASSERT_EQ(::read(ready[0], &said, 1), 1);
    ::close(ready[0]);
    setNonBlocking(listener);

    DiagCapture diag;
    SingleInstance later(dir);
    const QString good = touch(files.filePath(QStringLiteral("slides.pdf")));
    EXPECT_EQ(later.launch({SingleInstance::Kind::open, {good}}), Launch::alone);
    EXPECT_TRUE(later.refusal().contains(QString::number(kOtherUser))) << later.refusal().toStdString();
    EXPECT_EQ(diag.count(QStringLiteral("starting on its own")), 1);
    // Here a connection is expected, unlike in the folder test: the kernel names the listener's
    // user only on a connected socket.
    const std::optional<QByteArray> got = takeConnection(listener);
    ASSERT_TRUE(got) << "the launcher connects to learn who listens";
    EXPECT_TRUE(got->isEmpty()) << "and sends nothing: " << got->left(80).toStdString();
}

TEST_F(SingleInstanceTest, AHandOverCountsOnlyOnceTheFirstProcessConfirmsTheWholeMessage)
{
    const QString good = touch(files.filePath(QStringLiteral("slides.pdf")));
    // Far more than the socket takes at once, so the launcher is still sending when the other end goes.
    const SingleInstance::Request longRequest{SingleInstance::Kind::open,
                                              QStringList(SingleInstance::kMaxPaths, u'/' + QString(800, u'a'))};
    ASSERT_GT(SingleInstance::encode(longRequest).size(), 200 * 1024);
    // A negative value cannot be a byte count, so it can mean "read up to the line end" in the
    // same field.
    constexpr qsizetype kToTheLineEnd = -1;
    const struct {
        const char *name;
        SingleInstance::Request request;
        qsizetype reads;
        QByteArray answer;
    } cases[] = {
        {"it closes after the first bytes", {SingleInstance::Kind::open, {good}}, 5, {}},
        {"it closes part-way through a long message", longRequest, 4096, {}},
        {"it takes the whole message and hangs up without a word", {SingleInstance::Kind::open, {good}}, kToTheLineEnd, {}},
        {"it answers something else", {SingleInstance::Kind::share, {good}}, kToTheLineEnd, "no\n"},
    };
    // With the lock held elsewhere the launch cannot become the first, so each case ends in a
    // hand-over attempt.
    const QString dir = heldFolder();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Closing a listener leaves its socket file behind, and the next bind would fail on it.
        QFile::remove(socketIn(dir));
        const int listener = boundSocket(socketIn(dir));
        ASSERT_GE(listener, 0);
        const auto closeAtEnd = qScopeGuard([listener] { ::close(listener); });
        ASSERT_EQ(::listen(listener, 8), 0);
        QByteArray taken;
        // launch blocks this thread, so the other end needs one of its own. Until join only EXPECT
        // may be used: an ASSERT would return with the thread still joinable, which ends the whole
        // program.
        std::thread primary([&] {
            pollfd waiting{listener, POLLIN, 0};
            // The limit lets the thread finish when nobody connects, so join cannot wait forever.
            if (::poll(&waiting, 1, 10'000) != 1)
                return;
            const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            char chunk[4096];
            while (c.reads == kToTheLineEnd ? !taken.contains('\n') : taken.size() < c.reads) {
                // Asks for no more than the case allows: with 5 to read and 3 received, the next
                // call asks for 2. The rest stays unread when the socket closes.
                const size_t want = c.reads == kToTheLineEnd ? sizeof chunk : size_t(c.reads - taken.size());
                const ssize_t n = ::recv(fd, chunk, std::min(want, sizeof chunk), 0);
                if (n <= 0)
                    break;
                taken.append(chunk, n);
            }
            // MSG_NOSIGNAL turns a launcher that has already gone into an error return; without it
            // SIGPIPE would end the test program.
            if (!c.answer.isEmpty())
                ::send(fd, c.answer.constData(), size_t(c.answer.size()), MSG_NOSIGNAL);
            ::close(fd);
        });
        DiagCapture diag;
        SingleInstance later(dir);
        // The result is failed and not alone: the listener belongs to this user, but the expected
        // acknowledgement never came.
        EXPECT_EQ(later.launch(c.request), Launch::failed);
        EXPECT_TRUE(diag.contains(QStringLiteral("not handed over"))) << diag.lines().join(u'\n').toStdString();
        // The thread writes to taken, so it is read only after the join.
        primary.join();
        EXPECT_FALSE(taken.isEmpty()) << "the message went out";
    }
}
