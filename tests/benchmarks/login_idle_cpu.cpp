// CPU the sign-in screen spends while nobody touches it, next to a bare Qt window: the ticks of
// the introduction as it plays (about 23 s, phone-sized), then the ticks over the idle seconds
// that follow the finale.
//
//   tavora_bench_login_idle_cpu [idle-seconds]     (default 60)
//
// Both run as children of this program at the same time; each says READY once it has come to
// rest, and the parent reads their /proc figures.

#include "app/rooms.h"
#include "app/start_up.h"
#include "app/tavora_app.h"
#include "benchmarks/bench_report.h"
#include "platform/app_config.h"
#include "platform/preferences.h"
#include "screens/login.h"
#include "toolkit/navigator.h"
#include "toolkit/post_frame.h"
#include "support/run_task.h"
#include "toolkit/route.h"
#include "utils/diag.h"
#include "utils/idle_gate.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <string>

namespace {

void say(const char *what)
{
    std::printf("%s\n", what);
    std::fflush(stdout);
}

// User plus system time of a process so far, in clock ticks.
qint64 cpuTicks(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    // Counted from after the command name, which may hold spaces: utime and stime are fields 14 and 15.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 12 ? fields.at(11).toLongLong() + fields.at(12).toLongLong() : -1;
}

int runBare()
{
    QWidget window;
    window.resize(400, 820);
    window.show();
    QTimer::singleShot(1000, [] { say("FRAME"); say("READY"); });
    return QApplication::exec();
}

int runLogin()
{
    // As the app starts: looping animations pause once the user leaves it alone.
    IdleGate::install();
    // Nothing to fetch: the legal pages' site refuses at once.
    AppConfig::overrideValue(QStringLiteral("legal_site"), QStringLiteral("http://127.0.0.1:9"));
    Preferences::instance().setString(QStringLiteral("app_language"), QStringLiteral("en"));
    Rooms::installAll(StartValues{});
    TavoraApp app;
    app.resize(400, 820);
    Route::setAnimationsEnabled(false);
    QPointer<LoginScreen> login = new LoginScreen();
    PostFrame::afterNextPaint(&app, [] { say("FRAME"); });
    RunTask::startTask(app.navigator()->push(new PageRoute(login, "login")));
    app.show();
    // At rest once the finale and the buttons are in.
    auto *watch = new QTimer(&app);
    QObject::connect(watch, &QTimer::timeout, &app, [login, watch] {
        if (login && login->finaleShown() && !login->skipVisible()) {
            watch->stop();
            QTimer::singleShot(1500, [] { say("READY"); });
        }
    });
    watch->start(100);
    return QApplication::exec();
}

struct Child {
    QProcess process;
    QByteArray out;
    qint64 ticksAtFrame = -1;
    qint64 ticksAtRest = -1;
    bool ready = false;
};

void start(Child &child, const char *mode, const QString &home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), env.value(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen")));
    child.process.setProcessEnvironment(env);
    child.process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), QString::fromLatin1(mode)});
    child.process.waitForStarted();
}

// Reads what the children say until both are at rest, noting their ticks at each line.
bool waitForRest(Child &bare, Child &login, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!(bare.ready && login.ready) && clock.elapsed() < timeoutMs) {
        for (Child *c : {&bare, &login}) {
            c->process.waitForReadyRead(50);
            c->out += c->process.readAllStandardOutput();
            if (c->ticksAtFrame < 0 && c->out.contains("FRAME"))
                c->ticksAtFrame = cpuTicks(c->process.processId());
            if (!c->ready && c->out.contains("READY")) {
                c->ready = true;
                c->ticksAtRest = cpuTicks(c->process.processId());
            }
            if (c->process.state() == QProcess::NotRunning)
                return false;
        }
    }
    return bare.ready && login.ready;
}

} // namespace

int main(int argc, char *argv[])
{
    Diag::setEnabled(false);
    if (argc >= 3 && QByteArray(argv[1]) == "--child") {
        QStandardPaths::setTestModeEnabled(true);
        QApplication app(argc, argv);
        QApplication::setApplicationName(QStringLiteral("tavora"));
        if (QByteArray(argv[2]) == "bare")
            return runBare();
        StartUp::prepareInBackground();
        return runLogin();
    }

    QTemporaryDir home;
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QCoreApplication app(argc, argv);
    const int idleSeconds = argc >= 2 ? std::max(1, atoi(argv[1])) : 60;

    Child bare, login;
    start(bare, "bare", home.path());
    start(login, "login", home.path());
    if (!waitForRest(bare, login, 60000)) {
        std::fprintf(stderr, "a child did not come to rest: %s\n%s\n", login.process.readAllStandardError().constData(),
                     bare.process.readAllStandardError().constData());
        return 1;
    }
    std::printf("introduction, first frame to rest: %lld ticks (bare window %lld)\n",
                login.ticksAtRest - login.ticksAtFrame, bare.ticksAtRest - bare.ticksAtFrame);
    const qint64 bareBefore = cpuTicks(bare.process.processId());
    const qint64 loginBefore = cpuTicks(login.process.processId());
    QThread::sleep(idleSeconds);
    const qint64 bareIdle = cpuTicks(bare.process.processId()) - bareBefore;
    const qint64 loginIdle = cpuTicks(login.process.processId()) - loginBefore;
    for (Child *c : {&bare, &login}) {
        c->process.kill();
        c->process.waitForFinished(10000);
    }
    std::printf("idle CPU over %d s after the finale: bare %lld ticks, sign-in %lld ticks\n", idleSeconds, bareIdle, loginIdle);
    const std::string what =
        "idle CPU ticks on the sign-in screen over " + std::to_string(idleSeconds) + " s (target 0) against a bare window's";
    BenchReport::figure(what.c_str(), loginIdle, bareIdle, "ticks");
    return 0;
}
