/*
 * Adds the deadline entry for the account path to RestDeadlines.
 */
#include "features/settings/settings_install.h"

#include "services/rest_deadlines.h"

namespace SettingsInstall {

void install()
{
    RestDeadlines::add(80, QStringLiteral("/user-account"), 30'000);
}

} // namespace SettingsInstall
