#include "services/open_with.h"

namespace {
bool g_initialised = false;
bool g_ready = false;
}

void OpenWithService::init()
{
    g_initialised = true;
}

bool OpenWithService::isInitialised()
{
    return g_initialised;
}

void OpenWithService::notifyReady()
{
    g_ready = true;
}

bool OpenWithService::isReady()
{
    return g_ready;
}
