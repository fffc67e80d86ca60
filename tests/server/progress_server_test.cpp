// The reference server's side of the dashboard: the sample learner opens on a full dashboard
// (stars, active days, achievements, a leaderboard with the learner's own row, analytics), and
// the days the app pushes are kept through a restart.
#include "server/reference_server_kit.h"

#include "features/progress/dashboard_service.h"
#include "platform/app_config.h"
#include "services/session.h"
#include "support/run_task.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using ReferenceKit::call;

TEST(ProgressServer, TheSampleLearnerHasAFullDashboardAndPushedDaysSurviveARestart)
{
    ReferenceKit::ServerProcess server;
    ASSERT_TRUE(server.start()) << server.output().toStdString();
    const QString token = server.printToken();
    // Fetches a path and gives the data member of the reply. It reads the port at each call and so
    // still works after the restart below.
    const auto data = [&](const QString &target) { return call(server.port(), "GET", target, token).json().value("data"); };

    // The default of -1 keeps a missing or non-numeric value apart from a real count of zero.
    EXPECT_EQ(data("/v1/gamification/user/stars").toInt(-1), 12);
    const QJsonArray medals = data("/v1/gamification/user/medals/elementary").toArray();
    ASSERT_EQ(medals.size(), 4);
    EXPECT_EQ(medals.at(0).toObject(), (QJsonObject{{"medalName", "firstboxadded"}, {"achieved", true}}));

    const QJsonObject board = data("/v1/gamification/leaderboard?limit=5").toObject();
    const QJsonArray top = board.value("topUsers").toArray();
    ASSERT_EQ(top.size(), 5);
    EXPECT_EQ(top.at(0).toObject().value("stars_number").toInt(), 1840);
    EXPECT_GE(top.at(0).toObject().value("stars_number").toInt(), top.at(4).toObject().value("stars_number").toInt());
    // The learner stands eighth while five rows were asked for, so this row has to come separately
    // from topUsers.
    const QJsonObject me = board.value("currentUser").toObject();
    EXPECT_EQ(me.value("username").toString(), QStringLiteral("Sample learner"));
    EXPECT_EQ(me.value("stars").toInt(), 12);
    EXPECT_EQ(me.value("rank").toInt(), 8) << "between 64 and 9 stars";

    for (const char *path : {"/v1/analytics/overview", "/v1/analytics/all-themes", "/v1/analytics/all-positions", "/v1/analytics/averages"})
        EXPECT_FALSE(data(QString::fromLatin1(path)).toObject().isEmpty()) << path;
    EXPECT_EQ(data("/v1/analytics/all-positions").toObject().value("biology").toArray().size(), 5);

    // The app's own load against it: every part arrives, the days merged first.
    AppConfig::overrideValue(QStringLiteral("base_url"), server.baseUrl());
    Session::set(token, QStringLiteral("device-1"));
    const DashboardData dashboard = runTask(DashboardService::fetchFromNetwork());
    // Each part of the dashboard has its own flag, so one request that failed shows up here even
    // when the others filled their parts.
    EXPECT_TRUE(dashboard.fetched.stars && dashboard.fetched.medals && dashboard.fetched.leaderboard && dashboard.fetched.analyticsOverview
                && dashboard.fetched.allThemes && dashboard.fetched.allPositions && dashboard.fetched.averages);
    EXPECT_EQ(dashboard.stars, 12);
    EXPECT_EQ(dashboard.longestStreak, 9);
    EXPECT_EQ(dashboard.leaderboard->value("topUsers").toArray().size(), 5);

    // A push joins the days the server already holds; a bad day refuses the whole push.
    const QString longAgo = QStringLiteral("2024-02-29");
    const QJsonObject push{{"streakData", QJsonObject{{longAgo, true}, {"2024-03-01", false}}}};
    ASSERT_EQ(call(server.port(), "POST", "/v1/gamification/user/streak/sync", token, QJsonDocument(push).toJson()).status, 200);
    // There is no month 13, so the server must answer 400 and store nothing of this push. The
    // count of eleven at the end would show an extra day.
    const QJsonObject bad{{"streakData", QJsonObject{{"2024-13-01", true}}}};
    EXPECT_EQ(call(server.port(), "POST", "/v1/gamification/user/streak/sync", token, QJsonDocument(bad).toJson()).status, 400);

    const int port = server.port();
    server.kill();
    ASSERT_TRUE(server.start(port)) << server.output().toStdString();
    // Read from the restarted server over the same data folder, so the pushed days must have been
    // stored and not just held in memory.
    const QJsonObject days = data("/v1/gamification/user/streak").toObject().value("activityData").toObject();
    EXPECT_TRUE(days.value(longAgo).toBool());
    // Compared with a JSON false and not through toBool, which would also give false for a day
    // that is absent. This shows that the inactive day itself was kept.
    EXPECT_EQ(days.value("2024-03-01"), QJsonValue(false));
    EXPECT_TRUE(days.value(QDate::currentDate().addDays(-1).toString("yyyy-MM-dd")).toBool());
    EXPECT_EQ(days.size(), 11) << "nine sample days and the two pushed";
}
