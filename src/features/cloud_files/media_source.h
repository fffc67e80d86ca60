#pragma once

#include "models/cloud_file.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <optional>

using MediaHeaders = QList<QPair<QByteArray, QByteArray>>;

// Where a player takes a cloud file's bytes from: its cached copy when there is one, else the
// server's proxy with the session's two headers.
struct MediaItem {
    CloudFile file;
    std::optional<QString> localPath;
    QUrl url;
    MediaHeaders headers;

    bool isLocal() const { return localPath.has_value(); }
};

namespace MediaSource {

// The base URL followed by /v1/file-folder/files/<id>/proxy; an identifier that is no path
// segment raises ApiException.
QUrl proxyUrl(const QString &fileUgid);
// "Authorization: Bearer <token>" and "Cache-Control: deviceid=<device>", each empty after
// its prefix when the session has none.
MediaHeaders sessionHeaders();
MediaItem itemFor(const CloudFile &file);

} // namespace MediaSource
