// Time from process start to the home screen's first frame over a store of 200 decks and
// 50,000 cards, next to a bare Qt window that opens the same SQLite file and links nothing of the
// app (tavora_bench_bare_window); then the resident memory of each once its first frame is out,
// and optionally the CPU ticks each spends idle.
//
//   tavora_bench_home_first_frame [runs] [idle-seconds]     (defaults: 5 runs, 60 s idle; 0 skips it)
//   tavora_bench_home_first_frame --seed DIR                 seeds the store under DIR as its HOME and ends;
//   tavora_bench_home_first_frame --child home hold          with that HOME, is the home child alone
//
// The parent seeds a throw-away store once, then for each run starts the bare window and itself
// as a child and measures until the child reports its first frame. The child then stays up until
// the parent has read its /proc figures. Each child also reports when it reached each stage of
// its start (bench_stages.h), so the figure can be taken apart.

#include "app/rooms.h"
#include "app/start_up.h"
#include "benchmarks/bench_report.h"
#include "benchmarks/bench_stages.h"
#include "app/tavora_app.h"
#include "config/app_fonts.h"
#include "platform/app_lifecycle.h"
#include "platform/font_config.h"
#include "screens/home.h"
#include "services/database.h"
#include "services/database/database_worker.h"
#include "services/session.h"
#include "support/run_task.h"
#include "support/session_token.h"
#include "toolkit/named_routes.h"
#include "toolkit/navigator.h"
#include "toolkit/post_frame.h"
#include "toolkit/route.h"
#include "utils/diag.h"
#include "utils/idle_gate.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>

#include <algorithm>
#include <optional>
#include <cstdio>
#include <string>

TAVORA_BENCH_MARK_START

namespace {

constexpr int kDecks = 200;
constexpr int kCardsPerDeck = 250;

QString storePath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("tavora.db"));
}

// The number of decks the store holds once seeded: records without their identifier would all
// land on one row.
int seed()
{
    QList<QJsonObject> decks;
    for (int d = 0; d < kDecks; ++d)
        decks << QJsonObject{{"id", d + 1}, {"box_ugid", QStringLiteral("box-%1").arg(d)},
                             {"box_title", QStringLiteral("Deck %1").arg(d)}, {"box_image", "img"},
                             {"last_update", "2026-01-01T00:00:00"}};
    runTask(DatabaseService::instance().saveBoxes(decks), 600000);
    for (int d = 0; d < kDecks; ++d) {
        QList<QJsonObject> cards;
        for (int c = 0; c < kCardsPerDeck; ++c)
            cards << QJsonObject{{"card_ugid", QStringLiteral("card-%1-%2").arg(d).arg(c)},
                                 {"card_top", QStringLiteral("Question %1").arg(c)},
                                 {"card_bottom", QStringLiteral("Answer %1 with a little more text").arg(c)},
                                 {"box_ugid", QStringLiteral("box-%1").arg(d)}, {"position", 1}};
        runTask(DatabaseService::instance().replaceCardsForBox(QStringLiteral("box-%1").arg(d), cards), 600000);
    }
    const int stored = runTask(DatabaseService::instance().getBoxes()).size();
    runTask(DatabaseService::instance().closeAndReset());
    return stored;
}

// After its first frame a child either ends or, when asked to hold, waits for the parent.
void frameDone(int figure, bool hold)
{
    BenchStages::mark("frame");
    std::printf("FRAME %d%s\n", figure, BenchStages::report().c_str());
    std::fflush(stdout);
    if (!hold)
        QCoreApplication::exit(0);
}

int runHome(bool hold)
{
    // As the app starts: probes and looping animations pause once the user leaves it alone.
    IdleGate::install();
    // As the app does: what the rooms defer to after the first frame waits for the window's.
    std::optional<AppLifecycle::FrameDue> due(std::in_place);
    Rooms::installAll(StartValues{});
    BenchStages::mark("rooms");
    Session::set(TestToken::forAccount(QStringLiteral("bench")), QStringLiteral("device"));
    // The splash beneath finds no stored session; home stays the screen shown.
    for (const char *next : {"login", "language"})
        NamedRoutes::add(QString::fromLatin1(next), [](const NamedRoutes::Request &) { return nullptr; });
    const DbHandlePtr store = runTask(DatabaseService::instance().database());
    // The figure the child reports, read as cheaply as the bare window reads its own: the
    // decks' records are no part of home's first frame.
    const int decks = runTask(store->run([](SQLite::Database &db) { return db.execAndGet("SELECT COUNT(*) FROM box").getInt(); }));
    TavoraApp app;
    due.reset();
    BenchStages::mark("window");
    app.resize(390, 844);
    // Home is the window's first frame: it comes in without a transition and covers the splash
    // before the window shows, so the figure is home's own, not a slide over the splash.
    Route::setAnimationsEnabled(false);
    auto *home = new HomeScreen(2);
    BenchStages::mark("home");
    // Watched on the window, whose paint opens each frame: its step runs once the frame is out,
    // ahead of home's own post-frame duties, which belong after the frame.
    PostFrame::afterNextPaint(&app, [decks, hold] { frameDone(decks, hold); });
    RunTask::startTask(app.navigator()->push(new PageRoute(home, "home")));
    app.show();
    BenchStages::mark("shown");
    return QApplication::exec();
}

