#include "services/open_with.h"

#include "utils/reset_registry.h"

namespace {
bool g_initialised = false;
bool g_ready = false;

void registerReset()
{
    [[maybe_unused]] static const bool reset =
        ResetRegistry::add(ResetRegistry::Stage::screens, QStringLiteral("OpenWithService"), [] {
            g_initialised = false;
            g_ready = false;
        });
}
} // namespace

void OpenWithService::init()
{
    registerReset();
    g_initialised = true;
}

bool OpenWithService::isInitialised()
{
    return g_initialised;
}

void OpenWithService::notifyReady()
{
    registerReset();
    g_ready = true;
}

bool OpenWithService::isReady()
{
    return g_ready;
}
