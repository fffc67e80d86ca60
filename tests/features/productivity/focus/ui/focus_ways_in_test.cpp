// The ways into the focus screen as the app installs them: the chip the home top bar places,
// and the name the menu-bar panel opens it by.
#include "features/productivity/focus/focus_provider.h"
#include "features/productivity/focus/ui/focus_screen.h"
#include "features/productivity/focus/ui/focus_top_bar_timer.h"
#include "platform/app_lifecycle.h"
#include "screens/home_registry.h"
#include "server/model/focus_part.h"
#include "server/model/server_model.h"
#include "services/session_cleanup.h"
#include "support/app_window_test.h"
#include "toolkit/named_routes.h"
#include "utils/app_state.h"

#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Walks both entrances as a user would, on a window from AppWindowTest backed by a ServerModel
// that accepts every token. The first test clicks the chip, goes back to the blank screen and then
// opens the named route, so each entrance has to bring up FocusScreen by itself. The second holds
// a FrameDue and shows that the chip leaves the provider unloaded until it is released.
class FocusWaysInTest : public AppWindowTest
{
protected:
    void beforeWindow() override
    {
        // A token whose owner cannot be read is still accepted, with an empty owner.
        model.setTokenCheck([](const QString &token) {
            return ServerModel::Verdict{ServerModel::Verdict::accepted, SessionCleanupService::ownerOf(token).value_or(QString())};
        });
    }

    ServerModel model{server};
    // Refers into model, so it has to stay declared after it: members are initialised in
    // declaration order.
    FocusPart &part = model.use<FocusPart>();
};

} // namespace

TEST_F(FocusWaysInTest, TheHomeChipAndTheMenuBarNameOpenTheFocusScreen)
{
    auto *chip = qobject_cast<FocusTopBarTimer *>(HomeRegistry::makeTopBarTimer());
    ASSERT_NE(chip, nullptr) << "the focus room fills the top bar's place";
    auto *column = new QVBoxLayout(screen);
    column->addWidget(chip);
    column->addStretch();
    TestEnv::pump();
    auto *idle = chip->findChild<QToolButton *>(QStringLiteral("focus-top-bar-idle"));
    ASSERT_TRUE(idle && idle->isVisible());
    QTest::mouseClick(idle, Qt::LeftButton);
    ASSERT_NE(topAs<FocusScreen>(), nullptr);
    // The screen opened by the chip must be gone, or topAs below could find that one and prove
    // nothing about the route.
    backToBlank();

    ASSERT_TRUE(NamedRoutes::has(QStringLiteral("/menu-bar/focus")));
    NamedRoutes::open(screen, QStringLiteral("/menu-bar/focus"));
    FocusScreen *focus = topAs<FocusScreen>();
    ASSERT_NE(focus, nullptr);
    EXPECT_TRUE(TestEnv::waitUntil([&] { return focus->findChild<QWidget *>(QStringLiteral("focusEmpty")) != nullptr; }))
        << "loaded, with no timers yet";
}

TEST_F(FocusWaysInTest, TheHomeChipReadsTheTimersOnlyOnceTheWindowsFirstFrameIsOut)
{
    FocusProvider &focus = AppState::get<FocusProvider>();
    ASSERT_FALSE(focus.loaded());
    // Built inside the optional so that reset() can end it at a chosen moment.
    std::optional<AppLifecycle::FrameDue> due(std::in_place);
    auto *column = new QVBoxLayout(screen);
    column->addWidget(HomeRegistry::makeTopBarTimer());
    // Gives a load that starts too early the chance to show before the check.
    TestEnv::pump(300);
    EXPECT_FALSE(focus.loaded()) << "the first frame does not wait for the timers' store";
    due.reset();
    EXPECT_TRUE(TestEnv::waitUntil([&] { return focus.loaded(); }));
}
