// Closing the app's own window on a real X display: with a tray holding the app's icon the app
// goes on in the tray and a later launch brings the window back; without a tray the close quits
// it. The app program itself runs on a display of its own (Xvfb) with a small tray host
// (trayer), as a new user; skipped where either is missing.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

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
        {
            QProcess probe;
            probe.start(xWindows(), {});
            probe.waitForFinished(10000);
            if (probe.exitCode() == 2)
                GTEST_SKIP() << "built without the X client library";
        }
        ASSERT_TRUE(user.isValid());
        for (const char *dir : {"home", "run"})
            ASSERT_TRUE(QDir().mkpath(user.filePath(QString::fromLatin1(dir))));
        QFile::setPermissions(user.filePath(QStringLiteral("run")), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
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

    // A desktop launch of the app on the test's display, as a user of its own.
    QProcessEnvironment appEnvironment() const
    {
        QProcessEnvironment env = onDisplay();
        env.insert(QStringLiteral("HOME"), user.filePath(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), user.filePath(QStringLiteral("run")));
        for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            env.remove(QString::fromLatin1(name));
        env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        return env;
    }

    void startApp(Owned &app) const
    {
        app.process->setProcessEnvironment(appEnvironment());
        app.process->start(QStringLiteral(TAVORA_APP_PROGRAM), {});
        ASSERT_TRUE(app.process->waitForStarted(10000));
    }

    struct Window {
        QString id;
        bool viewable = false;
        bool inTray = false;
        QString title;
    };

    // The windows the X server holds for the app's process.
    QList<Window> windowsOf(const Owned &app) const
    {
        QProcess list;
        list.setProcessEnvironment(onDisplay());
        list.start(xWindows(), {QStringLiteral("list"), QString::number(app.process->processId())});
        list.waitForFinished(10000);
        QList<Window> windows;
        for (const QString &line : QString::fromUtf8(list.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QStringList parts = line.split(QLatin1Char(' '));
            if (parts.size() >= 3)
                windows.append({parts[0], parts[1] == QLatin1String("1"), parts[2] == QLatin1String("1"), parts.mid(3).join(QLatin1Char(' '))});
        }
        return windows;
    }

    // The app's main window (the one of `id` once known), once `ready` holds for the app's
    // windows (within `ms`).
    std::optional<Window> waitFor(const Owned &app, const std::function<bool(const Window &main, const QList<Window> &all)> &ready,
                                  int ms = 30000, const QString &id = {}) const
    {
        QDeadlineTimer deadline(ms);
        while (!deadline.hasExpired() && app.process->state() == QProcess::Running) {
            const QList<Window> all = windowsOf(app);
            for (const Window &w : all)
                if ((id.isEmpty() ? !w.inTray && w.title == QLatin1String("Tavora") : w.id == id) && ready(w, all))
                    return w;
            QThread::msleep(100);
        }
        return std::nullopt;
    }

    void closeWindow(const Window &window) const
    {
        QProcess close;
        close.setProcessEnvironment(onDisplay());
        close.start(xWindows(), {QStringLiteral("close"), window.id});
        ASSERT_TRUE(close.waitForFinished(10000));
        ASSERT_EQ(close.exitCode(), 0);
    }

    static QString xWindows() { return QCoreApplication::applicationDirPath() + QStringLiteral("/tavora_child_x_windows"); }

    static bool iconInTray(const QList<Window> &all)
    {
        return std::any_of(all.begin(), all.end(), [](const Window &w) { return w.inTray && w.viewable; });
    }

    QString xvfb;
    QString trayer;
    QString display;
    QTemporaryDir user;
    Owned server;
};

TEST_F(TrayCloseTest, WithATrayTheCloseKeepsTheAppInTheTrayAndALaterLaunchBringsTheWindowBack)
{
    Owned tray;
    startTray(tray);
    if (HasFatalFailure())
        return;
    Owned app;
    startApp(app);
    if (HasFatalFailure())
        return;
    const std::optional<Window> shown =
        waitFor(app, [](const Window &main, const QList<Window> &all) { return main.viewable && iconInTray(all); });
    ASSERT_TRUE(shown) << "no window with its icon in the tray: " << app.process->readAllStandardError().toStdString();

    // A close while the app is still starting (its first seconds) can go unanswered; the
    // learner clicks again, and so does the test, once a second.
    std::optional<Window> closed;
    QDeadlineTimer deadline(30000);
    while (!closed && !deadline.hasExpired() && app.process->state() == QProcess::Running) {
        closeWindow(*shown);
        closed = waitFor(app, [](const Window &main, const QList<Window> &) { return !main.viewable; }, 1000, shown->id);
    }
    ASSERT_TRUE(closed) << "the close did not hide the window; the app "
                        << (app.process->state() == QProcess::Running ? "runs" : "ended") << ": "
                        << app.process->readAllStandardError().toStdString();
    QThread::msleep(500);
    EXPECT_EQ(app.process->state(), QProcess::Running) << "the close quit the app";
    EXPECT_TRUE(iconInTray(windowsOf(app))) << "the icon left the tray";

    // Launched again, as from the desktop entry: the running app shows its window.
    QProcess again;
    again.setProcessEnvironment(appEnvironment());
    again.start(QStringLiteral(TAVORA_APP_PROGRAM), {});
    ASSERT_TRUE(again.waitForFinished(30000));
    EXPECT_EQ(again.exitCode(), 0) << again.readAllStandardError().toStdString();
    EXPECT_TRUE(waitFor(app, [](const Window &main, const QList<Window> &) { return main.viewable; }, 10000, shown->id))
        << "the window did not come back";
}

TEST_F(TrayCloseTest, WithoutATrayTheCloseQuitsTheApp)
{
    Owned app;
    startApp(app);
    if (HasFatalFailure())
        return;
    const std::optional<Window> shown = waitFor(app, [](const Window &main, const QList<Window> &) { return main.viewable; });
    ASSERT_TRUE(shown) << app.process->readAllStandardError().toStdString();
    EXPECT_FALSE(iconInTray(windowsOf(app)));
    // As above, a close the starting app left unanswered is made again.
    QDeadlineTimer deadline(30000);
    while (app.process->state() == QProcess::Running && !deadline.hasExpired()) {
        closeWindow(*shown);
        app.process->waitForFinished(1000);
    }
    ASSERT_EQ(app.process->state(), QProcess::NotRunning) << "the app went on after its window closed";
    EXPECT_EQ(app.process->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.process->exitCode(), 0);
}

} // namespace
