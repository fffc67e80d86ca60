#include "features/cloud_files/cloud_files.h"

#include "features/cloud_files/file_folder_service.h"

#include <QPointer>

namespace {

QString batchKey(const QStringList &files, const std::optional<QString> &folder)
{
    return files.join(QChar(0)) + QChar(1) + folder.value_or(QString());
}

} // namespace

QCoro::Task<> CloudFilesProvider::initialize()
{
    co_await refreshAll();
}

QCoro::Task<> CloudFilesProvider::refreshAll()
{
    co_return;
}

void CloudFilesProvider::resetForLogout()
{
    ++m_generation;
    Q_EMIT changed();
}

void CloudFilesProvider::setProgress(std::optional<double> progress)
{
    if (m_uploadProgress == progress)
        return;
    m_uploadProgress = progress;
    Q_EMIT changed();
}

QCoro::Task<QList<CloudFile>> CloudFilesProvider::uploadFiles(QStringList files, std::optional<QString> folderUgid)
{
    const QString key = batchKey(files, folderUgid);
    if (files.isEmpty() || m_runningBatches.contains(key))
        co_return QList<CloudFile>();
    m_runningBatches.insert(key);
    QPointer<CloudFilesProvider> self(this);
    auto batch = [self, files, folderUgid]() -> QCoro::Task<QList<CloudFile>> {
        if (self)
            self->setProgress(0.0);
        auto onProgress = [self](double p) {
            if (self)
                self->setProgress(p);
        };
        QList<CloudFile> made = co_await FileFolderService::uploadFiles(files, std::nullopt, folderUgid, onProgress);
        co_return made;
    };
    try {
        QList<CloudFile> made = co_await m_uploads.run(std::move(batch));
        if (self) {
            self->m_runningBatches.remove(key);
            if (!self->m_uploads.isHeld())
                self->setProgress(std::nullopt);
        }
        co_return made;
    } catch (...) {
        if (self) {
            self->m_runningBatches.remove(key);
            if (!self->m_uploads.isHeld())
                self->setProgress(std::nullopt);
        }
        throw;
    }
}
