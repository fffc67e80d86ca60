#include "features/notebooks/note_replies.h"

#include "services/session.h"

namespace NoteReplies {

std::optional<QJsonArray> listIn(const QJsonObject &reply, const QString &key)
{
    const QJsonValue data = reply.value(QStringLiteral("data"));
    if (data.isUndefined() || data.isNull()) {
        const QJsonValue top = reply.value(key);
        return top.isArray() ? std::optional<QJsonArray>(top.toArray()) : std::nullopt;
    }
    if (data.isObject() && data.toObject().value(key).isArray())
        return data.toObject().value(key).toArray();
    if (data.isArray())
        return data.toArray();
    return std::nullopt;
}

std::optional<QJsonObject> recordIn(const QJsonObject &reply)
{
    const QJsonValue data = reply.value(QStringLiteral("data"));
    if (data.isUndefined() || data.isNull())
        return std::nullopt;
    if (data.isObject())
        return data.toObject();
    return reply;
}

SessionStamp::SessionStamp()
    : m_token(Session::token().value_or(QString()))
{
}

bool SessionStamp::current() const
{
    return Session::token().value_or(QString()) == m_token;
}

} // namespace NoteReplies
