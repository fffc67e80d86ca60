// Closing the window on a real X display: with a tray holding the app's icon the app goes on
// in the tray and the tray menu's Open brings the window back; without a tray the close quits
// it. Runs on a display of its own (Xvfb) with a small tray host (trayer); skipped where
// either is missing.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A process of the test's own, ended by its handle when the test is done.
struct Owned {
    std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
    ~Owned()
    {
        if (process->state() != QProcess::NotRunning) {
            process->terminate();
            if (!process->waitForFinished(3000))
                process->kill();
            process->waitForFinished(3000);
        }
    }
};

class TrayCloseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        trayer = QStandardPaths::findExecutable(QStringLiteral("trayer"));
        if (xvfb.isEmpty() || trayer.isEmpty())
            GTEST_SKIP() << "needs Xvfb and trayer (scripts/common.sh installs both)";
        // The server picks a free display and writes its number on the descriptor given.
        server.process->start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                                     QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        ASSERT_TRUE(server.process->waitForStarted(5000));
        QDeadlineTimer deadline(15000);
        while (!server.process->canReadLine() && !deadline.hasExpired())
            server.process->waitForReadyRead(200);
        const QString number = QString::fromLatin1(server.process->readLine()).trimmed();
        ASSERT_FALSE(number.isEmpty()) << "Xvfb gave no display";
        display = QLatin1Char(':') + number;
    }

    QProcessEnvironment onDisplay() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        return env;
    }

    // Starts the tray and waits for its panel window, so that the app finds the tray at start.
    void startTray(Owned &tray) const
    {
        tray.process->setProcessEnvironment(onDisplay());
        tray.process->start(trayer, {QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"), QStringLiteral("right"),
                                     QStringLiteral("--height"), QStringLiteral("32")});
        ASSERT_TRUE(tray.process->waitForStarted(5000));
        const QString xwininfo = QStandardPaths::findExecutable(QStringLiteral("xwininfo"));
        if (xwininfo.isEmpty()) {
            QThread::msleep(2000);
            return;
        }
        QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired()) {
            QProcess look;
            look.setProcessEnvironment(onDisplay());
            look.start(xwininfo, {QStringLiteral("-root"), QStringLiteral("-tree")});
            look.waitForFinished(3000);
            if (look.readAllStandardOutput().contains("(\"panel\" \"trayer\")"))
                return;
            QThread::msleep(100);
        }
        FAIL() << "the tray never showed";
    }

    // The window's program: its lines once it has ended.
    QStringList runWindow(int trayWaitMs) const
    {
        QProcess app;
        app.setProcessEnvironment(onDisplay());
        app.start(QCoreApplication::applicationDirPath() + QStringLiteral("/tavora_child_tray_window"), {QString::number(trayWaitMs)});
        EXPECT_TRUE(app.waitForStarted(5000));
        const bool ended = app.waitForFinished(60000);
        if (!ended) {
            app.kill();
            app.waitForFinished(3000);
        }
        EXPECT_TRUE(ended) << "the window's program did not end";
        EXPECT_EQ(app.exitCode(), 0) << app.readAllStandardError().toStdString();
        return QString::fromUtf8(app.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QString xvfb;
    QString trayer;
    QString display;
    Owned server;
};

TEST_F(TrayCloseTest, WithATrayTheCloseKeepsTheAppInTheTrayAndOpenBringsTheWindowBack)
{
    Owned tray;
    startTray(tray);
    if (HasFatalFailure())
        return;
    const QStringList lines = runWindow(10000);
    ASSERT_EQ(lines.size(), 3) << lines.join(QLatin1Char('|')).toStdString();
    const QStringList shown = lines.at(0).split(QLatin1Char(' '));
    EXPECT_EQ(shown.value(1), QStringLiteral("1")) << "no icon in the tray";
    EXPECT_GT(shown.value(2).toInt(), 0) << "the tray did not take the icon in";
    EXPECT_EQ(lines.at(1), QStringLiteral("closed 0")) << "the close hid the window and the app went on";
    EXPECT_EQ(lines.at(2), QStringLiteral("opened 1"));
}

TEST_F(TrayCloseTest, WithoutATrayTheCloseQuitsTheApp)
{
    const QStringList lines = runWindow(1000);
    EXPECT_EQ(lines, (QStringList{QStringLiteral("tray 0 0"), QStringLiteral("quit")}));
}

} // namespace
