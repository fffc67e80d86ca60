#pragma once

#include "server/model/server_model.h"

#include <QHash>
#include <QJsonArray>
#include <QString>

// The server's AI tutor: threads for card conversations, answers to card and PDF-page turns
// (each ending in a block of follow-up questions), and the PDF chat history it keeps per
// account and file. Answers are canned, chosen by the question, so a replay gives the same.
class AiTutorPart : public ServerModel::Part
{
public:
    explicit AiTutorPart(ServerModel &model);

    // What the chat path received, oldest first (tests read the bodies).
    QList<QJsonObject> turns() const;
    // The PDF chat of a file, as GET answers it.
    QJsonArray history(const QString &account, const QString &fileUgid) const;
    // Sample data: a stored PDF chat of `account` about `fileUgid`.
    void addHistory(const QString &account, const QString &fileUgid, const QJsonArray &rows);
    // The thread identifiers made so far.
    QStringList threads() const;

    // The canned answer to `message` about a card whose front reads `cardFront`, in `locale`.
    static QString answerFor(const QString &message, const QString &cardFront, const QString &locale);

private:
    using Call = ServerModel::Call;
    using Response = ServerModel::Response;

    Response createThread(const Call &call);
    Response chat(const Call &call);
    Response readHistory(const Call &call) const;
    Response clearHistory(const Call &call);

    ServerModel &m_model;
    int m_nextThread = 1;
    QStringList m_threads;
    QList<QJsonObject> m_turns;
    QHash<QString, QJsonArray> m_history; // account + "\n" + file -> rows
};
