#pragma once

#include "features/cloud_files/storage_info.h"
#include "models/cloud_file.h"
#include "models/file_folder.h"
#include "utils/async_lock.h"

#include <QCoroTask>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <exception>
#include <functional>
#include <optional>

class ClockTimer;

// One step of the path from the drive's top level to the folder shown.
struct BreadcrumbItem {
    std::optional<QString> folderUgid; // none for the top level
    QString folderName;
};

enum class FileSortBy { date, name, size };

// The cloud drive's app-wide state: every folder and file the app knows, the path being
// browsed, the sort and filter of the file list, the selection, queued PDF edits, storage
// use and upload progress. Loads from the local tables first, then from the server; file
// operations fall back to a local change plus a queued operation when the server cannot be
// reached.
class CloudFilesProvider : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 kOutboxDebounceMs = 600;
    static constexpr int kUploadBatch = 10;

    explicit CloudFilesProvider(QObject *parent = nullptr);
    ~CloudFilesProvider() override;

    QCoro::Task<> initialize();
    // One refresh at a time; a call during one runs once more after it.
    QCoro::Task<> refreshAll();
    QCoro::Task<> refreshPendingEdits();
    QCoro::Task<> refreshFailedUploads();

    const QList<FileFolder> &folders() const { return m_folders; }
    const QList<CloudFile> &files() const { return m_files; }
    const std::optional<StorageInfo> &storageInfo() const { return m_storageInfo; }
    bool isLoading() const { return m_isLoading; }
    const QList<BreadcrumbItem> &breadcrumbs() const { return m_breadcrumbs; }
    FileSortBy sortBy() const { return m_sortBy; }
    const std::optional<QString> &filterType() const { return m_filterType; }
    const QSet<QString> &pendingEditUgids() const { return m_pendingEditUgids; }
    // In the order the files were selected.
    const QStringList &selectedUgids() const { return m_selected; }
    std::optional<double> uploadProgress() const { return m_uploadProgress; }
    bool isUploading() const { return m_uploadProgress.has_value(); }

    std::optional<QString> currentFolderUgid() const;
    // The current folder's files, filtered and sorted; kept until the files, the folder, the
    // filter or the sort change.
    QList<CloudFile> filteredFiles() const;
    QList<FileFolder> childFolders() const;
    bool wouldNestInsideItself(const QString &folderUgid, const std::optional<QString> &targetUgid) const;
    bool isPendingEdit(const QString &fileUgid) const { return m_pendingEditUgids.contains(fileUgid); }
    std::optional<CloudFile> fileById(const QString &fileUgid) const;

    // Uploads the server refused, by provisional identifier: kept, with the server's reason,
    // until the learner retries, saves a copy or discards them (discarding is deleteFile).
    struct FailedUpload {
        QString reason;
        QString filename;
        QString stagedPath;
    };
    const QHash<QString, FailedUpload> &failedUploads() const { return m_failedUploads; }
    bool isFailedUpload(const QString &fileUgid) const { return m_failedUploads.contains(fileUgid); }
    // Sends the upload again, at once.
    QCoro::Task<> retryUpload(QString fileUgid);

    // Navigation notifies at once and again when the folder's files are loaded.
    QCoro::Task<> navigateToFolder(QString folderUgid, QString folderName);
    QCoro::Task<> navigateBack();
    QCoro::Task<> navigateToBreadcrumb(int index);
    void setSortBy(FileSortBy sortBy);
    void setFilterType(std::optional<QString> filterType);
    void setSelection(const QStringList &fileUgids);
    void toggleSelected(const QString &fileUgid);
    void clearSelection();

    // Folder operations, server first; offline they change the local rows and queue the
    // operation. The new folder goes into the current folder.
    QCoro::Task<std::optional<FileFolder>> createFolder(QString name, QString color);
    QCoro::Task<bool> updateFolder(QString folderUgid, QString name, QString color);
    // False without asking the server when the move would put the folder inside itself.
    QCoro::Task<bool> moveFolder(QString folderUgid, std::optional<QString> parentUgid);
    QCoro::Task<bool> deleteFolder(QString folderUgid);
    // Moves each file in turn; answers how many moved (a refused or failed one is skipped).
    QCoro::Task<int> moveFiles(QStringList fileUgids, std::optional<QString> folderUgid);
    // Uploads `content` as a UTF-8 text file named `name` into the current folder, through
    // a private temporary folder that is always removed.
    QCoro::Task<> createTextFile(QString name, QString content);

    QCoro::Task<bool> renameFile(QString fileUgid, QString newName);
    QCoro::Task<bool> moveFile(QString fileUgid, std::optional<QString> folderUgid);
    QCoro::Task<bool> deleteFile(QString fileUgid);
    // The upload queue: batches run one after another; a batch identical to one still
    // queued or running, or one queued before a sign-out, answers an empty list.
    QCoro::Task<QList<CloudFile>> uploadFiles(QStringList files, std::optional<QString> folderUgid);
    QCoro::Task<QList<CloudFile>> uploadFiles(QStringList files) { return uploadFiles(std::move(files), currentFolderUgid()); }

    void resetForLogout();

    // Pieces of the operations, public so their rules can be tested on their own.
    QCoro::Task<QList<CloudFile>> _uploadNow(QStringList files, std::optional<QString> folderUgid);
    QCoro::Task<QList<CloudFile>> _queueUploads(QStringList files, QStringList names, std::optional<QString> folderUgid,
                                                bool maybeSent = false);
    QCoro::Task<> _adoptUploaded(QList<CloudFile> uploaded, QStringList files, QStringList names);
    QString _sourceOf(const QString &fileUgid) const;
    // Whether the queue holds a row about the item: a change to it then queues too.
    static QCoro::Task<bool> _queuedAhead(QString item);
    // A failure that never reached the server: only these fall back to working offline.
    static bool _isOffline(std::exception_ptr error);
    static QString _provisionalId(qint64 micros, int serial);

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<> refreshAllInner();
    QCoro::Task<> hydrateFromDb();
    QCoro::Task<> loadFolders();
    QCoro::Task<> loadFiles();
    QCoro::Task<> loadStorageInfo();
    void kickBackgroundSync();
    void onOutboxChanged();
    QCoro::Task<> afterNavigation();
    void setProgress(std::optional<double> progress);
    // The rows the change writes to the local table.
    QList<CloudFile> applyRename(const QString &fileUgid, const QString &newName);
    QList<CloudFile> applyMove(const QString &fileUgid, const std::optional<QString> &folderUgid);
    static QCoro::Task<> writeRows(QList<CloudFile> rows);
    void removeFile(const QString &fileUgid);
    void dropFolder(const QString &folderUgid);
    // Starts the queue for a change queued behind others while the server can be reached.
    static void sendQueue();
    // Every change to the file list goes through here, dropping the filtered list.
    QList<CloudFile> &editFiles();
    QList<CloudFile> buildFilteredFiles() const;
    // The server first when `viaServer`; when it cannot be reached (or is not asked) the
    // change goes into the local rows and the queue, and counts as done.
    QCoro::Task<bool> onServerOrQueued(bool viaServer, std::function<QCoro::Task<bool>()> onServer,
                                       std::function<QList<CloudFile>()> applyLocally, QString opType,
                                       QJsonObject payload);

    QList<FileFolder> m_folders;
    QList<CloudFile> m_files;
    std::optional<StorageInfo> m_storageInfo;
    bool m_isLoading = false;
    QList<BreadcrumbItem> m_breadcrumbs{BreadcrumbItem{}};
    FileSortBy m_sortBy = FileSortBy::date;
    std::optional<QString> m_filterType;
    QSet<QString> m_pendingEditUgids;
    QHash<QString, FailedUpload> m_failedUploads;
    QStringList m_selected;
    bool m_refreshing = false;
    bool m_refreshAgain = false;
    std::optional<double> m_uploadProgress;
    AsyncLock m_uploadChain;
    QSet<QString> m_inFlightUploads;
    int m_generation = 0;
    ClockTimer *m_outboxDebounce = nullptr;
    struct Filtered {
        std::optional<QString> folder;
        std::optional<QString> filter;
        FileSortBy sort;
        QList<CloudFile> files;
    };
    mutable std::optional<Filtered> m_filtered;
};
