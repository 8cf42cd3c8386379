// The make-and-drop rows of the benchmark: clearing a node's children at two counts, and a long session of
// screens made and dropped in one process.
#ifndef BENCH_MEMORY_ROWS_H
#define BENCH_MEMORY_ROWS_H

#include "BenchTargets.h"

namespace bench
{

// Runs the clears for the rounds (the counts in turn, each run a process of its own) and the session once;
// prints their tables and notes the figures in pTargets. False on a fault of the bench: a run that printed
// nothing.
bool runMemoryRows(int rounds, TargetFigures* pTargets);

} // namespace bench

#endif
