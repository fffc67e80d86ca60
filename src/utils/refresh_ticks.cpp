/*
 * Holds one notifier per screen, built on first use and shared process-wide.
 */
#include "utils/refresh_ticks.h"

namespace RefreshTicks {

IntNotifier &dashboard()
{
    static IntNotifier tick;
    return tick;
}

IntNotifier &homeMain()
{
    static IntNotifier tick;
    return tick;
}

} // namespace RefreshTicks
