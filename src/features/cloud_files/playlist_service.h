#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>

// The drive's playlists on the server.
class PlaylistService
{
public:
    // Adds the files in the given order; answers how many the server added (0 when its
    // reply does not say).
    static QCoro::Task<qint64> addItems(QString playlistUgid, QStringList fileUgids);
};
