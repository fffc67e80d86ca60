/*
 * Registers one deadline and one account key; the path fragment must keep matching what
 * ReviewApi::feedback posts to.
 */
#include "features/productivity/review/review_install.h"

#include "services/account_data.h"
#include "services/rest_deadlines.h"

namespace ReviewInstall {

void install()
{
    RestDeadlines::add(30, QStringLiteral("/review/week/feedback"), 60'000);
    AccountData::addKeys({QStringLiteral("weekly_review_state")});
}

} // namespace ReviewInstall
