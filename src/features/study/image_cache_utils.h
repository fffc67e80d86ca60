#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <optional>

// The session's own cache of card images in front of the loader, keyed by the image value
// alone. A fetch that straddles clearCache still reaches its caller but is not kept.
class ImageCacheUtils
{
public:
    static constexpr int kEntries = 150;

    static QCoro::Task<std::optional<QByteArray>> fetchImage(QString image, QString boxUgid);
    static void clearCache();

    // The cached bytes, without touching the order (a view reading the cache as it starts).
    static std::optional<QByteArray> cached(const QString &image);
    static int count();
    static int generation();
};
