// A process killed while it writes a file's cached annotations leaves the old list readable:
// the new one takes the name only by its final rename.
#include "support/fake_server.h"
#include "support/child_process.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr int kCount = 2000;

struct Outcome {
    QString file;
    bool killedMidWrite = false; // a hidden partial was left behind
};

// Kills the writer at a random moment within about two of its writes, whose length it tells:
// a fixed range would land every kill before the first write on a slow (sanitized) build.
Outcome killWriter(const QTemporaryDir &home, const QString &baseUrl)
{
    const QProcessEnvironment env = ChildProcess::environmentFor(home.path());
    QProcess child;
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationDirPath() + QStringLiteral("/tavora_child_annotation_writer"),
                {baseUrl, QString::number(QDateTime::currentMSecsSinceEpoch()), QString::number(kCount), QStringLiteral("doc1")});
    Outcome out;
    if (!child.waitForStarted(10000))
        return out;
    QByteArray said;
    while (!said.contains("started\n")) {
        if (!child.waitForReadyRead(20000))
            break;
        said += child.readAllStandardOutput();
    }
    int writeMs = 100;
    for (const QByteArray &line : said.split('\n')) {
        if (line.startsWith("annotations "))
            out.file = QString::fromUtf8(line.mid(12));
        if (line.startsWith("took "))
            writeMs = std::max(1, line.mid(5).toInt());
    }
    QThread::msleep(QRandomGenerator::global()->bounded(2 * writeMs + 20));
    child.kill();
    child.waitForFinished(10000);
    const QFileInfo file(out.file);
    for (const QFileInfo &entry : file.dir().entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot))
        out.killedMidWrite = out.killedMidWrite || entry.fileName().startsWith(u'.');
    return out;
}

// The list under the final name is whole: every annotation there, all of one write.
void expectWhole(const QString &path)
{
    QFile f(path);
    if (!f.exists())
        return; // killed during the very first write: nothing was cached yet
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << "a half-written list under the final name";
    const QJsonArray list = doc.array();
    ASSERT_EQ(list.size(), kCount);
    const auto markerOf = [](const QJsonValue &v) {
        return v.toObject().value(QStringLiteral("data")).toObject().value(QStringLiteral("marker")).toString();
    };
    const QString marker = markerOf(list.first());
    EXPECT_FALSE(marker.isEmpty());
    EXPECT_EQ(markerOf(list.last()), marker);
}

} // namespace

TEST(AnnotationCrashTest, AKillDuringAnAnnotationWriteLeavesTheOldListReadable)
{
    FakeServer server;
    QTemporaryDir home;
    int midWrite = 0;
    // Where a kill lands is up to the machine's timing: go on until some landed mid-write.
    for (int run = 0; run < 80 && (run < 12 || midWrite < 2); ++run) {
        const Outcome o = killWriter(home, server.baseUrl());
        ASSERT_FALSE(o.file.isEmpty());
        expectWhole(o.file);
        midWrite += o.killedMidWrite ? 1 : 0;
    }
    EXPECT_GT(midWrite, 0) << "some kills landed in the middle of a write";
}
