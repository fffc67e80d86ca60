// A learner killed at random moments while changing the drive offline: after every kill, each
// change the local rows show has its queue row, and each queue row its change, so nothing the
// learner saw is lost on the way to the server and nothing they did not see reaches it.
#include "services/store_test_kit.h"
#include "support/child_process.h"
#include "support/fake_server.h"
#include "support/qt_printers.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

constexpr int kSpares = 400;

struct Queued {
    QString type;
    QJsonObject payload;
};

// A connection of the test's own that may write: a kill mid-transaction leaves a journal the
// first reader rolls back.
QList<DbRow> rows(const QString &db, const char *sql)
{
    SQLite::Database d(DbSql::utf8(db), SQLite::OPEN_READWRITE);
    SQLite::Statement s(d, sql);
    return DbSql::rows(s);
}

QString textOr(const QVariant &v, const QString &fallback = QString())
{
    return v.isNull() ? fallback : v.toString();
}

// Starts the learner, lets it work for `workMs` after it started, kills it; answers the store's
// path and how many operations it finished in that run.
std::pair<QString, int> killLearner(const QTemporaryDir &home, const QString &baseUrl, qint64 startMs, int run, int workMs)
{
    QProcess child;
    child.setProcessEnvironment(ChildProcess::environmentFor(home.path()));
    child.start(QCoreApplication::applicationDirPath() + QStringLiteral("/tavora_child_offline_change_writer"),
                {baseUrl, QString::number(startMs), QString::number(run), QStringLiteral("1")});
    if (!child.waitForStarted(10000))
        return {};
    QByteArray said;
    while (!said.contains("started\n")) {
        if (!child.waitForReadyRead(20000))
            break;
        said += child.readAllStandardOutput();
    }
    QThread::msleep(workMs);
    child.kill();
    child.waitForFinished(10000);
    said += child.readAllStandardOutput();
    QString db;
    int ops = 0;
    for (const QByteArray &line : said.split('\n')) {
        if (line.startsWith("db "))
            db = QString::fromUtf8(line.mid(3));
        ops += line.startsWith("op ") ? 1 : 0;
    }
    return {db, ops};
}

// The local rows are the seeded drive with exactly the queued changes made on it.
void expectInStep(const QString &db)
{
    QList<Queued> queue;
    for (const DbRow &r : rows(db, "SELECT op_type, payload FROM outbox ORDER BY id"))
        queue.append({r.value("op_type").toString(), QJsonDocument::fromJson(r.value("payload").toString().toUtf8()).object()});
    QHash<QString, DbRow> files;
    for (const DbRow &r : rows(db, "SELECT * FROM cloud_file"))
        files.insert(r.value("file_ugid").toString(), r);
    QHash<QString, DbRow> folders;
    for (const DbRow &r : rows(db, "SELECT * FROM file_folder"))
        folders.insert(r.value("folder_ugid").toString(), r);

    QString f1Name = QStringLiteral("f1.pdf");
    QString f2Folder;
    QString d1Name = QStringLiteral("D");
    QSet<QString> deletedFiles;
    QSet<QString> deletedFolders;
    QHash<QString, QString> madeFolders; // provisional folder → its parent as queued
    for (const Queued &q : queue) {
        const QJsonObject &p = q.payload;
        if (q.type == QLatin1String("renameFile"))
            f1Name = p.value("newName").toString();
        else if (q.type == QLatin1String("moveFile"))
            f2Folder = p.value("folderUgid").toString();
        else if (q.type == QLatin1String("deleteFile"))
            deletedFiles.insert(p.value("fileUgid").toString());
        else if (q.type == QLatin1String("updateFolder"))
            d1Name = p.value("name").toString();
        else if (q.type == QLatin1String("deleteFolder"))
            deletedFolders.insert(p.value("folderUgid").toString());
        else if (q.type == QLatin1String("createFolder"))
            madeFolders.insert(p.value("localUgid").toString(), p.value("parentUgid").toString());
        else if (q.type == QLatin1String("moveFolder"))
            madeFolders[p.value("folderUgid").toString()] = p.value("parentFolderUgid").toString();
    }
    ASSERT_TRUE(files.contains("srv_f1") && files.contains("srv_f2") && folders.contains("srv_d1"));
    EXPECT_EQ(files.value("srv_f1").value("original_filename").toString(), f1Name) << "a rename without its queue row, or the other way round";
    EXPECT_EQ(textOr(files.value("srv_f2").value("folder_ugid")), f2Folder) << "a move out of step with the queue";
    EXPECT_EQ(folders.value("srv_d1").value("folder_name").toString(), d1Name) << "a folder rename out of step with the queue";
    for (int k = 0; k < kSpares; ++k) {
        const QString file = QStringLiteral("srv_del_%1").arg(k);
        EXPECT_EQ(files.contains(file), !deletedFiles.contains(file)) << file.toStdString();
        const QString folder = QStringLiteral("srv_e_%1").arg(k);
        EXPECT_EQ(folders.contains(folder), !deletedFolders.contains(folder)) << folder.toStdString();
    }
    QSet<QString> provisional;
    for (auto it = folders.cbegin(); it != folders.cend(); ++it)
        if (it.key().startsWith(QLatin1String("local_")))
            provisional.insert(it.key());
    EXPECT_EQ(provisional, QSet<QString>(madeFolders.keyBegin(), madeFolders.keyEnd()))
        << "a folder made or deleted offline without its queue rows";
    for (auto it = madeFolders.cbegin(); it != madeFolders.cend(); ++it)
        if (folders.contains(it.key()))
            EXPECT_EQ(textOr(folders.value(it.key()).value("parent_folder_ugid")), *it) << it.key().toStdString();
}

} // namespace

TEST(OfflineChangeCrashTest, AKillAtAnyMomentLeavesEachLocalChangeWithItsQueueRow)
{
    FakeServer server;
    // No server to reach: every request finds its connection closed.
    server.setFallback([](const FakeServer::Request &) { return FakeServer::Response::dropped(); });
    QTemporaryDir home;
    const qint64 startMs = QDateTime::currentMSecsSinceEpoch();
    int ops = 0;
    // Where a kill lands is up to the machine's timing: go on until enough changes were made.
    for (int run = 0; run < 60 && (run < 14 || ops <= 50); ++run) {
        SCOPED_TRACE(run);
        const auto [db, done] = killLearner(home, server.baseUrl(), startMs, run, 30 + int(QRandomGenerator::global()->bounded(170)));
        ASSERT_FALSE(db.isEmpty());
        ops += done;
        expectInStep(db);
        if (::testing::Test::HasFailure())
            break;
    }
    EXPECT_GT(ops, 50) << "the kills landed among the learner's changes";
}
