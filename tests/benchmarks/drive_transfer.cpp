// A large file downloaded to disk through the drive's streamed download and uploaded from disk
// through its upload, each against curl doing the same on the same loopback server (the
// floor), with how much the process's peak memory rose (the medians of three rounds). 64 MiB by default; `--full` moves
// 1 GiB each way.
#include "benchmarks/bench_report.h"
#include "features/cloud_files/file_folder_service.h"
#include "platform/app_config.h"
#include "services/api.h"
#include "services/session.h"
#include "support/fake_server.h"
#include "support/run_task.h"
#include "support/session_token.h"
#include "support/test_env.h"
#include "utils/diag.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <sys/resource.h>
#include <cstdio>
#include <vector>

namespace {

constexpr qint64 kChunk = qint64(1) << 20;
constexpr int kNoLimitMs = 30 * 60 * 1000;

// The process's peak resident set since the last reset, in bytes.
qint64 peakResident()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    return 0;
}

void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

double seconds(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e9;
}

QStringList sessionArgs()
{
    return {QStringLiteral("-H"), QStringLiteral("Authorization: Bearer ") + Session::token().value_or(QString()),
            QStringLiteral("-H"), QStringLiteral("Cache-Control: deviceid=") + Session::deviceId().value_or(QString())};
}

// CPU seconds of the calling thread, or of the finished child processes: in the kernel
// (`system`) or in user code.
double cpuSeconds(int who, bool system = false)
{
    rusage use{};
    getrusage(who, &use);
    const timeval &t = system ? use.ru_stime : use.ru_utime;
    return double(t.tv_sec) + double(t.tv_usec) / 1e6;
}

