#include "features/ai/ai_install.h"

#include "services/rest_deadlines.h"

namespace AiInstall {

void install()
{
    // Tried early: only the copying of files takes longer.
    RestDeadlines::add(20, QStringLiteral("/ai"), 30'000);
}

} // namespace AiInstall
