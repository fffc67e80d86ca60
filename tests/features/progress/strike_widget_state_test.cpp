// The gamification page's figures: its layout by width, the star total from the cache and the
// server (only a whole number is kept, and only the latest load counts), the streak merge that
// rebuilds the calendars, the pack flags, and a resume that loads again.
#include "features/progress/strike_widget_state.h"

#include "features/progress/activity_streak.h"
#include "features/progress/progress_server_fixture.h"
#include "platform/preferences.h"
#include "providers/connection.h"
#include "services/theme_download.h"
#include "shell/shell_install.h"
#include "support/qt_printers.h"
#include "support/test_env.h"
#include "utils/app_state.h"
#include "utils/detached.h"

#include <gtest/gtest.h>

namespace {

using Response = FakeServer::Response;
const QString kStars = QStringLiteral("user_stars");
const QString kStarsPath = QStringLiteral("/v1/gamification/user/stars");

class StrikeWidgetStateTest : public ProgressServerTest
{
protected:
    void SetUp() override
    {
        ProgressServerTest::SetUp();
        ShellInstall::install(StartValues{});
        AppState::get<ConnectionProvider>().setOnline(true);
    }
    // Waits for the stars, then runs the event loop a little longer for work the loading flag does
    // not cover, such as the streak merge. A failed ASSERT in here leaves only this helper; the
    // calling test goes on.
    static void settle(StrikeWidgetState &state)
    {
        ASSERT_TRUE(TestEnv::waitUntil([&] { return !state.isLoadingStars(); }));
        TestEnv::pump(100);
    }
};

} // namespace

TEST(StrikeLayoutTest, TabletModeNeedsMoreThan600AndTheWideLayoutAContentWidthOf840)
{
    using Kind = StrikeLayout::Kind;
    struct Case {
        int width;
        bool tablet;
        int padding;
        int content;
        Kind kind;
        int top;
    };
    // The content width is the width less the padding on both sides, kept between 0 and 960: 601 -
    // 48 = 553, while 1440 - 48 = 1392 is cut to 960 and 0 - 4 is raised to 0. The wide layout
    // depends on this content width and not on the window: 887 leaves 839 and stays tablet, 888
    // leaves 840 and turns wide.
    const Case cases[] = {
        {390, false, 2, 386, Kind::phone, 90},   {600, false, 2, 596, Kind::phone, 90},
        {601, true, 24, 553, Kind::tablet, 100}, {887, true, 24, 839, Kind::tablet, 100},
        {888, true, 24, 840, Kind::wide, 100},   {1440, true, 24, 960, Kind::wide, 100},
        {0, false, 2, 0, Kind::phone, 90},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.width);
        const StrikeLayout l = StrikeLayout::of(c.width);
        EXPECT_EQ(l.tablet, c.tablet);
        EXPECT_EQ(l.padding, c.padding);
        EXPECT_EQ(l.contentWidth, c.content);
        EXPECT_EQ(l.kind, c.kind);
        EXPECT_EQ(l.topPadding, c.top);
        EXPECT_EQ(l.starsTop, c.tablet ? 20 : 15);
    }
}

TEST_F(StrikeWidgetStateTest, OnlyAWholeNumberOfStarsIsShownAndKeptAndOfflineTheCacheStays)
{
    struct Case {
        const char *name;
        std::optional<Response> reply; // none: the model's 40
        bool online;
        int shown;
        std::optional<qint64> cached;
    };
    // The cache starts at 7 and the model holds 40, so the figure shown tells where it came from.
    // A JSON number such as 12.0 has no fraction and is accepted; 12.5, the text "12" and a
    // missing value all leave the 7 both on screen and in the cache.
    const Case cases[] = {
        {"the server's total", std::nullopt, true, 40, 40},
        {"a whole 12.0", Response::json({{"data", 12.0}}), true, 12, 12},
        {"12.5 is no total", Response::json({{"data", 12.5}}), true, 7, 7},
        {"a text is no total", Response::json({{"data", "12"}}), true, 7, 7},
        {"no data", Response::json({{"message", "Success"}}), true, 7, 7},
        {"a failed read", Response::json({{"message", "boom"}}, 500), true, 7, 7},
        {"offline", std::nullopt, false, 7, 7},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Preferences::instance().setInt(kStars, 7);
        // Drops the reply of the case before, so that cases without one of their own reach the
        // model.
        resetAnswers();
        if (c.reply)
            answer(kStarsPath, *c.reply);
        AppState::get<ConnectionProvider>().setOnline(c.online);
        // Empties the request log so that the count below covers this case alone.
        server.clearLog();
        StrikeWidgetState state;
        EXPECT_TRUE(state.isLoadingStars());
        // Starts the load without waiting for it; settle() does the waiting.
        Detached::start(state.loadStars(), QStringLiteral("[test] "));
        settle(state);
        EXPECT_EQ(state.stars(), c.shown);
        EXPECT_EQ(Preferences::instance().getInt(kStars), c.cached);
        EXPECT_EQ(server.count(QStringLiteral("GET"), kStarsPath), c.online ? 1 : 0);
    }
    // No cache and no connection: 0 once the read ended.
    Preferences::instance().remove(kStars);
    // Relies on the loop's last case having left the connection offline. A case added after it
    // that goes online would let this state read the model's 40.
    StrikeWidgetState fresh;
    Detached::start(fresh.loadStars(), QStringLiteral("[test] "));
    settle(fresh);
    EXPECT_EQ(fresh.stars(), 0);
}

