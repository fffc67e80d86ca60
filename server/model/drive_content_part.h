#pragma once

#include "server/model/server_model.h"

#include <QMap>
#include <QStringList>

#include <optional>

class DrivePart;

// The drive's reading side over DrivePart's files: the storage use and the items added to
// playlists. A file's bytes behind its proxy come from MediaPart, which this part brings in.
class DriveContentPart : public ServerModel::Part
{
public:
    static constexpr qint64 kLimitBytes = qint64(5) * 1024 * 1024 * 1024;

    explicit DriveContentPart(ServerModel &model);

    QStringList playlistItems(const QString &playlistUgid) const;

    // GET …/files/{id}/content (the bytes, text with its charset) and …/annotations; the
    // files' GET route hands these over.
    static std::optional<ServerModel::Response> readFile(const DrivePart &drive, const ServerModel::Call &call);

private:
    ServerModel::Response storage(const ServerModel::Call &call) const;
    ServerModel::Response addItems(const ServerModel::Call &call);

    ServerModel &m_model;
    QMap<QString, QStringList> m_playlists;
};
