#pragma once

#include "models/cloud_file.h"
#include "utils/async_lock.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <optional>

// Stands in for the cloud drive's state until the cloud drive arrives: no files or folders to
// show, but uploads run (into the top level, the only folder it shows) with their progress.
class CloudFilesProvider : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    QCoro::Task<> initialize();
    QCoro::Task<> refreshAll();
    void resetForLogout();

    // Uploads a batch into `folderUgid` (the folder shown, so far the top level) after the
    // batches before it; an identical batch already running answers an empty list.
    QCoro::Task<QList<CloudFile>> uploadFiles(QStringList files, std::optional<QString> folderUgid = std::nullopt);
    // 0 to 1 while a batch uploads; none otherwise.
    std::optional<double> uploadProgress() const { return m_uploadProgress; }
    bool isUploading() const { return m_uploadProgress.has_value(); }
    // The folder the drive shows; none is the top level.
    std::optional<QString> currentFolderUgid() const { return std::nullopt; }

Q_SIGNALS:
    void changed();

private:
    void setProgress(std::optional<double> progress);

    AsyncLock m_uploads;
    QSet<QString> m_runningBatches;
    std::optional<double> m_uploadProgress;
    int m_generation = 0;
};
