#pragma once

#include "server/model/server_model.h"

#include <QJsonArray>
#include <QJsonValue>

// The server's announcement of the current release and its notes for the users, read by the
// app on every home screen.
class VersionPart : public ServerModel::Part
{
public:
    explicit VersionPart(ServerModel &model);

    // What GET /v1/version answers: its top-level "version" and "messages" members (none
    // leaves the member out).
    void setRelease(const QJsonValue &version, const QJsonValue &messages);

private:
    ServerModel &m_model;
    QJsonValue m_version;
    QJsonValue m_messages;
};
