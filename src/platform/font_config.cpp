#include "platform/font_config.h"

#include <fontconfig/fontconfig.h>

#include <future>

namespace {

std::shared_future<void> &loading()
{
    static std::shared_future<void> future;
    return future;
}

} // namespace

namespace FontConfig {

void loadInBackground()
{
    if (!loading().valid())
        loading() = std::async(std::launch::async, [] { FcInit(); }).share();
}

void waitLoaded()
{
    if (loading().valid())
        loading().wait();
}

} // namespace FontConfig
