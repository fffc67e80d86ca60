#include "server/model/progress_part.h"

#include <QDate>

ProgressPart::ProgressPart(ServerModel &model)
    : m_model(model)
{
    model.route(QStringLiteral("GET"), QStringLiteral("/v1/gamification/user/stars"), [this](const ServerModel::Call &c) {
        return ServerModel::Response::json(
            QJsonObject{{QStringLiteral("message"), QStringLiteral("Success")}, {QStringLiteral("data"), m_stars.value(c.account)}});
    });
    model.route(QStringLiteral("GET"), QStringLiteral("/v1/gamification/user/streak"), [this](const ServerModel::Call &c) {
        QJsonObject days;
        const QDate today = QDate::currentDate();
        for (int k = m_activeDays.value(c.account); k >= 1; --k)
            days.insert(today.addDays(-k).toString(QStringLiteral("yyyy-MM-dd")), true);
        return ServerModel::ok(QJsonObject{{QStringLiteral("activityData"), days}});
    });
}

void ProgressPart::setStars(const QString &account, int stars)
{
    auto lock = m_model.lock();
    m_stars.insert(account, stars);
}

void ProgressPart::addStars(const QString &account, int stars)
{
    auto lock = m_model.lock();
    m_stars[account] += stars;
}

int ProgressPart::stars(const QString &account) const
{
    auto lock = m_model.lock();
    return m_stars.value(account);
}

void ProgressPart::setActiveDaysBeforeToday(const QString &account, int days)
{
    auto lock = m_model.lock();
    m_activeDays.insert(account, days);
}
