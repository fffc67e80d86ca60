#pragma once

#include <pthread.h>

// Linux places a thread made early in a process on its maker's CPU: the maker has run too briefly
// to look busy. Both then take turns there, one scheduler tick (4 ms) at a time, until the
// load balancer moves one, which takes 10 ms and more while both are busy, though the
// other CPUs are idle. The start's helper threads move off at once instead.
namespace ThreadPlacement {

// The CPU the calling thread runs on now; -1 when it cannot be told.
int currentCpu();

// When `thread` may run on other CPUs than `cpu`, moves it off `cpu` (from its queue, or while
// it runs there) and then lets it run on every CPU it could before. Nothing when it is
// elsewhere already. Safe to call from any thread.
void moveOff(pthread_t thread, int cpu);

} // namespace ThreadPlacement
