#pragma once

#include "features/cloud_files/playlist.h"
#include "models/cloud_file.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The drive's playlists on the server. The last list of playlists and the last track list of
// each playlist are kept in the preferences, and a read the server fails in any way (also a
// refusal, such as a playlist gone) answers them instead; with nothing kept it fails as the
// request did. Changes are sent once and never queued.
class PlaylistService
{
public:
    static constexpr const char *kListKey = "playlists_cache";
    static constexpr const char *kItemsKeyPrefix = "playlist_items_";

    static QCoro::Task<QList<Playlist>> getPlaylists();
    // The playlist as the server stored it; none when its reply holds no playlist.
    static QCoro::Task<std::optional<Playlist>> createPlaylist(QString name);
    static QCoro::Task<bool> renamePlaylist(QString playlistUgid, QString name);
    static QCoro::Task<bool> deletePlaylist(QString playlistUgid);
    // The tracks in the server's order.
    static QCoro::Task<QList<CloudFile>> getItems(QString playlistUgid);
    static QCoro::Task<bool> reorderItems(QString playlistUgid, QStringList fileUgids);
    static QCoro::Task<bool> removeItem(QString playlistUgid, QString fileUgid);
    // Adds the files in the given order; answers how many the server added (0 when its
    // reply does not say).
    static QCoro::Task<qint64> addItems(QString playlistUgid, QStringList fileUgids);
};
