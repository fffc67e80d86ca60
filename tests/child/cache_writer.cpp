// Writes one large cloud file into the cache again and again, the way the mirror fetches it
// ("download") or the way an upload's copy is adopted ("adopt"), so the caller can kill it
// in the middle of a write. Prints "cache <folder>" and then "started".
//   cache_writer <base url> <real start ms> <download|adopt> <file id>
#include "child_kit.h"

#include "features/cloud_files/cloud_file_cache_service.h"
#include "platform/directories.h"
#include "services/database.h"

#include <QDir>
#include <QFile>

namespace {

constexpr qint64 kSize = 12 * 1024 * 1024;

QCoro::Task<int> run(QString mode, QString fileUgid)
{
    CloudFile file;
    file.fileUgid = fileUgid;
    file.originalFilename = QStringLiteral("big.pdf");
    file.fileSizeBytes = kSize;
    ChildKit::say(QStringLiteral("cache ") + CloudFileCacheService::_cacheDir());
    const QString source = QDir(Directories::temporary()).filePath(QStringLiteral("source.bin"));
    if (mode == QLatin1String("adopt") && QFileInfo(source).size() != kSize) {
        QFile out(source);
        out.open(QIODevice::WriteOnly);
        out.write(QByteArray(kSize, 'z'));
    }
    ChildKit::say(QStringLiteral("started"));
    for (int i = 0; i < 40; ++i) {
        if (mode == QLatin1String("download")) {
            co_await CloudFileCacheService::_download(file, false);
        } else {
            co_await CloudFileCacheService::adoptFile(file, source, true);
            co_await CloudFileCacheService::evictContent(fileUgid);
        }
    }
    co_return 0;
}

} // namespace

int main(int argc, char **argv)
{
    return ChildKit::runLearner(argc, argv, [argv] { return run(QString::fromUtf8(argv[3]), QString::fromUtf8(argv[4])); });
}
