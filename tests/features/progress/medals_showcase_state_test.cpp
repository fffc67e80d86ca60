// The medal showcase's loads against the server model: the local medals with the server's
// achievements online, placeholders offline, a failed load that keeps the list (or shows the
// offline thirteen at first), and the newest of overlapping loads winning.
#include "features/progress/medals_showcase_state.h"

#include "features/progress/progress_server_fixture.h"
#include "platform/preferences.h"
#include "providers/connection.h"
#include "shell/shell_install.h"
#include "support/qt_printers.h"
#include "utils/app_state.h"

#include <gtest/gtest.h>

namespace {

using Response = FakeServer::Response;
const QString kMedals = QStringLiteral("/v1/gamification/user/medals/elementary");

class MedalsShowcaseStateTest : public ProgressServerTest
{
protected:
    void SetUp() override
    {
        // The base goes first because it fills the server model and registers the progress paths
        // that the loads read.
        ProgressServerTest::SetUp();
        ShellInstall::install(StartValues{});
        // Seven days in a row up to yesterday.
        Preferences::instance().setString(QStringLiteral("user_activity_streak"),
                                          QStringLiteral(R"({"2026-02-01":true,"2026-02-02":true,"2026-02-03":true,"2026-02-04":true,)"
                                                         R"("2026-02-05":true,"2026-02-06":true,"2026-02-07":true})"));
    }
    // Joins both counts as earned/total, so one comparison covers the pair.
    QString chip() const { return QStringLiteral("%1/%2").arg(state.earnedCount()).arg(state.totalCount()); }

    // Built together with the fixture, before SetUp() runs; the preferences and the connection are
    // set up after it exists.
    MedalsShowcaseState state;
};

} // namespace

TEST_F(MedalsShowcaseStateTest, OnlineTheServersAchievementsJoinTheMedalsJudgedHere)
{
    // A state counts as loading from the start, before load() has been called.
    EXPECT_TRUE(state.loading());
    runTask(state.load(150));
    EXPECT_FALSE(state.loading());
    EXPECT_EQ(state.longestStreak(), 7);
    // 150 stars pass 5 and 100, seven days pass 3 and 7, and the model grants "firstboxadded": 5
    // earned of 9 + 2.
    EXPECT_EQ(chip(), QStringLiteral("5/11")) << "two stars, two streak medals and the earned first deck";
    // The four earned threshold medals fill indexes 0 to 3, so the earned achievement comes next
    // and the unearned one ends the list.
    EXPECT_EQ(state.medals().at(4).medalName, QStringLiteral("firstboxadded"));
    EXPECT_EQ(state.medals().last().medalName, QStringLiteral("firstcardadded"));
}

TEST_F(MedalsShowcaseStateTest, OfflineThePlaceholdersStandInAndNothingIsAsked)
{
    // Five stars and seven days earn three medals, and the four placeholders bring the total to
    // 13.
    AppState::get<ConnectionProvider>().setOnline(false);
    runTask(state.load(5));
    EXPECT_EQ(chip(), QStringLiteral("3/13"));
    EXPECT_EQ(server.count("GET", kMedals), 0);
}

TEST_F(MedalsShowcaseStateTest, AFailedLoadKeepsTheListOrShowsTheOfflineThirteenAtFirst)
{
    struct Case {
        const char *name;
        Response reply;
    };
    // Three ways to fail: an error status, data of the wrong shape, and a number where a boolean
    // is required. The 1 is not taken for true.
    const Case failures[] = {
        {"500", Response::json({{"message", "down"}}, 500)},
        {"data not a list", Response::json({{"data", QJsonObject{}}})},
        {"achieved not true or false", Response::json({{"data", QJsonArray{QJsonObject{{"medalName", "firstboxadded"}, {"achieved", 1}}}}})},
    };
    for (const Case &c : failures) {
        SCOPED_TRACE(c.name);
        // A new state for each case, because a failure before the first good load behaves
        // differently from a later one.
        MedalsShowcaseState first;
        answer(kMedals, c.reply);
        runTask(first.load(5));
        EXPECT_FALSE(first.loading());
        EXPECT_EQ(first.totalCount(), 13) << "not 0/0";
        EXPECT_EQ(first.earnedCount(), 3);

        resetAnswers();
        runTask(first.load(5));
        ASSERT_EQ(first.totalCount(), 11);
        answer(kMedals, c.reply);
        // Had this load been applied, 1000 stars would have raised the count to 6 of 11. It stays
        // at 4, the count earned with 5 stars.
        runTask(first.load(1000));
        EXPECT_EQ(first.totalCount(), 11) << "the list shown stays";
        EXPECT_EQ(first.earnedCount(), 4) << "with its counts, from before the failure";
        resetAnswers();
    }
}

TEST_F(MedalsShowcaseStateTest, TheNewestOfOverlappingLoadsWins)
{
    auto gate = std::make_shared<FakeServer::Gate>();
    auto served = std::make_shared<std::atomic<int>>(0);
    // The handler copies both shared pointers, so the gate and the counter live as long as it
    // does.
    server.on("GET", kMedals, [gate, served](const FakeServer::Request &) {
        // The first request alone gets "achieved": true and is held at the gate. If the older load
        // won, its 0 stars would give 3/10: two streak medals and the achievement.
        Response reply = Response::json({{"data", QJsonArray{QJsonObject{{"medalName", "firstboxadded"}, {"achieved", (*served)++ == 0}}}}});
        if (*served == 1)
            reply.heldBy = gate;
        return reply;
    });
    auto older = RunTask::startTask(state.load(0));
    // The second load may start only once the first request has arrived, or it could itself
    // receive the held reply and wait for a gate that is released further down.
    ASSERT_TRUE(server.waitForRequests("GET", kMedals, 1));
    runTask(state.load(100));
    EXPECT_EQ(chip(), QStringLiteral("4/10")) << "fivestars, 100stars and two streak medals";

    gate->release();
    // Waits until the older load has really ended; checking sooner would prove nothing about its
    // late result.
    ASSERT_TRUE(RunTask::waitFor(older));
    EXPECT_EQ(chip(), QStringLiteral("4/10")) << "the older load, ending last, changes nothing";
    EXPECT_FALSE(state.loading());
}
