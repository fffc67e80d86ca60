#include "server/model/drive_content_part.h"

#include "server/model/drive_part.h"
#include "server/model/media_part.h"

#include <QJsonArray>

DriveContentPart::DriveContentPart(ServerModel &model)
    : m_model(model)
{
    model.use<DrivePart>();
    model.use<MediaPart>();
    model.route(QStringLiteral("GET"), QStringLiteral("/v1/file-folder/storage"), [this](const ServerModel::Call &c) { return storage(c); });
    model.route(QStringLiteral("POST"), QStringLiteral("/v1/file-folder/playlists/*"), [this](const ServerModel::Call &c) { return addItems(c); });
}

QStringList DriveContentPart::playlistItems(const QString &playlistUgid) const
{
    auto lock = m_model.lock();
    return m_playlists.value(playlistUgid);
}

ServerModel::Response DriveContentPart::storage(const ServerModel::Call &) const
{
    qint64 used = 0;
    for (const DrivePart::File &f : m_model.use<DrivePart>().files())
        used += f.content.size();
    return ServerModel::ok(QJsonObject{{QStringLiteral("usedBytes"), used}, {QStringLiteral("limitBytes"), kLimitBytes}});
}

ServerModel::Response DriveContentPart::addItems(const ServerModel::Call &call)
{
    if (call.segment(1) != QLatin1String("items") || call.segment(0).isEmpty())
        return ServerModel::refused(404, QStringLiteral("No such route"));
    QStringList known;
    for (const DrivePart::File &f : m_model.use<DrivePart>().files())
        known << f.ugid;
    QStringList &items = m_playlists[call.segment(0)];
    int added = 0;
    for (const QJsonValue &v : call.json().value(QStringLiteral("file_ugids")).toArray()) {
        const QString id = v.toString();
        if (known.contains(id) && !items.contains(id)) {
            items << id;
            ++added;
        }
    }
    return ServerModel::ok(QJsonObject{{QStringLiteral("added"), added}}, QStringLiteral("Items added successfully"));
}
