/*
 * Builds the item a player opens for a cloud file. The cache is asked first; the proxy address and
 * session headers are filled only on a miss. The headers hold the token and device of that moment
 * and are not refreshed later.
 */
#include "features/cloud_files/media_source.h"

#include "features/cloud_files/cloud_file_cache_service.h"
#include "features/cloud_files/file_folder_service.h"
#include "services/session.h"

namespace MediaSource {

QUrl proxyUrl(const QString &fileUgid)
{
    return FileFolderService::getFileProxyUrl(fileUgid);
}

MediaHeaders sessionHeaders()
{
    return {
        {QByteArrayLiteral("Authorization"), "Bearer " + Session::token().value_or(QString()).toUtf8()},
        {QByteArrayLiteral("Cache-Control"), "deviceid=" + Session::deviceId().value_or(QString()).toUtf8()},
    };
}

MediaItem itemFor(const CloudFile &file)
{
    MediaItem item;
    item.file = file;
    item.localPath = CloudFileCacheService::getCachedPath(file);
    // A cached file leaves url and headers empty, and proxyUrl, which can raise, is not reached.
    if (!item.localPath) {
        item.url = proxyUrl(file.fileUgid);
        item.headers = sessionHeaders();
    }
    return item;
}

} // namespace MediaSource
