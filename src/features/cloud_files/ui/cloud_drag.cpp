/*
 * Offers one local file as a URI list, calling the stored export on the first matching read and
 * answering later reads from the kept result.
 */
#include "features/cloud_files/ui/cloud_drag.h"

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
        // Set before the export runs, so a nested read returns nothing instead of exporting twice.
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
