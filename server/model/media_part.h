#pragma once

#include "server/model/server_model.h"

#include <QString>

// The drive's file bytes through the server's proxy, as the players and downloads fetch them:
// GET /v1/file-folder/files/<id>/proxy with the session, by byte ranges.
class MediaPart : public ServerModel::Part
{
public:
    explicit MediaPart(ServerModel &model);

    // The type a file's bytes go out with, from its name's extension.
    static QString contentTypeFor(const QString &fileName);

private:
    ServerModel::Response proxy(const ServerModel::Call &call) const;

    ServerModel &m_model;
};
