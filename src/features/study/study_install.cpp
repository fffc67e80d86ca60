#include "features/study/study_install.h"

#include "services/account_data.h"
#include "services/rest_deadlines.h"

namespace StudyInstall {

void install()
{
    RestDeadlines::add(60, QStringLiteral("/test/study/"), 15'000);
    AccountData::addKeys({QStringLiteral("shuffleStudyBoxes"), QStringLiteral("shuffleTestBoxes"),
                          QStringLiteral("flipStudyBoxes"), QStringLiteral("flipTestBoxes")});
}

} // namespace StudyInstall
