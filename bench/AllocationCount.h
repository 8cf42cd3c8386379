// Counts the heap allocations of the whole process (every thread, every library): the engine program
// replaces malloc, calloc and realloc with counting ones over the C library's own.
#ifndef BENCH_ALLOCATION_COUNT_H
#define BENCH_ALLOCATION_COUNT_H

namespace bench
{

// The allocations made so far.
long allocationCount();

} // namespace bench

#endif
