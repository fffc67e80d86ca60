#pragma once

#include "server/model/server_model.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

// The server's side of the todo lists: each account's tasks and lists, changed by one sync
// request and read whole. A record is kept when its stamp is newer than the copy held (or
// than the deletion that removed it), else it is skipped as "conflict"; past the limits new
// ones are skipped as "limit". The dated tasks go on to the planner's task feed.
class TodoPart : public ServerModel::Part
{
public:
    static constexpr int kMaxTasks = 2000;
    static constexpr int kMaxLists = 100;

    explicit TodoPart(ServerModel &model);

    void setLimits(int maxTasks, int maxLists);
    // Sample records in the wire form, kept as they are.
    void addSample(const QString &account, const QJsonArray &lists, const QJsonArray &tasks);
    QList<QJsonObject> tasks(const QString &account) const;
    QList<QJsonObject> lists(const QString &account) const;

private:
    using Call = ServerModel::Call;
    using Response = ServerModel::Response;

    struct Account {
        QList<QJsonObject> tasks;
        QList<QJsonObject> lists;
        QHash<QString, qint64> deletedTasks; // id -> when the deletion was applied
        QHash<QString, qint64> deletedLists;
    };

    Response sync(const Call &call);
    Response read(const Call &call);
    QJsonObject state(const Account &account, qint64 nowMs) const;
    void feedPlanner(const QString &account);
    qint64 nowMs() const;

    ServerModel &m_model;
    QHash<QString, Account> m_accounts;
    int m_maxTasks = kMaxTasks;
    int m_maxLists = kMaxLists;
};
