#include "platform/thread_placement.h"

#include <sched.h>

namespace ThreadPlacement {

int currentCpu()
{
    return sched_getcpu();
}

void moveOff(pthread_t thread, int cpu)
{
    cpu_set_t allowed;
    if (cpu < 0 || cpu >= CPU_SETSIZE || pthread_getaffinity_np(thread, sizeof allowed, &allowed) != 0)
        return;
    if (!CPU_ISSET(cpu, &allowed) || CPU_COUNT(&allowed) < 2)
        return;
    cpu_set_t others = allowed;
    CPU_CLR(cpu, &others);
    // Narrowed, the kernel moves it now; widened again, it stays where it went.
    if (pthread_setaffinity_np(thread, sizeof others, &others) == 0)
        pthread_setaffinity_np(thread, sizeof allowed, &allowed);
}

} // namespace ThreadPlacement
