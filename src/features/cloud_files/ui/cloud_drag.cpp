#include "features/cloud_files/ui/cloud_drag.h"

#include "utils/reset_registry.h"

#include <QDrag>

CloudDragMime::CloudDragMime(CloudDragPayload payload)
    : m_payload(std::move(payload))
{
    setData(QLatin1String(kFormat), QByteArray("1"));
}

const CloudDragPayload *CloudDragMime::payloadOf(const QMimeData *mime)
{
    auto *own = qobject_cast<const CloudDragMime *>(mime);
    return own ? &own->m_payload : nullptr;
}

CloudDragOutMime::CloudDragOutMime(Export exportNow)
    : m_export(std::move(exportNow))
{
}

QStringList CloudDragOutMime::formats() const
{
    return {QStringLiteral("text/uri-list")};
}

bool CloudDragOutMime::hasFormat(const QString &mimeType) const
{
    return mimeType == QLatin1String("text/uri-list");
}

QVariant CloudDragOutMime::retrieveData(const QString &mimeType, QMetaType type) const
{
    if (mimeType != QLatin1String("text/uri-list"))
        return {};
    if (!m_done) {
        m_done = true;
        m_path = m_export();
    }
    if (!m_path)
        return {};
    const QUrl url = QUrl::fromLocalFile(*m_path);
    if (type.id() == QMetaType::QByteArray)
        return url.toEncoded() + "\r\n";
    return QVariantList{url};
}

namespace CloudDrag {

namespace {
Runner &runner()
{
    static Runner r;
    [[maybe_unused]] static const bool reset =
        ResetRegistry::add(ResetRegistry::Stage::rooms, QStringLiteral("CloudDrag.runner"), [] { runner() = nullptr; });
    return r;
}
} // namespace

void setRunner(Runner r)
{
    runner() = std::move(r);
}

Qt::DropAction exec(QDrag *drag, Qt::DropActions actions, Qt::DropAction preferred)
{
    if (runner())
        return runner()(drag);
    return drag->exec(actions, preferred);
}

} // namespace CloudDrag
