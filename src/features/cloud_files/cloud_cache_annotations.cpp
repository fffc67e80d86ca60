// The cache's annotations and replaced content. Both are written under a hidden name in the
// folder of their final name, flushed to the disk and renamed over the old file, so a crash
// at any point leaves the old file or the new one, never a part.
#include "features/cloud_files/cloud_file_cache_service.h"

#include "utils/detached.h"
#include "utils/diag.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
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

// Writes `bytes` to a new file at `part` (whatever had the name goes first, a link is never
// followed), flushed to the disk, then renames it onto `target`.
void writeAtomically(const QString &part, const QString &target, const QByteArray &bytes)
{
    const QByteArray partPath = native(part);
    ::unlink(partPath.constData());
    const int fd = ::open(partPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        throw std::runtime_error("the temporary annotations file cannot be made");
    qsizetype written = 0;
    bool ok = true;
    while (ok && written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        written += ok ? n : 0;
    }
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(partPath.constData(), native(target).constData()) != 0) {
        ::unlink(partPath.constData());
        throw std::runtime_error("the annotations could not be written");
    }
    // The rename itself reaches the disk with the folder.
    const int dirFd = ::open(native(QFileInfo(target).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

bool renameOnto(const QString &from, const QString &to)
{
    return ::rename(native(from).constData(), native(to).constData()) == 0;
}

} // namespace

QCoro::Task<> CloudFileCacheService::writeAnnotations(QString fileUgid, QList<PdfAnnotation> annotations)
{
    try {
        const QString target = _annotationsFile(fileUgid);
        const QString part = QDir(annotationsDir()).filePath(QLatin1Char('.') + _idPart(fileUgid) + QStringLiteral(".json.part"));
        ensureInsideAnnotations(target);
        ensureInsideAnnotations(part);
        QJsonArray list;
        for (const PdfAnnotation &a : annotations)
            list.append(a.toJson());
        writeAtomically(part, target, QJsonDocument(list).toJson(QJsonDocument::Compact));
    } catch (...) {
        Diag::line(kTag + QStringLiteral("write annotations failed: ") + Detached::describe(std::current_exception()));
    }
    co_return;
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

QCoro::Task<> CloudFileCacheService::replaceCached(CloudFile file, QString newContent, bool move)
{
    if (file.fileUgid.startsWith(QLatin1String("local_")))
        co_return;
    try {
        const QDir dir(_cacheDir());
        const QString target = dir.filePath(_key(file));
        const QString temp = dir.filePath(QLatin1Char('.') + _key(file) + QStringLiteral(".replace"));
        if (!_insideCache(target) || !_insideCache(temp))
            throw std::runtime_error("a cache path left the cache folder");
        ::unlink(native(temp).constData());
        bool staged = move && renameOnto(newContent, temp);
        if (!staged) {
            // Across volumes (or when copying was asked): a copy, flushed before it takes the name.
            QFile source(newContent);
            if (!source.open(QIODevice::ReadOnly))
                throw std::runtime_error("the new content cannot be read");
            const int fd = ::open(native(temp).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (fd < 0)
                throw std::runtime_error("the replacement cannot be made");
            bool ok = true;
            while (ok && !source.atEnd()) {
                const QByteArray chunk = source.read(256 * 1024);
                ok = !chunk.isEmpty() || source.atEnd();
                for (qsizetype done = 0; ok && done < chunk.size();) {
                    const ssize_t n = ::write(fd, chunk.constData() + done, size_t(chunk.size() - done));
                    if (n < 0 && errno == EINTR)
                        continue;
                    ok = n > 0;
                    done += ok ? n : 0;
                }
            }
            ok = ok && ::fsync(fd) == 0;
            ok = ::close(fd) == 0 && ok;
            if (!ok) {
                ::unlink(native(temp).constData());
                throw std::runtime_error("the replacement could not be written");
            }
            staged = true;
            if (move)
                QFile::remove(newContent);
        }
        if (!renameOnto(temp, target)) {
            ::unlink(native(temp).constData());
            throw std::runtime_error("the replacement cannot take its name");
        }
    } catch (...) {
        Diag::line(kTag + QStringLiteral("replace failed: ") + Detached::describe(std::current_exception()));
    }
}
