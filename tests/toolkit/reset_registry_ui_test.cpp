/*
 * Leaves process-wide widget state changed, one piece at a time, then runs the registry's resets
 * and looks at that piece again. Each case pairs a function that changes the state with one that
 * tells whether it is fresh. The loop needs the answer to be no before the reset and yes after it.
 */
#include "utils/reset_registry.h"

#include "config/app_themes.h"
#include "features/decks/ui/sync_overlay_service.h"
#include "screens/home_registry.h"
#include "support/run_task.h"
#include "toolkit/named_routes.h"
#include "toolkit/overlay_host.h"
#include "toolkit/route.h"
#include "toolkit/theme_applier.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

// Each piece of process-wide state of the widget side, left as a test may leave it, is as a
// fresh process has it once the resets ran.
TEST(ResetRegistryUiTest, EverySingletonOfTheWidgetSideGoesBackToItsStart)
{
    struct Case {
        const char *name;
        std::function<void()> dirty;
        std::function<bool()> fresh;
    };
    QWidget window;
    // Built on the window and declared after it, so it is destroyed first.
    OverlayHost host(&window);
    // Taken before the loop, since the last case replaces the application font.
    const QFont startFont = QApplication::font();
    const Case cases[] = {
        {"route animations", [] { Route::setAnimationsEnabled(false); }, [] { return Route::animationsEnabled(); }},
        {"home pages and hooks",
         [] {
             // The case is fresh when both the tab and the hook are gone, so a reset that clears
             // just one of them fails.
             HomeRegistry::setTab(2, HomeTabPage{[](HomeHost &) { return new QWidget; }, {}, {}});
             HomeRegistry::add(HomeEvent::created, 0, QStringLiteral("reset test"), [](HomeHost &) {});
         },
         [] { return !HomeRegistry::tab(2) && HomeRegistry::names(HomeEvent::created).isEmpty(); }},
        {"sync overlay", [&] { SyncOverlayService::show(&window, QStringLiteral("Syncing")); },
         [] { return !SyncOverlayService::isShown(); }},
        {"named routes", [] { NamedRoutes::add(QStringLiteral("reset_test"), [](const NamedRoutes::Request &) { return nullptr; }); },
         [] { return !NamedRoutes::has(QStringLiteral("reset_test")); }},
        {"application look", [] { ThemeApplier::apply(AppThemes::getTheme(QStringLiteral("fantasy"), QStringLiteral("ar"))); },
         [&] { return QApplication::font() == startFont && qApp->styleSheet().isEmpty(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.dirty();
        // Without this check, a case whose change did not take would pass with no reset at all.
        ASSERT_FALSE(c.fresh()) << "the case leaves nothing to reset";
        runTask(ResetRegistry::resetAll());
        EXPECT_TRUE(c.fresh());
    }
}
