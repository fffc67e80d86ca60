/*
 * Reads a playlist from a JSON object; an identifier or name that yields no text becomes an empty
 * string, not an error.
 */
#include "features/cloud_files/playlist.h"

#include "models/json_read.h"

Playlist Playlist::fromJson(const QJsonObject &json)
{
    Playlist p;
    p.playlistUgid = JsonRead::textForm(json.value(QStringLiteral("playlist_ugid"))).value_or(QString());
    p.name = JsonRead::textForm(json.value(QStringLiteral("name"))).value_or(QString());
    p.trackCount = JsonRead::integer(json.value(QStringLiteral("track_count")));
    return p;
}