TEST_F(StrikeWidgetStateTest, AnOlderStarLoadThatEndsLastChangesNothing)
{
    Preferences::instance().setInt(kStars, 7);
    auto gate = std::make_shared<FakeServer::Gate>();
    // 99 differs from the cached 7 and the model's 40, so a late overwrite would be visible.
    Response slow = Response::json({{"data", 99}});
    slow.heldBy = gate;
    answer(kStarsPath, slow);
    StrikeWidgetState state;
    state.resumed();
    // The first request has to be in before the replies are reset; otherwise it could get the
    // model's answer too and nothing would be held back.
    ASSERT_TRUE(server.waitForRequests(QStringLiteral("GET"), kStarsPath, 1));
    resetAnswers();
    state.resumed();
    // The log is not cleared in between, so the second load is request number two.
    ASSERT_TRUE(server.waitForRequests(QStringLiteral("GET"), kStarsPath, 2));
    // The newer load finishes, and clears the loading flag, while the older one is still held.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return state.stars() == 40 && !state.isLoadingStars(); }));
    gate->release();
    // Gives the released load time to end; without it the checks could pass before the old reply
    // arrives.
    TestEnv::pump(300);
    EXPECT_EQ(state.stars(), 40);
    EXPECT_EQ(Preferences::instance().getInt(kStars), std::optional<qint64>(40));
}

TEST_F(StrikeWidgetStateTest, AMergeThatBroughtDaysRaisesTheCounterAndAResumeLoadsAgain)
{
    // Puts today in the local record before the state exists, which is where the streak of 1 below
    // comes from.
    runTask(ActivityStreakService::markTodayAsActive());
    runTask(ThemeDownloadService::setThemeDownloaded(QStringLiteral("anime"), true));
    StrikeWidgetState state;
    int refreshed = 0;
    QObject::connect(&state, &StrikeWidgetState::refreshed, [&] { ++refreshed; });
    // The pack was marked as downloaded above, but the state does not know it until start() has
    // read the flags.
    EXPECT_FALSE(state.isDownloaded(QStringLiteral("anime"))) << "unknown counts as not on disk";

    // The server holds no days: nothing to rebuild.
    state.start();
    settle(state);
    EXPECT_EQ(state.currentStreak(), 1);
    EXPECT_EQ(state.refreshCounter(), 0);
    EXPECT_TRUE(state.isDownloaded(QStringLiteral("anime")));
    EXPECT_FALSE(state.isDownloaded(QStringLiteral("fantasy")));

    // Days on the server: the figures grow and the calendars rebuild.
    model.use<ProgressPart>().setActiveDaysBeforeToday(kAccount, 4);
    // Clears the log after start(), so the one star request counted below belongs to the resume.
    server.clearLog();
    state.resumed();
    ASSERT_TRUE(TestEnv::waitUntil([&] { return state.refreshCounter() == 1; }));
    EXPECT_EQ(state.currentStreak(), 5);
    EXPECT_EQ(state.longestStreak(), 5);
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(server.count(QStringLiteral("GET"), kStarsPath), 1) << "a resume reads the stars again";

    // The same days again still count as a merge that brought days.
    state.resumed();
    // The counter follows merges that brought days, not changes in the figures: the streak is
    // still 5, yet the calendars rebuild.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return state.refreshCounter() == 2; }));

    // A failed merge leaves the counter.
    answer(QStringLiteral("/v1/gamification/user/streak"), Response::json({{"message", "boom"}}, 500));
    state.resumed();
    settle(state);
    // settle() waits only for the stars, so the failing merge gets extra time to end before the
    // counter is checked.
    TestEnv::pump(200);
    EXPECT_EQ(state.refreshCounter(), 2);
    EXPECT_EQ(state.currentStreak(), 5);

    // Marks the pack in this state directly, with no new load.
    state.setDownloaded(QStringLiteral("fantasy"));
    EXPECT_TRUE(state.isDownloaded(QStringLiteral("fantasy")));
}
