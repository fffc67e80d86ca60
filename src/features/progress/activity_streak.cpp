#include "features/progress/activity_streak.h"

#include "platform/preferences.h"
#include "utils/clock.h"

#include <QJsonDocument>
#include <QJsonObject>

QCoro::Task<> ActivityStreakService::markTodayAsActive()
{
    const QString key = QStringLiteral("user_activity_streak");
    const QString today = ClockUtil::localDate(Clock::instance().now());
    QJsonObject days = QJsonDocument::fromJson(Preferences::instance().getString(key).value_or(QString()).toUtf8()).object();
    if (days.contains(today))
        co_return;
    days.insert(today, true);
    Preferences::instance().setString(key, QString::fromUtf8(QJsonDocument(days).toJson(QJsonDocument::Compact)));
}

bool ActivityStreakService::needsSync()
{
    return false;
}

QCoro::Task<> ActivityStreakService::fullSync()
{
    co_return;
}
