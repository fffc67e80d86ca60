/*
 * Registers the planner with the application's shared services in one call: a factory for
 * PlannerProvider, its resetForLogout as a step of the stateObjects wipe stage, a deadline entry
 * for "/v1/calendar/", and two preference keys handed to AccountData.
 */
#include "features/productivity/planner/planner_install.h"

#include "features/productivity/planner/planner_provider.h"
#include "services/account_data.h"
#include "services/rest_deadlines.h"
#include "services/wipe_steps.h"
#include "utils/app_state.h"

namespace PlannerInstall {

void install()
{
    AppState::declare<PlannerProvider>(7, [] { return std::make_unique<PlannerProvider>(); });
    WipeSteps::add(WipeStage::stateObjects, 70, QStringLiteral("PlannerProvider.resetForLogout"),
                   WipeSteps::ifMade<PlannerProvider>([](PlannerProvider &planner) { planner.resetForLogout(); }));
    RestDeadlines::add(110, QStringLiteral("/v1/calendar/"), 30'000);
    AccountData::addKeys({QStringLiteral("planner_settings"), QStringLiteral("planner_panel")});
}

} // namespace PlannerInstall