struct ChildFigures
{
    double frameMs = 0;
    double rssMb = 0;
    QHash<QString, double> rssByMapping; // MB per mapped file ("[anon]" for the rest)
    std::vector<std::pair<std::string, double>> stages; // ms since launch, in the child's order
    qint64 idleTicks = -1;
};

double kbToMb(qint64 kb)
{
    return kb / 1024.0;
}

// Resident memory of a process, in all and per mapped file.
void readMemory(qint64 pid, ChildFigures *figures)
{
    QFile smaps(QStringLiteral("/proc/%1/smaps").arg(pid));
    if (!smaps.open(QIODevice::ReadOnly))
        return;
    QString mapping;
    qint64 totalKb = 0;
    for (const QByteArray &line : smaps.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() >= 5 && fields.at(0).contains('-') && !fields.at(0).endsWith(':')) {
            const QString path = fields.size() >= 6 ? QString::fromLocal8Bit(fields.at(5)) : QStringLiteral("[anon]");
            mapping = path.startsWith(u'/') ? QFileInfo(path).fileName() : path;
        } else if (fields.size() >= 2 && fields.at(0) == "Rss:") {
            const qint64 kb = fields.at(1).toLongLong();
            totalKb += kb;
            figures->rssByMapping[mapping] += kbToMb(kb);
        }
    }
    figures->rssMb = kbToMb(totalKb);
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

enum class Child { bare, home };

ChildFigures runChild(Child which, const QString &home, int idleSeconds)
{
    const QString mode = which == Child::bare ? QStringLiteral("bare") : QStringLiteral("home");
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), env.value(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen")));
    QElapsedTimer clock;
    clock.start();
    env.insert(QString::fromLatin1(BenchStages::kLaunchVariable), QString::number(BenchStages::nowNs()));
    child.setProcessEnvironment(env);
    if (which == Child::bare)
        child.start(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("tavora_bench_bare_window")),
                    {storePath(), QStringLiteral("hold")});
    else
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), mode, QStringLiteral("hold")});
    child.waitForStarted();
    QByteArray out;
    while (!out.contains("FRAME") && child.state() != QProcess::NotRunning) {
        child.waitForReadyRead(100);
        out += child.readAllStandardOutput();
    }
    ChildFigures figures;
    figures.frameMs = clock.nsecsElapsed() / 1e6;
    figures.stages = BenchStages::parse(out.mid(out.indexOf("FRAME")).toStdString());
    if (!out.contains("FRAME")) {
        std::fprintf(stderr, "%s child gave no frame: %s\n", qPrintable(mode), child.readAllStandardError().constData());
        return figures;
    }
    // What the screen starts right after its first frame belongs to its resting size.
    QThread::msleep(1500);
    readMemory(child.processId(), &figures);
    if (idleSeconds > 0) {
        const qint64 before = cpuTicks(child.processId());
        QThread::sleep(idleSeconds);
        figures.idleTicks = cpuTicks(child.processId()) - before;
    }
    child.kill();
    child.waitForFinished(10000);
    return figures;
}

} // namespace

