#include "services/open_with.h"

namespace {
bool g_initialised = false;
}

void OpenWithService::init()
{
    g_initialised = true;
}

bool OpenWithService::isInitialised()
{
    return g_initialised;
}
