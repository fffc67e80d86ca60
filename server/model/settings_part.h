#pragma once

#include "server/model/server_model.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>

#include <optional>

// The server's side of the settings: the user name's change, a device leaving the account,
// the account's deletion, and the learner's use of the AI against its allowance.
class SettingsPart : public ServerModel::Part
{
public:
    // What the AI usage reply is made of; times are counted back from the moment it is asked.
    struct AiUsage {
        QJsonObject aiGeneration;          // a usage-windows record, as sent
        std::optional<QJsonObject> fileAi; // replaces the two logs when present
        qint64 fileUsed = 0;
        qint64 fileLimit = 2;
        QList<int> fileHoursAgo; // one use each
        std::optional<qint64> noteUsed;
        qint64 noteLimit = 1;
        QList<int> noteHoursAgo;
    };

    explicit SettingsPart(ServerModel &model);

    void setAiUsage(const QString &account, const AiUsage &usage);
    // The sample learner's: a few AI cards and tutor questions today and this month, one file
    // turned into cards, one note made.
    static AiUsage sampleAiUsage();

private:
    using Call = ServerModel::Call;
    using Response = ServerModel::Response;

    Response aiUsage(const Call &call) const;

    ServerModel &m_model;
    QHash<QString, AiUsage> m_usage;
};
