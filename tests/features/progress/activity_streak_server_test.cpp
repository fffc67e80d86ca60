// The server's record of active days joins the local one; a reply without days or one that
// fails leaves the local record as it was.
#include "features/progress/activity_streak.h"

#include "platform/preferences.h"
#include "server/model/progress_part.h"
#include "support/run_task.h"
#include "support/signed_in_server_test.h"

#include <QDate>

#include <gtest/gtest.h>

namespace {

const QString kKey = QStringLiteral("user_activity_streak");

class ActivityStreakServerTest : public SignedInServerTest
{
protected:
    void SetUp() override
    {
        SignedInServerTest::SetUp();
        model.addSession(tokenOf(kAccount), kAccount);
    }

    ServerModel model{server};
};

} // namespace

TEST_F(ActivityStreakServerTest, TheServersDaysJoinTheLocalRecordAndLengthenTheLongestRun)
{
    runTask(ActivityStreakService::markTodayAsActive());
    model.use<ProgressPart>().setActiveDaysBeforeToday(kAccount, 5);

    EXPECT_TRUE(runTask(ActivityStreakService::fetchAndMergeFromServer()));
    EXPECT_EQ(runTask(ActivityStreakService::getActivityData()).size(), 6);
    EXPECT_EQ(runTask(ActivityStreakService::getLongestStreak()), 6);
    EXPECT_EQ(runTask(ActivityStreakService::getCurrentStreak()), 6);
}

TEST_F(ActivityStreakServerTest, ARecordWithoutDaysOrAFailedReadChangesNothing)
{
    const QString local = QStringLiteral(R"({"2026-05-01":true})");
    struct Case {
        const char *name;
        std::function<void()> serve;
    };
    const Case cases[] = {
        {"no days on the server", [] {}},
        {"the server fails", [this] { model.failNext("GET", "/v1/gamification/user/streak", ServerModel::Fault::serverError); }},
        {"days that are not true or false",
         [this] {
             server.on("GET", "/v1/gamification/user/streak",
                       FakeServer::Response::json(QJsonObject{
                           {"data", QJsonObject{{"activityData", QJsonObject{{"2026-05-02", "yes"}}}}}}));
         }},
        {"no data at all",
         [this] { server.on("GET", "/v1/gamification/user/streak", FakeServer::Response::json(QJsonObject{{"message", "ok"}})); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Preferences::instance().setString(kKey, local);
        c.serve();
        EXPECT_FALSE(runTask(ActivityStreakService::fetchAndMergeFromServer()));
        EXPECT_EQ(Preferences::instance().getString(kKey), std::optional<QString>(local));
    }
}
