#pragma once

// The deck modules' places until the study, card and AI rooms register their own under the
// same names: pages with the module's icon and name that close the host the way the real
// modules will.
namespace DeckModuleStandIns {

void add();

} // namespace DeckModuleStandIns
