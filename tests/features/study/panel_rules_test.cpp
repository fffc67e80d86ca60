/*
 * Pins the numbers by which the panel moves, with positions running from 0 at the top to 1 at the
 * bottom, out of sight. Each test calls pure functions with literal input, so no fixture or order
 * of calls is needed. A drag gives a position, a release settles it, and the question's height
 * follows from it.
 */
#include "features/study/panel_rules.h"

#include <gtest/gtest.h>

TEST(PanelRules, AReleaseSettlesByItsSpeedAndPlace)
{
    // Speed is positive downwards. Exactly 700 either way is still slow, so 701 and -701 are the
    // first fast values. Of the rows that end lowered, both keep the old open place, which is
    // where a later fling up returns.
    const struct {
        const char *what;
        double velocity;
        double p;
        double open;
        double target;
        bool visible;
        double openAfter;
    } cases[] = {
        {"a slow release stays and becomes the open place", 0, 0.7, 0.2, 0.7, true, 0.7},
        {"700 down still counts as slow", 700, 0.6, 0.2, 0.6, true, 0.6},
        {"700 up still counts as slow", -700, 0.6, 0.2, 0.6, true, 0.6},
        {"a slow release at 0.9 rests out of sight, still open", 0, 0.9, 0.2, 0.9, true, 0.9},
        {"a slow release past 0.9 lowers it", 0, 0.95, 0.3, 1, false, 0.3},
        {"a fast fling down lowers it", 701, 0.1, 0.2, 1, false, 0.2},
        {"a fast fling up from the bottom rises to the open place", -701, 1, 0.2, 0.2, true, 0.2},
        {"a fast fling up from above 0.2 keeps its height", -900, 0.1, 0.2, 0.1, true, 0.1},
        {"a fast fling up from above the open place rises to 0.2", -900, 0.3, 0.5, 0.2, true, 0.2},
        {"a fast fling up at the open place rises to 0.2", -900, 0.3, 0.3, 0.2, true, 0.2},
    };
    for (const auto &c : cases) {
        const PanelRules::Settle s = PanelRules::settle(c.velocity, c.p, c.open);
        EXPECT_DOUBLE_EQ(s.target, c.target) << c.what;
        EXPECT_EQ(s.visible, c.visible) << c.what;
        EXPECT_DOUBLE_EQ(s.openPosition, c.openAfter) << c.what;
    }
}

TEST(PanelRules, AFlingUpFromBelowTheOpenPlaceRisesToIt)
{
    // The one row of the settle table where the open place itself is the target.
    const PanelRules::Settle s = PanelRules::settle(-900, 0.3, 0.2);
    EXPECT_DOUBLE_EQ(s.target, 0.2);
    // An open place of 0.5 tells this rule apart from the fixed height 0.2, which the call above
    // could not do.
    const PanelRules::Settle up = PanelRules::settle(-900, 0.6, 0.5);
    EXPECT_DOUBLE_EQ(up.target, 0.5);
}

TEST(PanelRules, TheQuestionShrinksBelowHalfwayDownTo30Percent)
{
    const double h = 500;
    EXPECT_DOUBLE_EQ(PanelRules::questionHeight(1, h), h);
    EXPECT_DOUBLE_EQ(PanelRules::questionHeight(0.5, h), h);
    // The points lie on one line, 0.2 + 1.6p: 0.25 gives 0.6 and 0.0625 gives 0.3. At 0 the line
    // would give 0.2, so the floor of 0.3 holds.
    EXPECT_DOUBLE_EQ(PanelRules::questionHeight(0.25, h), 0.6 * h);
    EXPECT_DOUBLE_EQ(PanelRules::questionHeight(0.0625, h), 0.3 * h);
    EXPECT_DOUBLE_EQ(PanelRules::questionHeight(0, h), 0.3 * h);
    EXPECT_TRUE(PanelRules::answerHidden(0.5));
    EXPECT_FALSE(PanelRules::answerHidden(0.49));
    EXPECT_TRUE(PanelRules::hintShown(0.81));
    EXPECT_FALSE(PanelRules::hintShown(0.8));
}

TEST(PanelRules, DragsAndPullsFollowOneToOneWithinTheTravel)
{
    EXPECT_DOUBLE_EQ(PanelRules::dragged(0.2, 100, 500, 0.2), 0.4);
    // 0.2 - 400/500 is -0.6, held at 0.
    EXPECT_DOUBLE_EQ(PanelRules::dragged(0.2, -400, 500, 0.2), 0);
    EXPECT_DOUBLE_EQ(PanelRules::dragged(0.2, 100, 0, 0.35), 0.35) << "no travel yet leaves p";
    EXPECT_DOUBLE_EQ(PanelRules::pulled(0.9, 100, 500), 1);
    EXPECT_DOUBLE_EQ(PanelRules::pulled(0.2, 50, 500), 0.3);
    EXPECT_DOUBLE_EQ(PanelRules::pulled(0.2, 50, 0), 0.2);
    EXPECT_EQ(toString(GestureLockType::horizontal), QStringLiteral("GestureLockType.horizontal"));
}
