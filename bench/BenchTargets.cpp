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
    int side;
    int minCount; // the counts from this one on
    double RunFigures::*figure;
    double limit;
};

const RatioTarget kRatioTargets[] = {
    {"whole frame", "actions", 4, 10000, &RunFigures::frameMs, 1.1},
    {"CPU part", "actions", 4, 10000, &RunFigures::cpuMs, 3.0},
    {"whole frame", "lua-reused", 4, 10000, &RunFigures::frameMs, 1.4},
    {"whole frame", nullptr, 32, 1000, &RunFigures::frameMs, 1.05},
    {"memory", nullptr, 4, 50000, &RunFigures::rssMb, 1.5},
    {"building the sprites", "actions", 4, 50000, &RunFigures::setupMs, 3.0},
};

bool report(const std::string& what, double ratio, double limit)
{
    const bool met = ratio > 0.0 && ratio <= limit;
    std::printf("%-52s %6.2f× (limit %.2f×)  %s\n", what.c_str(), ratio, limit, met ? "met" : "MISSED");
    return met;
}

bool reportNs(const std::string& what, double ns, double limit)
{
    const bool met = ns > 0.0 && ns <= limit;
    std::printf("%-52s %6.0f ns (limit %.0f ns)  %s\n", what.c_str(), ns, limit, met ? "met" : "MISSED");
    return met;
}

bool printRatioTarget(const RatioTarget& target, const TargetFigures& figures)
{
    bool allMet = true;
    for (const TargetFigures::ModeRun& run : figures.runs)
    {
        if ((target.mode && run.mode != target.mode) || run.side != target.side ||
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
        report("start-up to the second frame", figures.startupMs / figures.floorStartupMs, 2.0) && allMet;

    double plainNs = 0.0;
    for (const auto& call : figures.callNs)
        plainNs = call.first.compare(0, 6, "plain:") == 0 ? call.second : plainNs;
    for (const auto& call : figures.callNs)
    {
        if (call.first.compare(0, 6, "fresh:") == 0)
            allMet = reportNs(call.first + " made and collected", call.second, 300.0) && allMet;
        else if (call.first.compare(0, 6, "plain:") != 0)
            allMet = report(call.first + " against a plain Lua method", call.second / plainNs, 1.5) && allMet;
    }
    return allMet;
}

} // namespace bench
