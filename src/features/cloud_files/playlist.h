#pragma once

#include <QJsonObject>
#include <QString>

// A server playlist as its list shows it. Every key takes any JSON type: a count sent as a
// number or as a text of one reads the same.
struct Playlist {
    QString playlistUgid;
    QString name;
    qint64 trackCount = 0;

    static Playlist fromJson(const QJsonObject &json);
};
