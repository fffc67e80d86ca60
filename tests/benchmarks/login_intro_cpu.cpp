// CPU the sign-in introduction spends as it plays, over its first seconds from the first frame,
// next to the same screen with its animations held still (its clock stands, so nothing of its
// script starts), in the phone and the tablet layout. The looping animations run all along, as
// they do while the user moves the pointer.
//
//   tavora_bench_login_intro_cpu [seconds]     (default 20)
//
// Each run is a child of this program of its own, one after another; a child prints the CPU
// seconds it spent (user and system) between its first frame and the end of the stretch.

#include "app/rooms.h"
#include "app/start_up.h"
#include "app/tavora_app.h"
#include "benchmarks/bench_report.h"
#include "benchmarks/idle_cpu.h"
#include "platform/app_config.h"
#include "platform/preferences.h"
#include "screens/login.h"
#include "support/fake_clock.h"
#include "support/run_task.h"
#include "toolkit/navigator.h"
#include "toolkit/post_frame.h"
#include "toolkit/route.h"
#include "utils/diag.h"

#include <QApplication>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <string>

namespace {

struct Layout {
    const char *name;
    QSize size;
};

const Layout kLayouts[] = {
    {"phone", {400, 820}},
    {"tablet", {1024, 768}},
};

int runChild(bool playing, QSize size, int seconds)
{
    // A clock that never moves: the screen's script and every module's wait for it.
    std::unique_ptr<FakeClock> standing;
    if (!playing)
        standing = std::make_unique<FakeClock>();
    // Nothing to fetch: the legal pages' site refuses at once.
    AppConfig::overrideValue(QStringLiteral("legal_site"), QStringLiteral("http://127.0.0.1:9"));
    Preferences::instance().setString(QStringLiteral("app_language"), QStringLiteral("en"));
    Rooms::installAll(StartValues{});
    TavoraApp app;
    app.resize(size);
    Route::setAnimationsEnabled(false);
    QPointer<LoginScreen> login = new LoginScreen();
    double start = 0;
    PostFrame::afterNextPaint(&app, [&start, seconds] {
        start = IdleCpu::cpuSeconds();
        QTimer::singleShot(seconds * 1000, [&start] {
            std::printf("CPU %.3f\n", IdleCpu::cpuSeconds() - start);
            std::fflush(stdout);
            QApplication::quit();
        });
    });
    RunTask::startTask(app.navigator()->push(new PageRoute(login, "login")));
    app.show();
    return QApplication::exec();
}

// The CPU seconds one child reports, or a negative number when it failed.
double measure(const char *mode, const Layout &layout, int seconds, const QString &home)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), env.value(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen")));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--child"), QString::fromLatin1(mode), QString::fromLatin1(layout.name), QString::number(seconds)});
    if (!child.waitForFinished((seconds + 60) * 1000)) {
        child.kill();
        child.waitForFinished();
        return -1;
    }
    const QByteArray out = child.readAllStandardOutput();
    const qsizetype at = out.indexOf("CPU ");
    if (at < 0) {
        std::fprintf(stderr, "%s %s: %s\n", mode, layout.name, child.readAllStandardError().constData());
        return -1;
    }
    return out.mid(at + 4, out.indexOf('\n', at) - at - 4).toDouble();
}

} // namespace

int main(int argc, char *argv[])
{
    Diag::setEnabled(false);
    if (argc >= 5 && QByteArray(argv[1]) == "--child") {
        QStandardPaths::setTestModeEnabled(true);
        QApplication app(argc, argv);
        QApplication::setApplicationName(QStringLiteral("tavora"));
        StartUp::prepareInBackground();
        const Layout *layout = &kLayouts[0];
        for (const Layout &l : kLayouts)
            if (QByteArray(argv[3]) == l.name)
                layout = &l;
        return runChild(QByteArray(argv[2]) == "playing", layout->size, std::max(1, atoi(argv[4])));
    }

    QCoreApplication app(argc, argv);
    const int seconds = argc >= 2 ? std::max(1, atoi(argv[1])) : 20;
    QTemporaryDir home;
    for (const Layout &layout : kLayouts) {
        const double playing = measure("playing", layout, seconds, home.path());
        const double still = measure("paused", layout, seconds, home.path());
        if (playing < 0 || still < 0)
            return 1;
        std::printf("%s: the introduction playing %.2f CPU s over %d s, the same screen held still %.2f CPU s\n",
                    layout.name, playing, seconds, still);
        const std::string what = std::string("CPU of the sign-in introduction over ") + std::to_string(seconds) + " s (" +
                                 layout.name + ") against the same screen with its animations held still";
        BenchReport::figure(what.c_str(), playing, still, "s");
    }
    return 0;
}
