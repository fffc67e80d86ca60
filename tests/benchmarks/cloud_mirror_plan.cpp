// The mirror run over 10,000 cached files that are all up to date: it reads the table, plans
// and cleans up, and fetches nothing. Its floor is one listing of the cache folder with a stat
// of each entry.
#include "benchmarks/bench_report.h"
#include "features/cloud_files/cloud_file_cache_service.h"
#include "services/database.h"
#include "services/session.h"
#include "support/run_task.h"
#include "support/session_token.h"
#include "support/test_env.h"
#include "utils/diag.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>

namespace {

constexpr int kFiles = 10'000;
constexpr int kNoLimitMs = 10 * 60 * 1000;

double ms(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/tavora-bench-XXXXXX"));
    TestEnv::useThrowAwayHome(home.path());
    QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setApplicationName(QStringLiteral("tavora"));
    Diag::setSink([](const QString &) {});
    Session::set(TestToken::forAccount(QStringLiteral("bench")), QStringLiteral("bench-device"));

    QList<CloudFile> rows;
    const QDir cache(CloudFileCacheService::_cacheDir());
    for (int i = 0; i < kFiles; ++i) {
        CloudFile f;
        f.fileUgid = QStringLiteral("file-%1").arg(i);
        f.originalFilename = QStringLiteral("Notes %1.txt").arg(i);
        f.fileType = QStringLiteral("txt");
        f.fileSizeBytes = 8;
        f.timeUploaded = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000 + qint64(i) * 1000, Qt::UTC);
        rows.append(f);
        QFile copy(cache.filePath(CloudFileCacheService::_key(f)));
        copy.open(QIODevice::WriteOnly);
        copy.write("contents");
    }
    runTask(DatabaseService::instance().insertCloudFiles(rows), kNoLimitMs);

    double floor = 1e9, run = 1e9;
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer t;
        t.start();
        qint64 bytes = 0;
        for (const QFileInfo &entry : cache.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot))
            bytes += QFileInfo(entry.filePath()).size();
        floor = std::min(floor, ms(t));
        Q_UNUSED(bytes);
        t.start();
        runTask(CloudFileCacheService::syncAll(), kNoLimitMs);
        run = std::min(run, ms(t));
    }
    BenchReport::figure("mirror plan and clean-up over 10000 cached files", run, floor, "ms", 2.0);

    return 0;
}
