/*
 * Registers a factory for tab slot 0 that returns a new library widget each time it runs.
 */
#include "features/library/ui/library_ui_install.h"

#include "features/library/ui/library_widget.h"
#include "screens/home_registry.h"

namespace LibraryUiInstall {

void install()
{
    HomeTabPage library;
    library.make = [](HomeHost &) { return new LibraryWidget; };
    HomeRegistry::setTab(0, std::move(library));
}

} // namespace LibraryUiInstall
