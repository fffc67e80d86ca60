#pragma once

#include "models/cloud_file.h"
#include "models/file_folder.h"

#include <QMimeData>
#include <QUrl>

#include <functional>
#include <optional>

// What a drag inside the drive carries (the shared draggable's payload): files, or one folder.
struct CloudDragPayload {
    QList<CloudFile> files;
    std::optional<FileFolder> folder;
};

// A drag out to other applications: the file (or folder) on disk is made only when a drop
// target asks for it, once per drag; a failed export offers nothing.
class CloudDragOutMime : public QMimeData
{
    Q_OBJECT
public:
    using Export = std::function<std::optional<QString>()>;

    explicit CloudDragOutMime(Export exportNow);
    QStringList formats() const override;
    bool hasFormat(const QString &mimeType) const override;
    bool exported() const { return m_done; }

protected:
    QVariant retrieveData(const QString &mimeType, QMetaType type) const override;

private:
    Export m_export;
    mutable bool m_done = false;
    mutable std::optional<QString> m_path;
};
