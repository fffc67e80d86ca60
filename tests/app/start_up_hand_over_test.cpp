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
    env.insert(QStringLiteral("HOME"), root.filePath(QStringLiteral("home")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Under the sanitizers the exit code is the point here, not the libraries' leaks at exit.
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    // Several launches, since the warm-up may or may not have ended when the hand-over does.
    for (int launch = 0; launch < 3; ++launch) {
        SCOPED_TRACE(launch);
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
