#include "BenchTargets.h"

#include <cstdio>

namespace bench
{

namespace
{

// A ratio of engine to floor that a run must keep at or under a limit.
struct RatioTarget
{
    const char* what;
    const char* mode; // null: every mode
    int side;         // 0: both sides
    int minCount;     // the counts from this one on
    double RunFigures::*figure;
    double limit;
};

const RatioTarget kRatioTargets[] = {
    {"whole frame", "lua-batch", 0, 10000, &RunFigures::frameMs, 1.1},
    {"whole frame", "lua-plain", 4, 10000, &RunFigures::frameMs, 1.3},
    {"whole frame", "lua-plain", 32, 10000, &RunFigures::frameMs, 1.1},
    {"whole frame", "actions", 0, 10000, &RunFigures::frameMs, 1.1},
    {"CPU part", "actions", 4, 10000, &RunFigures::cpuMs, 3.0},
    {"whole frame", "lua-reused", 4, 10000, &RunFigures::frameMs, 1.4},
    {"memory (resident set)", nullptr, 0, 50000, &RunFigures::rssMb, 1.5},
    {"building the sprites", "actions", 0, 50000, &RunFigures::setupMs, 3.0},
};

// The script calls: a bound call against a plain Lua method, and a fresh point in nanoseconds.
const double kBoundCallLimit = 1.5;
const char* const kFreshPointCall = "CCPointMake(i,i)";
const double kFreshPointLimitNs = 300;
// The updater against fetching and unpacking the same package without it, and its longest tick: the
// update screen keeps drawing while a package comes in and goes into place.
const double kUpdaterLimit = 1.5;
const double kLongestTickLimitMs = 50;
// Clearing is linear: 20 times the children, about 20 times the time; plain nodes fall out of the caches at
// 20,000, and an action's record is looked up in a table of 20,000 (~2.5 times the cost a child).
const std::pair<const char*, double> kClearLimits[] = {
    {"clear", 30.0},       {"clear-host", 30.0},         {"clear-actions", 80.0},
    {"clear-batch", 30.0}, {"clear-batch-sprite", 30.0}, {"clear-menu", 30.0},
    {"clear-layer", 30.0}, {"clear-parallax", 30.0},
};
// The open script host looks up, for each destroyed object, whether a script saw it: plain nodes cleared
// with the host open against the same without it, at 20,000.
const char* const kHostClear = "clear-host";
const char* const kPlainClear = "clear";
const double kHostClearLimit = 2.0;
// The session: its chunks hold the most blocks out rounded up to chunks and one of spans in part use; its
// second half maps no chunk more (its screens are those of the first half, in other mixes), and its resident
// set grows by less than two chunks' worth (the heap's and the driver's own steps besides).
const double kChunksOverMostLimitMb = 4.0;
const double kArenaGrowthLimitMb = 1.0;
const double kResidentGrowthLimitMb = 2.0;

void printTarget(const std::string& what, double value, double limit, const char* unit, bool met)
{
    std::printf("%-52s %6.2f%s (limit %.2f%s)  %s\n", what.c_str(), value, unit, limit, unit,
                met ? "met" : "MISSED");
}

// A time or ratio: one of 0 was not measured.
bool report(const std::string& what, double value, double limit, const char* unit = "×")
{
    const bool met = value > 0.0 && value <= limit;
    printTarget(what, value, limit, unit, met);
    return met;
}

// An amount of memory, which may be 0 (or less: a growth that shrank).
bool reportMemory(const std::string& what, double valueMb, double limitMb)
{
    const bool met = valueMb <= limitMb;
    printTarget(what, valueMb, limitMb, " MB", met);
    return met;
}

bool printRatioTarget(const RatioTarget& target, const TargetFigures& figures)
{
    bool allMet = true;
    for (const TargetFigures::ModeRun& run : figures.runs)
    {
        if ((target.mode && run.mode != target.mode) || (target.side && run.side != target.side) ||
            run.count < target.minCount)
            continue;
        const double ratio = run.engine.*target.figure / (run.floor.*target.figure);
        const std::string what = std::string(target.what) + ", " + run.mode + ", " +
                                 std::to_string(run.side) + " px, " + std::to_string(run.count);
        allMet = report(what, ratio, target.limit) && allMet;
    }
    return allMet;
}

} // namespace

bool printTargets(const TargetFigures& figures)
{
    std::printf("targets (engine/floor):\n");
    bool allMet = true;
    for (const RatioTarget& target : kRatioTargets)
        allMet = printRatioTarget(target, figures) && allMet;
    allMet =
        report("start-up to the second frame", figures.startupMs / figures.floorStartupMs, 1.2) && allMet;

    for (const TargetFigures::UpdateRun& run : figures.updates)
    {
        allMet = report("updater against fetch and unzip, " + run.package, run.updaterMs / run.baselineMs,
                        kUpdaterLimit) &&
                 allMet;
        allMet =
            report("updater's longest tick, " + run.package, run.longestTickMs, kLongestTickLimitMs, " ms") &&
            allMet;
    }

    double plainClearMs = 0.0, hostClearMs = 0.0;
    for (const TargetFigures::ClearRun& run : figures.clears)
    {
        for (const auto& limit : kClearLimits)
        {
            if (run.mode == limit.first)
                allMet = report(std::string("clearing 20,000 children against 1,000, ") + limit.first,
                                run.manyMs / run.fewMs, limit.second) &&
                         allMet;
        }
        plainClearMs = run.mode == kPlainClear ? run.manyMs : plainClearMs;
        hostClearMs = run.mode == kHostClear ? run.manyMs : hostClearMs;
    }
    if (!figures.clears.empty())
        allMet = report("clearing 20,000 nodes, script host open against closed", hostClearMs / plainClearMs,
                        kHostClearLimit) &&
                 allMet;
    if (figures.session.ran)
    {
        const TargetFigures::SessionRun& session = figures.session;
        allMet = reportMemory("session: arena chunks over the most blocks out", session.chunksOverMostMb,
                              kChunksOverMostLimitMb) &&
                 allMet;
        allMet = reportMemory("session: arena growth over its second half", session.arenaGrowthMb,
                              kArenaGrowthLimitMb) &&
                 allMet;
        allMet = reportMemory("session: resident set growth over its second half", session.rssGrowthMb,
                              kResidentGrowthLimitMb) &&
                 allMet;
    }

    double plainNs = 0.0;
    for (const auto& call : figures.callNs)
        plainNs = call.first.compare(0, 6, "plain:") == 0 ? call.second : plainNs;
    for (const auto& call : figures.callNs)
    {
        if (call.first == kFreshPointCall)
            allMet = report(call.first + ", a fresh point", call.second, kFreshPointLimitNs, " ns") && allMet;
        else if (call.first.compare(0, 6, "plain:") != 0)
            allMet =
                report(call.first + " against a plain Lua method", call.second / plainNs, kBoundCallLimit) &&
                allMet;
    }
    return allMet;
}

} // namespace bench
