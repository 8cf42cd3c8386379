// How the benchmark driver runs each measured program: as a process of its own, its output read back.
#ifndef BENCH_BENCH_PROCESS_H
#define BENCH_BENCH_PROCESS_H

#include <string>
#include <vector>

namespace bench
{

// Runs the program with the arguments; its standard output, or "" (with a line on stderr) when it failed.
// *pSpawnedMs is when it was started.
std::string runProgram(const std::vector<std::string>& arguments, double* pSpawnedMs = nullptr);

} // namespace bench

#endif
