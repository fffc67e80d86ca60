#pragma once

// Waiting on the calling thread's event loop without holding a CPU. Qt's timed
// processEvents(flags, ms) drops WaitForMoreEvents and returns at once when nothing is
// pending, so a loop around it spins a whole core while the work it waits for runs on
// other threads.
namespace EventWait {

// Handles what is pending, pass after pass, for up to `maxMs` (as Qt's timed form does);
// answers whether there was anything.
bool drain(int maxMs);

// As drain, but when nothing is pending it first sleeps until an event comes in or `maxMs`
// pass. Callers that watch a condition nothing posts an event for see it within `maxMs`.
void once(int maxMs);

} // namespace EventWait
