#include "platform/single_instance.h"

#include "support/qt_printers.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QCoreApplication>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

QString touch(const QString &path, const QByteArray &content = "x")
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(content);
    return path;
}

class SingleInstanceTest : public ::testing::Test
{
protected:
    QString runtime() const { return root.filePath(QStringLiteral("run/tavora")); }

    QTemporaryDir root;
    QTemporaryDir files;
};

} // namespace

TEST_F(SingleInstanceTest, OnlyAbsolutePathsOfExistingRegularFilesPass)
{
    const QString good = touch(files.filePath(QStringLiteral("notes.pdf")));
    QDir().mkpath(files.filePath(QStringLiteral("folder")));
    QFile::link(files.filePath(QStringLiteral("folder")), files.filePath(QStringLiteral("link-to-folder")));
    QFile::link(good, files.filePath(QStringLiteral("link-to-file")));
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
    const std::optional<SingleInstance::Request> read = SingleInstance::decode(SingleInstance::encode(share).trimmed());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->kind, SingleInstance::Kind::share);
    EXPECT_EQ(read->paths, QStringList{good});

    // Nothing acceptable left: the window comes up and nothing opens.
    const auto none = SingleInstance::decode(SingleInstance::encode({SingleInstance::Kind::open, {files.path()}}).trimmed());
    ASSERT_TRUE(none);
    EXPECT_EQ(none->kind, SingleInstance::Kind::raise);

    QStringList many;
    for (int i = 0; i <= SingleInstance::kMaxPaths; ++i)
        many << good;
    EXPECT_FALSE(SingleInstance::decode(SingleInstance::encode({SingleInstance::Kind::open, many}).trimmed()));
    EXPECT_FALSE(SingleInstance::decode(QByteArray(SingleInstance::kMaxMessageBytes + 1, ' ')));
    EXPECT_FALSE(SingleInstance::decode("{\"kind\":\"format-disk\",\"paths\":[]}"));
    EXPECT_FALSE(SingleInstance::decode("not json"));
}

TEST_F(SingleInstanceTest, CommandLinesAskToOpenShareOrRaise)
{
    const QString cwd = QDir::currentPath();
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
    ASSERT_TRUE(first.becomePrimary());
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(runtime()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_FALSE(first.socketPath().startsWith(u'@'));
    EXPECT_TRUE(QFileInfo::exists(first.socketPath()));

    QList<SingleInstance::Request> got;
    QObject::connect(&first, &SingleInstance::received, &first, [&](const SingleInstance::Request &r) { got.append(r); });

    const QString good = touch(files.filePath(QStringLiteral("slides.pdf")));
    SingleInstance later(runtime());
    EXPECT_FALSE(later.becomePrimary());
    ASSERT_TRUE(later.handOver({SingleInstance::Kind::open, {good, files.filePath(QStringLiteral("nope.pdf"))}}));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return got.size() == 1; }));
    EXPECT_EQ(got.first().kind, SingleInstance::Kind::open);
    EXPECT_EQ(got.first().paths, QStringList{good});

    ASSERT_TRUE(later.handOver({}));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return got.size() == 2; }));
    EXPECT_EQ(got.last().kind, SingleInstance::Kind::raise);
}

TEST_F(SingleInstanceTest, AnOversizedMessageIsCutOffAndTheServerKeepsServing)
{
    SingleInstance first(runtime());
    ASSERT_TRUE(first.becomePrimary());
    QList<SingleInstance::Request> got;
    QObject::connect(&first, &SingleInstance::received, &first, [&](const SingleInstance::Request &r) { got.append(r); });

    QLocalSocket flood;
    flood.connectToServer(first.socketPath());
    ASSERT_TRUE(flood.waitForConnected(2000));
    flood.write(QByteArray(SingleInstance::kMaxMessageBytes + 4096, 'a'));
    EXPECT_TRUE(TestEnv::waitUntil([&] {
        flood.waitForBytesWritten(10);
        return flood.state() == QLocalSocket::UnconnectedState;
    }));
    EXPECT_TRUE(got.isEmpty());

    SingleInstance later(runtime());
    ASSERT_TRUE(later.handOver({}));
    EXPECT_TRUE(TestEnv::waitUntil([&] { return got.size() == 1; }));
}

TEST_F(SingleInstanceTest, AFolderOthersMayEnterIsMadePrivateAndAStaleSocketReplaced)
{
    QDir().mkpath(runtime());
    ::chmod(QFile::encodeName(runtime()).constData(), 0777);
    touch(QDir(runtime()).filePath(QStringLiteral("instance.sock")));
    {
        SingleInstance first(runtime());
        ASSERT_TRUE(first.becomePrimary());
        struct stat info {};
        ::stat(QFile::encodeName(runtime()).constData(), &info);
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        QList<SingleInstance::Request> got;
        QObject::connect(&first, &SingleInstance::received, &first, [&](const SingleInstance::Request &r) { got.append(r); });
        ASSERT_TRUE(SingleInstance(runtime()).handOver({}));
        EXPECT_TRUE(TestEnv::waitUntil([&] { return got.size() == 1; }));
    }
    // Once the first app is gone the next launch is the first.
    SingleInstance next(runtime());
    EXPECT_TRUE(next.becomePrimary());
}

