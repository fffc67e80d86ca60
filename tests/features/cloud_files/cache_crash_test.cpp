// A process killed while it writes a cached copy leaves no half file under a cache name:
// downloads and adopted copies become visible only by their final rename.
#include "support/fake_server.h"
#include "support/child_process.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

constexpr qint64 kSize = 12 * 1024 * 1024;

struct Outcome {
    QString cacheDir;
    bool killedMidWrite = false; // a hidden partial was left behind
};

// Starts the writer in `home`, kills it `killAfterMs` after it started writing, and looks
// at what it left.
Outcome killWriter(const QTemporaryDir &home, const QString &baseUrl, const QString &mode, int killAfterMs)
{
    const QProcessEnvironment env = ChildProcess::environmentFor(home.path());
    QProcess child;
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationDirPath() + QStringLiteral("/tavora_child_cache_writer"),
                {baseUrl, QString::number(QDateTime::currentMSecsSinceEpoch()), mode, QStringLiteral("big1")});
    Outcome out;
    if (!child.waitForStarted(10000))
        return out;
    QByteArray said;
    while (!said.contains("started\n")) {
        if (!child.waitForReadyRead(20000))
            break;
        said += child.readAllStandardOutput();
    }
    for (const QByteArray &line : said.split('\n'))
        if (line.startsWith("cache "))
            out.cacheDir = QString::fromUtf8(line.mid(6));
    QThread::msleep(killAfterMs);
    child.kill();
    child.waitForFinished(10000);
    for (const QFileInfo &entry : QDir(out.cacheDir).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (entry.fileName().startsWith(u'.')) {
            out.killedMidWrite = true;
            continue;
        }
        // Anything under a cache name is whole.
        EXPECT_EQ(entry.size(), kSize) << mode.toStdString() << " left " << entry.fileName().toStdString();
    }
    return out;
}

} // namespace

TEST(CacheCrashTest, AKillDuringADownloadOrAnAdoptionLeavesNoHalfFileUnderACacheName)
{
    FakeServer server;
    FakeServer::Chunked body;
    for (int i = 0; i < 192; ++i)
        body.chunks.append(QByteArray(64 * 1024, char('a' + i % 26)));
    body.stallAfter = 96; // half way, long enough to be killed there
    body.stallMs = 150;
    server.onChunked(QStringLiteral("GET"), QStringLiteral("/v1/file-folder/files/big1/proxy"), body);

    for (const QString mode : {QStringLiteral("download"), QStringLiteral("adopt")}) {
        QTemporaryDir home;
        int midWrite = 0;
        for (int run = 0; run < 8; ++run) {
            const Outcome o = killWriter(home, server.baseUrl(), mode, 20 + int(QRandomGenerator::global()->bounded(200)));
            ASSERT_FALSE(o.cacheDir.isEmpty()) << mode.toStdString();
            midWrite += o.killedMidWrite ? 1 : 0;
        }
        if (mode == QLatin1String("download"))
            EXPECT_GT(midWrite, 0) << "some kills landed in the middle of a write";
    }
}
