/*
 * Passes the kind of each touch call to a single observer, and does nothing while none is set.
 */
#include "platform/haptics.h"

namespace Haptics {

namespace {

std::function<void(Kind)> &observer()
{
    static std::function<void(Kind)> o;
    return o;
}

void tell(Kind kind)
{
    // Calling an empty std::function would throw, so it is tested first.
    if (observer())
        observer()(kind);
}

} // namespace

void lightImpact() { tell(Kind::light); }

void mediumImpact() { tell(Kind::medium); }

void heavyImpact() { tell(Kind::heavy); }

void selectionClick() { tell(Kind::selection); }

void setObserver(std::function<void(Kind)> o) { observer() = std::move(o); }

} // namespace Haptics
