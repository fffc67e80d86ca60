#include "utils/idle_gate.h"

// Placeholder until the idle gate lands: the user always counts as present.
IdleGate &IdleGate::instance()
{
    static IdleGate gate;
    return gate;
}

void IdleGate::install() {}
void IdleGate::poke() {}
bool IdleGate::isActive()
{
    return instance().m_active;
}
