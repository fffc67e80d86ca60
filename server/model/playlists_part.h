#pragma once

#include "server/model/server_model.h"

#include <QList>
#include <QString>
#include <QStringList>

// The drive's audio playlists: named, ordered lists of the drive's files. A file the drive no
// longer holds drops out of every list it was in.
class PlaylistsPart : public ServerModel::Part
{
public:
    struct Playlist {
        QString ugid;
        QString name;
        QStringList items;
    };

    explicit PlaylistsPart(ServerModel &model);

    // A ugid of the model's own (from its counter) unless one is given.
    QString addPlaylist(const QString &name, const QStringList &items = {}, const QString &ugid = QString());
    // Two lists over the sample drive's audio files, for the reference server.
    void addSamples();

    QList<Playlist> playlists() const;
    QStringList items(const QString &playlistUgid) const;

private:
    using Call = ServerModel::Call;
    using Response = ServerModel::Response;

    Response list(const Call &call) const;
    Response create(const Call &call);
    Response change(const Call &call);

    QStringList liveItems(const Playlist &p) const;
    QJsonObject playlistJson(const Playlist &p) const;

    ServerModel &m_model;
    QList<Playlist> m_playlists;
    int m_nextId = 1;
};
