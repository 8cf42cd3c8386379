// The memory the engine's start-up touches first, faulted in ahead by a thread that has nothing else to do.
#ifndef ENGINE2D_CCSTARTUPMEMORY_H
#define ENGINE2D_CCSTARTUPMEMORY_H

namespace engine2d
{

// Faults in the object arena's first chunk and the next megabytes of the heap's free top, keeping what they
// hold: safe beside allocations on other threads, and a waste of time on the thread that opens the window.
// Does nothing where the system cannot.
void ccFaultInStartupMemory();

} // namespace engine2d

#endif
