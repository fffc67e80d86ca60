// Ten 50 MB files sent as one note upload to a loopback server, through the notes' service and
// through `curl -F` with the same parts. Prints how much the resident memory rose (budget
// 32 MB: each file goes out from disk, never held whole) and the service's time against
// curl's (target at most 1.2x), each the median of a few runs.
#include "benchmarks/bench_report.h"
#include "features/notebooks/note_service.h"
#include "platform/app_config.h"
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
#include <QJsonArray>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr qint64 kFileBytes = 50LL * 1024 * 1024;
constexpr int kFiles = 10;
constexpr int kRuns = 3;
const QString kPath = QStringLiteral("/v1/note/bench-note/files");

// The process's resident set in kB, as the kernel counts it now.
qint64 residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/tavora-bench-XXXXXX"));
    TestEnv::useThrowAwayHome(home.path());
    QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    Diag::setSink([](const QString &) {});
    const QString token = TestToken::forAccount(QStringLiteral("bench"));
    Session::set(token, QStringLiteral("bench-device"));

    // Bytes that no layer could compress or skip.
    QStringList files;
    QByteArray chunk(1024 * 1024, Qt::Uninitialized);
    QRandomGenerator random(7);
    for (int i = 0; i < kFiles; ++i) {
        files << QDir(home.path()).filePath(QStringLiteral("lecture %1.pdf").arg(i));
        QFile f(files.last());
        f.open(QIODevice::WriteOnly);
        for (qint64 written = 0; written < kFileBytes; written += chunk.size()) {
            random.fillRange(reinterpret_cast<quint32 *>(chunk.data()), chunk.size() / 4);
            f.write(chunk);
        }
    }

    FakeServer server;
    server.countBodies(QStringLiteral("POST"), kPath);
    server.on(QStringLiteral("POST"), kPath,
              FakeServer::Response::json(QJsonObject{{"data", QJsonObject{{"files", QJsonArray()}}}}));
    AppConfig::overrideValue(QStringLiteral("base_url"), server.baseUrl());

    // A first small upload warms the connection, the store and the libraries up.
    {
        const QString small = QDir(home.path()).filePath(QStringLiteral("small.pdf"));
        QFile f(small);
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray(4096, 'p'));
        f.close();
        runTask(NoteService::uploadFiles(QStringLiteral("bench-note"), {small}));
    }

    std::vector<double> appMs, curlMs;
    qint64 worstRiseKb = 0;
    for (int i = 0; i < kRuns; ++i) {
        const qint64 before = residentKb();
        qint64 peak = before;
        QTimer sampler;
        sampler.setInterval(5);
        QObject::connect(&sampler, &QTimer::timeout, [&] { peak = std::max(peak, residentKb()); });
        sampler.start();
        QElapsedTimer timer;
        timer.start();
        runTask(NoteService::uploadFiles(QStringLiteral("bench-note"), files), 300'000);
        appMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        sampler.stop();
        worstRiseKb = std::max(worstRiseKb, std::max(peak, residentKb()) - before);

        QStringList args{QStringLiteral("-s"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
                         QStringLiteral("-H"), QStringLiteral("Authorization: Bearer ") + token,
                         QStringLiteral("-H"), QStringLiteral("Accept: application/json"),
                         QStringLiteral("-H"), QStringLiteral("Cache-Control: deviceid=bench-device")};
        for (const QString &file : files)
            args << QStringLiteral("-F") << QStringLiteral("files=@\"%1\";type=application/pdf").arg(file);
        args << server.baseUrl() + kPath;
        QProcess curl;
        timer.restart();
        curl.start(QStringLiteral("curl"), args);
        // The server answers on its own thread; the loop here only waits.
        if (!curl.waitForFinished(300'000) || curl.exitCode() != 0) {
            std::fprintf(stderr, "curl failed: %s\n", curl.readAllStandardError().constData());
            return 1;
        }
        curlMs.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    const qint64 received = server.countedBytes(QStringLiteral("POST"), kPath);
    std::printf("%d files of %lld MB, %d runs each; the server received %lld bytes in all\n", kFiles,
                kFileBytes / (1024 * 1024), kRuns, static_cast<long long>(received));
    if (received < 2 * kRuns * kFiles * kFileBytes) {
        std::fprintf(stderr, "the server received less than every body\n");
        return 1;
    }
    std::printf("service %.0f ms, curl %.0f ms (medians); largest resident-memory rise %.1f MB\n", median(appMs),
                median(curlMs), worstRiseKb / 1024.0);
    BenchReport::figure("note upload time against curl -F", median(appMs), median(curlMs), "ms", 1.2);
    BenchReport::figure("note upload resident-memory rise against its budget", worstRiseKb / 1024.0, 32, "MB", 1.0);
    return 0;
}
