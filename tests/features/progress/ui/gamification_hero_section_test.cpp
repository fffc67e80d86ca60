// The dashboard's progress card: the streak beside a flame that bounces only while there is a
// streak, today's ring among the week's circles, and loops that rest while the user is away.
#include "features/progress/ui/gamification_hero_section.h"

#include "support/fake_clock.h"
#include "support/paint_recorder.h"
#include "support/test_env.h"
#include "utils/idle_gate.h"

#include <QPaintEvent>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Feeds the hero section fixed inputs through setInputs, then reads its flame scale, ring opacity,
// today index and medals, and paints its stats row into a recorder to get the written text. The
// loop tests need a shown widget and time pumped through the event loop. They also depend on
// IdleGate, whose static state outlives a single hero, so they poke or reset it themselves.
// PaintSpy records which parts of the row are repainted from the moment it is built.
QList<ActivityDay> weekEnding(const QDate &last)
{
    return ActivityStreakService::lastNDaysOf({{ActivityStreakService::formatDate(last), true}}, last, 7);
}

// The regions a widget is asked to paint.
class PaintSpy : public QObject
{
public:
    explicit PaintSpy(QWidget *watched) { watched->installEventFilter(this); }
    QList<QRegion> regions;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The type check is what makes the cast on the next line valid.
        if (event->type() == QEvent::Paint)
            regions << static_cast<QPaintEvent *>(event)->region();
        // Returning false lets the event go on to the widget, so watching does not change what is
        // painted.
        return false;
    }
};

int area(const QRegion &region)
{
    int sum = 0;
    // The rectangles of a QRegion do not overlap, so the sum is exact: 10 by 4 and 5 by 2 give 50.
    for (const QRect &r : region)
        sum += r.width() * r.height();
    return sum;
}

QString statsText(GamificationHeroSection &hero)
{
    PaintRecorder recorder;
    hero.findChild<QWidget *>("heroStats")->render(&recorder);
    return recorder.texts();
}

} // namespace

TEST(GamificationHeroSectionTest, TheFlameBouncesOnlyWhileThereIsAStreak)
{
    GamificationHeroSection hero;
    hero.resize(390, 200);
    hero.show();
    hero.setInputs({0, 0, weekEnding(QDate::currentDate()), {}, false});
    // Gives a loop that was wrongly started time to move the scale before it is checked.
    TestEnv::pump(200);
    EXPECT_FALSE(hero.flameBounces());
    EXPECT_DOUBLE_EQ(hero.flameScale(), 1.0);
    EXPECT_EQ(statsText(hero), QStringLiteral("0"));

    hero.setInputs({0, 1, weekEnding(QDate::currentDate()), {}, false});
    EXPECT_TRUE(hero.flameBounces());
    EXPECT_TRUE(TestEnv::waitUntil([&] { return hero.flameScale() > 1.01; }, 2000)) << "it bounces";

    hero.setInputs({0, 0, weekEnding(QDate::currentDate()), {}, false});
    EXPECT_FALSE(hero.flameBounces());
    // No events are pumped after setInputs, so a flame that eased back to 1.0 would fail here.
    EXPECT_DOUBLE_EQ(hero.flameScale(), 1.0) << "back at its start at once";
    TestEnv::pump(300);
    EXPECT_DOUBLE_EQ(hero.flameScale(), 1.0);
}

TEST(GamificationHeroSectionTest, TheStreakIsWrittenShortAndTodayCarriesTheRing)
{
    GamificationHeroSection hero;
    hero.resize(390, 200);
    hero.setInputs({0, 999, weekEnding(QDate::currentDate()), {}, false});
    EXPECT_EQ(statsText(hero), QStringLiteral("999"));
    EXPECT_EQ(hero.todayIndex(), 6);
    // The seven days end yesterday, so none of them is today and the index falls to -1 instead of
    // 6.
    hero.setInputs({0, 1000, weekEnding(QDate::currentDate().addDays(-1)), {}, true});
    EXPECT_EQ(statsText(hero), QStringLiteral("1.0K"));
    EXPECT_EQ(hero.todayIndex(), -1) << "days built before midnight: no ring";

    hero.setInputs({}); // before the dashboard has any data
    EXPECT_EQ(hero.todayIndex(), -1);
    // The size is asserted first because the loop below would pass without checking anything on an
    // empty list.
    ASSERT_EQ(hero.medals().size(), 9);
    for (const HeroMedal &m : hero.medals())
        EXPECT_FALSE(m.earned) << m.key.toStdString();
    EXPECT_EQ(hero.findChildren<QWidget *>(QRegularExpression("^heroMedal_")).size(), 9) << "all nine shown, grey";
}

TEST(GamificationHeroSectionTest, WhileTheUserIsAwayTheLoopsRestOnAStillFlameAndAFullRing)
{
    FakeClock clock;
    IdleGate::poke();
    GamificationHeroSection hero;
    hero.resize(390, 200);
    hero.show();
    hero.setInputs({0, 5, weekEnding(clock.now().date()), {}, false});
    // The bounce must be seen running first, or the rest checked below could be a loop that had
    // not started.
    ASSERT_TRUE(TestEnv::waitUntil([&] { return hero.flameScale() > 1.01; }, 2000));
    clock.advance(2 * IdleGate::kCheckPeriodMs);
    ASSERT_FALSE(IdleGate::isActive());
    ASSERT_TRUE(TestEnv::waitUntil([&] { return hero.flameScale() == 1.0 && hero.todayRingOpacity() == 1.0; }, 2000));
    // Lets repaints left over from settling drain before the spy is installed, since one late
    // paint would break the empty check.
    TestEnv::pump(200);
    EXPECT_DOUBLE_EQ(hero.flameScale(), 1.0);
    EXPECT_DOUBLE_EQ(hero.todayRingOpacity(), 1.0);
    PaintSpy spy(hero.findChild<QWidget *>("heroStats"));
    TestEnv::pump(500);
    EXPECT_TRUE(spy.regions.isEmpty()) << "nothing is painted while the user is away";
    IdleGate::reset();
}

TEST(GamificationHeroSectionTest, ALoopsFrameRepaintsTheFlameAndTheRingNotTheWholeRow)
{
    IdleGate::reset();
    GamificationHeroSection hero;
    hero.resize(390, 200);
    hero.setInputs({0, 5, weekEnding(QDate::currentDate()), {}, false});
    hero.show();
    QWidget *row = hero.findChild<QWidget *>("heroStats");
    ASSERT_TRUE(row);
    // The first paint covers the whole row; it has to be over before the spy starts, or the area
    // check below would fail on it.
    TestEnv::pump(200);
    PaintSpy spy(row);
    TestEnv::pump(500);
    ASSERT_GT(spy.regions.size(), 3) << "both loops run while the user is here";
    const int whole = row->width() * row->height();
    // Every recorded paint is checked, not their average. A row of 300 by 100 would allow less
    // than 10000 per paint.
    for (const QRegion &painted : std::as_const(spy.regions))
        EXPECT_LT(area(painted), whole / 3) << "the row beneath is painted again only where a loop moves";
}
