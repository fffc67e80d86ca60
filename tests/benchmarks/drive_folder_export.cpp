// Exporting a folder of 2,000 folders and 20,000 cached files for a drag out of the app, from
// the local tables to the written tree, against `cp -r` of the same tree already on disk.
#include "benchmarks/bench_report.h"
#include "features/cloud_files/cloud_file_cache_service.h"
#include "features/cloud_files/desktop_drag_out.h"
#include "services/database.h"
#include "support/run_task.h"
#include "support/test_env.h"
#include "utils/diag.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

// Builds one folder tree in memory, writes a cached body for each file, and stores both lists in
// the database. The tree is then written to disk once as the source for cp, and three rounds time
// a copy of it against exportFolderTree, keeping the fastest of each. The cache and the tables
// must be filled before the first export, which is given only the top folder. Clean-up falls
// outside both timings.
constexpr int kFolders = 2000;
constexpr int kFilesPerFolder = 10;
constexpr int kNoLimitMs = 10 * 60 * 1000;

double ms(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/tavora-bench-XXXXXX"));
    TestEnv::useThrowAwayHome(home.path());
    QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setApplicationName(QStringLiteral("tavora"));
    // Only a failed export says why.
    Diag::setSink([](const QString &line) {
        if (line.contains(QLatin1String("export failed")))
            std::fprintf(stderr, "%s\n", line.toUtf8().constData());
    });

    // A top folder, 40 folders in it and the rest spread over those.
    QList<FileFolder> folders;
    for (int i = 0; i < kFolders; ++i) {
        FileFolder f;
        f.folderUgid = QStringLiteral("folder-%1").arg(i);
        f.folderName = QStringLiteral("Folder %1").arg(i);
        f.folderColor = QStringLiteral("#6366f1");
        // Folder 0 has no parent, folders 1 to 40 sit in it, and later ones take turns: 41 goes
        // into 1, 80 into 40, 81 into 1 again. The tree is thus three levels deep.
        if (i > 0)
            f.parentFolderUgid = QStringLiteral("folder-%1").arg(i <= 40 ? 0 : 1 + (i - 41) % 40);
        folders.append(f);
    }
    QList<CloudFile> files;
    const QDir cache(CloudFileCacheService::_cacheDir());
    QByteArray body(4096, 'x');
    for (int i = 0; i < kFolders * kFilesPerFolder; ++i) {
        CloudFile f;
        f.fileUgid = QStringLiteral("file-%1").arg(i);
        // Names run from 0 to 9 and repeat in every folder, so they are unique only within one.
        f.originalFilename = QStringLiteral("Notes %1.pdf").arg(i % kFilesPerFolder);
        f.fileType = QStringLiteral("pdf");
        f.fileSizeBytes = body.size();
        // Integer division gives each folder ten files in a row: files 20 to 29 belong to folder
        // 2.
        f.folderUgid = folders.at(i / kFilesPerFolder).folderUgid;
        f.timeUploaded = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000 + qint64(i) * 1000, Qt::UTC);
        files.append(f);
        // Changes the first byte so that neighbouring files differ; the values repeat after 256
        // files.
        body[0] = char(i);
        // The name comes from _key, so the fields of f are filled in before this line. The file
        // closes when copy goes out of scope, before the tables are written.
        QFile copy(cache.filePath(CloudFileCacheService::_key(f)));
        copy.open(QIODevice::WriteOnly);
        copy.write(body);
    }
    runTask(DatabaseService::instance().insertFileFolders(folders), kNoLimitMs);
    runTask(DatabaseService::instance().insertCloudFiles(files), kNoLimitMs);

    // The floor's source: the same tree, written once.
    QTemporaryDir work(QDir::tempPath() + QStringLiteral("/tavora-bench-cp-XXXXXX"));
    // Takes the lists from memory rather than from the tables.
    const std::optional<QString> source =
        runTask(CloudFileCacheService::writeFolderTree(folders.first(), files, folders, work.filePath(QStringLiteral("src"))), kNoLimitMs);
    if (!source) {
        std::fprintf(stderr, "the source tree could not be written\n");
        return 1;
    }

    // Both start above any real time, so the first round sets them.
    double floor = 1e9, run = 1e9;
    for (int round = 0; round < 3; ++round) {
        const QString target = work.filePath(QStringLiteral("copy"));
        QElapsedTimer t;
        t.start();
        if (QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-r"), *source, target}) != 0)
            std::fprintf(stderr, "cp -r failed\n");
        floor = std::min(floor, ms(t));
        // The target has to be gone before the next round: cp -r into an existing directory would
        // put the copy inside it instead of creating it.
        QDir(target).removeRecursively();

        t.start();
        const std::optional<QString> exported = runTask(CloudFileCacheService::exportFolderTree(folders.first()), kNoLimitMs);
        run = std::min(run, ms(t));
        if (!exported)
            std::fprintf(stderr, "the export failed\n");
        else
            QDir(QFileInfo(*exported).absolutePath()).removeRecursively();
    }
    BenchReport::figure("export of 2000 folders and 20000 cached files", run, floor, "ms", 1.2);
    return 0;
}
