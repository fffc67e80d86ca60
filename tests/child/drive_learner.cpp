// A learner who, while offline, makes a folder, uploads a file into it, renames the file,
// moves an existing file into the folder, replaces the uploaded file's content and deletes
// another existing file, the way the cloud drive queues them; then the queue is replayed
// against the server at the first argument until it is empty. The caller kills it at random
// points of the replay and starts it again. Prints "queued" once the six operations are
// queued, "done" once the queue is empty.
//   drive_learner <base url> <real start ms> <syllabus file id> <old file id>
#include "child_kit.h"

#include "platform/directories.h"
#include "services/database.h"
#include "services/outbox.h"
#include "utils/clock.h"
#include "utils/detached.h"

#include <QDir>
#include <QFile>

namespace {

const QString kFolder = QStringLiteral("local_1000");
const QString kUpload = QStringLiteral("local_1001_0");

QString markerPath()
{
    return QDir(Directories::appSupport()).filePath(QStringLiteral("learner_queued"));
}

QCoro::Task<> queueOfflineWork(QString syllabus, QString old)
{
    DatabaseService &db = DatabaseService::instance();
    FileFolder folder;
    folder.folderUgid = kFolder;
    folder.folderName = QStringLiteral("Course");
    folder.pendingOp = QStringLiteral("create");
    QList<FileFolder> folders;
    folders.append(folder);
    co_await db.insertFileFolders(folders);
    QJsonObject create;
    create.insert(QStringLiteral("localUgid"), kFolder);
    create.insert(QStringLiteral("name"), QStringLiteral("Course"));
    create.insert(QStringLiteral("color"), QStringLiteral("#22c55e"));
    create.insert(QStringLiteral("parentUgid"), QJsonValue());
    co_await OutboxService::enqueue(OutboxOp::createFolder, create);

    const QString picked = QDir(Directories::appSupport()).filePath(QStringLiteral("picked-lecture.pdf"));
    QFile source(picked);
    source.open(QIODevice::WriteOnly);
    source.write("lecture v1");
    source.close();
    const QString staged = co_await OutboxService::stageUpload(kUpload, picked, QStringLiteral("lecture.pdf"));
    CloudFile file;
    file.fileUgid = kUpload;
    file.originalFilename = QStringLiteral("lecture.pdf");
    file.folderUgid = kFolder;
    file.pendingOp = QStringLiteral("upload");
    QList<CloudFile> files;
    files.append(file);
    co_await db.insertCloudFiles(files);
    QJsonObject upload;
    upload.insert(QStringLiteral("localUgid"), kUpload);
    upload.insert(QStringLiteral("folderUgid"), kFolder);
    upload.insert(QStringLiteral("filename"), QStringLiteral("lecture.pdf"));
    co_await OutboxService::enqueue(OutboxOp::upload, upload, staged);

    QJsonObject rename;
    rename.insert(QStringLiteral("fileUgid"), kUpload);
    rename.insert(QStringLiteral("newName"), QStringLiteral("lecture-1.pdf"));
    rename.insert(QStringLiteral("source"), QStringLiteral("cloud"));
    co_await OutboxService::enqueue(OutboxOp::renameFile, rename);

    QJsonObject move;
    move.insert(QStringLiteral("fileUgid"), syllabus);
    move.insert(QStringLiteral("folderUgid"), kFolder);
    move.insert(QStringLiteral("source"), QStringLiteral("cloud"));
    co_await OutboxService::enqueue(OutboxOp::moveFile, move);

    const QString edited = co_await OutboxService::stageBytes(kUpload, "lecture v2, annotated", QStringLiteral("pdf"));
    QJsonObject replace;
    replace.insert(QStringLiteral("fileUgid"), kUpload);
    replace.insert(QStringLiteral("filename"), QStringLiteral("lecture-1.pdf"));
    co_await OutboxService::enqueueEdit(OutboxOp::replaceFile, kUpload, edited, replace);

    QJsonObject remove;
    remove.insert(QStringLiteral("fileUgid"), old);
    co_await OutboxService::enqueue(OutboxOp::deleteFile, remove);
}

QCoro::Task<int> run(QString syllabus, QString old)
{
    if (!QFile::exists(markerPath())) {
        co_await queueOfflineWork(syllabus, old);
        QFile marker(markerPath());
        marker.open(QIODevice::WriteOnly);
        marker.close();
    }
    ChildKit::say(QStringLiteral("queued"));
    for (;;) {
        co_await OutboxService::process(true);
        const QList<DbRow> rows = co_await DatabaseService::instance().getOutboxOps();
        if (rows.isEmpty())
            break;
        co_await ClockUtil::sleep(1000);
    }
    ChildKit::say(QStringLiteral("done"));
    co_return 0;
}

} // namespace

int main(int argc, char **argv)
{
    return ChildKit::runLearner(
        argc, argv, [argv] { return run(QString::fromUtf8(argv[3]), QString::fromUtf8(argv[4])); }, ChildKit::kDriveSpeed);
}
