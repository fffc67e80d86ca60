#pragma once

#include "models/cloud_file.h"
#include "models/file_folder.h"

#include <QMimeData>
#include <QUrl>

#include <functional>
#include <optional>

class QDrag;

// What a drag inside the drive carries: files, or one folder.
struct CloudDragPayload {
    QList<CloudFile> files;
    std::optional<FileFolder> folder;
};

// An in-app drag of tiles; drop targets read the payload from the object itself.
class CloudDragMime : public QMimeData
{
    Q_OBJECT
public:
    static constexpr const char *kFormat = "application/x-tavora-cloud-drag";

    explicit CloudDragMime(CloudDragPayload payload);
    const CloudDragPayload &payload() const { return m_payload; }
    static const CloudDragPayload *payloadOf(const QMimeData *mime);

private:
    CloudDragPayload m_payload;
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

namespace CloudDrag {

// Runs the platform's drag loop; tests put a runner in its place.
using Runner = std::function<Qt::DropAction(QDrag *drag)>;
void setRunner(Runner runner);
Qt::DropAction exec(QDrag *drag, Qt::DropActions actions, Qt::DropAction preferred);

} // namespace CloudDrag
