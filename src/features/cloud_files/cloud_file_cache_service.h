#pragma once

#include "features/pdf_editor/pdf_annotation.h"
#include "models/cloud_file.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// Local copies of cloud files in "cloud_cache" under the app's data folder, named by the
// file's content key, and their annotations in its "annotations" subfolder. Every name built
// from a server identifier or file name is sanitised, so it stays inside the cache folder.
class CloudFileCacheService
{
public:
    using Progress = std::function<void(const QString &)>;

    // The cache folder, made when missing.
    static QString _cacheDir();
    // From the last "." of the name to its end, lower-cased; empty without a ".".
    static QString _ext(const QString &name);
    // Identifier, "_", upload time in milliseconds (0 without one) and extension.
    static QString _key(const CloudFile &file);
    static QString _annotationsFile(const QString &fileUgid);

    // The cached content, or none; a provisional file has none.
    static std::optional<QString> getCachedPath(const CloudFile &file);

    // Never fail: failures are logged.
    static QCoro::Task<> evict(QString fileUgid);
    static QCoro::Task<> evictContent(QString fileUgid);
    static QCoro::Task<> evictAnnotations(QString fileUgid);
    // Places a local file as the file's cached copy: moved (copied and deleted across
    // volumes), or copied with `keepSource`; an existing copy wins.
    static QCoro::Task<> adoptFile(CloudFile file, QString localFile, bool keepSource = false);

    // A JSON list of annotations; an unreadable file raises.
    static QCoro::Task<QList<PdfAnnotation>> decodeAnnotationsFile(QString localFile);

    // The mirror run. Stands in until the cloud drive lands: it mirrors nothing yet.
    // Reports "Downloading file i/n".
    static QCoro::Task<> syncAll(Progress onProgress = {});
};
