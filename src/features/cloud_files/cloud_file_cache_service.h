#pragma once

#include "features/pdf_editor/pdf_annotation.h"
#include "models/cloud_file.h"
#include "models/file_folder.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

// How many files the running mirror run still has to fetch; 0 when none runs.
class CachePendingCount : public QObject
{
    Q_OBJECT
public:
    int value() const { return m_value; }
    void set(int value);

Q_SIGNALS:
    void changed(int value);

private:
    int m_value = 0;
};

// Local copies of cloud files in "cloud_cache" under the app's data folder, named by the
// file's content key, and their annotations in its "annotations" subfolder. Names come from
// server values only through strict rules (an identifier outside [A-Za-z0-9_-]{1,128} is
// named by its hash, an extension is kept only as "." and 1 to 10 of [a-z0-9]), and every
// write, rename and delete checks that its path lies directly in the cache folder.
class CloudFileCacheService
{
public:
    using Progress = std::function<void(const QString &)>;

    static constexpr qint64 kRetryAfterMs = 30 * 60 * 1000;
    static constexpr qint64 kHeadTimeoutMs = 30'000;

    // How much the mirror may hold: the newest files up to `capBytes`, and never a
    // download that would leave less than `floorBytes` free on the cache's volume.
    struct Limits {
        qint64 capBytes = qint64(5) * 1024 * 1024 * 1024;
        qint64 floorBytes = qint64(1) * 1024 * 1024 * 1024;
        // Free bytes on the volume of a folder; QStorageInfo unless a test sets one.
        std::function<qint64(const QString &)> freeBytes;
    };
    static void _setLimits(Limits limits);
    static const Limits &limits();

    // The cache folder, made when missing.
    static QString _cacheDir();
    // From the last "." of the name to its end, lower-cased, when that is "." and 1 to 10
    // letters or digits; else empty.
    static QString _ext(const QString &name);
    // The identifier as it may stand in a file name.
    static QString _idPart(const QString &fileUgid);
    // Identifier, "_", upload time in milliseconds (0 without one) and extension. A time
    // without a zone counts as UTC, so the key does not move with the machine's zone.
    static QString _key(const CloudFile &file);
    static QString _previewKey(const CloudFile &file);
    static QString _annotationsFile(const QString &fileUgid);
    // Whether `path` names an entry lying directly in the cache folder (links resolved).
    static bool _insideCache(const QString &path);

    // The cached content, or none; a provisional file has none.
    static std::optional<QString> getCachedPath(const CloudFile &file);
    static std::optional<QString> getCachedPreviewPath(const CloudFile &file);

    // Never fail: failures are logged.
    static QCoro::Task<> evict(QString fileUgid);
    static QCoro::Task<> evictContent(QString fileUgid);
    static QCoro::Task<> evictAnnotations(QString fileUgid);
    // Places a local file as the file's cached copy: moved (through a hidden ".adopt" copy
    // across volumes), or copied with `keepSource`; an existing copy wins.
    static QCoro::Task<> adoptFile(CloudFile file, QString localFile, bool keepSource = false);

    // A JSON list of annotations; an unreadable file raises.
    static QCoro::Task<QList<PdfAnnotation>> decodeAnnotationsFile(QString localFile);

    // The file's cached annotations. A write goes through a hidden file in the same folder,
    // flushed and renamed over the old one, so a crash leaves the old list or the new one.
    // Never fails: answers whether the list was written, and failures are logged.
    static QCoro::Task<bool> writeAnnotations(QString fileUgid, QList<PdfAnnotation> annotations);
    // None when nothing is cached or the file cannot be read.
    static QCoro::Task<std::optional<QList<PdfAnnotation>>> readAnnotations(QString fileUgid);
    // Puts new content in place of the cached copy in one step (moved with `move`, else
    // copied); a provisional file, which has no cached copy, is left alone. Never fails:
    // answers false when the content could not be put in place, and logs why.
    static QCoro::Task<bool> replaceCached(CloudFile file, QString newContent, bool move = false);

    // Exports for dragging out of the app. Whether the folder and all below it have every
    // file cached (a queued upload counts as not cached).
    static QCoro::Task<bool> isFolderFullyCached(QString folderUgid);
    // The folder's tree from the cached copies, in a new export folder; none when not fully
    // cached or when writing failed.
    static QCoro::Task<std::optional<QString>> exportFolderTree(FileFolder folder);
    // Writes `folder`'s tree under `base` from the given rows; answers the folder's directory,
    // none on a file-system error.
    static QCoro::Task<std::optional<QString>> writeFolderTree(FileFolder folder, QList<CloudFile> files,
                                                               QList<FileFolder> folders, QString base);
    // One file's export for a drag: its cached copy (or `sourcePath` when given) copied into a
    // new export folder under its export name, registered with the drag-out state. None when
    // there is nothing to copy or the copy failed.
    static QCoro::Task<std::optional<QString>> exportFile(CloudFile file, std::optional<QString> sourcePath = std::nullopt);
    // The same two exports at once on the calling thread, for a drag whose data is asked for
    // inside the platform's drag loop; the folder's rows are the caller's (read beforehand).
    static std::optional<QString> exportFileNow(const CloudFile &file, std::optional<QString> sourcePath = std::nullopt);
    static std::optional<QString> exportFolderTreeNow(const FileFolder &folder, const QList<CloudFile> &files,
                                                      const QList<FileFolder> &folders);
    // Deletes exports older than kDragExportMaxAgeMs; links are deleted, never followed.
    static QCoro::Task<> pruneDragExports();
    static constexpr qint64 kDragExportMaxAgeMs = 600'000;

    // The mirror run: single-flight, needs a session token. Reports "Downloading file i/n"
    // and "Downloads complete".
    static QCoro::Task<> syncAll(Progress onProgress = {});
    static CachePendingCount &pendingCount();
    // Deletes the cache folder and forgets every memory of the runs.
    static QCoro::Task<> wipeAll();

    enum class DownloadResult { ok, gone, failed, offline };
    static QCoro::Task<DownloadResult> _download(CloudFile file, bool preview);
    static bool _pdfSizeChanged(const CloudFile &file, const QString &cachedPath, const QSet<QString> &pendingEdits);

    // Which records the mirror keeps: the newest first while their sizes fit under the cap;
    // a record with a queued edit always stays and counts.
    static QList<CloudFile> _withinCap(const QList<CloudFile> &newestFirst, const QSet<QString> &pendingEdits, qint64 capBytes);
};