double curl(const QStringList &args)
{
    QElapsedTimer t;
    t.start();
    QProcess p;
    p.start(QStringLiteral("curl"), QStringList{QStringLiteral("-sS"), QStringLiteral("--fail")} + sessionArgs() + args);
    if (!p.waitForFinished(kNoLimitMs) || p.exitCode() != 0) {
        std::fprintf(stderr, "curl failed: %s\n", p.readAllStandardError().constData());
        return -1;
    }
    return seconds(t);
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/tavora-bench-XXXXXX"));
    TestEnv::useThrowAwayHome(home.path());
    QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    Diag::setSink([](const QString &) {});
    Session::set(TestToken::forAccount(QStringLiteral("bench")), QStringLiteral("bench-device"));
    const bool full = QCoreApplication::arguments().contains(QStringLiteral("--full"));
    const qint64 size = full ? qint64(1) << 30 : qint64(64) << 20;
    const char *label = full ? "1 GiB" : "64 MiB";

    // The body goes out as one shared chunk again and again, so the server holds 1 MiB.
    QByteArray chunk(kChunk, Qt::Uninitialized);
    for (qint64 i = 0; i < kChunk; ++i)
        chunk[i] = char(i * 31);
    FakeServer server;
    AppConfig::overrideValue(QStringLiteral("base_url"), server.baseUrl());
    FakeServer::Chunked body;
    for (qint64 sent = 0; sent < size; sent += kChunk)
        body.chunks.append(chunk);
    server.onChunked(QStringLiteral("GET"), QStringLiteral("/big"), body);
    server.countBodies(QStringLiteral("POST"), QStringLiteral("/v1/file-folder/files"));
    server.on(QStringLiteral("POST"), QStringLiteral("/v1/file-folder/files"),
              FakeServer::Response::json(QJsonObject{{QStringLiteral("data"), QJsonObject{{QStringLiteral("files"), QJsonArray()}}}}));
    const QString url = server.baseUrl() + QStringLiteral("/big");
    const QDir dir(home.path());

    // Each way three times, taking the median: the machine is shared.
    const QString ours = dir.filePath(QStringLiteral("ours.bin"));
    const QString theirs = dir.filePath(QStringLiteral("theirs.bin"));
    const QString uploadUrl = server.baseUrl() + QStringLiteral("/v1/file-folder/files");
    std::vector<double> curlDowns, downs, curlUps, ups, curlUpCpu, upCpu, curlUpSys, upSys;
    qint64 downRise = 0, upRise = 0;
    for (int round = 0; round < 3; ++round) {
        curlDowns.push_back(curl({QStringLiteral("-o"), theirs, url}));
        QFile::remove(theirs);
        QFile::remove(ours);
        resetPeak();
        qint64 before = peakResident();
        QElapsedTimer t;
        t.start();
        const int status = runTask(FileFolderService::streamToFile(QUrl(url), ours, 30'000), kNoLimitMs);
        downs.push_back(seconds(t));
        downRise = std::max(downRise, peakResident() - before);
        if (status != 200 || QFileInfo(ours).size() != size)
            std::fprintf(stderr, "the download got %d and %lld bytes\n", status, QFileInfo(ours).size());

        // Upload, from the file just written.
        const qint64 counted = server.countedBytes(QStringLiteral("POST"), QStringLiteral("/v1/file-folder/files"));
        const double childCpu = cpuSeconds(RUSAGE_CHILDREN), childSys = cpuSeconds(RUSAGE_CHILDREN, true);
        curlUps.push_back(curl({QStringLiteral("-o"), QStringLiteral("/dev/null"), QStringLiteral("-F"),
                                QStringLiteral("files=@%1;filename=big.bin").arg(ours), uploadUrl}));
        curlUpCpu.push_back(cpuSeconds(RUSAGE_CHILDREN) - childCpu);
        curlUpSys.push_back(cpuSeconds(RUSAGE_CHILDREN, true) - childSys);
        const qint64 curlCounted = server.countedBytes(QStringLiteral("POST"), QStringLiteral("/v1/file-folder/files"));
        resetPeak();
        before = peakResident();
        const double threadCpu = cpuSeconds(RUSAGE_THREAD), threadSys = cpuSeconds(RUSAGE_THREAD, true);
        t.start();
        runTask(FileFolderService::uploadFiles({ours}, QStringList{QStringLiteral("big.bin")}), kNoLimitMs);
        ups.push_back(seconds(t));
        upCpu.push_back(cpuSeconds(RUSAGE_THREAD) - threadCpu);
        upSys.push_back(cpuSeconds(RUSAGE_THREAD, true) - threadSys);
        upRise = std::max(upRise, peakResident() - before);
        const qint64 ourCount = server.countedBytes(QStringLiteral("POST"), QStringLiteral("/v1/file-folder/files")) - curlCounted;
        if (ourCount < size || curlCounted - counted < size)
            std::fprintf(stderr, "the server counted %lld and %lld bytes of the uploads\n", ourCount, curlCounted - counted);
    }
    QFile::remove(ours);

    const double down = median(downs), curlDown = median(curlDowns), up = median(ups), curlUp = median(curlUps);
    const QByteArray what = QByteArray(label);
    // Where an upload's time goes: the sending thread's own work against curl's whole process;
    // the rest of each is waiting for the (shared) server to take the bytes.
    std::printf("%s upload CPU (user + system): the app's sending thread %.2f + %.2f s, curl %.2f + %.2f s (medians)\n",
                label, median(upCpu), median(upSys), median(curlUpCpu), median(curlUpSys));
    BenchReport::figure((what + " download to disk, against curl").constData(), down, curlDown, "s", 1.2);
    BenchReport::figure((what + " upload from disk, against curl").constData(), up, curlUp, "s", 1.2);
    BenchReport::figure((what + " download, peak memory rise").constData(), double(downRise) / (1 << 20), 64, "MiB", 1.0);
    BenchReport::figure((what + " upload, peak memory rise").constData(), double(upRise) / (1 << 20), 64, "MiB", 1.0);
    return 0;
}
