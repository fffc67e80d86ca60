/*
 * Answers GET /v1/version from two JSON values held in memory, which start with built-in texts and
 * are replaced together by setRelease().
 */
#include "server/model/version_part.h"

#include <QJsonObject>

VersionPart::VersionPart(ServerModel &model)
    : m_model(model)
    , m_version(QStringLiteral("1.0.0"))
    , m_messages(QJsonArray{
          QJsonObject{{QStringLiteral("message"), QStringLiteral("Welcome to Tavora 1.0: decks, tests and notebooks offline.")}},
          QJsonObject{{QStringLiteral("message"), QStringLiteral("New: daily study reminders on the desktop.")}},
      })
{
    // The app asks before anyone signs in too, so it is served without a session.
    model.openRoute(QStringLiteral("GET"), QStringLiteral("/v1/version"), [this](const ServerModel::Call &) {
        QJsonObject reply{{QStringLiteral("message"), QStringLiteral("Success")}};
        // Undefined leaves the member out, while a null value is still sent, as JSON null.
        if (!m_version.isUndefined())
            reply.insert(QStringLiteral("version"), m_version);
        if (!m_messages.isUndefined())
            reply.insert(QStringLiteral("messages"), m_messages);
        return ServerModel::Response::json(reply);
    });
}

void VersionPart::setRelease(const QJsonValue &version, const QJsonValue &messages)
{
    // The values are stored unchecked, so whatever JSON type is passed here reaches the app.
    auto lock = m_model.lock();
    m_version = version;
    m_messages = messages;
}
