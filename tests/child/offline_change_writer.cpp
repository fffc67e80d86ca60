// A learner who, with no server to reach, keeps renaming, moving and deleting files and making,
// renaming, moving and deleting folders through the drive's own operations, so the caller can
// kill it between any two writes. The first run seeds the drive's rows as a sync left them.
// Prints "db <path>", then "started", then one "op <n>" line per finished operation.
//   offline_change_writer <base url> <real start ms> <run> <learner>
#include "child_kit.h"

#include "features/cloud_files/cloud_files.h"
#include "platform/directories.h"
#include "services/database.h"

#include <QDir>
#include <QFile>

namespace {

constexpr int kSpares = 400;

QString markerPath()
{
    return QDir(Directories::appSupport()).filePath(QStringLiteral("writer_seeded"));
}

CloudFile file(const QString &ugid, const QString &name)
{
    CloudFile f;
    f.fileUgid = ugid;
    f.originalFilename = name;
    f.fileType = QStringLiteral("pdf");
    f.source = QStringLiteral("cloud");
    return f;
}

FileFolder folder(const QString &ugid, const QString &name)
{
    FileFolder f;
    f.folderUgid = ugid;
    f.folderName = name;
    f.folderColor = QStringLiteral("#6366f1");
    return f;
}

QCoro::Task<> seed()
{
    QList<CloudFile> files{file(QStringLiteral("srv_f1"), QStringLiteral("f1.pdf")), file(QStringLiteral("srv_f2"), QStringLiteral("f2.pdf"))};
    QList<FileFolder> folders{folder(QStringLiteral("srv_d1"), QStringLiteral("D"))};
    for (int k = 0; k < kSpares; ++k) {
        files << file(QStringLiteral("srv_del_%1").arg(k), QStringLiteral("del-%1.pdf").arg(k));
        folders << folder(QStringLiteral("srv_e_%1").arg(k), QStringLiteral("E-%1").arg(k));
    }
    co_await DatabaseService::instance().insertCloudFiles(files);
    co_await DatabaseService::instance().insertFileFolders(folders);
}

std::optional<QString> firstWithPrefix(const QStringList &ids, const QString &prefix)
{
    for (const QString &id : ids)
        if (id.startsWith(prefix))
            return id;
    return std::nullopt;
}

QCoro::Task<int> run(QString runNumber)
{
    if (!QFile::exists(markerPath())) {
        co_await seed();
        QFile marker(markerPath());
        marker.open(QIODevice::WriteOnly);
    }
    ChildKit::say(QStringLiteral("db ") + DatabaseService::databasePath());
    CloudFilesProvider drive;
    co_await drive.refreshAll();
    ChildKit::say(QStringLiteral("started"));
    for (int i = 0;; ++i) {
        const QString tag = runNumber + QLatin1Char('-') + QString::number(i);
        QStringList files;
        for (const CloudFile &f : drive.files())
            files << f.fileUgid;
        QStringList folders;
        for (const FileFolder &f : drive.folders())
            folders << f.folderUgid;
        switch (i % 8) {
        case 0:
            co_await drive.renameFile(QStringLiteral("srv_f1"), QStringLiteral("f1-") + tag + QStringLiteral(".pdf"));
            break;
        case 1:
            // A move takes the file out of the list shown; the learner finds it again first.
            if (!drive.fileById(QStringLiteral("srv_f2")))
                co_await drive.refreshAll();
            co_await drive.moveFile(QStringLiteral("srv_f2"), (i / 8) % 2 ? std::optional<QString>(QStringLiteral("srv_d1")) : std::nullopt);
            break;
        case 2:
            if (const std::optional<QString> spare = firstWithPrefix(files, QStringLiteral("srv_del_")))
                co_await drive.deleteFile(*spare);
            break;
        case 3:
            co_await drive.createFolder(QStringLiteral("N-") + tag, QStringLiteral("#22c55e"));
            break;
        case 4:
            co_await drive.updateFolder(QStringLiteral("srv_d1"), QStringLiteral("D-") + tag, QStringLiteral("#ef4444"));
            break;
        case 5:
            if (const std::optional<QString> made = firstWithPrefix(folders, QStringLiteral("local_")))
                co_await drive.moveFolder(*made, (i / 8) % 2 ? std::nullopt : std::optional<QString>(QStringLiteral("srv_d1")));
            break;
        case 6:
            if (const std::optional<QString> spare = firstWithPrefix(folders, QStringLiteral("srv_e_")))
                co_await drive.deleteFolder(*spare);
            break;
        case 7:
            if (const std::optional<QString> made = firstWithPrefix(folders, QStringLiteral("local_")); made && (i / 8) % 2)
                co_await drive.deleteFolder(*made);
            break;
        }
        ChildKit::say(QStringLiteral("op ") + tag);
    }
}

} // namespace

int main(int argc, char **argv)
{
    return ChildKit::runLearner(argc, argv, [argv] { return run(QString::fromUtf8(argv[3])); });
}
