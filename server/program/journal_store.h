#pragma once

#include "server/model/server_model.h"

#include <SQLiteCpp/Database.h>

#include <QByteArray>
#include <QDateTime>
#include <QString>

// The server's state on disk: the requests it applied, in order, each written in its own
// transaction before its reply leaves, and the secret its tokens are signed with. A restart
// applies them again on top of the sample data, so a killed server loses nothing it answered.
class JournalStore
{
public:
    explicit JournalStore(const QString &file);

    // The signing secret, made and kept on first use.
    QByteArray secret();
    // Applies every kept request to `model` again, in the order they came, each at the time it
    // was first applied (the model's ClockPart); the count.
    int replayInto(ServerModel &model);
    // `appliedAt`: the time the model applied it at, which applying it again gives it.
    void append(const ServerModel::Request &request, const QString &account, const QDateTime &appliedAt);

private:
    SQLite::Database m_db;
};
