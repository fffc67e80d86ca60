// A process killed in the middle of saving a PDF leaves the PDF and the annotations it had
// saved before readable and whole, in the cache and in the queue's staged files: every file a
// save writes takes its name only by its final rename.
#include "server/model/drive_part.h"
#include "support/child_process.h"
#include "server/model/server_model.h"
#include "support/fake_server.h"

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

namespace {

constexpr qint64 kPdfSize = 8 * 1024 * 1024;
constexpr int kNotes = 600;

struct Outcome {
    QString pdf;
    QString annotations;
    QString staging;
    bool killedMidWrite = false; // a hidden part was left behind
};

Outcome killSaver(const QTemporaryDir &home, const QString &baseUrl, const QString &mode, const QString &fileUgid, int killAfterMs)
{
    const QProcessEnvironment env = ChildProcess::environmentFor(home.path());
    QProcess child;
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationDirPath() + QStringLiteral("/tavora_child_pdf_save_writer"),
                {baseUrl, QString::number(QDateTime::currentMSecsSinceEpoch()), mode, fileUgid});
    Outcome out;
    if (!child.waitForStarted(10000))
        return out;
    QByteArray said;
    while (!said.contains("started\n")) {
        if (!child.waitForReadyRead(30000))
            break;
        said += child.readAllStandardOutput();
    }
    for (const QByteArray &line : said.split('\n')) {
        const QString text = QString::fromUtf8(line);
        if (text.startsWith(QLatin1String("pdf ")))
            out.pdf = text.mid(4);
        else if (text.startsWith(QLatin1String("annotations ")))
            out.annotations = text.mid(12);
        else if (text.startsWith(QLatin1String("staging ")))
            out.staging = text.mid(8);
    }
    QThread::msleep(killAfterMs);
    child.kill();
    child.waitForFinished(10000);
    for (const QString &dir : {QFileInfo(out.pdf).absolutePath(), QFileInfo(out.annotations).absolutePath(), out.staging})
        for (const QFileInfo &entry : QDir(dir).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot))
            out.killedMidWrite = out.killedMidWrite || entry.fileName().startsWith(u'.');
    return out;
}

// A PDF of the writer's: all of one save, every byte there.
void expectWholePdf(const QString &path, const QString &where)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << where.toStdString() << " lost the PDF saved before";
    const QByteArray bytes = f.readAll();
    ASSERT_EQ(bytes.size(), kPdfSize) << where.toStdString() << ": a part under the final name";
    EXPECT_EQ(bytes.count(bytes.front()), kPdfSize) << where.toStdString() << ": two saves mixed";
}

void expectWholeList(const QString &path, const QString &where)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << where.toStdString() << " lost the annotations saved before";
    QJsonParseError error;
    const QJsonArray list = QJsonDocument::fromJson(f.readAll(), &error).array();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << where.toStdString() << ": a half-written list";
    ASSERT_EQ(list.size(), kNotes) << where.toStdString();
    const auto letter = [](const QJsonValue &v) {
        return v.toObject().value(QStringLiteral("data")).toObject().value(QStringLiteral("text")).toString().left(1);
    };
    EXPECT_EQ(letter(list.first()), letter(list.last())) << where.toStdString() << ": two saves mixed";
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

} // namespace

TEST(PdfSaveCrashTest, AKillDuringASaveLeavesTheEarlierPdfAndAnnotationsReadable)
{
    FakeServer server;
    ServerModel model{server};
    const QString fileUgid = model.use<DrivePart>().addFile(QStringLiteral("Lecture.pdf"), QByteArray("%PDF-1.4\n"));
    // Offline, nothing answers: every save is staged, copied into the cache and queued.
    const QString nobody = QStringLiteral("http://127.0.0.1:9");
    for (const QString mode : {QStringLiteral("offline"), QStringLiteral("online")}) {
        QTemporaryDir home;
        int midWrite = 0;
        // Where a kill lands is up to the machine's timing: go on until some landed mid-write.
        for (int run = 0; run < 40 && (run < 6 || midWrite < 2); ++run) {
            const Outcome o = killSaver(home, mode == QLatin1String("online") ? server.baseUrl() : nobody, mode, fileUgid,
                                        10 + int(QRandomGenerator::global()->bounded(150)));
            ASSERT_FALSE(o.pdf.isEmpty()) << mode.toStdString() << ": the first save left no cached PDF";
            expectWholePdf(o.pdf, QStringLiteral("the cache"));
            expectWholeList(o.annotations, QStringLiteral("the cache"));
            for (const QFileInfo &staged : QDir(o.staging).entryInfoList(QDir::Files | QDir::NoDotAndDotDot)) {
                if (staged.fileName().endsWith(QLatin1String(".pdf")))
                    expectWholePdf(staged.filePath(), QStringLiteral("the queue"));
                else
                    expectWholeList(staged.filePath(), QStringLiteral("the queue"));
            }
            midWrite += o.killedMidWrite ? 1 : 0;
            server.clearLog(); // the log keeps each 8 MB body sent
        }
        // Under the sanitizers the writes are a small part of a much slower save, so the kills
        // may all land between them; what was checked above holds either way.
        if (mode == QLatin1String("offline") && !kSanitized)
            EXPECT_GT(midWrite, 0) << "some kills landed in the middle of a write";
    }
}