int main(int argc, char *argv[])
{
    Diag::setEnabled(false);
    if (argc >= 3 && QByteArray(argv[1]) == "--child" && QByteArray(argv[2]) == "home") {
        BenchStages::mark("main");
        QStandardPaths::setTestModeEnabled(true);
        // As the app does before its application object.
        FontConfig::loadInBackground(AppFonts::startFolders());
        QApplication app(argc, argv);
        BenchStages::mark("application");
        QApplication::setApplicationName(QStringLiteral("tavora"));
        // As the app does right after its application object.
        StartUp::prepareInBackground();
        return runHome(argc >= 4 && QByteArray(argv[3]) == "hold");
    }

    // Seeding alone, into a folder that outlives it: scripts/startup-order profiles a child there.
    const bool seedOnly = argc >= 3 && QByteArray(argv[1]) == "--seed";
    QTemporaryDir temporaryHome;
    const QString homePath = seedOnly ? QString::fromLocal8Bit(argv[2]) : temporaryHome.path();
    qputenv("HOME", homePath.toLocal8Bit());
    QStandardPaths::setTestModeEnabled(true);
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tavora"));
    const int runs = argc >= 2 && !seedOnly ? std::max(1, atoi(argv[1])) : 5;
    const int idleSeconds = argc >= 3 && !seedOnly ? std::max(0, atoi(argv[2])) : 60;

    QElapsedTimer seeding;
    seeding.start();
    const int decks = seed();
    std::printf("store: %d decks, %d cards, seeded in %.0f ms (%s)\n", decks, kDecks * kCardsPerDeck,
                seeding.nsecsElapsed() / 1e6, qPrintable(storePath()));
    if (seedOnly)
        return 0;

    QList<ChildFigures> homeRuns, bareRuns;
    for (int i = 0; i < runs; ++i) {
        bareRuns << runChild(Child::bare, homePath, 0);
        homeRuns << runChild(Child::home, homePath, 0);
    }
    auto median = [](const QList<ChildFigures> &figures, auto field) {
        QList<double> v;
        for (const ChildFigures &f : figures)
            v << f.*field;
        std::sort(v.begin(), v.end());
        return v.at(v.size() / 2);
    };
    const double bareMs = median(bareRuns, &ChildFigures::frameMs);
    const double homeMs = median(homeRuns, &ChildFigures::frameMs);
    const double bareMb = median(bareRuns, &ChildFigures::rssMb);
    const double homeMb = median(homeRuns, &ChildFigures::rssMb);
    const double storeMb = QFileInfo(storePath()).size() / (1024.0 * 1024.0);
    std::printf("bare window + open store, first frame: median %.1f ms over %d runs\n", bareMs, runs);
    std::printf("home screen, first frame:              median %.1f ms over %d runs (%.2fx)\n", homeMs, runs,
                homeMs / bareMs);
    std::printf("bare window + open store, resident:    median %.1f MB\n", bareMb);
    std::printf("home screen, resident:                 median %.1f MB (%.2fx; store file %.1f MB)\n", homeMb,
                homeMb / bareMb, storeMb);

    // When each child reached each stage of its start.
    auto printStages = [](const char *who, const QList<ChildFigures> &figures) {
        std::printf("%s stages, median ms since launch:", who);
        for (const auto &stage : figures.first().stages) {
            QList<double> v;
            for (const ChildFigures &f : figures) {
                for (const auto &[name, ms] : f.stages)
                    if (name == stage.first)
                        v << ms;
            }
            std::sort(v.begin(), v.end());
            if (!v.isEmpty())
                std::printf(" %s %.1f", stage.first.c_str(), v.at(v.size() / 2));
        }
        std::printf("\n");
    };
    printStages("bare window", bareRuns);
    printStages("home screen", homeRuns);

    // Where the home screen's memory sits, next to the bare window's, largest first.
    const ChildFigures &homeShare = homeRuns.last();
    const ChildFigures &bareShare = bareRuns.last();
    QList<QPair<double, QString>> largest;
    for (auto it = homeShare.rssByMapping.cbegin(); it != homeShare.rssByMapping.cend(); ++it)
        largest << qMakePair(it.value(), it.key());
    std::sort(largest.begin(), largest.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    std::printf("resident by mapping (home / bare, MB):\n");
    for (int i = 0; i < std::min<int>(12, largest.size()); ++i)
        std::printf("  %-36s %6.1f / %6.1f\n", qPrintable(largest.at(i).second), largest.at(i).first,
                    bareShare.rssByMapping.value(largest.at(i).second));

    ChildFigures bareIdle, homeIdle;
    if (idleSeconds > 0) {
        bareIdle = runChild(Child::bare, homePath, idleSeconds);
        homeIdle = runChild(Child::home, homePath, idleSeconds);
        std::printf("idle CPU over %d s after the first frame: bare %lld ticks, home %lld ticks\n", idleSeconds,
                    bareIdle.idleTicks, homeIdle.idleTicks);
    }

    BenchReport::figure("home's first frame against a bare window opening the store", homeMs, bareMs, "ms", 1.3);
    // The limit is half as much again as the bare window's, plus the store, which may all be mapped.
    BenchReport::figure("resident at home against its limit (1.5x the bare window's plus the store)", homeMb,
                        1.5 * bareMb + storeMb, "MB", 1.0);
    if (idleSeconds > 0) {
        const std::string what = "idle CPU ticks at home over " + std::to_string(idleSeconds) + " s (target 0) against the bare window's";
        BenchReport::figure(what.c_str(), homeIdle.idleTicks, bareIdle.idleTicks, "ticks");
    }
    return 0;
}
