/*
 * Builds chat messages and writes them as JSON. Both factories go through the private constructor,
 * which reads the clock once and derives the id from that reading, so id and timestamp agree.
 */
#include "features/ai/ai_tutor_message.h"

#include "utils/clock.h"
#include "utils/iso_time.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// A JSON value as it stands inside an object (QJsonDocument writes only whole documents).
QByteArray encoded(const QJsonValue &value)
{
    // Wrapping the value in a one-element array makes it a document: the text a becomes ["a"], and
    // cutting the first and last byte leaves "a" with its quotes.
    QByteArray list = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return list.mid(1, list.size() - 2);
}

} // namespace

AiTutorMessage::AiTutorMessage(QString role, QString content, std::optional<qint64> tokensUsed)
    : m_role(std::move(role))
    , m_content(std::move(content))
    , m_timestamp(Clock::instance().now().toLocalTime())
    , m_tokensUsed(tokensUsed)
{
    // Set in the body because m_id is declared, and so initialised, before m_timestamp.
    m_id = QString::number(m_timestamp.toMSecsSinceEpoch());
}

AiTutorMessage AiTutorMessage::user(const QString &content)
{
    return AiTutorMessage(kUser, content, std::nullopt);
}

AiTutorMessage AiTutorMessage::assistant(const QString &content, std::optional<qint64> tokensUsed)
{
    return AiTutorMessage(kAssistant, content, tokensUsed);
}

QByteArray AiTutorMessage::toJson() const
{
    // Written by hand: QJsonObject would sort the keys.
    const QJsonValue tokens = m_tokensUsed ? QJsonValue(double(*m_tokensUsed)) : QJsonValue(QJsonValue::Null);
    // A missing token count is written as null, so the key is still present.
    return "{\"id\":" + encoded(m_id) + ",\"role\":" + encoded(m_role) + ",\"content\":" + encoded(m_content)
        + ",\"timestamp\":" + encoded(IsoTime::format(m_timestamp)) + ",\"tokensUsed\":" + encoded(tokens) + "}";
}
