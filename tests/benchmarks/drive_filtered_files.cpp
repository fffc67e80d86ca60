// The drive's filtered and sorted file list over 20,000 files: a call after a change builds it
// (the floor), calls between changes reuse it. Prints the median of each.
#include "benchmarks/bench_report.h"
#include "features/cloud_files/cloud_files.h"
#include "platform/app_config.h"
#include "services/database.h"
#include "services/session.h"
#include "support/fake_server.h"
#include "support/run_task.h"
#include "support/session_token.h"
#include "support/test_env.h"
#include "utils/diag.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <vector>

namespace {

// Fills the local table with files in scrambled order, loads them into a CloudFilesProvider, and
// times filteredFiles in nine rounds. Each round changes the sort order, times the first call
// alone, then averages a hundred more with nothing changed between them. The rows must be inserted
// before refreshAll, since the server drops every request.
constexpr int kFiles = 20'000;
constexpr int kNoLimitMs = 10 * 60 * 1000;

// Sorts its own copy and takes the element at size / 2: index 4 of nine values. An empty vector
// makes at() throw.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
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
    // The server is away: the list is the local table's.
    FakeServer server;
    AppConfig::overrideValue(QStringLiteral("base_url"), server.baseUrl());
    server.setFallback([](const FakeServer::Request &) { return FakeServer::Response::dropped(); });

    QList<CloudFile> rows;
    const char *types[] = {"pdf", "mp3", "txt", "png", "mp4"};
    for (int i = 0; i < kFiles; ++i) {
        CloudFile f;
        f.fileUgid = QStringLiteral("file-%1").arg(i);
        f.fileType = QString::fromLatin1(types[i % 5]);
        // 7919 shares no factor with 20,000, so each number occurs once but out of order: 0, 7919,
        // 15838, 3757. Sorting by name therefore has real work to do.
        f.originalFilename = QStringLiteral("Notes %1.%2").arg((i * 7919) % kFiles).arg(f.fileType);
        // The product is an int and peaks at 19,999 × 104,729 = 2,094,475,271, just under the int
        // limit. A kFiles above 20,506 needs a wider type here.
        f.fileSizeBytes = (i * 104729) % 100'000;
        f.timeUploaded = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000 + qint64((i * 31) % kFiles) * 1000, Qt::UTC);
        rows.append(f);
    }
    runTask(DatabaseService::instance().insertCloudFiles(rows), kNoLimitMs);
    CloudFilesProvider provider;
    runTask(provider.refreshAll(), kNoLimitMs);

    std::vector<double> built, reused;
    const FileSortBy sorts[] = {FileSortBy::name, FileSortBy::date, FileSortBy::size};
    qint64 seen = 0;
    for (int round = 0; round < 9; ++round) {
        // The order differs from the previous round's, so a list kept from that round cannot serve
        // the first call.
        provider.setSortBy(sorts[round % 3]);
        QElapsedTimer t;
        t.start();
        seen += provider.filteredFiles().size();
        built.push_back(double(t.nsecsElapsed()) / 1e3);
        t.start();
        for (int i = 0; i < 100; ++i)
            seen += provider.filteredFiles().size();
        // Nanoseconds to microseconds, then divided by the hundred calls.
        reused.push_back(double(t.nsecsElapsed()) / 1e3 / 100);
    }
    // One call plus a hundred in each of nine rounds: 20,000 × 909 = 18,180,000 entries if no call
    // lost a file.
    if (seen != qint64(kFiles) * 9 * 101)
        std::fprintf(stderr, "the list held %lld files\n", seen);
    BenchReport::figure("filteredFiles over 20000 files, a call between changes", median(reused), median(built), "us", 0.01);
    return 0;
}
