#include "features/cloud_files/cloud_file_cache_service.h"

#include "platform/directories.h"
#include "utils/detached.h"
#include "utils/diag.h"
#include "utils/file_type_util.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <stdexcept>

namespace {

const QString kTag = QStringLiteral("[CloudCache] ");

// One path segment; never hidden, since hidden names are the cache's temporary files.
QString safeName(const QString &text)
{
    QString name = FileTypeUtil::sanitizeSegment(text);
    if (name.startsWith(u'.'))
        name.prepend(u'_');
    return name;
}

// Whether `name` is a cached copy named `prefix`, the upload time and the extension: another
// file whose identifier merely starts with the same text is not.
bool isCopyNamed(const QString &name, const QString &prefix)
{
    if (!name.startsWith(prefix))
        return false;
    qsizetype i = prefix.size();
    if (i < name.size() && name.at(i) == u'-')
        ++i;
    const qsizetype digits = i;
    while (i < name.size() && name.at(i) >= u'0' && name.at(i) <= u'9')
        ++i;
    return i > digits && (i == name.size() || name.at(i) == u'.');
}

} // namespace

QString CloudFileCacheService::_cacheDir()
{
    const QString dir = QDir(Directories::appSupport()).filePath(QStringLiteral("cloud_cache"));
    if (!Directories::ensure(dir))
        throw std::runtime_error("cloud cache folder cannot be made");
    return dir;
}

QString CloudFileCacheService::_ext(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot).toLower();
}

QString CloudFileCacheService::_key(const CloudFile &file)
{
    const qint64 ms = file.timeUploaded && file.timeUploaded->isValid() ? file.timeUploaded->toMSecsSinceEpoch() : 0;
    return safeName(file.fileUgid + QLatin1Char('_') + QString::number(ms) + _ext(file.originalFilename));
}

QString CloudFileCacheService::_annotationsFile(const QString &fileUgid)
{
    return QDir(_cacheDir()).filePath(QStringLiteral("annotations/")
                                      + safeName(fileUgid + QStringLiteral(".json")));
}

std::optional<QString> CloudFileCacheService::getCachedPath(const CloudFile &file)
{
    if (file.fileUgid.startsWith(QLatin1String("local_")))
        return std::nullopt;
    const QString path = QDir(_cacheDir()).filePath(_key(file));
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    return path;
}

QCoro::Task<> CloudFileCacheService::evict(QString fileUgid)
{
    co_await evictContent(fileUgid);
    co_await evictAnnotations(fileUgid);
}

QCoro::Task<> CloudFileCacheService::evictContent(QString fileUgid)
{
    try {
        const QDir dir(_cacheDir());
        const QString prefix = safeName(fileUgid + QLatin1Char('_'));
        for (const QFileInfo &entry : dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot))
            if (isCopyNamed(entry.fileName(), prefix))
                QFile::remove(entry.filePath());
    } catch (...) {
        Diag::line(kTag + QStringLiteral("evict failed: ") + Detached::describe(std::current_exception()));
    }
    co_return;
}

QCoro::Task<> CloudFileCacheService::evictAnnotations(QString fileUgid)
{
    try {
        const QString path = _annotationsFile(fileUgid);
        if (QFileInfo::exists(path) && !QFile::remove(path))
            throw std::runtime_error("cannot delete the annotations file");
    } catch (...) {
        Diag::line(kTag + QStringLiteral("evict annotations failed: ") + Detached::describe(std::current_exception()));
    }
    co_return;
}

QCoro::Task<> CloudFileCacheService::adoptFile(CloudFile file, QString localFile, bool keepSource)
{
    try {
        const QDir dir(_cacheDir());
        const QString target = dir.filePath(_key(file));
        if (QFileInfo::exists(target)) {
            if (!keepSource)
                QFile::remove(localFile);
            co_return;
        }
        if (keepSource) {
            const QString temp = dir.filePath(QLatin1Char('.') + _key(file) + QStringLiteral(".adopt"));
            QFile::remove(temp);
            if (!QFile::copy(localFile, temp) || !QFile::rename(temp, target))
                throw std::runtime_error("copy into the cache failed");
            co_return;
        }
        if (!QFile::rename(localFile, target)) {
            if (!QFile::copy(localFile, target))
                throw std::runtime_error("move into the cache failed");
            QFile::remove(localFile);
        }
    } catch (...) {
        Diag::line(kTag + QStringLiteral("adopt failed: ") + Detached::describe(std::current_exception()));
    }
}

QCoro::Task<QList<PdfAnnotation>> CloudFileCacheService::decodeAnnotationsFile(QString localFile)
{
    QFile file(localFile);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("annotations file cannot be read");
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        throw std::runtime_error("annotations file is not a JSON list");
    QList<PdfAnnotation> out;
    for (const QJsonValue &item : doc.array()) {
        if (!item.isObject())
            throw std::runtime_error("annotations file holds a value that is not an annotation");
        out.append(PdfAnnotation::fromJson(item.toObject()));
    }
    co_return out;
}

QCoro::Task<> CloudFileCacheService::syncAll(Progress)
{
    co_return;
}
