/*
 * Registers the text actions with the app's shared services, once per call of install.
 */
#include "features/text_actions/text_actions_install.h"

#include "features/text_actions/text_actions.h"
#include "features/text_actions/text_actions_companion.h"
#include "providers/locale.h"
#include "services/account_data.h"
#include "services/rest_deadlines.h"
#include "services/wipe_steps.h"
#include "utils/app_state.h"

namespace TextActionsInstall {

void install()
{
    // Comes before the bind, which sends "ready" over this channel and needs a side to answer it.
    TextActionsCompanion::install();
    AppState::whenMade<LocaleProvider>([](LocaleProvider &locale) { TextActionsService::bind(locale); });
    // Saving answers fast; the actions themselves may think for minutes.
    RestDeadlines::add(90, QStringLiteral("/text-actions/save"), 20'000);
    RestDeadlines::add(100, QStringLiteral("/text-actions/"), 135'000);
    // The same text as TextActionsService::kPrefsKey; the two must change together.
    AccountData::addKeys({QStringLiteral("text_actions_v1")});
    WipeSteps::add(WipeStage::textActions, 10, QStringLiteral("textActionsOnLogout"),
                   [] { return TextActionsService::onLogout(); });
}

} // namespace TextActionsInstall
