#include "platform/haptics.h"

namespace Haptics {

void lightImpact() {}

void mediumImpact() {}

void heavyImpact() {}

void selectionClick() {}

} // namespace Haptics
