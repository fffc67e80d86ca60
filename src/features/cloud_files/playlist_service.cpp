#include "features/cloud_files/playlist_service.h"

#include "features/cloud_files/file_folder_service.h"
#include "models/json_read.h"
#include "services/api.h"

#include <QJsonArray>

QCoro::Task<qint64> PlaylistService::addItems(QString playlistUgid, QStringList fileUgids)
{
    const QString path = QStringLiteral("/v1/file-folder/playlists/")
        + ApiService::pathSegment(FileFolderService::checkedId(playlistUgid)) + QStringLiteral("/items");
    QJsonObject body;
    body.insert(QStringLiteral("file_ugids"), QJsonArray::fromStringList(fileUgids));
    const QJsonObject reply = co_await ApiService::get(path, QJsonValue(body), QStringLiteral("POST"));
    const QJsonValue added = reply.value(QStringLiteral("data")).toObject().value(QStringLiteral("added"));
    co_return JsonRead::integer(added);
}
