#include "utils/reset_registry.h"

#include "config/app_themes.h"
#include "features/decks/ui/sync_overlay_service.h"
#include "features/productivity/menu_bar_panel/menu_bar_panel_binder.h"
#include "features/productivity/reports/ui/reports_nav.h"
#include "screens/home.h"
#include "support/run_task.h"
#include "toolkit/app_state.h"
#include "toolkit/overlay_host.h"
#include "toolkit/route.h"
#include "toolkit/theme_applier.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

class Declared : public QObject
{
    Q_OBJECT
};

} // namespace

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
    OverlayHost host(&window);
    QObject opener;
    const QFont startFont = QApplication::font();
    const Case cases[] = {
        {"state objects",
         [] {
             AppState::declare<Declared>([] { return std::make_unique<Declared>(); });
             AppState::get<Declared>();
         },
         [] { return !AppState::isDeclared<Declared>() && AppState::madeOrder().isEmpty(); }},
        {"route animations", [] { Route::setAnimationsEnabled(false); }, [] { return Route::animationsEnabled(); }},
        {"home duties", [] { HomeScreen::duties().openWithReady = nullptr; }, [] { return bool(HomeScreen::duties().openWithReady); }},
        {"sync overlay", [&] { SyncOverlayService::show(&window, QStringLiteral("Syncing")); },
         [] { return !SyncOverlayService::isShown(); }},
        {"reports route", [] { ReportsNav::setRouteBuilder([] { return nullptr; }); }, [] { return !ReportsNav::hasRouteBuilder(); }},
        {"application look", [] { ThemeApplier::apply(AppThemes::getTheme(QStringLiteral("fantasy"), QStringLiteral("ar"))); },
         [&] { return QApplication::font() == startFont && qApp->styleSheet().isEmpty(); }},
        {"todo opener", [&] { MenuBarPanelBinder::setTodoSectionOpener(&opener, [] { return true; }); },
         [] { return !MenuBarPanelBinder::openTodoSection(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.dirty();
        ASSERT_FALSE(c.fresh()) << "the case leaves nothing to reset";
        runTask(ResetRegistry::resetAll());
        EXPECT_TRUE(c.fresh());
    }
}

#include "reset_registry_ui_test.moc"
