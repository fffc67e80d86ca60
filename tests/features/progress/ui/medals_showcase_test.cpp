// The medal collection card: its header opens and closes the grid of every medal, the
// collapsed row shows the earned ones with a circle for the rest, a medal's tile opens its
// details, and a new star count loads it again.
#include "features/progress/ui/medals_showcase.h"

#include "features/progress/ui/medal_details_dialog.h"
#include "platform/preferences.h"
#include "server/model/progress_part.h"
#include "support/app_window_test.h"
#include "support/paint_recorder.h"
#include "support/run_task.h"

#include <QJsonDocument>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Shows the medal card on a page of its own, with achievements from the modelled server and a
// hundred-day streak from preferences, so that the star count is the figure the tests vary. SetUp
// must store both before open builds the card, because open waits until the card has loaded. The
// tests then go through the header, the tiles and setStars, and read back the chip text, the
// painted text, the routes and the request count.
class MedalsShowcaseTest : public AppWindowTest
{
protected:
    void SetUp() override
    {
        AppWindowTest::SetUp();
        model.addSession(tokenOf(kAccount), kAccount);
        // The keys differ in case on purpose of the check: the second one still ends up as the
        // tile medalTile_firstcardadded.
        model.use<ProgressPart>().setAchievements(kAccount, {{"firstboxadded", true}, {"FIRSTCARDADDED", false}});
        // A hundred days in a row, up to today.
        QJsonObject days;
        const QDate today = QDate::currentDate();
        // k runs from 0, which is today, to 99, so the days are unbroken and today is included.
        for (int k = 0; k < 100; ++k)
            days.insert(today.addDays(-k).toString("yyyy-MM-dd"), true);
        Preferences::instance().setString("user_activity_streak", QString::fromUtf8(QJsonDocument(days).toJson(QJsonDocument::Compact)));
    }
    // Returns the card once it is visible and loaded. The page has no layout, so the width given
    // here is the width the card gets, and the preview's slot count follows from it.
    MedalsShowcase *open(int stars, int width)
    {
        auto *page = new QWidget;
        auto *showcase = new MedalsShowcase(stars, false, page);
        showcase->setGeometry(0, 0, width, 600);
        RunTask::startTask(navigator()->push(new PageRoute(page, "page")));
        // EXPECT and not ASSERT, because a gtest ASSERT can only be used in a function that
        // returns void.
        EXPECT_TRUE(TestEnv::waitUntil([&] { return showcase->isVisible() && !showcase->state()->loading(); }));
        TestEnv::pump(20);
        return showcase;
    }
    static QString painted(QWidget *w)
    {
        PaintRecorder recorder;
        w->render(&recorder);
        return recorder.texts();
    }

    ServerModel model{server};
};

} // namespace

TEST_F(MedalsShowcaseTest, TheHeaderOpensTheGridAndTheRowCountsWhatItCannotShow)
{
    // Five slots of 50 with gaps of 8 in a row 282 wide (the card keeps 16 at each side).
    MedalsShowcase *showcase = open(100000, 282 + 32);
    EXPECT_EQ(showcase->chipText(), QStringLiteral("10/11"));
    // Five slots cannot hold ten earned medals, so the last slot becomes the circle: four medals
    // are shown and 10 - 4 = 6 are counted in it.
    const MedalRules::Preview preview = showcase->preview();
    EXPECT_EQ(preview.shown, 4);
    EXPECT_EQ(preview.more, 6);
    QWidget *row = showcase->findChild<QWidget *>("medalsPreview");
    ASSERT_TRUE(row->isVisible());
    EXPECT_EQ(painted(row), QStringLiteral("+6"));
    EXPECT_TRUE(painted(showcase->header()).contains("10/11"));
    // The tiles of all medals exist even while the grid is closed.
    EXPECT_TRUE(showcase->tiles().size() == 11);

    QTest::mouseClick(showcase->header(), Qt::LeftButton, {}, showcase->header()->rect().center());
    EXPECT_TRUE(showcase->isExpanded());
    EXPECT_FALSE(row->isVisible()) << "the row gives way to the grid";
    QWidget *grid = showcase->findChild<QWidget *>("medalsGrid");
    // The grid is revealed over time, so this waits until its full height can be seen. The test
    // for a height above zero keeps 0 == 0 from passing before it is laid out.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return grid->height() > 0 && grid->visibleRegion().boundingRect().height() == grid->height(); }, 3000));
    EXPECT_EQ(showcase->tiles().first()->objectName(), QStringLiteral("medalTile_fivestars"));
    EXPECT_EQ(showcase->tiles().last()->objectName(), QStringLiteral("medalTile_firstcardadded")) << "the unearned achievement last";

    QTest::mouseClick(showcase->header(), Qt::LeftButton, {}, showcase->header()->rect().center());
    EXPECT_FALSE(showcase->isExpanded());
    // Checked without a wait: the row is back as soon as the header is clicked.
    EXPECT_TRUE(row->isVisible());
}

TEST_F(MedalsShowcaseTest, AMedalsTileOpensItsDetails)
{
    MedalsShowcase *showcase = open(5, 360);
    showcase->toggle();
    const auto tileOf = [&](const char *name) {
        for (QWidget *t : showcase->tiles()) {
            if (t->objectName() == QLatin1String(name))
                return t;
        }
        // The cast gives both returns of the lambda the same type, QWidget *, which its deduced
        // return type requires.
        return static_cast<QWidget *>(nullptr);
    };
    const std::tuple<const char *, const char *, const char *> cases[] = {
        {"medalTile_firstboxadded", "First Deck", "✨ UNLOCKED"},
        {"medalTile_firstcardadded", "First Card", "🔒 LOCKED"},
    };
    for (const auto &[tile, name, status] : cases) {
        QWidget *t = tileOf(tile);
        ASSERT_NE(t, nullptr) << tile;
        // The grid has only just been opened, and a click should go to a tile that is already
        // visible.
        ASSERT_TRUE(TestEnv::waitUntil([&] { return t->isVisible(); }));
        QTest::mouseClick(t, Qt::LeftButton, {}, t->rect().center());
        ASSERT_TRUE(waitForRoute("medalDetails"));
        auto *details = qobject_cast<MedalDetailsDialog *>(top());
        ASSERT_NE(details, nullptr);
        EXPECT_EQ(details->name(), QString::fromUtf8(name));
        EXPECT_EQ(details->status(), QString::fromUtf8(status));
        // The dialog must be gone before the next case, or the next wait for "medalDetails" would
        // be met by the old one.
        navigator()->pop();
        ASSERT_TRUE(waitForRoute("page"));
    }
}

TEST_F(MedalsShowcaseTest, ANewStarCountLoadsAgainAndTheSameOneDoesNot)
{
    MedalsShowcase *showcase = open(5, 360);
    // Opening the card has already made requests, so the checks below count from here and not from
    // zero.
    const int asked = server.count("GET", "/v1/gamification/user/medals/elementary");
    EXPECT_EQ(showcase->chipText(), QStringLiteral("6/11"));
    showcase->setStars(5);
    // Gives an unwanted request time to reach the server before the count is compared.
    TestEnv::pump(50);
    EXPECT_EQ(server.count("GET", "/v1/gamification/user/medals/elementary"), asked);
    showcase->setStars(1000);
    // Going from 5 to 1000 stars earns two more medals, 6 to 8; the new chip text shows that the
    // second load has finished.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return showcase->chipText() == QStringLiteral("8/11"); }));
    EXPECT_EQ(server.count("GET", "/v1/gamification/user/medals/elementary"), asked + 1);
}
