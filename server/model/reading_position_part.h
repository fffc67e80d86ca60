#pragma once

#include "server/model/server_model.h"

#include <QHash>
#include <QJsonObject>
#include <QString>

#include <optional>

// Where each account was reading in each drive PDF. A PUT keeps the copy recorded last on its
// device (by its own clock) and answers the one it holds; an unknown file is a 404.
class ReadingPositionPart : public ServerModel::Part
{
public:
    explicit ReadingPositionPart(ServerModel &model);

    std::optional<QJsonObject> position(const QString &account, const QString &fileUgid) const;
    void setPosition(const QString &account, const QString &fileUgid, const QJsonObject &record);

private:
    using Call = ServerModel::Call;
    using Response = ServerModel::Response;

    bool fileExists(const QString &fileUgid) const;
    Response read(const Call &call) const;
    Response write(const Call &call);

    ServerModel &m_model;
    QHash<QString, QJsonObject> m_positions; // account + "\n" + file -> record
};
