// The record of active days against the server: the server's days join the local ones (a
// reply without days or one that fails leaves the record as it was), the last ninety days go
// back to it, and a day marked while a merge waits for the server is kept.
#include "features/progress/activity_streak.h"

#include "platform/preferences.h"
#include "server/model/progress_part.h"
#include "support/fake_clock.h"
#include "support/qt_printers.h"
#include "support/run_task.h"
#include "support/signed_in_server_test.h"

#include <QDate>

#include <gtest/gtest.h>

namespace {

// The preference that holds the local record as JSON text; tests write it directly to set up a
// record and read it to see whether it was touched.
const QString kKey = QStringLiteral("user_activity_streak");
// Holds the local time of the last successful push, as ISO text with milliseconds.
const QString kSyncKey = QStringLiteral("last_streak_sync");

class ActivityStreakServerTest : public SignedInServerTest
{
protected:
    // The base class is set up first. The session then ties the account's token to the account in
    // the model, and the progress part is put in place before a test sends its first request.
    void SetUp() override
    {
        SignedInServerTest::SetUp();
        model.addSession(tokenOf(kAccount), kAccount);
        model.use<ProgressPart>();
    }

    // Built on the base class's server, which exists by then because base members are constructed
    // before those of the derived class.
    ServerModel model{server};
};

} // namespace

TEST_F(ActivityStreakServerTest, TheServersDaysJoinTheLocalRecordAndLengthenTheLongestRun)
{
    runTask(ActivityStreakService::markTodayAsActive());
    // Five days that end yesterday join today's local mark into one run of six. Neither side alone
    // would reach that length.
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
    // Four replies that bring no usable day. In the third, the date is valid but its value is a
    // string and not a boolean, so the entry does not count and nothing is left to merge.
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
        // The record is put back before each case, so a change made by one case cannot hide in the
        // next.
        Preferences::instance().setString(kKey, local);
        c.serve();
        EXPECT_FALSE(runTask(ActivityStreakService::fetchAndMergeFromServer()));
        // Compares the raw text, so even rewriting the same days in another form would fail here.
        EXPECT_EQ(Preferences::instance().getString(kKey), std::optional<QString>(local));
    }
}

TEST_F(ActivityStreakServerTest, APushSendsTheKnownDaysRecordsWhenAndTheServerKeepsThem)
{
    FakeClock clock(QDateTime(QDate(2026, 5, 4), QTime(10, 15, 30, 250)));
    // The first of January is 123 days before the fourth of May, well beyond ninety dates. The
    // second of May is known but inactive, and is still sent, as false; dates without an entry are
    // not sent at all.
    Preferences::instance().setString(kKey, QStringLiteral(R"({"2026-01-01":true,"2026-05-01":true,"2026-05-02":false})"));

    EXPECT_TRUE(runTask(ActivityStreakService::syncStreakToServer()));
    const QList<FakeServer::Request> pushes = server.requestsTo("POST", "/v1/gamification/user/streak/sync");
    // Guards the first() below, which needs a non-empty list.
    ASSERT_EQ(pushes.size(), 1);
    EXPECT_EQ(pushes.first().json(),
              (QJsonObject{{"streakData", QJsonObject{{"2026-05-01", true}, {"2026-05-02", false}}}}))
        << "the first of January lies outside the ninety dates";
    // The stamp is the clock's time to the millisecond, and with it this fresh no further sync is
    // due.
    EXPECT_EQ(Preferences::instance().getString(kSyncKey), std::optional<QString>("2026-05-04T10:15:30.250"));
    EXPECT_FALSE(ActivityStreakService::needsSync());
    EXPECT_EQ(model.use<ProgressPart>().storedDays(kAccount), (QMap<QString, bool>{{"2026-05-01", true}, {"2026-05-02", false}}));

    // Another device of the same account reads them back.
    Preferences::instance().remove(kKey);
    EXPECT_TRUE(runTask(ActivityStreakService::fetchAndMergeFromServer()));
    // The first of January does not come back: it was never pushed, and the local record was
    // removed before the fetch.
    EXPECT_EQ(runTask(ActivityStreakService::getActivityData()), (ActivityStreakService::ActivityMap{{"2026-05-01", true}, {"2026-05-02", false}}));
}

TEST_F(ActivityStreakServerTest, AFailedOrEmptyPushLeavesTheLastPushTimeAlone)
{
    FakeClock clock(QDateTime(QDate(2026, 5, 4), QTime(10, 0)));
    // Twenty-five hours before the clock's time, so a sync is due unless a push renews the stamp.
    const QString earlier = QStringLiteral("2026-05-03T09:00:00.000");
    Preferences::instance().setString(kSyncKey, earlier);

    Preferences::instance().remove(kKey);
    // With no record the call succeeds without sending a request, and so has no reason to move the
    // stamp.
    EXPECT_TRUE(runTask(ActivityStreakService::syncStreakToServer())) << "nothing to push is no failure";
    EXPECT_EQ(server.count("POST", "/v1/gamification/user/streak/sync"), 0);
    EXPECT_EQ(Preferences::instance().getString(kSyncKey), std::optional<QString>(earlier));

    // Gives the push something to send; without a day it would end early, as above, and never meet
    // the failure set up next.
    runTask(ActivityStreakService::markTodayAsActive());
    model.failNext("POST", "/v1/gamification/user/streak/sync", ServerModel::Fault::serverError);
    EXPECT_FALSE(runTask(ActivityStreakService::syncStreakToServer()));
    EXPECT_EQ(Preferences::instance().getString(kSyncKey), std::optional<QString>(earlier));
    EXPECT_TRUE(ActivityStreakService::needsSync());
}

