// The cache's annotations and replaced content. Both are written whole (AtomicFile), so a
// crash at any point leaves the old file or the new one, never a part.
#include "features/cloud_files/cloud_file_cache_service.h"

#include "platform/atomic_file.h"
#include "utils/detached.h"
#include "utils/diag.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <sys/stat.h>

#include <cerrno>
#include <stdexcept>

namespace {

const QString kTag = QStringLiteral("[CloudCache] ");

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

// The annotations folder, made when missing; a link or a file in its place is refused.
QString annotationsDir()
{
    const QString dir = QDir(CloudFileCacheService::_cacheDir()).filePath(QStringLiteral("annotations"));
    const QByteArray path = native(dir);
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        throw std::runtime_error("the annotations folder cannot be made");
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        throw std::runtime_error("the annotations folder is not a folder");
    return dir;
}

// Whether `path` is a plain name directly in the annotations folder (links resolved).
void ensureInsideAnnotations(const QString &path)
{
    const QFileInfo entry(path);
    const QString name = entry.fileName();
    const QString parent = QFileInfo(entry.absolutePath()).canonicalFilePath();
    const QString expected = QFileInfo(annotationsDir()).canonicalFilePath();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || parent.isEmpty() || parent != expected)
        throw std::runtime_error("an annotations path left the annotations folder");
}

} // namespace

QCoro::Task<bool> CloudFileCacheService::writeAnnotations(QString fileUgid, QList<PdfAnnotation> annotations)
{
    try {
        // The folder first: the check below resolves the target's folder.
        annotationsDir();
        const QString target = _annotationsFile(fileUgid);
        ensureInsideAnnotations(target);
        QJsonArray list;
        for (const PdfAnnotation &a : annotations)
            list.append(a.toJson());
        AtomicFile::write(target, QJsonDocument(list).toJson(QJsonDocument::Compact));
        co_return true;
    } catch (...) {
        Diag::line(kTag + QStringLiteral("write annotations failed: ") + Detached::describe(std::current_exception()));
    }
    co_return false;
}

QCoro::Task<std::optional<QList<PdfAnnotation>>> CloudFileCacheService::readAnnotations(QString fileUgid)
{
    try {
        const QString path = _annotationsFile(fileUgid);
        if (!QFileInfo(path).isFile())
            co_return std::nullopt;
        ensureInsideAnnotations(path);
        co_return co_await decodeAnnotationsFile(path);
    } catch (...) {
        Diag::line(kTag + QStringLiteral("read annotations failed: ") + Detached::describe(std::current_exception()));
    }
    co_return std::nullopt;
}

QCoro::Task<bool> CloudFileCacheService::replaceCached(CloudFile file, QString newContent, bool move)
{
    if (file.fileUgid.startsWith(QLatin1String("local_")))
        co_return true;
    try {
        const QDir dir(_cacheDir());
        const QString target = dir.filePath(_key(file));
        if (!_insideCache(target) || !_insideCache(AtomicFile::partOf(target)))
            throw std::runtime_error("a cache path left the cache folder");
        if (move)
            AtomicFile::move(newContent, target);
        else
            AtomicFile::copy(newContent, target);
        co_return true;
    } catch (...) {
        Diag::line(kTag + QStringLiteral("replace failed: ") + Detached::describe(std::current_exception()));
    }
    co_return false;
}
