#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <cstring>
#include <thread>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The environment of a desktop launch of the app, meeting its other launches in `runtime`.
QProcessEnvironment launchEnvironment(const QString &runtime, const QString &home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    // A user of its own, as a desktop launch has: the test's own folders stay out of it.
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Under the sanitizers the exit code is the point here, not the libraries' leaks at exit.
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    return env;
}

// A launch that finds the app already running hands its file over and ends; it must end
// cleanly even while its start-up warm-up still runs on the thread pool.
TEST(StartUpHandOver, ALaterLaunchHandsItsFileOverAndEndsCleanly)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString runtime = root.filePath(QStringLiteral("run"));
    ASSERT_TRUE(QDir().mkpath(runtime));
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    QProcess holder;
    holder.start(QCoreApplication::applicationDirPath() + QStringLiteral("/tavora_child_instance_holder"),
                 {QDir(runtime).filePath(QStringLiteral("tavora"))});
    ASSERT_TRUE(holder.waitForReadyRead(10'000));
    ASSERT_EQ(holder.readAll().trimmed(), QByteArray("primary"));

    const QString pdf = root.filePath(QStringLiteral("Lecture notes.pdf"));
    {
        QFile file(pdf);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4\n%%EOF\n");
    }

    // Several launches, since the warm-up may or may not have ended when the hand-over does.
    for (int launch = 0; launch < 10; ++launch) {
        SCOPED_TRACE(launch);
        const QString home = root.filePath(QStringLiteral("home%1").arg(launch));
        ASSERT_TRUE(QDir().mkpath(home));
        QProcess app;
        app.setProcessEnvironment(launchEnvironment(runtime, home));
        app.start(QStringLiteral(TAVORA_APP_PROGRAM), {pdf});
        ASSERT_TRUE(app.waitForFinished(60'000));
        EXPECT_EQ(app.exitStatus(), QProcess::NormalExit) << app.readAllStandardError().toStdString();
        EXPECT_EQ(app.exitCode(), 0);
    }
    holder.kill();
    holder.waitForFinished(5000);
}

// A running app that goes while a launch hands its file over: the launch ends with a failure,
// never as if the file had arrived.
TEST(StartUpHandOver, ALaunchWhoseFileTheRunningAppNeverConfirmedEndsWithAFailure)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString runtime = root.filePath(QStringLiteral("run"));
    const QString folder = QDir(runtime).filePath(QStringLiteral("tavora"));
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const QString &dir : {runtime, folder})
        QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The lock is held by a live process (this one) and the socket answers, but its owner takes
    // a few bytes and is gone.
    QLockFile lock(QDir(folder).filePath(QStringLiteral("instance.lock")));
    ASSERT_TRUE(lock.tryLock(0));
    const QByteArray path = QFile::encodeName(QDir(folder).filePath(QStringLiteral("instance.sock")));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()) + 1);
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 8), 0);
    const auto closeAtEnd = qScopeGuard([listener] { ::close(listener); });
    std::thread dying([listener] {
        pollfd waiting{listener, POLLIN, 0};
        if (::poll(&waiting, 1, 60'000) != 1)
            return;
        const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            return;
        char first[8];
        [[maybe_unused]] const ssize_t n = ::recv(fd, first, sizeof first, 0);
        ::close(fd);
    });

    const QString pdf = root.filePath(QStringLiteral("Lecture notes.pdf"));
    {
        QFile file(pdf);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4\n%%EOF\n");
    }
    const QString home = root.filePath(QStringLiteral("home"));
    ASSERT_TRUE(QDir().mkpath(home));
    QProcess app;
    app.setProcessEnvironment(launchEnvironment(runtime, home));
    app.start(QStringLiteral(TAVORA_APP_PROGRAM), {pdf});
    const bool ended = app.waitForFinished(60'000);
    if (!ended)
        app.kill();
    // Wakes the listener's thread if nobody ever came.
    ::shutdown(listener, SHUT_RDWR);
    dying.join();
    ASSERT_TRUE(ended) << "the launch started an app of its own";
    const QByteArray said = app.readAllStandardError();
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit) << said.toStdString();
    EXPECT_NE(app.exitCode(), 0);
    EXPECT_TRUE(said.contains("not handed over")) << said.toStdString();
}

} // namespace
