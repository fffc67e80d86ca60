// The mirror run over 10,000 cached files that are all up to date: it reads the table, plans
// and cleans up, and fetches nothing. Its floor is one listing of the cache folder with a stat
// of each entry. Then the cold run, with the cache emptied: 10,000 small files fetched from
// the loopback server, against the same GETs one after another on one kept-alive client; and,
// beside it, those GETs writing each body to a file of its own, to show the disk's share.
#include "benchmarks/bench_report.h"
#include "features/cloud_files/cloud_file_cache_service.h"
#include "features/cloud_files/file_folder_service.h"
#include "platform/app_config.h"
#include "services/api.h"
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
#include <QEventLoop>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kFiles = 10'000;
constexpr int kNoLimitMs = 10 * 60 * 1000;

double ms(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// The floor of the cold run: each file's GET in turn on the app's one network, its body read.
// With `into`, each body is also written to a new hidden file there and renamed to its name,
// the file work a mirror cannot skip (shown beside the figure, not its floor).
qint64 plainGets(const QList<CloudFile> &rows, const QString &into = QString())
{
    qint64 bytes = 0;
    for (const CloudFile &f : rows) {
        NetworkBackend::Request request;
        request.url = FileFolderService::getFileProxyUrl(f.fileUgid);
        request.setHeader("Authorization", "Bearer " + Session::token().value_or(QString()).toUtf8());
        request.setHeader("Cache-Control", "deviceid=" + Session::deviceId().value_or(QString()).toUtf8());
        NetworkReply *reply = ApiService::network().send(request);
        QEventLoop loop;
        QObject::connect(reply, &NetworkReply::finished, &loop, &QEventLoop::quit);
        if (!reply->isFinished())
            loop.exec();
        const QByteArray body = reply->readAll();
        bytes += body.size();
        delete reply;
        if (!into.isEmpty()) {
            const QString name = into + QLatin1Char('/') + f.fileUgid;
            QFile file(into + QStringLiteral("/.") + f.fileUgid + QStringLiteral(".part"));
            if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered) || file.write(body) != body.size())
                std::fprintf(stderr, "a plain copy could not be written\n");
            file.close();
            QFile::rename(file.fileName(), name);
        }
    }
    return bytes;
}

QCoro::Task<> quitWhenDone(QCoro::Task<> task, QEventLoop *loop, bool *done)
{
    co_await std::move(task);
    *done = true;
    loop->quit();
}

// Runs the task in a sleeping event loop, as the app's own loop runs it and as the plain GETs
// wait. (runTask polls without sleeping, which keeps a core busy and hides the wake-ups.)
void runInEventLoop(QCoro::Task<> task)
{
    QEventLoop loop;
    bool done = false;
    [[maybe_unused]] QCoro::Task<> running = quitWhenDone(std::move(task), &loop, &done);
    if (!done)
        loop.exec();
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
    FakeServer server;
    AppConfig::overrideValue(QStringLiteral("base_url"), server.baseUrl());
    server.on(QStringLiteral("GET"), QStringLiteral("/v1/file-folder/files/*"),
              FakeServer::Response::text("contents", 200, QStringLiteral("text/plain")));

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
        runInEventLoop(CloudFileCacheService::syncAll());
        run = std::min(run, ms(t));
    }
    BenchReport::figure("mirror plan and clean-up over 10000 cached files", run, floor, "ms", 2.0);

    double getsFloor = 1e9, cold = 1e9, getsToFiles = 1e9;
    for (int round = 0; round < 2; ++round) {
        QElapsedTimer t;
        t.start();
        if (plainGets(rows) != qint64(kFiles) * 8)
            std::fprintf(stderr, "the plain GETs came back short\n");
        getsFloor = std::min(getsFloor, ms(t));
        {
            QTemporaryDir copies(cache.filePath(QStringLiteral("../plain-XXXXXX")));
            t.start();
            plainGets(rows, copies.path());
            getsToFiles = std::min(getsToFiles, ms(t));
        }
        for (const QString &name : cache.entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot))
            QFile::remove(cache.filePath(name));
        t.start();
        runInEventLoop(CloudFileCacheService::syncAll());
        cold = std::min(cold, ms(t));
        if (cache.entryList(QDir::Files | QDir::NoDotAndDotDot).size() != kFiles)
            std::fprintf(stderr, "the cold run left %lld files\n", qint64(cache.entryList(QDir::Files).size()));
    }
    BenchReport::figure("cold mirror of 10000 small files", cold, getsFloor, "ms", 1.3);
    BenchReport::figure("the same GETs, each body written to its own file", getsToFiles, getsFloor, "ms");

    return 0;
}