TEST_F(SingleInstanceTest, AnAppThatDiedLeavesNoLockThatKeepsTheNextOneOut)
{
    QProcess holder;
    holder.start(QCoreApplication::applicationDirPath() + QStringLiteral("/tavora_child_instance_holder"), {runtime()});
    ASSERT_TRUE(holder.waitForReadyRead(10'000));
    ASSERT_EQ(holder.readAll().trimmed(), QByteArray("primary"));
    EXPECT_FALSE(SingleInstance(runtime()).becomePrimary()) << "while it runs it is the first";
    EXPECT_TRUE(SingleInstance(runtime()).handOver({}));

    holder.kill();
    ASSERT_TRUE(holder.waitForFinished(5000));
    ASSERT_TRUE(QFileInfo::exists(QDir(runtime()).filePath(QStringLiteral("instance.lock"))));
    EXPECT_FALSE(SingleInstance(runtime()).handOver({}, 500)) << "nobody answers on its socket";

    SingleInstance next(runtime());
    ASSERT_TRUE(next.becomePrimary());
    QList<SingleInstance::Request> got;
    QObject::connect(&next, &SingleInstance::received, &next, [&](const SingleInstance::Request &r) { got.append(r); });
    ASSERT_TRUE(SingleInstance(runtime()).handOver({}));
    EXPECT_TRUE(TestEnv::waitUntil([&] { return got.size() == 1; }));
}

TEST_F(SingleInstanceTest, ClientsThatWaitSendInPiecesOrLeaveEarlyHoldUpNoOne)
{
    SingleInstance first(runtime());
    ASSERT_TRUE(first.becomePrimary());
    QList<SingleInstance::Request> got;
    QObject::connect(&first, &SingleInstance::received, &first, [&](const SingleInstance::Request &r) { got.append(r); });
    const QString good = touch(files.filePath(QStringLiteral("slides.pdf")));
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
    TestEnv::pump(50);

    // A launch meanwhile is served as if nobody else were there.
    ASSERT_TRUE(SingleInstance(runtime()).handOver({}));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return got.size() == 1; }));
    EXPECT_EQ(got.first().kind, SingleInstance::Kind::raise);

    pieces.write(message.mid(5));
    ASSERT_TRUE(pieces.waitForBytesWritten(2000));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return got.size() == 2; }));
    EXPECT_EQ(got.last().kind, SingleInstance::Kind::open);
    EXPECT_EQ(got.last().paths, QStringList{good});
    EXPECT_TRUE(TestEnv::waitUntil([&] {
        pieces.waitForReadyRead(10);
        return pieces.state() == QLocalSocket::UnconnectedState;
    })) << "the primary hangs up once it has the message";
    TestEnv::pump(50);
    EXPECT_EQ(got.size(), 2) << "half a message from a client that left asks for nothing";
}

TEST_F(SingleInstanceTest, AHandOverLargerThanTheSocketTakesAtOnceArrivesWhole)
{
    QProcess holder;
    holder.start(QCoreApplication::applicationDirPath() + QStringLiteral("/tavora_child_instance_holder"), {runtime()});
    ASSERT_TRUE(holder.waitForReadyRead(10'000));
    ASSERT_EQ(holder.readLine().trimmed(), QByteArray("primary"));

    // A file deep enough that the most paths a message may carry come near its byte limit.
    QString deep = files.path();
    for (int level = 0; level < 5; ++level)
        deep += u'/' + QString(180, QChar(u'a' + level));
    ASSERT_TRUE(QDir().mkpath(deep));
    const QString file = touch(deep + QStringLiteral("/notes.pdf"));
    const SingleInstance::Request request{SingleInstance::Kind::open, QStringList(SingleInstance::kMaxPaths, file)};
    const qsizetype size = SingleInstance::encode(request).size();
    ASSERT_GT(size, 200 * 1024);
    ASSERT_LT(size, SingleInstance::kMaxMessageBytes);

    ASSERT_TRUE(SingleInstance(runtime()).handOver(request));
    ASSERT_TRUE(TestEnv::waitUntil([&] { return holder.canReadLine() || (holder.waitForReadyRead(50) && holder.canReadLine()); }));
    EXPECT_EQ(holder.readLine().trimmed(), QByteArray("received ") + QByteArray::number(SingleInstance::kMaxPaths));
    holder.kill();
    holder.waitForFinished(5000);
}
