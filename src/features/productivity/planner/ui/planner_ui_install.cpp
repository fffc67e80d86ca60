#include "features/productivity/planner/ui/planner_ui_install.h"

#include "features/productivity/planner/planner_provider.h"
#include "features/productivity/planner/ui/planner_screen.h"
#include "screens/home_registry.h"
#include "utils/app_state.h"
#include "utils/detached.h"

namespace PlannerUiInstall {

void install()
{
    HomeTabPage planner;
    planner.make = [](HomeHost &) { return new PlannerScreen; };
    HomeRegistry::setTab(6, std::move(planner));

    HomeRegistry::add(HomeEvent::firstFrame, 40, QStringLiteral("plannerLoad"), [](HomeHost &) {
        Detached::start(AppState::get<PlannerProvider>().ensureLoaded(), QStringLiteral("[Home] "));
    });
    HomeRegistry::add(HomeEvent::todosSection, 10, QStringLiteral("PlannerProvider.requestLists"),
                      [](HomeHost &) { AppState::get<PlannerProvider>().requestLists(); });
}

} // namespace PlannerUiInstall
