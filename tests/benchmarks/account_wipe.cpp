// Emptying the app's documents, cache and temporary folders holding 20,000 files in 400
// folders, as an account's wipe does, while a 1 ms timer stands for the UI's frames: prints the
// wipe's time against `rm -rf` of the same tree and the longest stall of the event loop.
#include "benchmarks/bench_report.h"
#include "platform/directories.h"
#include "services/folder_wipe.h"
#include "support/run_task.h"
#include "support/test_env.h"
#include "utils/diag.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

// Runs three rounds, each timing rm on a tree of its own and then the app's wipe on an equal
// number of files across its three folders. Both deletions use up their files, so each round fills
// them anew. The fastest time of each is reported, but the longest stall of all rounds.
constexpr int kFolders = 400;
constexpr int kFilesPerFolder = 50;
// Ten minutes, so that a slow disk lengthens the figure instead of ending the wait.
constexpr int kNoLimitMs = 10 * 60 * 1000;

// kFolders folders of kFilesPerFolder small files, spread over `roots`.
void fill(const QStringList &roots)
{
    const QByteArray body(2048, 'x');
    for (int i = 0; i < kFolders; ++i) {
        // Deals the folders out in turn: three roots get 134, 133 and 133 of the 400, a single
        // root gets them all.
        QDir folder(roots.at(i % roots.size()));
        const QString name = QStringLiteral("folder-%1").arg(i);
        folder.mkpath(name);
        for (int f = 0; f < kFilesPerFolder; ++f) {
            QFile file(folder.filePath(name + QStringLiteral("/file-%1.bin").arg(f)));
            file.open(QIODevice::WriteOnly);
            file.write(body);
        }
    }
}

double ms(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/tavora-bench-XXXXXX"));
    // The wipe deletes whatever its roots hold, so the home is redirected before Directories is
    // asked for a path.
    TestEnv::useThrowAwayHome(home.path());
    QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setApplicationName(QStringLiteral("tavora"));
    Diag::setSink([](const QString &) {});
    const QStringList roots{Directories::documents(), Directories::cache(), Directories::temporary()};
    for (const QString &root : roots)
        QDir().mkpath(root);
    QTemporaryDir floorDir(QDir::tempPath() + QStringLiteral("/tavora-bench-rm-XXXXXX"));

    // The large start values make the first round's times replace them.
    double wipe = 1e9, floor = 1e9, worstStall = 0;
    for (int round = 0; round < 3; ++round) {
        const QString tree = floorDir.filePath(QStringLiteral("tree"));
        QDir().mkpath(tree);
        fill({tree});
        QElapsedTimer t;
        t.start();
        if (QProcess::execute(QStringLiteral("rm"), {QStringLiteral("-rf"), tree}) != 0)
            std::fprintf(stderr, "rm -rf failed\n");
        floor = std::min(floor, ms(t));

        fill(roots);
        QElapsedTimer sinceTick;
        double stall = 0;
        QTimer ticker;
        ticker.setInterval(1);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            // A stall is the gap between two ticks: if the loop is blocked for 20 ms, the next
            // tick records about 20.
            stall = std::max(stall, ms(sinceTick));
            sinceTick.restart();
        });
        // Started before the ticker, so the gap up to the first tick is measured too.
        sinceTick.start();
        ticker.start();
        t.start();
        const bool complete = runTask(FolderWipe::empty(roots), kNoLimitMs);
        wipe = std::min(wipe, ms(t));
        ticker.stop();
        worstStall = std::max(worstStall, stall);
        if (!complete)
            std::fprintf(stderr, "the wipe stopped early\n");
        for (const QString &root : roots)
            if (!QDir(root).isEmpty())
                std::fprintf(stderr, "%s was left with entries\n", qPrintable(root));
    }
    BenchReport::figure("wipe of 20000 files in the app's folders", wipe, floor, "ms");
    BenchReport::figure("wipe of 20000 files: longest event-loop stall", worstStall, 16.7, "ms", 1.0);
    return 0;
}
