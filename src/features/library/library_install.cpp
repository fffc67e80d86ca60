#include "features/library/library_install.h"

#include "services/rest_deadlines.h"

namespace LibraryInstall {

void install()
{
    // The server copies a whole deck before it answers; at the default 5 s a slow copy that
    // succeeds would read as failed and a second tap would copy it twice.
    RestDeadlines::add(15, QStringLiteral("/v1/box/shared/library/download"), 60'000);
}

} // namespace LibraryInstall
