#include "features/progress/activity_streak.h"

#include "platform/preferences.h"
#include "support/fake_clock.h"
#include "support/qt_printers.h"
#include "support/run_task.h"
#include "support/test_env.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

const QString kKey = QStringLiteral("user_activity_streak");

QJsonObject storedDays()
{
    return QJsonDocument::fromJson(Preferences::instance().getString(kKey).value_or(QString()).toUtf8()).object();
}

} // namespace

TEST(ActivityStreakTest, TodayJoinsTheDaysAlreadyRecordedOnce)
{
    Preferences::instance().setString(kKey, QStringLiteral(R"({"2026-05-01":true,"2026-05-03":true})"));
    FakeClock clock(QDateTime(QDate(2026, 5, 4), QTime(23, 30)));

    runTask(ActivityStreakService::markTodayAsActive());
    runTask(ActivityStreakService::markTodayAsActive());

    const QJsonObject expected{{QStringLiteral("2026-05-01"), true},
                               {QStringLiteral("2026-05-03"), true},
                               {QStringLiteral("2026-05-04"), true}};
    EXPECT_EQ(storedDays(), expected);
}
