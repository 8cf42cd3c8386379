// The speed and memory targets of the benchmark, checked against the medians of a run.
#ifndef BENCH_BENCH_TARGETS_H
#define BENCH_BENCH_TARGETS_H

#include <string>
#include <utility>
#include <vector>

namespace bench
{

// The medians of one program at one sprite size and count.
struct RunFigures
{
    double frameMs;
    double cpuMs;
    double rssMb;
    double setupMs;
};

struct TargetFigures
{
    struct ModeRun
    {
        std::string mode;
        int side;
        int count;
        RunFigures engine;
        RunFigures floor;
    };
    std::vector<ModeRun> runs;
    double startupMs = 0.0;
    double floorStartupMs = 0.0;
    // Per call form, ns per call; the plain Lua method is the one named "plain:...".
    std::vector<std::pair<std::string, double>> callNs;
    // Per package of the updater rows, medians: fetched and unpacked without the updater, by the updater,
    // and the updater's longest tick of a run.
    struct UpdateRun
    {
        std::string package;
        double baselineMs;
        double updaterMs;
        double longestTickMs;
    };
    std::vector<UpdateRun> updates;
    // Per kind of children ("clear", "clear-actions"), medians: clearing 1,000 and clearing 20,000.
    struct ClearRun
    {
        std::string mode;
        double fewMs;
        double manyMs;
    };
    std::vector<ClearRun> clears;
    // The session of screens: the arena's chunks over the most blocks it had out, and how much the arena
    // and the resident set grew over the session's second half, in MB.
    struct SessionRun
    {
        bool ran = false;
        double chunksOverMostMb = 0.0;
        double arenaGrowthMb = 0.0;
        double rssGrowthMb = 0.0;
    };
    SessionRun session;

    void noteRun(const std::string& mode, int side, int count, const RunFigures& engine,
                 const RunFigures& floor)
    {
        runs.push_back({mode, side, count, engine, floor});
    }
};

// Prints one line per target with its measured ratio and limit; true when every target is met.
bool printTargets(const TargetFigures& figures);

} // namespace bench

#endif
