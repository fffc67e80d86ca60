#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

// One line of a tutor chat as the chat screens hold it. Made only through user() and
// assistant(), which stamp it with the clock's now.
class AiTutorMessage
{
public:
    static inline const QString kUser = QStringLiteral("user");
    static inline const QString kAssistant = QStringLiteral("assistant");

    static AiTutorMessage user(const QString &content);
    static AiTutorMessage assistant(const QString &content, std::optional<qint64> tokensUsed = std::nullopt);

    const QString &id() const { return m_id; }
    const QString &role() const { return m_role; }
    const QString &content() const { return m_content; }
    const QDateTime &timestamp() const { return m_timestamp; }
    std::optional<qint64> tokensUsed() const { return m_tokensUsed; }
    bool isUser() const { return m_role == kUser; }

    // {"id", "role", "content", "timestamp", "tokensUsed"} in that order, compact.
    QByteArray toJson() const;

private:
    AiTutorMessage(QString role, QString content, std::optional<qint64> tokensUsed);

    QString m_id;
    QString m_role;
    QString m_content;
    QDateTime m_timestamp;
    std::optional<qint64> m_tokensUsed;
};
