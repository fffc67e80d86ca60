#include "server/model/progress_part.h"

ProgressPart::ProgressPart(ServerModel &model)
    : m_model(model)
{
    model.route(QStringLiteral("GET"), QStringLiteral("/v1/gamification/user/stars"), [this](const ServerModel::Call &c) {
        return ServerModel::Response::json(
            QJsonObject{{QStringLiteral("message"), QStringLiteral("Success")}, {QStringLiteral("data"), m_stars.value(c.account)}});
    });
}

void ProgressPart::setStars(const QString &account, int stars)
{
    auto lock = m_model.lock();
    m_stars.insert(account, stars);
}
