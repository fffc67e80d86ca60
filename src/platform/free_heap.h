#pragma once

// glibc keeps the heap a process has freed for its own later use; once a large share of it is
// known to lie unused (a dropped body, start-up's scaffolding), it can go back to the system.
namespace FreeHeap {

// Hands the heap's free pages back to the system.
void release();

} // namespace FreeHeap
