/*
 * Reads the clock's local hour, so 19:59 is day and 20:00 is night.
 */
#include "features/study/api_utils.h"

#include "utils/clock.h"

bool ApiUtils::isNightTime()
{
    const int hour = Clock::instance().now().toLocalTime().time().hour();
    return hour < 8 || hour >= 20;
}
