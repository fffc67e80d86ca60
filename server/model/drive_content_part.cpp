#include "server/model/drive_content_part.h"

#include "server/model/drive_part.h"
#include "server/model/media_part.h"
#include "server/model/playlists_part.h"

#include <QJsonArray>

DriveContentPart::DriveContentPart(ServerModel &model)
    : m_model(model)
{
    model.use<DrivePart>();
    model.use<MediaPart>();
    model.route(QStringLiteral("GET"), QStringLiteral("/v1/file-folder/storage"), [this](const ServerModel::Call &c) { return storage(c); });
    model.use<PlaylistsPart>();
}

QStringList DriveContentPart::playlistItems(const QString &playlistUgid) const
{
    return m_model.use<PlaylistsPart>().items(playlistUgid);
}

ServerModel::Response DriveContentPart::storage(const ServerModel::Call &) const
{
    qint64 used = 0;
    for (const DrivePart::File &f : m_model.use<DrivePart>().files())
        used += f.content.size();
    return ServerModel::ok(QJsonObject{{QStringLiteral("usedBytes"), used}, {QStringLiteral("limitBytes"), kLimitBytes}});
}
