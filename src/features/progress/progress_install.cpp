/*
 * Registers the marking of today as active with the splash and the account wipe, and names the
 * stored keys and key prefix that belong to the account.
 */
#include "features/progress/progress_install.h"

#include "features/progress/activity_streak.h"
#include "services/account_data.h"
#include "services/sign_in/splash_router.h"
#include "services/wipe_steps.h"

namespace ProgressInstall {

void install()
{
    // Nothing is marked here; the lambda runs when the splash step calls it.
    SplashSteps::setStandardMarkTodayAsActive([] { return ActivityStreakService::markTodayAsActive(); });
    // Today counts as an active day of the account that takes over.
    WipeSteps::add(WipeStage::todayActive, 10, QStringLiteral("ActivityStreakService.markTodayAsActive"),
                   [] { return ActivityStreakService::markTodayAsActive(); });
    AccountData::addKeys({QStringLiteral("user_activity_streak"), QStringLiteral("last_streak_sync")});
    AccountData::addKeyPrefixes({QStringLiteral("dashboard_cache_")});
}

} // namespace ProgressInstall