TEST_F(ActivityStreakServerTest, AFullSyncPushesTheDaysItJustMergedFromTheServer)
{
    runTask(ActivityStreakService::markTodayAsActive());
    model.use<ProgressPart>().setActiveDaysBeforeToday(kAccount, 2);

    EXPECT_TRUE(runTask(ActivityStreakService::fullSync()));
    ASSERT_EQ(server.count("POST", "/v1/gamification/user/streak/sync"), 1);
    const QJsonObject pushed = server.requestsTo("POST", "/v1/gamification/user/streak/sync").first().json().value("streakData").toObject();
    const QDate today = QDate::currentDate();
    // A JSON object lists its keys in sorted order, and dates written year first sort by time, so
    // the oldest day comes first.
    EXPECT_EQ(pushed.keys(), (QStringList{ActivityStreakService::formatDate(today.addDays(-2)),
                                          ActivityStreakService::formatDate(today.addDays(-1)), ActivityStreakService::formatDate(today)}));
    // The fetch has to come first: a push sent before the merge would carry today alone. Reading
    // positions 0 and 1 also requires that marking today sends no request of its own.
    const QStringList order{server.requests().at(0).path, server.requests().at(1).path};
    EXPECT_EQ(order, (QStringList{"/v1/gamification/user/streak", "/v1/gamification/user/streak/sync"}));
}

TEST_F(ActivityStreakServerTest, TodayMarkedWhileTheServersDaysAreOnTheirWayIsKept)
{
    FakeClock clock(QDateTime(QDate(2026, 5, 4), QTime(8, 0)));
    Preferences::instance().setString(kKey, QStringLiteral(R"({"2026-05-01":true})"));
    // The reply is held behind a gate until the test releases it, which keeps the merge waiting in
    // the middle of its work.
    FakeServer::Response reply = FakeServer::Response::held(FakeServer::Response::json(
        QJsonObject{{"data", QJsonObject{{"activityData", QJsonObject{{"2026-05-02", true}, {"2026-05-03", true}}}}}}));
    const std::shared_ptr<FakeServer::Gate> gate = reply.heldBy;
    server.on("GET", "/v1/gamification/user/streak", reply);

    auto merge = RunTask::startTask(ActivityStreakService::fetchAndMergeFromServer());
    // Makes sure the merge has already sent its request before today is marked. Without this wait
    // the mark could land before the merge began, and the overlap would go untested.
    ASSERT_TRUE(server.waitForRequests("GET", "/v1/gamification/user/streak", 1));
    runTask(ActivityStreakService::markTodayAsActive());
    gate->release();
    ASSERT_TRUE(RunTask::waitFor(merge));
    EXPECT_TRUE(*merge->value);

    // The first of May is local, the second and third come from the server, and the fourth was
    // marked during the wait. A merge that wrote back a copy of the record read before its request
    // would lose the fourth and end the run.
    EXPECT_EQ(runTask(ActivityStreakService::getActivityData()),
              (ActivityStreakService::ActivityMap{{"2026-05-01", true}, {"2026-05-02", true}, {"2026-05-03", true}, {"2026-05-04", true}}));
    EXPECT_EQ(runTask(ActivityStreakService::getCurrentStreak()), 4);
}

TEST_F(ActivityStreakServerTest, TheServersBadEntriesAreLeftOutAndItsGoodOnesMerged)
{
    // One good entry among three bad ones: a thirteenth month, a key that is no date, and the text
    // "true" in place of a boolean.
    server.on("GET", "/v1/gamification/user/streak",
              FakeServer::Response::json(QJsonObject{{"data", QJsonObject{{"activityData", QJsonObject{{"2026-05-02", true},
                                                                                                     {"2026-13-02", true},
                                                                                                     {"x", true},
                                                                                                     {"2026-05-03", "true"}}}}}}));
    Preferences::instance().setString(kKey, QStringLiteral(R"({"2026-05-01":true})"));
    // One usable day is enough for the merge to report success, unlike a reply whose entries are
    // all unusable.
    EXPECT_TRUE(runTask(ActivityStreakService::fetchAndMergeFromServer()));
    EXPECT_EQ(runTask(ActivityStreakService::getActivityData()), (ActivityStreakService::ActivityMap{{"2026-05-01", true}, {"2026-05-02", true}}));
}
