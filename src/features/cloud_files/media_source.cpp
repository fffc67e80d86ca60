#include "features/cloud_files/media_source.h"

#include "features/cloud_files/cloud_file_cache_service.h"
#include "platform/app_config.h"
#include "services/api.h"
#include "services/session.h"

namespace MediaSource {

QUrl proxyUrl(const QString &fileUgid)
{
    return QUrl(AppConfig::instance().baseUrl() + QStringLiteral("/v1/file-folder/files/") + ApiService::pathSegment(fileUgid)
                + QStringLiteral("/proxy"));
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
    if (!item.localPath) {
        item.url = proxyUrl(file.fileUgid);
        item.headers = sessionHeaders();
    }
    return item;
}

} // namespace MediaSource
