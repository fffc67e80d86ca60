/*
 * Checks that reduced motion follows the desktop portal's animation setting, turned around:
 * animations off means reduce. A fake portal on the session bus answers, and each change of
 * service name needs a refresh before isOn is read.
 */
#include "platform/reduce_motion.h"

#include "support/fake_portal.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

#include <optional>

TEST(ReduceMotion, FollowsThePortalsAnimationSettingAndKeepsMotionWithoutOne)
{
    const struct {
        const char *what;
        std::optional<bool> animations;
        bool reduce;
    } cases[] = {
        {"animations switched off", false, true},
        {"animations on", true, false},
        {"a portal without the setting", std::nullopt, false},
    };
    for (const auto &c : cases) {
        FakePortal portal(c.animations);
        ReduceMotion::setServiceName(portal.name());
        // Without a session bus there is nobody to ask, so the test is skipped, not failed.
        if (!portal.serving())
            GTEST_SKIP() << "no session bus";
        runTask(ReduceMotion::refresh());
        EXPECT_EQ(ReduceMotion::isOn(), c.reduce) << c.what;
        // Exactly one question per refresh, for this one key.
        EXPECT_EQ(portal.asked, QStringList{QStringLiteral("org.gnome.desktop.interface/enable-animations")}) << c.what;
    }
    // No portal at all on the bus: motion stays on.
    ReduceMotion::setServiceName(QStringLiteral("app.tavora.test.NoPortalHere"));
    runTask(ReduceMotion::refresh());
    EXPECT_FALSE(ReduceMotion::isOn());
    ReduceMotion::setOverride(true);
    EXPECT_TRUE(ReduceMotion::isOn()) << "the override wins";
    // The override and the service name outlive this test, so both are put back.
    ReduceMotion::setOverride(std::nullopt);
    ReduceMotion::setServiceName(QString());
}

