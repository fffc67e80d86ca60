#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

namespace {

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

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    // A user of its own, as a desktop launch has: the test's own folders stay out of it.
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Under the sanitizers the exit code is the point here, not the libraries' leaks at exit.
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    // Several launches, since the warm-up may or may not have ended when the hand-over does.
    for (int launch = 0; launch < 10; ++launch) {
        SCOPED_TRACE(launch);
        const QString home = root.filePath(QStringLiteral("home%1").arg(launch));
        ASSERT_TRUE(QDir().mkpath(home));
        env.insert(QStringLiteral("HOME"), home);
        QProcess app;
        app.setProcessEnvironment(env);
        app.start(QStringLiteral(TAVORA_APP_PROGRAM), {pdf});
        ASSERT_TRUE(app.waitForFinished(60'000));
        EXPECT_EQ(app.exitStatus(), QProcess::NormalExit) << app.readAllStandardError().toStdString();
        EXPECT_EQ(app.exitCode(), 0);
    }
    holder.kill();
    holder.waitForFinished(5000);
}

} // namespace
