// The updater rows of the benchmark: each package fetched and unpacked without the updater and by it.
#ifndef BENCH_UPDATE_ROWS_H
#define BENCH_UPDATE_ROWS_H

#include "BenchTargets.h"

namespace bench
{

// Makes the packages (once), serves them over HTTPS on 127.0.0.1 and runs the baseline and the updater in
// turn for the rounds, each run a process of its own; prints the table and notes the medians in pTargets.
// False on a fault of the bench: a run that failed, or one that left another number of files than its
// package holds.
bool runUpdateRows(int rounds, TargetFigures* pTargets);

} // namespace bench

#endif
